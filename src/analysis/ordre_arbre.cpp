#include "analysis/ordre_arbre.h"

#include "analysis/ordre_noms.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// <0, 0 or >0 as the figure of `a` comes before, with or after that of `b`: larger first.
int plus_grand_d_abord(qint64 a, qint64 b)
{
    return a > b ? -1 : a < b ? 1 : 0;
}

int comparer_chiffres(const Node& a, const Node& b, OrdreArbre ordre)
{
    switch (ordre) {
    case OrdreArbre::taille:
        return plus_grand_d_abord(a.size, b.size);
    case OrdreArbre::nombre:
        return plus_grand_d_abord(a.nb_files, b.nb_files);
    case OrdreArbre::date:
        return plus_grand_d_abord(a.mtime, b.mtime);
    case OrdreArbre::nom:
        break;
    }
    return 0;
}

} // namespace

std::optional<OrdreArbre> ordre_depuis_nom(QStringView nom)
{
    if (nom == u"name")
        return OrdreArbre::nom;
    if (nom == u"size")
        return OrdreArbre::taille;
    if (nom == u"count")
        return OrdreArbre::nombre;
    if (nom == u"date")
        return OrdreArbre::date;
    return std::nullopt;
}

int comparer_noeuds(const Node& a, const Node& b, OrdreArbre ordre, QStringView cle_a,
                    QStringView cle_b)
{
    const bool melange = melange_fichiers_et_dossiers(ordre);
    if (a.is_file != b.is_file && !melange)
        return a.is_file ? 1 : -1;
    const int chiffres = comparer_chiffres(a, b, ordre);
    if (chiffres != 0)
        return chiffres;
    if (a.is_file != b.is_file)
        return a.is_file ? 1 : -1;
    return comparer_points_de_code(cle_a, cle_b);
}

int comparer_noeuds(const Node& a, const Node& b, OrdreArbre ordre)
{
    if (a.is_file != b.is_file || comparer_chiffres(a, b, ordre) != 0)
        return comparer_noeuds(a, b, ordre, {}, {});
    return comparer_noeuds(a, b, ordre, minuscules(a.name), minuscules(b.name));
}

void trier_arbre(QList<Node>& arbre, OrdreArbre ordre)
{
    struct Cadre {
        QList<Node>* niveau;
        qsizetype suivant;
    };
    std::vector<Cadre> pile{{&arbre, 0}};
    std::vector<qsizetype> rangs;
    std::vector<QString> cles;
    std::vector<bool> cles_faites;
    bool niveau_neuf = true; // the level on top of the stack is still to be sorted
    while (!pile.empty()) {
        QList<Node>& niveau = *pile.back().niveau;
        if (niveau_neuf && niveau.size() > 1) {
            // The names are lowered only for the nodes whose figures tie.
            const std::size_t n = std::size_t(niveau.size());
            rangs.resize(n);
            std::iota(rangs.begin(), rangs.end(), qsizetype(0));
            cles.assign(n, QString());
            cles_faites.assign(n, false);
            const auto cle = [&](qsizetype i) -> const QString& {
                if (!cles_faites[std::size_t(i)]) {
                    cles[std::size_t(i)] = minuscules(niveau.at(i).name);
                    cles_faites[std::size_t(i)] = true;
                }
                return cles[std::size_t(i)];
            };
            std::stable_sort(rangs.begin(), rangs.end(), [&](qsizetype i, qsizetype j) {
                const Node& a = niveau.at(i);
                const Node& b = niveau.at(j);
                if (a.is_file != b.is_file || comparer_chiffres(a, b, ordre) != 0)
                    return comparer_noeuds(a, b, ordre, {}, {}) < 0;
                return comparer_points_de_code(cle(i), cle(j)) < 0;
            });
            if (!std::is_sorted(rangs.begin(), rangs.end())) {
                QList<Node> trie;
                trie.reserve(niveau.size());
                for (const qsizetype i : rangs)
                    trie.append(std::move(niveau[i]));
                niveau = std::move(trie);
            }
        }
        niveau_neuf = false;
        Cadre& cadre = pile.back();
        while (cadre.suivant < niveau.size() &&
               (niveau.at(cadre.suivant).is_file || niveau.at(cadre.suivant).children.isEmpty()))
            ++cadre.suivant;
        if (cadre.suivant == niveau.size()) {
            pile.pop_back();
            continue;
        }
        pile.push_back({&niveau[cadre.suivant++].children, 0});
        niveau_neuf = true;
    }
}
