#pragma once

#include <QString>

class EcrivainUtf8;
struct DemandeExport;

// The tree as a snapshot in the JSON export format that disk-usage tools exchange (format 1.2):
//
//     [1, 2, {"progname": "virlane", "progver": …, "timestamp": …},
//      [{root's info}, entries…]]
//
// a folder being an array whose first element is its info object, a file an info object.
// Each info object holds the entry's own figures, never a folder's total (a reader sums them):
// "name"; "asize" and "dsize", the length and the bytes allocated, when not 0; "dev" on the
// root and on a folder whose device differs from its parent's; "mtime" when known; "ino",
// "hlnkc" and "nlink" for a file with several hard links; "read_error" on a folder that could
// not be listed; "excluded": "otherfs" on a folder of another file system, not entered;
// "notreg" on an entry that is neither a file, a folder nor a link. The root's name is its
// absolute path. Names are written byte for byte: a name that is not valid UTF-8 keeps its
// bytes (visible forms of noms_natifs.h go back to them), quotes, backslashes and control
// characters are escaped. One entry per line. Entries left out of the tree (excluded names,
// what lies below the depth limit) are not in the snapshot.
//
// The root's figures, its device and the rare facts come from `demande.rapport`.
void ecrire_json(EcrivainUtf8& s, const DemandeExport& demande, const QString& nom);
