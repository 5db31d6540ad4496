#pragma once

#include "analysis/instantane.h"
#include "analysis/node.h"
#include "common/resultat.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <vector>

// Comparing two trees of the same folder taken at two times (two snapshots, or a snapshot and
// a scan): every entry of either is marked added, removed, grown, shrunk, modified or
// unchanged, with its size before and after.
//
// Entries are matched by name within their folder, exactly: a renamed entry is one removed and
// one added, and so are names that differ only in letter case ("A" and "a" are two entries).
// An entry that was a file and is now a folder (or the reverse) is one removed and one added,
// side by side. A folder's state is that of its total: grown, shrunk or unchanged, whatever
// happened below it (its entries carry their own states); without sizes, an entry on both
// sides is unchanged. A file of the same size on both sides whose date of last modification
// differs is modified, when both sides have its date (a tool's snapshot without dates, a tree
// without sizes, have none).
//
// Entries kept for the snapshots only (Node::HORS_VUE: special entries, links that lead to no
// file) are no changes: they count in no total and take no state of change, on one side or
// both. Other tools cannot tell them apart: their snapshots list every link as a file with
// its own length, counted in their folders' totals, and a device or a pipe as an empty file.
// An entry on both sides that either side holds as kept for the snapshots only is therefore
// left out of the comparison on both (the merged node carries that side's HORS_VUE bits), and
// a folder's state is that of its total made of what both sides can hold: its total on each
// side less the sizes that side counted for such entries below it. Its sizes before and after
// (EcartNoeud) are those totals. A folder that could not be read on
// one side (REFUSE) is compared as what that side holds of it, an empty folder: what the other
// side lists below it shows as added or removed, and the merged folder keeps the REFUSE bit so
// that a view can say why.

enum class EtatComparaison : quint8 {
    identique,
    ajoute,
    supprime,
    agrandi,
    reduit,
    modifie, // a file of the same size with another date of last modification
};
inline constexpr int NB_ETATS_COMPARAISON = 6;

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
// total would count its files twice). Entries kept for the snapshots only count in none.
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
    // When each tree was taken (a snapshot's timestamp, the end of a scan), in seconds since
    // the epoch; 0: unknown.
    qint64 horodatage_avant = 0;
    qint64 horodatage_apres = 0;
    ScanReport rapport_avant;
    ScanReport rapport_apres;
    // The rules of the analysis on one side were applied to the snapshot on the other (see
    // OptionsInstantane::filtres): what they skip is not compared. Set by the caller.
    bool filtres_appliques = false;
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

// `c` with, at every level, only the entries `garder` keeps (all without it) in the order
// `avant_dans` gives (the list's without it: a "less than" on two entries' nodes, one level's
// entries). Totals, roots, dates and reports are those of `c`. The nodes are copied (their
// names and lists shared), so the result holds no pointer into `c`. Throws std::bad_alloc.
Comparaison extraire_comparaison(const Comparaison& c, const std::vector<bool>* garder,
                                 const std::function<bool(const Node&, const Node&)>& avant_dans);

// Per entry of `c`: whether it changed (any state but identique) or leads to an entry that
// did: what a report of the differences keeps. The root's is always true.
std::vector<bool> entrees_vers_les_differences(const Comparaison& c);

// `avant` and `apres` compared; each tree's levels in any order (the merged tree is in the
// scanner's). Fails when the two do not measure sizes alike (one with sizes and the other
// without, or lengths against bytes on disk), or when memory runs out.
Resultat<Comparaison> comparer(const Instantane& avant, const Instantane& apres);

// When a tree was taken, as the comparison's texts give it: "17/12/2026 09:30", or "date
// inconnue" for 0.
QString texte_date_comparaison(qint64 horodatage);
// The two trees named with their dates: "/data — 01/12/2026 10:00 → 17/12/2026 09:30", or
// "/a (01/12/2026 10:00) → /b (17/12/2026 09:30)" when the roots differ.
QString texte_racines_comparaison(const Comparaison& c);

// The word of a state in the exports: "identique", "ajouté", "supprimé", "agrandi", "réduit",
// "modifié".
QString texte_etat(EtatComparaison etat);
