#pragma once

#include "analysis/node.h"

#include <QList>
#include <QString>
#include <vector>

// A flat numbering of a tree's nodes, level after level: the root of the analysis is 0, its
// children come next, then their children, and so on. The children of one node are numbered
// one after another, so a node's children are a range of numbers and its parent is found from
// its number alone. It costs 12 bytes per node and is built without recursion, whatever the
// depth of the tree.
//
// The index points into the tree it was built from, which must outlive it unchanged.
class IndexArbre {
public:
    using Id = quint32;
    static constexpr Id RACINE = 0;

    IndexArbre() = default;
    explicit IndexArbre(const QList<Node>& arbre) { construire(arbre); }

    // `prevu`, when known, is the number of nodes of `arbre` (the scan report's counts): the
    // index then takes its memory at once.
    void construire(const QList<Node>& arbre, qsizetype prevu = 0);
    void vider();

    // Nodes counted with the root.
    qsizetype taille() const { return qsizetype(_noeuds.size()); }
    // Folder nodes (the root is none).
    qsizetype nb_dossiers() const { return _nb_dossiers; }
    bool vide() const { return _noeuds.empty(); }

    // The node numbered `id`; null for the root, which is no node.
    const Node* noeud(Id id) const { return _noeuds[id]; }
    // The children of `id` are numbered premier_enfant(id) to premier_enfant(id) +
    // nb_enfants(id) - 1, in the tree's order.
    Id premier_enfant(Id id) const { return _premiers[id]; }
    int nb_enfants(Id id) const { return int(_premiers[id + 1] - _premiers[id]); }
    // The parent of a node other than the root (a search among the ranges).
    Id parent(Id id) const;
    // The place of `id` among its parent's children.
    int rang(Id id) const { return int(id - _premiers[parent(id)]); }
    // The name of `id`: the node's, or `nom_racine` for the root.
    const QString& nom(Id id, const QString& nom_racine) const
    {
        return id == RACINE ? nom_racine : _noeuds[id]->name;
    }

    // Bytes held.
    std::size_t memoire() const
    {
        return _noeuds.capacity() * sizeof(const Node*) + _premiers.capacity() * sizeof(Id);
    }

    // The numbers of a node's ancestors' ranges, for walks that go up: `_premiers` has one
    // more element than there are nodes, the last one the number of nodes.
    const std::vector<Id>& premiers() const { return _premiers; }

private:
    std::vector<const Node*> _noeuds;
    std::vector<Id> _premiers;
    qsizetype _nb_dossiers = 0;
};
