#pragma once

#include "analysis/comparaison.h"
#include "analysis/node.h"
#include "analysis/ordre_arbre.h"
#include "analysis/scan_report.h"
#include "common/chemins.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// Line ends of a text export: the platform's (CR LF on Windows, LF elsewhere) or either one.
enum class FinsDeLigne { natives, lf, crlf };

// Byte order mark before a text export: the format's usage (CSV has one, for spreadsheets
// that would otherwise read it in a legacy code page), or always, or never.
enum class MarqueOrdre { selon_format, avec, sans };

// Everything an export is made from.
struct DemandeExport {
    QString format;    // a key of FORMATS (common/formats.h)
    QString racine;    // the analysed folder, as the paths of the tree start
    QList<Node> arbre; // the root's children; a copy shares the nodes, never changed meanwhile
    // Sizes and the scan report's totals (HTML and Word show them).
    bool avec_tailles = false;
    qint64 taille_totale = 0;
    qint64 nb_fichiers_total = 0;
    // The rest of the scan's report, for the JSON snapshot: the root's own figures and device,
    // the rare facts the nodes point to (Node::rare), the size mode.
    ScanReport rapport;
    StyleChemin style = style_natif(); // the separators of `racine` and of the CSV paths
    FinsDeLigne fins_de_ligne = FinsDeLigne::natives;
    MarqueOrdre marque_ordre = MarqueOrdre::selon_format;
    // Word: a node's size text and a byte count as text; empty: those of analysis/tailles.h.
    std::function<QString(const Node&)> texte_taille = {};
    std::function<QString(qint64)> format_taille = {};
    // The target as messages name it (Word).
    QString nom_cible;
    // Bytes handed to the destination at a time (at least 64).
    qsizetype taille_bloc = 256 * 1024;
};

// Everything the export of a comparison of two trees is made from.
struct DemandeComparaison {
    QString format; // "csv", "markdown" or "html"
    std::shared_ptr<const Comparaison> comparaison;
    // Only the entries that changed and the folders that lead to them.
    bool differences_seulement = false;
    // The order of each level (comparer_noeuds on the merged nodes); by name: the scan's.
    OrdreArbre tri = OrdreArbre::nom;
    StyleChemin style = style_natif(); // the separators of the roots and of the CSV paths
    FinsDeLigne fins_de_ligne = FinsDeLigne::natives;
    MarqueOrdre marque_ordre = MarqueOrdre::selon_format;
    qsizetype taille_bloc = 256 * 1024;
};
