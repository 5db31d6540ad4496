#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the command line of virlane-export asks for.
struct OptionsExport {
    QString format;                // a key of FORMATS
    QString sortie;                // output file; empty or "-": standard output
    bool fichiers = false;         // --files
    bool tailles = false;          // --sizes
    std::optional<int> profondeur; // --depth
    QStringList exclusions;        // --exclude, in order
    bool sans_exclusions = false;  // --no-default-excludes
    bool caches = false;           // --hidden
    QString fichier_filtres;       // --filters
    QString racine;
    bool aide = false; // --help

    bool vers_sortie_standard() const { return sortie.isEmpty() || sortie == u"-"; }
};

struct AnalyseArguments {
    OptionsExport options;
    QString erreur; // not empty when the command line is not valid
};

// Reads the arguments (without the program name). With --help the rest is not checked.
AnalyseArguments analyser_arguments(const QStringList& arguments);

// The text printed by --help.
QString texte_aide();
