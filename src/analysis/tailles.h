#pragma once

#include "analysis/node.h"

#include <QString>
#include <limits>

// a + b held at the bounds of qint64 instead of wrapping round: sums of sizes and counts stop at
// the largest value (about 8 Eo) and never turn negative.
constexpr qint64 somme_saturee(qint64 a, qint64 b)
{
    constexpr qint64 maxi = std::numeric_limits<qint64>::max();
    constexpr qint64 mini = std::numeric_limits<qint64>::min();
    if (b > 0 && a > maxi - b)
        return maxi;
    if (b < 0 && a < mini - b)
        return mini;
    return a + b;
}

// "340 o", "1,2 Ko", "4,5 Mo", ... "3072,0 To": base 1024, one decimal rounded half to even.
QString format_taille(qint64 n);
// A change of size, signed: "+1,2 Ko", "-340 o", "0 o".
QString format_ecart(qint64 n);

// Text of the size column: a file's size, or "{size} · {n} fichier(s)" for a folder.
QString texte_taille(const Node& node);

// The same two texts as UTF-8 bytes written at `tampon`, which must hold TEXTE_TAILLE_MAX
// bytes; each returns the end of what it wrote. For writers that build large documents.
constexpr int TEXTE_TAILLE_MAX = 64;
char* format_taille_utf8(qint64 n, char* tampon);
char* texte_taille_utf8(const Node& node, char* tampon);

// Folder nodes at every depth, plus file nodes when `files` is true; the entries kept for
// snapshots alone (Node::HORS_VUE) are never counted.
qint64 count_nodes(const QList<Node>& tree, bool files = false);
