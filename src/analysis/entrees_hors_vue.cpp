#include "analysis/entrees_hors_vue.h"

#include <unordered_set>
#include <vector>

namespace {

// The folders (the root as nullptr) whose lists, at some depth, hold a HORS_VUE entry.
std::unordered_set<const Node*> dossiers_touches(const QList<Node>& arbre)
{
    struct Cadre {
        const QList<Node>* liste;
        const Node* proprietaire;
        qsizetype suivant = 0;
        bool touche = false;
    };
    std::unordered_set<const Node*> touches;
    std::vector<Cadre> pile{{&arbre, nullptr}};
    while (!pile.empty()) {
        Cadre& cadre = pile.back();
        if (cadre.suivant == cadre.liste->size()) {
            const Cadre fini = cadre;
            pile.pop_back();
            if (fini.touche) {
                touches.insert(fini.proprietaire);
                if (!pile.empty())
                    pile.back().touche = true;
            }
            continue;
        }
        const Node& n = cadre.liste->at(cadre.suivant++);
        if (n.etat & Node::HORS_VUE)
            cadre.touche = true;
        else if (!n.children.isEmpty())
            pile.push_back({&n.children, &n});
    }
    return touches;
}

} // namespace

bool contient_hors_vue(const QList<Node>& arbre)
{
    std::vector<const QList<Node>*> a_voir{&arbre};
    while (!a_voir.empty()) {
        const QList<Node>* liste = a_voir.back();
        a_voir.pop_back();
        for (const Node& n : *liste) {
            if (n.etat & Node::HORS_VUE)
                return true;
            if (!n.children.isEmpty())
                a_voir.push_back(&n.children);
        }
    }
    return false;
}

QList<Node> arbre_sans_hors_vue(const QList<Node>& arbre)
{
    const std::unordered_set<const Node*> touches = dossiers_touches(arbre);
    QList<Node> resultat = arbre;
    if (touches.empty())
        return resultat;
    // Down the touched folders alone: `original` is the list in `arbre` (whose nodes do not
    // move), `copie` the same list in the result, detached as it is changed. A list loses its
    // entries once everything below it is done, so that the places of its folders hold until
    // then.
    struct Cadre {
        const QList<Node>* original;
        QList<Node>* copie;
        qsizetype suivant = 0;
    };
    std::vector<Cadre> pile{{&arbre, &resultat}};
    while (!pile.empty()) {
        const std::size_t haut = pile.size() - 1;
        const QList<Node>& original = *pile[haut].original;
        if (pile[haut].suivant == original.size()) {
            pile[haut].copie->removeIf([](const Node& n) { return n.etat & Node::HORS_VUE; });
            pile.pop_back();
            continue;
        }
        const qsizetype i = pile[haut].suivant++;
        const Node& n = original.at(i);
        if (!(n.etat & Node::HORS_VUE) && touches.count(&n))
            pile.push_back({&n.children, &(*pile[haut].copie)[i].children});
    }
    return resultat;
}
