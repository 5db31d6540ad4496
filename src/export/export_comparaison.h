#pragma once

#include "analysis/comparaison.h"

#include <QString>

class EcrivainUtf8;
struct DemandeComparaison;

// The exports of a comparison of two trees (analysis/comparaison.h), every entry with its state
// ("ajouté", "supprimé", "agrandi", "réduit", "modifié", "identique") and, when the trees
// carry sizes, its sizes before and after; each names when both trees were taken. The root is
// named after the "after" tree (nom_racine_export); the path of a removed entry is below the
// "before" root, that of any other below the "after" one. The export service
// (service_export.h, exporter_comparaison) runs them, on the entries the request keeps, in
// its order.

// A semicolon-separated table, the root first, one row per entry:
// Type;Nom;Chemin;Niveau;État;Taille avant;Taille après;Écart;Date avant;Date après. Sizes are
// numbers of bytes (the change signed), empty without sizes; the dates, on the root's row
// only, are when each tree was taken (empty when unknown). Names and paths follow the CSV
// export's rules (export_texte.h): quoted when they must be, after an apostrophe when they
// start like a formula.

void ecrire_comparaison_csv(EcrivainUtf8& s, const DemandeComparaison& demande, const QString& nom);

// A titled, dated Markdown document: the roots with their dates, a table of the totals per
// state, then the merged tree as nested bullet items, each with its state and sizes.
void ecrire_comparaison_markdown(EcrivainUtf8& s, const DemandeComparaison& demande,
                                 const QString& nom);

// The interactive HTML page of the exports (export_html.h) over the merged tree: each item
// carries its state (a coloured label, and the class etat-STATE on its list item) and its
// sizes; the header counts the entries of each state, below the roots and their dates.
void ecrire_comparaison_html(EcrivainUtf8& s, const DemandeComparaison& demande,
                             const QString& nom);
