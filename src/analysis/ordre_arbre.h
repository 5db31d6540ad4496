#pragma once

#include "analysis/node.h"

#include <QList>
#include <QStringView>
#include <optional>

// The orders in which the levels of a tree can be put. By name and by count the folders come
// before the files, as the scan gives them, each group in the order; by size and by date
// files and folders mix, as a person looking for room wants them (a large file before
// smaller folders), equal figures keeping the folders first.
enum class OrdreArbre {
    nom,    // by name, letter case ignored: the scan's own order
    taille, // largest `size` first
    nombre, // most files below first (`nb_files`)
    date,   // most recently modified first (`mtime`)
};

// Whether `ordre` mixes files and folders (sizes and dates do).
constexpr bool melange_fichiers_et_dossiers(OrdreArbre ordre)
{
    return ordre == OrdreArbre::taille || ordre == OrdreArbre::date;
}

// The order a command line names "name", "size", "count" or "date"; none for any other text.
std::optional<OrdreArbre> ordre_depuis_nom(QStringView nom);

// Whether `a` comes before (< 0) or after (> 0) `b`, two nodes of one level, in `ordre`; 0
// when nothing tells them apart. Equal figures (sizes absent included) fall back on the
// scan's order of names: `cle_a` and `cle_b` are minuscules() of their names, compared code
// point by code point.
int comparer_noeuds(const Node& a, const Node& b, OrdreArbre ordre, QStringView cle_a,
                    QStringView cle_b);
// The same, lowering the names itself.
int comparer_noeuds(const Node& a, const Node& b, OrdreArbre ordre);

// Puts every level of `arbre` in `ordre`, one level after another (no recursion: the depth of
// a tree costs memory, never stack). Nodes that compare equal keep their order, so that names
// differing only in letter case stay as the scan listed them.
void trier_arbre(QList<Node>& arbre, OrdreArbre ordre);
