#include "analysis/index_arbre.h"

#include <algorithm>

namespace {

// Asks for the memory at `adresse` to be brought near the processor, without waiting for it.
inline void precharger(const void* adresse)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(adresse);
#else
    (void)adresse;
#endif
}

} // namespace

void IndexArbre::construire(const QList<Node>& arbre, qsizetype prevu)
{
    vider();
    if (prevu > 0) {
        _noeuds.reserve(std::size_t(prevu) + 1);
        _premiers.reserve(std::size_t(prevu) + 2);
    }
    _noeuds.push_back(nullptr);
    // Level after level: when `id` comes up, every node numbered before it has had its
    // children numbered, so its own take the next numbers. Siblings lie side by side in
    // memory, and so are read in that order; the lists of children of the nodes a little
    // further on are asked for ahead, each one's memory being far from the others'.
    constexpr std::size_t AVANCE = 16;
    for (std::size_t id = 0; id < _noeuds.size(); ++id) {
        if (id + 2 * AVANCE < _noeuds.size())
            precharger(&_noeuds[id + 2 * AVANCE]->children);
        if (id + AVANCE < _noeuds.size())
            precharger(_noeuds[id + AVANCE]->children.constData());
        _premiers.push_back(Id(_noeuds.size()));
        const QList<Node>& enfants = id == RACINE ? arbre : _noeuds[id]->children;
        for (const Node& enfant : enfants) {
            _noeuds.push_back(&enfant);
            _nb_dossiers += !enfant.is_file;
        }
    }
    _premiers.push_back(Id(_noeuds.size()));
    // Grown without knowing the count: the spare room goes back.
    if (_noeuds.capacity() > _noeuds.size() + _noeuds.size() / 8) {
        _noeuds.shrink_to_fit();
        _premiers.shrink_to_fit();
    }
}

void IndexArbre::vider()
{
    std::vector<const Node*>().swap(_noeuds);
    std::vector<Id>().swap(_premiers);
    _nb_dossiers = 0;
}

IndexArbre::Id IndexArbre::parent(Id id) const
{
    // The last node whose range starts at or before `id`: nodes without children have empty
    // ranges that start where the next one does.
    const auto suivant = std::upper_bound(_premiers.begin(), _premiers.end() - 1, id);
    return Id(suivant - _premiers.begin() - 1);
}
