#include "export/export_html.h"

#include "analysis/tailles.h"
#include "export/demande_export.h"
#include "export/ecrivain_utf8.h"
#include "export/page_html.h"
#include "export/parcours_arbre.h"
#include "export/service_export.h"

#include <QDateTime>
#include <cstring>

namespace {

// Values worked out once per page.
struct Page {
    QString nom;
    QString racine;
    QString date;
    qint64 nb_dossiers = 0;
    qint64 nb_fichiers = 0; // file nodes in the tree: the filter then searches files too
    bool avec_tailles = false;
    QString taille_totale; // format_taille of the report's total
    bool taille_disque = false; // the sizes are the space taken on disk, not the files' lengths
    qint64 nb_fichiers_total = 0;
    const VariantePageHtml* variante = nullptr;
};

constexpr int NIVEAU_CLASSE_MAX = 5;

// Above this many nodes the page opens with only the root's children shown: every folder
// below is written folded, so the browser lays out a screenful instead of the whole tree.
constexpr qint64 NOEUDS_PAGE_DEPLIEE_MAX = 5000;

// Folders and files of the tree, in one walk.
void compter_noeuds_page(Page& page, const QList<Node>& arbre)
{
    parcourir(
        arbre,
        [&](const Node& node, int, bool) {
            ++(node.is_file ? page.nb_fichiers : page.nb_dossiers);
        },
        [](const Node&, int) {});
}

void ecrire_liste_ouverte(EcrivainUtf8& s, int niveau)
{
    s.espaces(2 * niveau);
    s.litteral("<ul class=\"level-");
    s.entier(qMin(niveau, NIVEAU_CLASSE_MAX));
    s.litteral("\">\n");
}

void ecrire_taille(EcrivainUtf8& s, const Page& page, const Node& node)
{
    if (page.variante && page.variante->libelle) {
        page.variante->libelle(s, node);
        return;
    }
    if (!page.avec_tailles)
        return;
    char texte[TEXTE_TAILLE_MAX];
    s.litteral("<span class=\"node-size\">");
    s.brut(texte, texte_taille_utf8(node, texte) - texte);
    s.litteral("</span>");
}

void ecrire_arbre(EcrivainUtf8& s, const Page& page, const QList<Node>& arbre)
{
    s.litteral("<ul class=\"level-0\">\n  <li class=\"has-children root-node\">\n"
               "    <span class=\"folder-name root-name\">🏠 ");
    s.html(page.nom);
    if (page.avec_tailles) {
        s.litteral("<span class=\"node-size\">");
        s.texte(page.taille_totale);
        s.litteral(" · ");
        s.entier(page.nb_fichiers_total);
        if (page.nb_fichiers_total <= 1)
            s.litteral(" fichier</span>");
        else
            s.litteral(" fichiers</span>");
    }
    if (page.variante && page.variante->libelle_racine)
        page.variante->libelle_racine(s);
    s.litteral("</span>\n");
    if (!arbre.isEmpty())
        ecrire_liste_ouverte(s, 1);
    const bool plie = page.nb_dossiers + page.nb_fichiers > NOEUDS_PAGE_DEPLIEE_MAX;
    // A node in a list of level L: its item at 2L + 2 spaces, its label at 2L + 4.
    parcourir(
        arbre,
        [&](const Node& node, int niveau, bool) {
            s.noeud();
            const VariantePageHtml* v = page.variante;
            if (v && v->entrer)
                v->entrer(node, niveau);
            s.espaces(2 * niveau + 2);
            if (node.is_file)
                s.litteral("<li class=\"file-item");
            else if (ouvre_ses_enfants(node) && plie)
                s.litteral("<li class=\"has-children collapsed");
            else if (ouvre_ses_enfants(node))
                s.litteral("<li class=\"has-children");
            else
                s.litteral("<li class=\"leaf");
            if (v && v->classes)
                v->classes(s, node);
            s.litteral("\">\n");
            s.espaces(2 * niveau + 4);
            if (node.is_file)
                s.litteral("<span class=\"file-name\">📄 ");
            else if (ouvre_ses_enfants(node))
                s.litteral("<span class=\"folder-name\">📁 ");
            else
                s.litteral("<span class=\"folder-name\">📂 ");
            s.html(node.name);
            ecrire_taille(s, page, node);
            s.litteral("</span>\n");
            if (ouvre_ses_enfants(node)) {
                ecrire_liste_ouverte(s, niveau + 1);
            } else {
                s.espaces(2 * niveau + 2);
                s.litteral("</li>\n");
            }
        },
        [&](const Node&, int niveau) {
            if (page.variante && page.variante->sortir)
                page.variante->sortir(niveau);
            // After the children of a folder at `niveau`: close their list, then its item.
            s.espaces(2 * niveau + 2);
            s.litteral("</ul>\n");
            s.espaces(2 * niveau + 2);
            s.litteral("</li>\n");
        },
        [&] { return s.continuer(); });
    if (!arbre.isEmpty())
        s.litteral("  </ul>\n");
    s.litteral("  </li>\n</ul>\n");
}

void ecrire_page(EcrivainUtf8& s, const Page& page, const QList<Node>& arbre)
{
    const VariantePageHtml* v = page.variante;
    s.litteral("<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"UTF-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
               "<title>");
    if (v)
        s.html(v->titre);
    else
        s.litteral("Arborescence");
    s.litteral(" — ");
    s.html(page.nom);
    s.litteral("</title>\n<style>\n");
    s.brut(STYLE_PAGE_HTML, static_cast<qsizetype>(std::strlen(STYLE_PAGE_HTML)));
    s.litteral("</style>\n</head>\n<body>\n<header>\n  <h1>");
    if (v) {
        s.html(v->pictogramme);
        s.litteral(" ");
        s.html(v->titre_debut);
        s.litteral("<span>");
        s.html(v->titre_fin);
        s.litteral("</span>");
    } else {
        s.litteral("📁 Arbo<span>rescence</span>");
    }
    s.litteral("</h1>\n"
               "  <div class=\"meta\">\n"
               "    <span class=\"badge red\">🗂 ");
    s.entier(page.nb_dossiers);
    s.litteral(" dossiers</span>\n    <span class=\"badge green\">🕐 ");
    s.texte(page.date);
    s.litteral("</span>\n");
    if (v && v->badges)
        v->badges(s);
    if (page.avec_tailles) {
        // Lengths, the usual sizes, go unsaid; sizes on disk are named, with what they mean.
        if (page.taille_disque)
            s.litteral("    <span class=\"badge green\" title=\"Place occupée sur le disque, et non "
                       "longueur des fichiers\">💾 ");
        else
            s.litteral("    <span class=\"badge green\">💾 ");
        s.texte(page.taille_totale);
        if (page.taille_disque)
            s.litteral(" sur le disque");
        s.litteral(" · ");
        s.entier(page.nb_fichiers_total);
        s.litteral(" fichiers</span>\n");
    }
    s.litteral("  </div>\n  <div class=\"path-bar\">Racine : ");
    s.html(page.racine);
    s.litteral("</div>\n</header>\n<main>\n  <div class=\"controls\">\n"
               "    <button type=\"button\" onclick=\"expandAll()\">⊞ Tout déplier</button>\n"
               "    <button type=\"button\" onclick=\"collapseAll()\">⊟ Tout replier</button>\n"
               "    <input type=\"text\" id=\"searchBox\" placeholder=\"");
    if (page.nb_fichiers > 0)
        s.litteral("🔍 Filtrer les dossiers et fichiers…");
    else
        s.litteral("🔍 Filtrer les dossiers…");
    s.litteral("\" oninput=\"filterTree(this.value)\">\n"
               "  </div>\n  <div class=\"tree-container\">\n");
    ecrire_arbre(s, page, arbre);
    s.litteral("  </div>\n</main>\n<footer>Généré par Virlane · ");
    s.texte(page.date);
    s.litteral("</footer>\n<script>\n");
    s.brut(SCRIPT_PAGE_HTML, static_cast<qsizetype>(std::strlen(SCRIPT_PAGE_HTML)));
    s.litteral("</script>\n</body>\n</html>\n");
}

} // namespace

