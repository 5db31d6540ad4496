#include "export/export_texte.h"

#include "export/parcours_arbre.h"
#include "export/sortie_utf8.h"

#include <QDateTime>
#include <string>
#include <vector>

namespace {

template <class Sortie> void ecrire_ascii(Sortie& s, const QString& nom, const QList<Node>& arbre)
{
    s.texte(nom);
    s.litteral("/\n");
    // What precedes the connectors: one piece per open folder above the current line.
    std::string prefixe;
    std::vector<std::size_t> longueurs;
    parcourir(
        arbre,
        [&](const Node& node, int, bool dernier) {
            s.brut(prefixe.data(), static_cast<qsizetype>(prefixe.size()));
            if (dernier)
                s.litteral("└── ");
            else
                s.litteral("├── ");
            s.texte(node.name);
            if (node.is_file)
                s.litteral("\n");
            else
                s.litteral("/\n");
            if (ouvre_ses_enfants(node)) {
                longueurs.push_back(prefixe.size());
                prefixe += dernier ? "    " : "│   ";
            }
        },
        [&](const Node&, int) {
            prefixe.resize(longueurs.back());
            longueurs.pop_back();
        });
}

template <class Sortie>
void ecrire_markdown(Sortie& s, const QString& nom, const QString& date, const QList<Node>& arbre)
{
    s.litteral("# Arborescence — ");
    s.titre_markdown(nom);
    s.litteral("\n\n*Généré par Virlane le ");
    s.texte(date);
    s.litteral("*\n\n- 📁 **");
    s.markdown(nom);
    s.litteral("/**\n");
    parcourir(
        arbre,
        [&](const Node& node, int niveau, bool) {
            s.espaces(2 * niveau);
            if (node.is_file) {
                s.litteral("- 📄 ");
                s.markdown(node.name);
                s.litteral("\n");
            } else {
                s.litteral("- 📁 ");
                s.markdown(node.name);
                s.litteral("/\n");
            }
        },
        [](const Node&, int) {});
}

// What the CSV field of a path is made of.
struct Champ {
    qsizetype unites = 0;     // UTF-16 length
    qsizetype octets = 0;     // UTF-8 length
    qsizetype guillemets = 0; // double quotes inside
    bool special = false;     // needs quotes
    bool formule = false;     // starts like a formula: written after an apostrophe
};

Champ analyser(QStringView t)
{
    const bool formule = utf8::csv_formule(t);
    if (utf8::csv_simple(t))
        return {t.size(), t.size(), 0, false, formule};
    return {t.size(), utf8::longueur<utf8::Mode::csv>(t), utf8::nombre_de(t, u'"'),
            utf8::csv_a_entourer(t), formule};
}

qsizetype taille_csv(const Champ& c)
{
    return c.formule + c.octets + (c.special ? 2 + c.guillemets : 0);
}

// A node's path is its parent's path joined to its name: it is built as the walk goes, in one
// buffer, and its field is foreseen from the parent's and the name's without reading it again;
// the writer checks the guess (csv_prevu).
template <class Sortie>
void ecrire_csv(Sortie& s, const QString& racine, const QString& nom, const QList<Node>& arbre,
                StyleChemin style, bool prevoir)
{
    s.litteral("Type;Nom;Chemin;Niveau\nDossier;");
    s.csv(nom);
    s.litteral(";");
    s.csv(racine);
    s.litteral(";0\n");
    // The folders open above the current node: their field and the length of their path.
    struct Parent {
        Champ champ;
        qsizetype longueur;
    };
    std::vector<Parent> parents{{analyser(racine), racine.size()}};
    QString chemin = racine;
    parcourir(
        arbre,
        [&](const Node& node, int niveau, bool) {
            if (node.is_file)
                s.litteral("Fichier;");
            else
                s.litteral("Dossier;");
            const Champ n = analyser(node.name);
            s.csv_compte(node.name, taille_csv(n));
            s.litteral(";");
            const Parent& parent = parents[static_cast<std::size_t>(niveau - 1)];
            chemin.truncate(parent.longueur);
            const qsizetype separateur = ajouter_au_chemin(chemin, node.name, style) ? 1 : 0;
            Champ champ;
            if (prevoir) {
                champ = {chemin.size(), parent.champ.octets + separateur + n.octets,
                         parent.champ.guillemets + n.guillemets, parent.champ.special || n.special,
                         utf8::csv_formule(chemin)};
                s.csv_prevu(chemin, taille_csv(champ));
            } else {
                champ = analyser(chemin);
                s.csv(chemin);
            }
            s.litteral(";");
            s.entier(niveau);
            s.litteral("\n");
            if (ouvre_ses_enfants(node))
                parents.push_back({champ, chemin.size()});
        },
        [&](const Node&, int) { parents.pop_back(); });
}

} // namespace

QByteArray generate_ascii(const QString& racine, const QList<Node>& arbre, StyleChemin style)
{
    const QString nom = nom_racine(racine, style);
    return produire_utf8([&](auto& sortie) { ecrire_ascii(sortie, nom, arbre); });
}

QByteArray generate_markdown(const QString& racine, const QList<Node>& arbre, StyleChemin style)
{
    const QString nom = nom_racine(racine, style);
    const QString date = QDateTime::currentDateTime().toString(u"dd/MM/yyyy 'à' HH:mm");
    return produire_utf8([&](auto& sortie) { ecrire_markdown(sortie, nom, date, arbre); });
}

QByteArray generate_csv(const QString& racine, const QList<Node>& arbre, StyleChemin style)
{
    const QString nom = nom_racine(racine, style);
    try {
        return produire_utf8(
            [&](auto& sortie) { ecrire_csv(sortie, racine, nom, arbre, style, true); });
    } catch (const utf8::Debordement&) {
        // A foreseen field came out longer than counted: count every field.
        return produire_utf8(
            [&](auto& sortie) { ecrire_csv(sortie, racine, nom, arbre, style, false); });
    }
}
