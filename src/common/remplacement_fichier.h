#pragma once

#include <QByteArray>
#include <QString>

// Writes `contenu` to `chemin` + ".tmp", flushes it to the disk, then renames it over `chemin`
// in one replacing rename, so a reader sees either the old file or the new one, never a part.
// Returns false on failure; the previous file is then untouched and the ".tmp" removed.
bool remplacer_par_contenu(const QString& chemin, const QByteArray& contenu);

// Renames `source` over `cible`, replacing an existing `cible` in one step.
bool renommer_en_remplacant(const QString& source, const QString& cible);

// Flushes the file `chemin` to the disk (before renaming it over another one).
bool synchroniser_fichier(const QString& chemin);
