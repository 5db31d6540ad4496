#pragma once

#include "analysis/filtres.h"
#include "analysis/node.h"
#include "analysis/scan_report.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class QObject;
class ScanThread;

// A folder tree built by a test under a fresh temporary folder, removed afterwards (also when
// it holds folders the test made unreadable or too deep for a full path).
class ArbreTemporaire {
public:
    // Under the system's temporary folder, or under `parent` when one is given.
    explicit ArbreTemporaire(const QString& parent = QString());
    ~ArbreTemporaire();

    QString racine() const { return _dossier.path(); }
    QString chemin(const QString& relatif) const;

    // Creates the folder (and its parents) `relatif`.
    void dossier(const QString& relatif);
    // Creates a file of `taille` bytes (sparse: nothing is written), parents included.
    void fichier(const QString& relatif, qint64 taille = 0);
    // Creates a symbolic link `relatif` pointing at `cible` (taken as given).
    void lien(const QString& relatif, const QString& cible);
    // Creates a named pipe, or a socket bound to `relatif` (POSIX; nothing listens on it).
    void tube(const QString& relatif);
    void prise(const QString& relatif);
    // Sets the permission bits of `relatif` (e.g. 0 for an unreadable folder).
    void droits(const QString& relatif, unsigned mode);

private:
    QTemporaryDir _dossier;
};

// A compact drawing of a tree, one line per node, two spaces per level: "name/" for a folder,
// "name" for a file, and " size:nb_files" when the node carries sizes.
QString dessin(const QList<Node>& arbre);

// The same with everything a node holds: its own figures as "[asize dsize mtime]" when one is
// set, its state bits and its rare facts from `rapport` ("#n{dev … ino … nlink …}").
QString dessin_detaille(const QList<Node>& arbre, const ScanReport& rapport);

// A node's state bits as letters: R refused, A on another file system, S special, L at the
// depth limit, K a link that leads to no file, D a hard link counted where it first appears;
// "-" for none.
QString lettres_etat(quint8 etat);

// The nodes that carry state bits, in the order of the tree: "path:LETTERS" with the path
// relative to the root ('/' between names), separated by ", ".
QString etats(const QList<Node>& arbre);

// What one scan emitted, run on the calling thread with `nb_threads` threads (0: the scanner's
// default).
struct Scan {
    QList<Node> arbre;
    ScanReport rapport;
    QStringList progressions;
    int emissions = 0;

    // Records here the result that `scan` emits at its end: on the emitting thread, or queued
    // to `contexte`'s thread when one is given.
    void recevoir(ScanThread& scan, const QObject* contexte = nullptr);
};
Scan scanner(const QString& racine, bool fichiers, bool tailles, const Filtres& filtres = Filtres(),
             int nb_threads = 0);

// Every node's path below `racine`, in the order of the tree (depth first).
QStringList chemins(const QString& racine, const QList<Node>& arbre);
