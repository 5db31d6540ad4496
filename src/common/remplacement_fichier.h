#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Writes `contenu` to `chemin` + ".tmp", flushes it to the disk, then renames it over `chemin`
// in one replacing rename, so a reader sees either the old file or the new one, never a part.
// Returns false on failure; the previous file is then untouched and the ".tmp" removed.
bool remplacer_par_contenu(const QString& chemin, const QByteArray& contenu);

// The same for a content given in several parts, written one after the other (a byte order
// mark, then a large text, without joining them first). On failure `erreur`, when given,
// receives the system's description.
bool remplacer_par_contenu(const QString& chemin, const QList<QByteArrayView>& parties,
                           QString* erreur = nullptr);

// Renames `source` over `cible`, replacing an existing `cible` in one step.
bool renommer_en_remplacant(const QString& source, const QString& cible);

// Flushes the file `chemin` to the disk (before renaming it over another one).
bool synchroniser_fichier(const QString& chemin);
