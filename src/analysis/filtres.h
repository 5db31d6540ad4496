#pragma once

#include "common/fichier_json.h"

#include <QString>
#include <QStringList>
#include <optional>

// Names skipped by default, in the order the filters dialog shows them.
inline const QStringList EXCLUSIONS_DEFAUT = {
    QStringLiteral("node_modules"),
    QStringLiteral(".git"),
    QStringLiteral("__pycache__"),
    QStringLiteral(".venv"),
    QStringLiteral("venv"),
    QStringLiteral(".idea"),
    QStringLiteral(".vscode"),
    QStringLiteral("$RECYCLE.BIN"),
    QStringLiteral("System Volume Information"),
};

// What an analysis skips: excluded names, hidden entries, how deep it goes and whether it
// leaves the root's file system; and how it measures sizes. Saved as filtres.json in the data
// folder, the last two only when they are not their default (older files lack them).
class Filtres {
public:
    static inline const QString FICHIER = QStringLiteral("filtres.json");

    explicit Filtres(std::optional<QStringList> exclusions = std::nullopt,
                     bool ignorer_caches = true, int profondeur_max = 0);

    QStringList exclusions; // compared whole, letter case ignored
    bool ignorer_caches;    // skip every name that starts with "."
    int profondeur_max;     // 0: no limit; N > 0: N levels of folders below the root
    // Sizes in bytes allocated on disk (a file with several hard links counted once per
    // tree) rather than lengths.
    bool taille_disque = false;
    // Folders on another file system than the root's are listed but not entered.
    bool meme_systeme = false;

    // True when an entry called `nom` (file or folder alike) must be skipped.
    bool exclu(const QString& nom) const;

    // Never fails: a missing or damaged file gives the defaults, key by key (an unreadable one
    // is set aside first, see lire_configuration).
    static Filtres charger(const QString& dossier_donnees);
    // The same rules for a filters file named by its own path, which is only read.
    static Filtres charger_fichier(const QString& chemin);
    // The same rules for the content of such a file, already read (no value: unreadable).
    static Filtres depuis_json(const std::optional<JsonOrdonne>& lu);
    // Never reports: a failed write keeps the previous file.
    void sauver(const QString& dossier_donnees) const;

    friend bool operator==(const Filtres&, const Filtres&) = default;
};
