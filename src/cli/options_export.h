#pragma once

#include "analysis/ordre_arbre.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the command line of virlane-export asks for.
struct OptionsExport {
    QString format;                   // a key of FORMATS
    QString sortie;                   // output file; empty or "-": standard output
    bool fichiers = false;            // --files
    bool tailles = false;             // --sizes
    bool disque = false;              // --disk-usage (sizes on disk; implies --sizes)
    bool un_systeme = false;          // --one-file-system, -x
    OrdreArbre tri = OrdreArbre::nom; // --sort
    std::optional<int> profondeur;    // --depth
    QStringList exclusions;           // --exclude, in order
    bool sans_exclusions = false;     // --no-default-excludes
    bool caches = false;              // --hidden
    bool tout = false;                // --all: no exclusion at all, hidden entries kept
    QString fichier_filtres;          // --filters
    QString racine;
    QString instantane;  // --from: the snapshot exported instead of a scanned root
    QString comparaison; // --compare: the snapshot compared with `racine` (a snapshot or a folder)
    bool differences_seulement = false; // --differences-only (with --compare)
    bool aide = false;                  // --help
    bool version = false;               // --version

    // The paths as they were given, byte for byte (a name that is not valid UTF-8 stays as
    // it is), when the command line was given as bytes; otherwise empty.
    QByteArray sortie_native;
    QByteArray filtres_natif;
    QByteArray racine_native;
    QByteArray instantane_natif;
    QByteArray comparaison_natif;

    bool vers_sortie_standard() const { return sortie.isEmpty() || sortie == u"-"; }
};

struct AnalyseArguments {
    OptionsExport options;
    QString erreur; // not empty when the command line is not valid
};

// Reads the arguments (without the program name). With --help or --version the rest is not
// checked.
// `natifs`, when given, holds the same arguments as the system passed them (bytes), for the
// paths.
AnalyseArguments analyser_arguments(const QStringList& arguments,
                                    const QList<QByteArray>& natifs = {});

// The text printed by --help.
QString texte_aide();

// `texte` between French quotes, as the messages name a file or an option: « texte ».
QString cite(const QString& texte);
