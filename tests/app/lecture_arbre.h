#pragma once

// The main window's tree as the tests read it: every node, shown or not, by its number in the
// view's model (the root is 0), and what its row shows or would show.
#include "app/vue_arbre.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <functional>
#include <vector>

namespace lecture {

using Id = ModeleArbre::Id;

inline const ModeleArbre& modele(const VueArbre* vue)
{
    return *vue->modele();
}
inline bool a_une_racine(const VueArbre* vue)
{
    return !modele(vue).vide();
}
inline std::vector<Id> enfants(const VueArbre* vue, Id id)
{
    const IndexArbre& index = modele(vue).index_arbre();
    std::vector<Id> ids;
    for (int i = 0; i < index.nb_enfants(id); ++i)
        ids.push_back(index.premier_enfant(id) + Id(i));
    return ids;
}
inline int nb_noeuds(const VueArbre* vue)
{
    return int(modele(vue).index_arbre().taille());
}
inline QString texte(const VueArbre* vue, Id id, int colonne)
{
    return modele(vue).donnee(id, colonne, Qt::DisplayRole).toString();
}
inline QString nom(const VueArbre* vue, Id id)
{
    return modele(vue).donnee(id, 0, Qt::UserRole).toString();
}
inline QColor couleur(const VueArbre* vue, Id id, int colonne)
{
    return modele(vue).donnee(id, colonne, Qt::ForegroundRole).value<QBrush>().color();
}
inline QBrush fond(const VueArbre* vue, Id id, int colonne)
{
    return modele(vue).donnee(id, colonne, Qt::BackgroundRole).value<QBrush>();
}
inline QFont police(const VueArbre* vue, Id id)
{
    return modele(vue).donnee(id, 0, Qt::FontRole).value<QFont>();
}
// The node has a row in the view.
inline bool montre(const VueArbre* vue, Id id)
{
    return modele(vue).ligne_de(id) >= 0;
}
// The search keeps the node (every node is kept without a search).
inline bool garde(const VueArbre* vue, Id id)
{
    return modele(vue).garde(id);
}
inline bool deplie(const VueArbre* vue, Id id)
{
    return modele(vue).deplie_id(id);
}
inline QModelIndex index(const VueArbre* vue, Id id, int colonne = 0)
{
    return vue->model()->index(modele(vue).ligne_de(id), colonne);
}
inline Id id_de(const VueArbre* vue, const QModelIndex& index)
{
    return modele(vue).id(index.row());
}
// Every node from `depart` down, depth first in the tree's order, with its level below
// `depart`.
inline void parcourir(const VueArbre* vue, Id depart, const std::function<void(Id, int)>& faire)
{
    std::vector<std::pair<Id, int>> pile{{depart, 0}};
    while (!pile.empty()) {
        const auto [id, niveau] = pile.back();
        pile.pop_back();
        faire(id, niveau);
        const std::vector<Id> e = enfants(vue, id);
        for (auto i = e.rbegin(); i != e.rend(); ++i)
            pile.push_back({*i, niveau + 1});
    }
}
// The first node named `n`, depth first; -1 when none is.
inline Id nomme(const VueArbre* vue, const QString& n)
{
    Id trouve = Id(-1);
    parcourir(vue, 0, [&](Id id, int) {
        if (trouve == Id(-1) && nom(vue, id) == n)
            trouve = id;
    });
    return trouve;
}

} // namespace lecture
