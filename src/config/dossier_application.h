#pragma once

#include "common/chemins.h"

#include <QString>
#include <QStringList>

// Name of the data folder, which holds the configuration files.
inline const QString NOM_DOSSIER_DONNEES = QStringLiteral("Backup_relatif");

// The folder of the running executable: absolute, native separators, no trailing separator
// except for a root (E:\ or /). Computed on each call; never fails.
QString dossier_application();

// The files of the data folder that hold the configuration.
inline const QStringList FICHIERS_CONFIGURATION = {
    QStringLiteral("filtres.json"), QStringLiteral("reglages.json"), QStringLiteral("fenetre.json"),
    QStringLiteral("favoris.json")};

// The data folder: Backup_relatif in the application folder, created (parents included) when
// missing. When it cannot be created or written there (a system-wide install, a read-only
// medium), Backup_relatif in the user's application data folder is used instead, so that an
// installed program still remembers its settings; while that folder holds none of the
// configuration files, it first receives a copy of those beside the executable, so that the
// settings shipped there, or kept on a read-only medium, carry over. Recomputed at each call,
// so a data folder deleted while the program runs comes back at the next save. An installed
// program (its data files in ../share/virlane) always uses the per-user folder: nothing is
// ever written beside an installed executable, not even by root.
QString dossier_donnees();

// dossier_donnees() with the two candidate parents given: `dossier_app` first, then
// `dossier_repli` (ignored when empty). When neither can be used, the path in `dossier_app`
// is returned anyway: reading an existing read-only configuration still works there, and
// every writer tolerates a failed write.
QString dossier_donnees_depuis(const QString& dossier_app, const QString& dossier_repli);

// Stored form of a path held in memory: relative to `base` (the application folder when
// empty) when the path lies inside it, "." for the folder itself, otherwise the normalised
// absolute path. An empty path stays empty. Never fails.
QString vers_relatif(const QString& chemin, const QString& base = QString());

// In-memory form of a stored path: an absolute path is only normalised (never re-based);
// anything else is resolved against `base` (the application folder when empty). An empty
// path stays empty. Never fails.
QString vers_absolu(const QString& stocke, const QString& base = QString());

// The same two conversions with every input given: `dossier_courant` resolves a relative
// base or input, `style` chooses the path rules. The two functions above call these with the
// native style and the process's current folder.
QString vers_relatif(const QString& chemin, const QString& base, const QString& dossier_courant,
                     StyleChemin style);
QString vers_absolu(const QString& stocke, const QString& base, const QString& dossier_courant,
                    StyleChemin style);
