#pragma once

#include "analysis/node.h"

#include <QList>
#include <QMetaType>
#include <QPair>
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
    bool taille_disque = false;        // sizes are bytes allocated on disk, not lengths
    // The root folder's own figures, as a node's (see Node), and its device.
    qint64 mtime_racine = 0;
    qint64 taille_propre_racine = 0;
    qint64 disque_propre_racine = 0;
    quint64 dev_racine = 0;
    // The rare facts the tree's nodes point to (Node::rare), in the order of the tree.
    QList<InfosRares> rares;
    // Entries the filters left out of the folders listed, themselves only (not what an
    // excluded folder holds): hidden ones, and the others for their name.
    qint64 ignores_caches = 0;
    qint64 ignores_exclus = 0;
    // The excluded ones by the name of the filters' list they were excluded for, in the
    // list's order, those met only.
    QList<QPair<QString, qint64>> ignores_par_nom;

    friend bool operator==(const ScanReport&, const ScanReport&) = default;
};

Q_DECLARE_METATYPE(ScanReport)
