#include "analysis/comparaison.h"

#include "analysis/ordre_noms.h"
#include "analysis/tas_grandes_pages.h"

#include <QDateTime>

#include <algorithm>
#include <new>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {
namespace comparaison_arbres {

// <0, 0 or >0 as `a` comes before, with or after `b` in the scanner's order.
int comparer_entrees(const Node& a, const Node& b)
{
    if (a.is_file != b.is_file)
        return a.is_file ? 1 : -1;
    return comparer_noms(a.name, b.name);
}

// The positions of `liste`'s nodes in the scanner's order (most often their own).
void ordonner(const QList<Node>* liste, std::vector<qsizetype>& ordre)
{
    ordre.resize(liste ? std::size_t(liste->size()) : 0);
    std::iota(ordre.begin(), ordre.end(), qsizetype(0));
    if (!liste)
        return;
    const auto avant = [liste](qsizetype a, qsizetype b) {
        return comparer_entrees(liste->at(a), liste->at(b)) < 0;
    };
    if (!std::is_sorted(ordre.begin(), ordre.end(), avant))
        std::stable_sort(ordre.begin(), ordre.end(), avant);
}

EtatComparaison selon_les_tailles(qint64 avant, qint64 apres)
{
    return apres > avant   ? EtatComparaison::agrandi
           : apres < avant ? EtatComparaison::reduit
                           : EtatComparaison::identique;
}

// A folder whose children are to be compared: its two lists (none on a side that lacks it),
// where the merged children go (none below an added or removed folder: its own list is kept),
// its entry, and the state every entry below it takes when it is one-sided.
struct Cadre {
    const QList<Node>* avant;
    const QList<Node>* apres;
    QList<Node>* fusion;
    quint32 entree;
    EtatComparaison impose;
};

constexpr qsizetype AUCUN = -1;

class Fusion {
public:
    explicit Fusion(Comparaison& c)
        : _c(c)
    {}

    void comparer(const QList<Node>& avant, const QList<Node>& apres)
    {
        std::vector<Cadre> pile{{&avant, &apres, &_c.arbre, 0, EtatComparaison::identique}};
        while (!pile.empty()) {
            const Cadre cadre = pile.back();
            pile.pop_back();
            if (cadre.impose == EtatComparaison::identique)
                _comparer_niveau(cadre, pile);
            else
                _recopier_niveau(cadre, pile);
        }
    }

private:
    // A new block of `n` entries below `parent`; the first one's number.
    quint32 _bloc(quint32 parent, qsizetype n)
    {
        const quint32 premier = quint32(_c.ecarts.size());
        _c.ecarts[parent].premier_enfant = premier;
        _c.ecarts.resize(_c.ecarts.size() + std::size_t(n));
        _c.noeuds.resize(_c.ecarts.size());
        return premier;
    }

    void _noter(quint32 entree, quint32 parent, const Node* noeud, qint64 avant, qint64 apres,
                EtatComparaison etat)
    {
        EcartNoeud& e = _c.ecarts[entree];
        e.avant = avant;
        e.apres = apres;
        e.parent = parent;
        e.etat = etat;
        _c.noeuds[entree] = noeud;
        if (noeud->etat & Node::HORS_VUE)
            return;
        TotalComparaison& total = _c.totaux[std::size_t(etat)];
        if (noeud->is_file) {
            ++total.fichiers;
            total.avant += avant;
            total.apres += apres;
        } else {
            ++total.dossiers;
        }
    }

    // Below an added or removed folder: its own nodes, all in its state.
    void _recopier_niveau(const Cadre& cadre, std::vector<Cadre>& pile)
    {
        const bool ajoute = cadre.impose == EtatComparaison::ajoute;
        const QList<Node>& liste = ajoute ? *cadre.apres : *cadre.avant;
        const quint32 premier = _bloc(cadre.entree, liste.size());
        for (qsizetype k = 0; k < liste.size(); ++k) {
            const Node& n = liste.at(k);
            const quint32 entree = premier + quint32(k);
            _noter(entree, cadre.entree, &n, ajoute ? 0 : n.size, ajoute ? n.size : 0,
                   cadre.impose);
            if (!n.children.isEmpty())
                pile.push_back({ajoute ? nullptr : &n.children, ajoute ? &n.children : nullptr,
                                nullptr, entree, cadre.impose});
        }
    }

