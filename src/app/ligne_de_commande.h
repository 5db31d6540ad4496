#pragma once

#include <QString>
#include <QStringList>

// What virlane's command line asks for: a folder to analyse at start-up, or the help or the
// version.
struct LigneDeCommande {
    bool aide = false;       // -h, --help
    bool version = false;    // --version
    QString dossier;         // the folder to analyse at start-up, as given; empty: none
    int indice_dossier = -1; // its place among the arguments read (0 for the first); -1: none
    QString erreur;          // not empty when the command line is not valid
};

// Reads the arguments (without the program name). --help and --version end the reading, so
// that they are found among the toolkit's own options too (start-up looks for them before the
// application object takes its options out); the folder is read once it has. "--" ends the
// options.
LigneDeCommande lire_ligne_de_commande(const QStringList& arguments);

// The text printed by --help.
QString texte_aide_virlane();
