#include "export_texte.h"

#include "parcours_arbre.h"
#include "sortie_utf8.h"

#include <QDateTime>
#include <string>
#include <vector>

namespace {

template <class Sortie>
void ecrire_ascii(Sortie& s, const QString& nom, const QList<Node>& arbre)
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
    s.texte(nom);
    s.litteral("\n\n*Généré par Virlane le ");
    s.texte(date);
    s.litteral("*\n\n- 📁 **");
    s.texte(nom);
    s.litteral("/**\n");
    parcourir(
        arbre,
        [&](const Node& node, int niveau, bool) {
            s.espaces(2 * niveau);
            if (node.is_file) {
                s.litteral("- 📄 ");
                s.texte(node.name);
                s.litteral("\n");
            } else {
                s.litteral("- 📁 ");
                s.texte(node.name);
                s.litteral("/\n");
            }
        },
        [](const Node&, int) {});
}

template <class Sortie>
void ecrire_csv(Sortie& s, const QString& racine, const QString& nom, const QList<Node>& arbre)
{
    s.litteral("Type;Nom;Chemin;Niveau\nDossier;");
    s.csv(nom);
    s.litteral(";");
    s.csv(racine);
    s.litteral(";0\n");
    parcourir(
        arbre,
        [&](const Node& node, int niveau, bool) {
            if (node.is_file)
                s.litteral("Fichier;");
            else
                s.litteral("Dossier;");
            s.csv(node.name);
            s.litteral(";");
            s.csv(node.path);
            s.litteral(";");
            s.entier(niveau);
            s.litteral("\n");
        },
        [](const Node&, int) {});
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
    return produire_utf8([&](auto& sortie) { ecrire_csv(sortie, racine, nom, arbre); });
}
