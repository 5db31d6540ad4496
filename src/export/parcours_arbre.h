#pragma once

#include "analysis/node.h"

#include <QList>
#include <vector>

// True for a folder whose children get lines (or a list) of their own below it.
inline bool ouvre_ses_enfants(const Node& node)
{
    return !node.is_file && !node.children.isEmpty();
}

// Asks the processor to start loading `taille` bytes at `debut` (a few cache lines at most):
// names and paths live in separate blocks of memory, and waiting for each of them in turn
// would dominate the walk of a large tree.
inline void precharger(const void* debut, qsizetype taille)
{
#if defined(__GNUC__) || defined(__clang__)
    const char* octets = static_cast<const char*>(debut);
    for (qsizetype i = 0; i < qMin<qsizetype>(taille, 512); i += 64)
        __builtin_prefetch(octets + i);
#else
    Q_UNUSED(debut);
    Q_UNUSED(taille);
#endif
}

inline void precharger(const QString& texte)
{
    precharger(texte.constData(), texte.size() * qsizetype(sizeof(QChar)));
}

// Depth-first walk in sequence order, without recursion, so that no tree is too deep for it.
// `entrer(node, niveau, dernier)` is called for every node: `niveau` is 1 for the top-level
// nodes, `dernier` is true for the last of its siblings (otherwise the next sibling follows
// `node` in memory, and its name is already being loaded). `sortir(node, niveau)` is called
// after the children of every node for which `ouvre_ses_enfants` is true. The walk stops
// where `continuer()` is false (asked before each node).
template <class Entrer, class Sortir, class Continuer>
void parcourir(const QList<Node>& arbre, Entrer&& entrer, Sortir&& sortir, Continuer&& continuer)
{
    struct Etage {
        const Node* suivant;
        const Node* fin;
    };
    if (arbre.isEmpty())
        return;
    std::vector<Etage> pile;
    pile.push_back({arbre.constData(), arbre.constData() + arbre.size()});
    while (!pile.empty()) {
        Etage& etage = pile.back();
        if (etage.suivant == etage.fin) {
            pile.pop_back();
            if (!pile.empty())
                sortir(*(pile.back().suivant - 1), static_cast<int>(pile.size()));
            continue;
        }
        if (!continuer())
            return;
        const Node& node = *etage.suivant++;
        const bool dernier = etage.suivant == etage.fin;
        if (!dernier)
            precharger(etage.suivant->name);
        entrer(node, static_cast<int>(pile.size()), dernier);
        if (ouvre_ses_enfants(node))
            pile.push_back(
                {node.children.constData(), node.children.constData() + node.children.size()});
    }
}

template <class Entrer, class Sortir>
void parcourir(const QList<Node>& arbre, Entrer&& entrer, Sortir&& sortir)
{
    parcourir(arbre, entrer, sortir, [] { return true; });
}