void ecrire_html(EcrivainUtf8& s, const DemandeExport& demande, const QString& nom)
{
    Page page;
    page.nom = nom;
    page.racine = demande.racine;
    page.date = QDateTime::currentDateTime().toString(u"dd/MM/yyyy 'à' HH:mm:ss");
    compter_noeuds_page(page, demande.arbre);
    page.avec_tailles = demande.avec_tailles;
    page.taille_totale = format_taille(demande.taille_totale);
    page.nb_fichiers_total = demande.nb_fichiers_total;
    page.taille_disque = demande.rapport.taille_disque;
    ecrire_page(s, page, demande.arbre);
}

void ecrire_page_html(EcrivainUtf8& s, const QString& nom, const QString& racine,
                      const QList<Node>& arbre, const VariantePageHtml& variante)
{
    Page page;
    page.nom = nom;
    page.racine = racine;
    page.date = QDateTime::currentDateTime().toString(u"dd/MM/yyyy 'à' HH:mm:ss");
    page.nb_dossiers = count_nodes(arbre);
    page.variante = &variante;
    ecrire_page(s, page, arbre);
}

QByteArray generate_html(const QString& racine, const QList<Node>& arbre, bool avec_tailles,
                         qint64 taille_totale, qint64 nb_fichiers_total, StyleChemin style)
{
    DemandeExport demande;
    demande.format = QStringLiteral("html");
    demande.racine = racine;
    demande.arbre = arbre;
    demande.avec_tailles = avec_tailles;
    demande.taille_totale = taille_totale;
    demande.nb_fichiers_total = nb_fichiers_total;
    demande.style = style;
    demande.fins_de_ligne = FinsDeLigne::lf;
    demande.marque_ordre = MarqueOrdre::sans;
    Resultat<QByteArray> octets = exporter_en_memoire(demande);
    return octets ? std::move(octets).valeur() : QByteArray();
}
