#pragma once

#include "analysis/instantane.h"
#include "analysis/node.h"
#include "common/resultat.h"

#include <QList>
#include <QString>

#include <array>
#include <vector>

// Comparing two trees of the same folder taken at two times (two snapshots, or a snapshot and
// a scan): every entry of either is marked added, removed, grown, shrunk or unchanged, with
// its size before and after.
//
// Entries are matched by name within their folder, exactly: a renamed entry is one removed and
// one added, and so are names that differ only in letter case ("A" and "a" are two entries).
// An entry that was a file and is now a folder (or the reverse) is one removed and one added,
// side by side. A folder's state is that of its total: grown, shrunk or unchanged, whatever
// happened below it (its entries carry their own states); without sizes, an entry on both
// sides is unchanged. A folder that could not be read on
// one side (REFUSE) is compared as what that side holds of it, an empty folder: what the other
// side lists below it shows as added or removed, and the merged folder keeps the REFUSE bit so
// that a view can say why.

enum class EtatComparaison : quint8 {
    identique,
    ajoute,
    supprime,
    agrandi,
    reduit,
};
inline constexpr int NB_ETATS_COMPARAISON = 5;

// One entry of the merged tree (or its root): its sizes, its state, and where it sits among the
// entries (see Comparaison).
struct EcartNoeud {
    qint64 avant = 0;           // its size before; 0 when added
    qint64 apres = 0;           // its size after; 0 when removed
    quint32 parent = 0;         // the entry of its folder (0: the root, its own parent)
    quint32 premier_enfant = 0; // the entry of its first child; those of the others follow
    EtatComparaison etat = EtatComparaison::identique;

    qint64 ecart() const { return apres - avant; }
};

// Per state: the entries in it, and the bytes of its files before and after (a folder's
// total would count its files twice).
struct TotalComparaison {
    qint64 dossiers = 0;
    qint64 fichiers = 0;
    qint64 avant = 0;
    qint64 apres = 0;
};

// The result, shaped for a tree model that reads it without copying anything.
//
// `arbre` is the merged tree, in the scanner's order: every entry of either tree once (twice
// for a file that became a folder, or the reverse). A node that is on the "after" side is that
// node (name, own figures, state bits, `size` and `nb_files` after); a removed node is the
// "before" one. A node's `rare` points into the table of its side: `rapport_avant.rares` for a
// removed node, `rapport_apres.rares` for the others.
//
// `ecarts` holds one EcartNoeud per entry, the root's at 0. The children of an entry have
// consecutive entries, in the order of their list: the entry of child `rang` of the entry `e` is
// `ecarts[e].premier_enfant + rang`, and `ecarts[i].parent` leads back up. So a model can use an
// entry's number as its index's internal id: index(row, parent) is premier_enfant + row,
// parent(index) is `parent`, the row of entry i is i - ecarts[ecarts[i].parent].premier_enfant,
// rowCount is the node's children count. `noeuds[i]` is the node of entry i (nullptr for the
// root): the merged nodes, and the untouched nodes of the two trees below an added or removed
// folder (shared, not copied). The pointers stay valid as long as the Comparaison lives and
// its lists are not modified.
struct Comparaison {
    QString racine_avant;
    QString racine_apres;
    ScanReport rapport_avant;
    ScanReport rapport_apres;
    QList<Node> arbre;
    std::vector<EcartNoeud> ecarts;
    std::vector<const Node*> noeuds;
    std::array<TotalComparaison, NB_ETATS_COMPARAISON> totaux;

    const TotalComparaison& total(EtatComparaison etat) const { return totaux[std::size_t(etat)]; }
    // The entry of child `rang` of the entry `parent`.
    quint32 enfant(quint32 parent, qsizetype rang) const
    {
        return ecarts[parent].premier_enfant + quint32(rang);
    }

private:
    // The trees the nodes below added or removed folders belong to.
    QList<Node> _avant;
    QList<Node> _apres;
    friend Resultat<Comparaison> comparer(const Instantane& avant, const Instantane& apres);
};

// `avant` and `apres` compared; each tree's levels in any order (the merged tree is in the
// scanner's). Fails when the two do not measure sizes alike (one with sizes and the other
// without, or lengths against bytes on disk), or when memory runs out.
Resultat<Comparaison> comparer(const Instantane& avant, const Instantane& apres);

// The word of a state in the exports: "identique", "ajouté", "supprimé", "agrandi", "réduit".
QString texte_etat(EtatComparaison etat);
