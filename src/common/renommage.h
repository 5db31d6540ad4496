#pragma once

#include <QString>

// Renaming a file to a name that must stay free of anything else.
enum class Renommage {
    Fait,  // the file now has the new name
    Pris,  // something already has that name; nothing changed
    Echec, // the system refused; nothing changed
};

// Renames `source` to `cible` (both in the same folder) without ever replacing what `cible`
// names: a link or rename that refuses an existing target where the system has one, a check
// just before the rename elsewhere. On Echec `erreur`, when given, receives the system's
// description.
Renommage renommer_sans_remplacer(const QString& source, const QString& cible,
                                  QString* erreur = nullptr);