    // Pairs of positions (in `avant`, in `apres`) in the scanner's order, AUCUN for a side
    // without the entry. Names that differ only in case sit side by side: among them, exact
    // names are paired.
    void _apparier(const QList<Node>* avant, const QList<Node>* apres)
    {
        ordonner(avant, _ordre_avant);
        ordonner(apres, _ordre_apres);
        _paires.clear();
        std::size_t i = 0;
        std::size_t j = 0;
        const std::size_t na = _ordre_avant.size();
        const std::size_t nb = _ordre_apres.size();
        while (i < na || j < nb) {
            if (j == nb) {
                _paires.emplace_back(_ordre_avant[i++], AUCUN);
                continue;
            }
            if (i == na) {
                _paires.emplace_back(AUCUN, _ordre_apres[j++]);
                continue;
            }
            const Node& a = avant->at(_ordre_avant[i]);
            const Node& b = apres->at(_ordre_apres[j]);
            const int ordre = comparer_entrees(a, b);
            if (ordre < 0) {
                _paires.emplace_back(_ordre_avant[i++], AUCUN);
                continue;
            }
            if (ordre > 0) {
                _paires.emplace_back(AUCUN, _ordre_apres[j++]);
                continue;
            }
            // The run of names equal but for case on each side (most often one each).
            std::size_t fin_a = i + 1;
            while (fin_a < na && comparer_entrees(avant->at(_ordre_avant[fin_a]), a) == 0)
                ++fin_a;
            std::size_t fin_b = j + 1;
            while (fin_b < nb && comparer_entrees(apres->at(_ordre_apres[fin_b]), b) == 0)
                ++fin_b;
            if (fin_a == i + 1 && fin_b == j + 1 && a.name == b.name) {
                _paires.emplace_back(_ordre_avant[i++], _ordre_apres[j++]);
                continue;
            }
            _pris.assign(fin_a - i, false);
            for (std::size_t y = j; y < fin_b; ++y) {
                const Node& nb_ = apres->at(_ordre_apres[y]);
                qsizetype trouve = AUCUN;
                for (std::size_t x = i; x < fin_a; ++x) {
                    if (!_pris[x - i] && avant->at(_ordre_avant[x]).name == nb_.name) {
                        _pris[x - i] = true;
                        trouve = _ordre_avant[x];
                        break;
                    }
                }
                _paires.emplace_back(trouve, _ordre_apres[y]);
            }
            for (std::size_t x = i; x < fin_a; ++x) {
                if (!_pris[x - i])
                    _paires.emplace_back(_ordre_avant[x], AUCUN);
            }
            i = fin_a;
            j = fin_b;
        }
    }

