#pragma once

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
