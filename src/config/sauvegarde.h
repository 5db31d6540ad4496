#pragma once

#include "common/resultat.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Manual backup of the configuration and import of a backup.
//
// A backup is any folder holding at least one configuration file: a regular file (or a link
// to one) whose name ends in ".json", letter case ignored. Names of configuration files are
// always handled sorted by code point. Copies keep content, times and permission bits, and
// each one is written under a temporary name then renamed, so no file is ever seen half
// copied. Every function runs synchronously. A failure's description is shown to the user as
// it is, whichever its kind:
// - a refusal: the request cannot be carried out (no folder chosen, nothing to save, a name
//   the file system would refuse...); the French text for the user, and nothing has been
//   written;
// - a failure of the file system while folders were created or files copied: the text names
//   the file or folder concerned and ends with the system's own error text.

inline const QString PREFIXE = QStringLiteral("Virlane_sauvegarde");
inline const QString PREFIXE_AVANT_IMPORT = QStringLiteral("Virlane_avant_import");
// The nine characters refused in a backup folder name, in this order.
inline const QString CARACTERES_INTERDITS = QStringLiteral("\\/:*?\"<>|");
constexpr int LONGUEUR_NOM_MAX = 120;

// "Virlane_sauvegarde_03-11-2025_09h05" for that moment, in local time.
QString nom_sauvegarde(const QDateTime& moment = QDateTime::currentDateTime());
// The name proposed by the naming dialog: the same as nom_sauvegarde.
QString defaut_nom_sauvegarde(const QDateTime& moment = QDateTime::currentDateTime());

// Whether `nom` (trimmed) can name a backup folder; when it cannot, why, as a French sentence.
Resultat<> verifier_nom(const QString& nom);

// `voulu` if nothing of that name exists in `parent`, else the first free of voulu_2 ...
// voulu_99, else voulu_SS with the current seconds (not checked).
QString nom_de_dossier_libre(const QString& parent, const QString& voulu);

// The sorted names of the configuration files directly in `dossier`; empty when it cannot be
// read or does not exist.
QStringList fichiers_a_sauver(const QString& dossier);

// True when `dossier` is an existing folder holding at least one configuration file.
bool est_sauvegarde(const QString& dossier);

struct SauvegardeTrouvee {
    QString chemin; // full path of the backup folder
    QString nom;    // its name
    int nb_fichiers;
    friend bool operator==(const SauvegardeTrouvee&, const SauvegardeTrouvee&) = default;
};

// The backups directly inside `dossier`, newest first by each folder's own modification time
// (an unreadable time counts as the oldest; ties keep the listing order).
QList<SauvegardeTrouvee> sauvegardes_disponibles(const QString& dossier);

struct SauvegardeEffectuee {
    QString dossier;      // full path of the created backup folder
    QStringList fichiers; // names copied, sorted
};

// Copies every configuration file of `dossier_donnees` into a new folder of `cible`, named
// `nom` (trimmed) or, when it is blank, nom_sauvegarde(moment), with a suffix when the name
// is taken.
Resultat<SauvegardeEffectuee>
effectuer_sauvegarde(const QString& dossier_donnees, const QString& cible,
                     const QDateTime& moment = QDateTime::currentDateTime(),
                     const QString& nom = QString());

struct ImportEffectue {
    QStringList fichiers;   // names restored, sorted
    QString copie_securite; // full path of the safety copy; empty when nothing was put aside
};

// Imports the backup `choix` into `dossier_donnees`. First the data folder's configuration
// files, if any, are copied into a new folder "Virlane_avant_import_{moment}" of
// `parent_securite` (the folder holding `choix` when empty). Then every file of the backup is
// copied beside its target under a temporary name, and only when all of them are complete
// are they renamed over the data folder's files: a failure while copying leaves the data
// folder as it was. Files the backup lacks are left alone; nothing is deleted.
Resultat<ImportEffectue>
restaurer_sauvegarde(const QString& choix, const QString& dossier_donnees,
                     const QString& parent_securite = QString(),
                     const QDateTime& moment = QDateTime::currentDateTime());