    // A folder on both sides: its children paired, merged and noted; those to look into next.
    void _comparer_niveau(const Cadre& cadre, std::vector<Cadre>& pile)
    {
        _tas.suivre();
        _apparier(cadre.avant, cadre.apres);
        QList<Node> liste;
        liste.reserve(qsizetype(_paires.size()));
        for (const auto& [ia, ib] : _paires) {
            const Node& source = ib != AUCUN ? cadre.apres->at(ib) : cadre.avant->at(ia);
            liste.append(source);
        }
        const quint32 premier = _bloc(cadre.entree, liste.size());
        for (std::size_t k = 0; k < _paires.size(); ++k) {
            const auto [ia, ib] = _paires[k];
            Node& n = liste[qsizetype(k)];
            const quint32 entree = premier + quint32(k);
            if ((ia == AUCUN || ib == AUCUN) && (n.etat & Node::HORS_VUE)) {
                // Kept for the snapshots on one side: not a change.
                _noter(entree, cadre.entree, &n, 0, 0, EtatComparaison::identique);
                continue;
            }
            if (ia == AUCUN || ib == AUCUN) {
                const bool ajoute = ia == AUCUN;
                const EtatComparaison etat =
                    ajoute ? EtatComparaison::ajoute : EtatComparaison::supprime;
                _noter(entree, cadre.entree, &n, ajoute ? 0 : n.size, ajoute ? n.size : 0, etat);
                if (!n.children.isEmpty())
                    pile.push_back({ajoute ? nullptr : &n.children, ajoute ? &n.children : nullptr,
                                    nullptr, entree, etat});
                continue;
            }
            const Node& a = cadre.avant->at(ia);
            const Node& b = cadre.apres->at(ib);
            n.etat |= a.etat & Node::REFUSE;
            if ((a.etat | b.etat) & Node::HORS_VUE) {
                // What one side cannot hold is compared on neither: the size the other side
                // counted for it comes off its folders' totals.
                n.etat |= (a.etat | b.etat) & Node::HORS_VUE;
                _noter(entree, cadre.entree, &n, 0, 0, EtatComparaison::identique);
                _retirer(entree, (a.etat & Node::HORS_VUE) ? 0 : a.size,
                         (b.etat & Node::HORS_VUE) ? 0 : b.size);
                continue;
            }
            // On disk a folder counts its own blocks; a tool that does not give them (gdu)
            // leaves them out: they count only where both sides know them.
            if (_c.rapport_avant.taille_disque && !a.is_file && !b.is_file &&
                (a.disque_propre > 0) != (b.disque_propre > 0))
                _retirer(entree, (a.etat & Node::AUTRE_FS) ? 0 : a.disque_propre,
                         (b.etat & Node::AUTRE_FS) ? 0 : b.disque_propre);
            EtatComparaison etat = selon_les_tailles(a.size, b.size);
            if (etat == EtatComparaison::identique && a.is_file && a.mtime > 0 && b.mtime > 0 &&
                a.mtime != b.mtime)
                etat = EtatComparaison::modifie;
            _noter(entree, cadre.entree, &n, a.size, b.size, etat);
            if (!n.is_file && (!a.children.isEmpty() || !b.children.isEmpty())) {
                n.children = QList<Node>();
                pile.push_back(
                    {&a.children, &b.children, &n.children, entree, EtatComparaison::identique});
            }
        }
        // The nodes keep their places: the list's storage moves with it.
        *cadre.fusion = std::move(liste);
    }

public:
    // What one side counted and the other cannot hold (entries kept for the snapshots only,
    // a folder's own blocks) comes off the totals of every folder above it, and of that
    // folder itself; their states follow.
    void retirer_hors_vue()
    {
        if (_retraits.empty())
            return;
        _retraits.resize(_c.ecarts.size());
        // The entries of a folder's children come after its own: from the last one up, each
        // folder's sum is complete before it is used.
        for (std::size_t i = _retraits.size() - 1; i > 0; --i) {
            const auto [avant, apres] = _retraits[i];
            if (avant == 0 && apres == 0)
                continue;
            const quint32 parent = _c.ecarts[i].parent;
            _retraits[parent].first += avant;
            _retraits[parent].second += apres;
            if (_c.noeuds[i]->is_file)
                continue;
            _corriger(_c.ecarts[i], avant, apres, true);
        }
        _corriger(_c.ecarts[0], _retraits[0].first, _retraits[0].second, false);
    }

private:
    // Notes what comes off the totals from entry `entree` up, before and after.
    void _retirer(quint32 entree, qint64 avant, qint64 apres)
    {
        if (avant == 0 && apres == 0)
            return;
        _retraits.resize(_c.ecarts.size());
        _retraits[entree].first += avant;
        _retraits[entree].second += apres;
    }

