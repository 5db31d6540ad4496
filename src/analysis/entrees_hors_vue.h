#pragma once

#include "analysis/node.h"

#include <QList>

// A tree keeps a few entries for its snapshots and comparisons alone (Node::HORS_VUE: devices,
// sockets, pipes, symbolic links that lead to no file). Every view and every document but the
// snapshot shows the tree without them, and counts nothing of them.

// `arbre` without its HORS_VUE entries, at every depth. The lists that hold none are shared
// with `arbre`, not copied: only the folders on the way to such an entry are. No recursion:
// a chain of folders 100,000 deep is walked in a loop.
QList<Node> arbre_sans_hors_vue(const QList<Node>& arbre);

// Whether `arbre` holds a HORS_VUE entry anywhere.
bool contient_hors_vue(const QList<Node>& arbre);
