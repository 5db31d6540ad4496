#pragma once

#include "node.h"

#include <QString>

// "340 o", "1,2 Ko", "4,5 Mo", ... "3072,0 To": base 1024, one decimal rounded half to even.
QString format_taille(qint64 n);

// Text of the size column: a file's size, or "{size} · {n} fichier(s)" for a folder.
QString texte_taille(const Node& node);

// Folder nodes at every depth, plus file nodes when `files` is true.
qint64 count_nodes(const QList<Node>& tree, bool files = false);
