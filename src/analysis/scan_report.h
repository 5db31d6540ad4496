#pragma once

#include <QMetaType>
#include <QStringList>

// What a scan reports together with its tree.
struct ScanReport {
    qint64 dossiers = 0;               // folder nodes created
    qint64 fichiers = 0;               // file nodes created (0 when files are not included)
    QStringList refuses;               // folders whose listing failed, in the order met
    bool interrompu = false;           // a stop was requested
    bool memoire_insuffisante = false; // memory ran out: the scan ended with an empty tree
    bool avec_tailles = false;         // sizes were computed
    qint64 taille_totale = 0;          // bytes of all counted files (0 without sizes)
    qint64 nb_fichiers_total = 0;      // counted files (0 without sizes)

    friend bool operator==(const ScanReport&, const ScanReport&) = default;
};

Q_DECLARE_METATYPE(ScanReport)