    // A folder on both sides (the only ones with something to take off), and the root.
    void _corriger(EcartNoeud& e, qint64 avant, qint64 apres, bool compte)
    {
        e.avant -= avant;
        e.apres -= apres;
        const EtatComparaison etat = selon_les_tailles(e.avant, e.apres);
        if (etat == e.etat)
            return;
        if (compte) {
            --_c.totaux[std::size_t(e.etat)].dossiers;
            ++_c.totaux[std::size_t(etat)].dossiers;
        }
        e.etat = etat;
    }

    Comparaison& _c;
    // Per entry, what comes off the totals above it, before and after (empty when nothing).
    std::vector<std::pair<qint64, qint64>> _retraits;
    TasEnGrandesPages _tas;
    std::vector<qsizetype> _ordre_avant;
    std::vector<qsizetype> _ordre_apres;
    std::vector<std::pair<qsizetype, qsizetype>> _paires;
    std::vector<bool> _pris;
};

qint64 total_du_niveau(const QList<Node>& arbre)
{
    qint64 total = 0;
    for (const Node& n : arbre)
        total += n.size;
    return total;
}

} // namespace comparaison_arbres
} // namespace

Resultat<Comparaison> comparer(const Instantane& avant, const Instantane& apres)
{
    using namespace comparaison_arbres;
    const ScanReport& ra = avant.rapport;
    const ScanReport& rb = apres.rapport;
    if (ra.avec_tailles != rb.avec_tailles)
        return Echec{u"un seul des deux arbres a ses tailles : les deux doivent les avoir, ou "
                     "aucun."_s};
    if (ra.avec_tailles && ra.taille_disque != rb.taille_disque)
        return Echec{u"les tailles ne sont pas mesurées de la même façon : longueurs d'un côté, "
                     "octets occupés sur le disque de l'autre."_s};
    try {
        Comparaison c;
        c.racine_avant = avant.racine;
        c.racine_apres = apres.racine;
        c.rapport_avant = ra;
        c.rapport_apres = rb;
        c._avant = avant.arbre;
        c._apres = apres.arbre;
        c.ecarts.reserve(std::size_t(ra.dossiers + ra.fichiers + rb.dossiers + rb.fichiers + 1));
        c.noeuds.reserve(c.ecarts.capacity());
        TasEnGrandesPages::conseiller(c.ecarts.data(), c.ecarts.capacity() * sizeof(EcartNoeud));
        TasEnGrandesPages::conseiller(c.noeuds.data(), c.noeuds.capacity() * sizeof(const Node*));
        EcartNoeud racine;
        racine.avant = total_du_niveau(c._avant);
        racine.apres = total_du_niveau(c._apres);
        // On disk the root's own blocks count where both sides know them, as a folder's do.
        if (ra.avec_tailles && ra.taille_disque && ra.disque_propre_racine > 0 &&
            rb.disque_propre_racine > 0) {
            racine.avant += ra.disque_propre_racine;
            racine.apres += rb.disque_propre_racine;
        }
        racine.etat = selon_les_tailles(racine.avant, racine.apres);
        c.ecarts.push_back(racine);
        c.noeuds.push_back(nullptr);
        c.horodatage_avant = avant.horodatage;
        c.horodatage_apres = apres.horodatage;
        Fusion fusion(c);
        fusion.comparer(c._avant, c._apres);
        fusion.retirer_hors_vue();
        return c;
    } catch (const std::bad_alloc&) {
        return Echec{u"mémoire insuffisante pour comparer les deux arbres."_s};
    }
}

QString texte_etat(EtatComparaison etat)
{
    switch (etat) {
    case EtatComparaison::ajoute:
        return u"ajouté"_s;
    case EtatComparaison::supprime:
        return u"supprimé"_s;
    case EtatComparaison::agrandi:
        return u"agrandi"_s;
    case EtatComparaison::reduit:
        return u"réduit"_s;
    case EtatComparaison::modifie:
        return u"modifié"_s;
    case EtatComparaison::identique:
        break;
    }
    return u"identique"_s;
}

QString texte_date_comparaison(qint64 horodatage)
{
    return horodatage > 0 ? QDateTime::fromSecsSinceEpoch(horodatage).toString(u"dd/MM/yyyy HH:mm")
                          : u"date inconnue"_s;
}

