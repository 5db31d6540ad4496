#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One folder or file found under the root of an analysis. The root itself is never a node:
// a tree is the ordered list of the root's children.
//
// A node's path is not stored: it is its parent's path joined to its name (joindre_chemin
// in the style of the system), the root's children being joined to the root path the
// analysis was started with. Every reader walks the tree from the root and builds the paths
// as it goes (chemin_enfant), which keeps a node to its name, its children and two numbers.
//
// Children live in an implicitly shared QList, so copying a node (or a whole tree, through a
// queued signal) is a reference-count increment whatever its depth.
struct Node {
    Node() = default;
    Node(const Node&) = default;
    Node(Node&&) noexcept = default;
    Node& operator=(const Node&) = default;
    Node& operator=(Node&&) noexcept = default;
    // A tree is freed level after level, not from each node's destructor into its children's:
    // a chain of folders 100,000 deep would take the stack.
    ~Node()
    {
        if (!children.isEmpty())
            _liberer_enfants();
    }

    // What sets an entry apart from an ordinary file or folder (bits of `etat`).
    enum Etat : quint8 {
        REFUSE = 1,   // a folder whose listing failed
        AUTRE_FS = 2, // a folder on another file system than the root's, not entered
        SPECIAL = 4,  // neither a regular file, a folder nor a link (device, socket, pipe)
        LIMITE = 8,   // a folder at the depth limit, not entered
        // A symbolic link that does not lead to a file (to a folder, broken): kept, as a
        // special entry is, for the snapshots only.
        LIEN = 16,
        // A file of several hard links met again: sizes on disk count its bytes where it
        // first appears in the order of the tree, not in this folder.
        DEJA_COMPTE = 32,
        // Only while a scan runs: a folder listed in its parent whose own listing has not
        // begun. A stopped scan leaves such folders out; no finished tree holds this bit.
        A_LISTER = 128,
    };
    // Entries a tree keeps for its snapshots and comparisons, which no view or document shows
    // and no count includes.
    static constexpr quint8 HORS_VUE = SPECIAL | LIEN;

    QString name;         // as the file system lists it
    QList<Node> children; // always empty for a file
    qint64 size = 0;      // bytes in the analysis's size mode; meaningful only when has_sizes
    qint64 nb_files = 0;  // counted files below a folder; 0 for a file
    // The entry's own figures, as its status gives them, when the scan read it (0 otherwise):
    // last modification (seconds since the epoch), length and bytes allocated on disk. A
    // folder's are those of the folder itself, not of its content.
    qint64 mtime = 0;
    qint64 taille_propre = 0;
    qint64 disque_propre = 0;
    // 1 + the index of the entry's rare facts in the tree's table (InfosRares), 0 for none.
    quint32 rare = 0;
    quint8 etat = 0; // Etat bits
    bool is_file = false;
    bool has_sizes = false; // `size` and `nb_files` were computed (all nodes of a tree alike)

private:
    void _liberer_enfants() noexcept;
};

// What few entries of a tree have, kept beside it rather than in every node: the device of a
// folder on another file system than its parent's, the identity of a file with several hard
// links. A node points to its entry by its `rare` member.
struct InfosRares {
    quint64 dev = 0;
    quint64 ino = 0;
    quint32 nlink = 0;

    friend bool operator==(const InfosRares&, const InfosRares&) = default;
};

// The path of the child `nom` of the folder whose path is `parent` (the root path for the
// top-level nodes), as the scanner makes it.
QString chemin_enfant(const QString& parent, const QString& nom);

// Written by hand: a defaulted comparison cannot see through the recursive QList.
bool operator==(const Node& a, const Node& b);
inline bool operator!=(const Node& a, const Node& b)
{
    return !(a == b);
}

Q_DECLARE_METATYPE(Node)
