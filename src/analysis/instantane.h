#pragma once

#include "analysis/node.h"
#include "analysis/scan_report.h"
#include "common/resultat.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// Reading a snapshot: a tree saved in the JSON export format of disk-usage tools, as this
// program writes it (export/export_json.h) and as other tools write it, with or without their
// extended information (dates, owners, modes).
//
// The tree comes out as a scan of the same folder gives it: children in the scanner's order
// (folders first, then files, each group by lower-cased name), folders' `size` and `nb_files`
// summed from their files alone (lengths, or bytes on disk with a file of several hard links
// counted once, where it first appears), each node's own figures (taille_propre from
// "asize", disque_propre from "dsize", mtime), its `etat` (REFUSE from "read_error", AUTRE_FS
// from an "excluded" file system, SPECIAL from "notreg" on an entry that is not a link, LIEN
// from "notreg" on a link in a snapshot of this program's) and its rare facts (a folder's
// device where it changes, a file's inode and link count). An entry excluded by a name
// pattern is left out, as a scan leaves out what its rules exclude (and counted in the
// report's ignores_exclus). A special entry counts in no total.
// A link cannot be told from a file without the extended "mode": a "notreg" entry with a
// length is taken for a link (a device, a pipe or a socket has none). Other tools list every
// link so, with its own length, and count it as a file: so does the reader, since whether it
// leads to a file cannot be told. This program writes a link to a file as that file, and a
// link that leads to no file (to a folder, broken) as those tools do: in its snapshots such a
// link is read back as a scan records it (LIEN, counted in no total).
//
// The parse streams through the file, a block at a time, without recursion: nesting as deep
// as the file is long is read, memory grows with the tree alone (and the nesting), and a
// file that is not a snapshot (damaged, truncated, hostile) gives an error naming the file,
// the line and the column, never a crash.

class Filtres;

struct OptionsInstantane {
    bool taille_disque = false; // sizes in bytes allocated on disk ("dsize") or lengths ("asize")
    bool fichiers = true;       // file nodes kept (their sizes count either way)
    bool tailles = true;        // nodes and report carry sizes (has_sizes, avec_tailles)
    // The rules of an analysis, applied to the snapshot as a scan of the folder would apply
    // them (to be compared with one): entries they exclude, by name or as hidden, are left out
    // with what they hold and counted in the report's ignores_caches and ignores_exclus; with
    // a depth limit, the folders at the limit keep their totals but no children (LIMITE).
    // Other tools list everything: without this, a comparison with a scan would take what the
    // scan skips for removed. Not kept: read when the snapshot is.
    const Filtres* filtres = nullptr;
};

struct Instantane {
    QString racine;    // the root path the snapshot names, in its visible form (noms_natifs.h)
    QList<Node> arbre; // the root's children
    // As a scan of the tree reports it: node counts, refused folders (the root's path first
    // when the root itself could not be read), totals, size mode, the root's own figures and
    // device, the rare facts.
    ScanReport rapport;
    qint64 horodatage = 0; // "timestamp" of the metadata (seconds since the epoch); 0: none
    QString programme;     // "progname" and "progver" of the metadata, when given
    QString version;
};

// The snapshot in the file `chemin` ("-": standard input). `natif`, when not empty, is the
// same path as the system spells it (bytes that may not be valid UTF-8), used to open it.
// Failures: « chemin » and the system's reason, the place and what is wrong there, or
// « chemin » : mémoire insuffisante.
Resultat<Instantane> lire_instantane(const QString& chemin, const OptionsInstantane& options = {},
                                     const QByteArray& natif = {});

// The snapshot read from `source`, open for reading; `nom` names it in the messages.
Resultat<Instantane> lire_instantane(QIODevice& source, const QString& nom,
                                     const OptionsInstantane& options = {});