QString texte_racines_comparaison(const Comparaison& c)
{
    const QString avant = texte_date_comparaison(c.horodatage_avant);
    const QString apres = texte_date_comparaison(c.horodatage_apres);
    if (c.racine_avant == c.racine_apres)
        return u"%1 — %2 → %3"_s.arg(c.racine_apres, avant, apres);
    return u"%1 (%2) → %3 (%4)"_s.arg(c.racine_avant, avant, c.racine_apres, apres);
}

std::vector<bool> entrees_vers_les_differences(const Comparaison& c)
{
    std::vector<bool> garder(c.ecarts.size(), false);
    if (garder.empty())
        return garder;
    // Children after their folder: from the last entry up, a folder is marked before it is
    // read.
    for (std::size_t i = garder.size() - 1; i > 0; --i) {
        const EcartNoeud& e = c.ecarts[i];
        if (c.noeuds[i]->etat & Node::HORS_VUE)
            continue;
        if (garder[i] || e.etat != EtatComparaison::identique)
            garder[i] = garder[e.parent] = true;
    }
    garder[0] = true;
    return garder;
}

Comparaison extraire_comparaison(const Comparaison& c, const std::vector<bool>* garder,
                                 const std::function<bool(const Node&, const Node&)>& avant_dans)
{
    Comparaison r;
    r.racine_avant = c.racine_avant;
    r.racine_apres = c.racine_apres;
    r.horodatage_avant = c.horodatage_avant;
    r.horodatage_apres = c.horodatage_apres;
    r.rapport_avant = c.rapport_avant;
    r.rapport_apres = c.rapport_apres;
    r.filtres_appliques = c.filtres_appliques;
    r.totaux = c.totaux;
    if (c.ecarts.empty())
        return r;
    r.ecarts.push_back(c.ecarts.front());
    r.noeuds.push_back(nullptr);
    // A folder to fill: its entry in `c`, its list there, its entry in `r`, where its list goes.
    struct Etage {
        quint32 source;
        const QList<Node>* liste;
        quint32 entree;
        QList<Node>* cible;
    };
    std::vector<Etage> pile{{0, &c.arbre, 0, &r.arbre}};
    std::vector<qsizetype> rangs;
    while (!pile.empty()) {
        const Etage etage = pile.back();
        pile.pop_back();
        rangs.clear();
        for (qsizetype k = 0; k < etage.liste->size(); ++k) {
            if (!garder || (*garder)[c.enfant(etage.source, k)])
                rangs.push_back(k);
        }
        if (avant_dans)
            std::stable_sort(rangs.begin(), rangs.end(), [&](qsizetype x, qsizetype y) {
                return avant_dans(etage.liste->at(x), etage.liste->at(y));
            });
        const quint32 premier = quint32(r.ecarts.size());
        r.ecarts[etage.entree].premier_enfant = premier;
        r.ecarts.resize(r.ecarts.size() + rangs.size());
        r.noeuds.resize(r.ecarts.size());
        QList<Node> liste;
        liste.reserve(qsizetype(rangs.size()));
        for (const qsizetype k : rangs)
            liste.append(etage.liste->at(k));
        for (std::size_t j = 0; j < rangs.size(); ++j) {
            const quint32 source = c.enfant(etage.source, rangs[j]);
            const quint32 entree = premier + quint32(j);
            EcartNoeud& e = r.ecarts[entree];
            e = c.ecarts[source];
            e.parent = etage.entree;
            e.premier_enfant = 0;
            Node& n = liste[qsizetype(j)];
            r.noeuds[entree] = &n;
            if (!n.children.isEmpty()) {
                const QList<Node>* enfants = &etage.liste->at(rangs[j]).children;
                n.children = QList<Node>();
                pile.push_back({source, enfants, entree, &n.children});
            }
        }
        // The nodes keep their places: the list's storage moves with it.
        *etage.cible = std::move(liste);
    }
    return r;
}
