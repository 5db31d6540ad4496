#pragma once

#include "analysis/comparaison.h"
#include "analysis/node.h"
#include "analysis/scan_report.h"

#include <QList>
#include <QString>

// The summary shown once an analysis has ended, for example
// "✅ Analyse terminée — 12 dossier(s), 40 fichier(s) — 1,5 Mo · 40 fichier(s) — 2 dossier(s)
// inaccessible(s).". The file piece appears only when files were asked for
// (`inclure_fichiers`), the size piece only when the report carries sizes. When memory ran
// out: "⛔ Analyse interrompue : mémoire insuffisante.".
QString texte_statut_final(const QList<Node>& arbre, const ScanReport& rapport,
                           bool inclure_fichiers);
// The same, with the tree's folder and file nodes counted already.
QString texte_statut_final(qint64 dossiers, qint64 fichiers, const ScanReport& rapport,
                           bool inclure_fichiers);

// The entries of a comparison in each state: "52 identique(s), 3 ajouté(s), 1 supprimé(s),
// 4 agrandi(s), 0 réduit(s), 2 modifié(s)", followed by " — filtres de l'analyse appliqués à
// l'instantané" when the analysis's rules were applied to the snapshot.
QString texte_etats_comparaison(const Comparaison& comparaison);
// The summary of a comparison shown, for example "⚖ Comparaison : 52 identique(s), 3
// ajouté(s), 1 supprimé(s), 4 agrandi(s), 0 réduit(s), 2 modifié(s) — écart total : +1,5 Mo.":
// the entries in each state (and the rules applied), and when the trees carry sizes the
// change of the root's total.
QString texte_statut_comparaison(const Comparaison& comparaison, bool avec_tailles);
