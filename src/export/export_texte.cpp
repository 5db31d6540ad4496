#include "export/export_texte.h"

#include "export/demande_export.h"
#include "export/ecrivain_utf8.h"
#include "export/parcours_arbre.h"
#include "export/service_export.h"

#include <QDateTime>
#include <string>
#include <vector>

void ecrire_ascii(EcrivainUtf8& s, const DemandeExport& demande, const QString& nom)
{
    s.texte(nom);
    s.litteral("/\n");
    // What precedes the connectors: one piece per open folder above the current line.
    std::string prefixe;
    std::vector<std::size_t> longueurs;
    parcourir(
        demande.arbre,
        [&](const Node& node, int, bool dernier) {
            s.noeud();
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
        },
        [&] { return s.continuer(); });
}

void ecrire_markdown(EcrivainUtf8& s, const DemandeExport& demande, const QString& nom)
{
    const QString date = QDateTime::currentDateTime().toString(u"dd/MM/yyyy 'à' HH:mm");
    s.litteral("# Arborescence — ");
    s.titre_markdown(nom);
    s.litteral("\n\n*Généré par Virlane le ");
    s.texte(date);
    s.litteral("*\n\n- 📁 **");
    s.markdown(nom);
    s.litteral("/**\n");
    parcourir(
        demande.arbre,
        [&](const Node& node, int niveau, bool) {
            s.noeud();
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
        [](const Node&, int) {}, [&] { return s.continuer(); });
}

// A node's path is its parent's path joined to its name: it is built as the walk goes, in one
// buffer.
void ecrire_csv(EcrivainUtf8& s, const DemandeExport& demande, const QString& nom)
{
    const QString& racine = demande.racine;
    s.litteral("Type;Nom;Chemin;Niveau\nDossier;");
    s.csv(nom);
    s.litteral(";");
    s.csv(racine);
    s.litteral(";0\n");
    // The length of the path of each folder open above the current node.
    std::vector<qsizetype> longueurs{racine.size()};
    QString chemin = racine;
    parcourir(
        demande.arbre,
        [&](const Node& node, int niveau, bool) {
            s.noeud();
            if (node.is_file)
                s.litteral("Fichier;");
            else
                s.litteral("Dossier;");
            s.csv(node.name);
            s.litteral(";");
            chemin.truncate(longueurs[static_cast<std::size_t>(niveau - 1)]);
            ajouter_au_chemin(chemin, node.name, demande.style);
            s.csv(chemin);
            s.litteral(";");
            s.entier(niveau);
            s.litteral("\n");
            if (ouvre_ses_enfants(node))
                longueurs.push_back(chemin.size());
        },
        [&](const Node&, int) { longueurs.pop_back(); }, [&] { return s.continuer(); });
}

namespace {

QByteArray en_memoire(const char* format, const QString& racine, const QList<Node>& arbre,
                      StyleChemin style)
{
    DemandeExport demande;
    demande.format = QString::fromLatin1(format);
    demande.racine = racine;
    demande.arbre = arbre;
    demande.style = style;
    demande.fins_de_ligne = FinsDeLigne::lf;
    demande.marque_ordre = MarqueOrdre::sans;
    Resultat<QByteArray> octets = exporter_en_memoire(demande);
    return octets ? std::move(octets).valeur() : QByteArray();
}

} // namespace

QByteArray generate_ascii(const QString& racine, const QList<Node>& arbre, StyleChemin style)
{
    return en_memoire("ascii", racine, arbre, style);
}

QByteArray generate_markdown(const QString& racine, const QList<Node>& arbre, StyleChemin style)
{
    return en_memoire("markdown", racine, arbre, style);
}

QByteArray generate_csv(const QString& racine, const QList<Node>& arbre, StyleChemin style)
{
    return en_memoire("csv", racine, arbre, style);
}
