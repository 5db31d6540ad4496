#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// Shared by the fuzz targets: a Qt application object (offscreen) and a scratch data folder.

// Creates the application object once; `widgets` asks for a QApplication.
void preparer_qt(bool widgets);

// A data folder that lives as long as the process (in /dev/shm when there is one).
const QString& dossier_essai();

// Writes `taille` bytes at `donnees` to `nom` in the scratch folder.
void ecrire_fichier(const QString& nom, const uint8_t* donnees, size_t taille);

// Removes the unreadable files the loaders set aside in the scratch folder, and forgets them,
// so that a long run neither fills the folder nor grows the record.
void oublier_mises_de_cote();

// Stops the run when a property does not hold: libFuzzer records the input.
#define EXIGER(condition)                                                                          \
    do {                                                                                           \
        if (!(condition))                                                                          \
            echec_propriete(#condition, __FILE__, __LINE__);                                       \
    } while (0)
[[noreturn]] void echec_propriete(const char* condition, const char* fichier, int ligne);
