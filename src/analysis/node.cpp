#include "analysis/node.h"

#include "common/chemins.h"

#include <new>
#include <vector>

QString chemin_enfant(const QString& parent, const QString& nom)
{
    return joindre_chemin(parent, nom, style_natif());
}

bool operator==(const Node& a, const Node& b)
{
    return a.is_file == b.is_file && a.has_sizes == b.has_sizes && a.size == b.size &&
           a.nb_files == b.nb_files && a.mtime == b.mtime &&
           a.taille_propre == b.taille_propre && a.disque_propre == b.disque_propre &&
           a.rare == b.rare && a.etat == b.etat && a.name == b.name && a.children == b.children;
}

void Node::_liberer_enfants() noexcept
{
    // Lists still shared with another tree are only let go: their nodes are not freed here.
    // Each list freed has had its nodes' children taken out first, so freeing it goes no
    // deeper.
    std::vector<QList<Node>> pile;
    try {
        pile.push_back(std::move(children));
        while (!pile.empty()) {
            QList<Node> liste = std::move(pile.back());
            pile.pop_back();
            if (!liste.isDetached())
                continue;
            for (Node& n : liste) {
                if (!n.children.isEmpty())
                    pile.push_back(std::move(n.children));
            }
        }
    } catch (const std::bad_alloc&) {
        // No memory left for the list of what remains: what is left of it is freed the
        // ordinary way, level by level from here.
    }
}
