#pragma once

#include <QString>

// A new, empty file beside `cible`, under a unique hidden name (.virlane-….tmp), to be
// written completely and then renamed over `cible`. Removed when destroyed unless it has
// replaced the target.
class FichierProvisoire {
public:
    // Throws ErreurDocx with the system's text when the file cannot be created there
    // (missing folder, a parent that is a file, no right to write).
    explicit FichierProvisoire(const QString& cible);
    ~FichierProvisoire();
    FichierProvisoire(const FichierProvisoire&) = delete;
    FichierProvisoire& operator=(const FichierProvisoire&) = delete;

    const QString& chemin() const { return _chemin; }

    // Flushes the file to the disk and renames it over the target in one replacing rename.
    // Throws ErreurDocx with the system's text (the target being a folder, for example).
    void remplacer_cible();

private:
    QString _cible;
    QString _chemin;
    bool _remplace = false;
};
