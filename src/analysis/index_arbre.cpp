#include "analysis/index_arbre.h"

#include "analysis/tailles.h"

#include <algorithm>

void IndexArbre::construire(const QList<Node>& arbre)
{
    vider();
    const std::size_t total = std::size_t(count_nodes(arbre, true)) + 1;
    _noeuds.reserve(total);
    _premiers.reserve(total + 1);
    _noeuds.push_back(nullptr);
    // Level after level: when `id` comes up, every node numbered before it has had its
    // children numbered, so its own take the next numbers.
    for (std::size_t id = 0; id < _noeuds.size(); ++id) {
        _premiers.push_back(Id(_noeuds.size()));
        const QList<Node>& enfants = id == RACINE ? arbre : _noeuds[id]->children;
        for (const Node& enfant : enfants)
            _noeuds.push_back(&enfant);
    }
    _premiers.push_back(Id(_noeuds.size()));
}

void IndexArbre::vider()
{
    std::vector<const Node*>().swap(_noeuds);
    std::vector<Id>().swap(_premiers);
}

IndexArbre::Id IndexArbre::parent(Id id) const
{
    // The last node whose range starts at or before `id`: nodes without children have empty
    // ranges that start where the next one does.
    const auto suivant = std::upper_bound(_premiers.begin(), _premiers.end() - 1, id);
    return Id(suivant - _premiers.begin() - 1);
}
