#pragma once

#include "analysis/index_arbre.h"

#include <QPoint>
#include <QRect>
#include <QStringView>
#include <atomic>
#include <vector>

// A map of a subtree by size: every node a rectangle whose area is its share of its folder's,
// the folders framed, their children laid out inside them (squarified: the children in
// decreasing order of size, in rows that keep each rectangle close to a square).

enum class GenreTuile : quint8 {
    dossier, // a folder (the map's root among them): a frame, its children inside
    fichier, // a file
    reste,   // the children of a folder too small to show, gathered into one rectangle
};

struct TuileCarte {
    QRect rect;
    // The node shown; for a remainder, the folder whose children it gathers.
    IndexArbre::Id id = 0;
    // Levels below the map's root (0 for the root itself).
    quint32 profondeur = 0;
    // The tiles laid out inside a folder, the remainder last: numbers premier to premier +
    // nb - 1 in the list of tiles (nb 0 for another kind, or a folder with nothing shown).
    quint32 premier = 0;
    quint32 nb = 0;
    // A remainder's children and their size.
    qint64 taille_reste = 0;
    quint32 nb_reste = 0;
    GenreTuile genre = GenreTuile::dossier;
    // A folder with a strip of OptionsCarte::hauteur_titre pixels under its frame, for its name.
    bool titre = false;
};

struct OptionsCarte {
    // The height of a folder's name strip; 0 for none. A folder gets one when its rectangle is
    // at least largeur_titre wide and three strips high.
    int hauteur_titre = 0;
    int largeur_titre = 48;
    // A child whose rectangle would have a side under cote_min pixels, or an area under
    // surface_min square pixels, goes into its folder's remainder, with every smaller one.
    int cote_min = 2;
    int surface_min = 6;
    // The size of the tree's root (IndexArbre::RACINE, which is no node): the scan's total. The
    // sum of its children's sizes when below 0.
    qint64 taille_racine = -1;
};

// The tiles of a map, laid out level after level: a folder's tile comes before the tiles
// inside it, which follow each other (so that a deeper tile always comes later). The work is
// bounded by what shows: the children of a folder too small to show are neither laid out nor
// visited below, whatever the size of the tree. No call per level.
//
// A folder's size may exceed the sum of its children's (the files of a tree scanned without
// them, a folder's own blocks on disk): its children then take their share of its inner
// rectangle, cut along its longer side, and the rest of it stays empty. Children of size 0
// take no room. Each tile's edges are its rectangle's rounded to whole pixels, so that
// neighbours share their edges without overlapping.
class CarteArbre {
public:
    using Id = IndexArbre::Id;

    // Lays out the subtree of `racine` in `rect`. Stops early, leaving the map partial, once
    // `abandon` (when given) becomes true.
    void disposer(const IndexArbre& index, Id racine, const QRect& rect,
                  const OptionsCarte& options = {}, const std::atomic<bool>* abandon = nullptr);
    void vider();

    const std::vector<TuileCarte>& tuiles() const { return _tuiles; }
    bool vide() const { return _tuiles.empty(); }
    // The inner rectangle of a folder's tile: inside its frame and under its name strip.
    static QRect interieur(const TuileCarte& tuile, const OptionsCarte& options);

    // The number of the deepest tile under `point`, -1 for none.
    int tuile_en(QPoint point) const;
    // The number of the tile that shows `id`; when none does, the remainder that holds it, or
    // the tile of its nearest ancestor that shows. -1 when `id` is not under the map's root.
    int tuile_de(const IndexArbre& index, Id id) const;

private:
    struct Enfant {
        Id id;
        qint64 taille;
    };
    void _disposer_enfants(const IndexArbre& index, std::size_t numero, const QRect& interieur,
                           qint64 taille_dossier);

    std::vector<TuileCarte> _tuiles;
    // The children of the folder being laid out, largest first.
    std::vector<Enfant> _enfants;
    OptionsCarte _options;
};

// The kinds of files a map tells apart by colour, from their names.
enum class FamilleFichier : quint8 {
    images,
    video,
    audio,
    archives,
    documents,
    code,
    executables, // programs and libraries
    autres,
};
constexpr int NB_FAMILLES = 8;

// The family of a file named `nom`, from its extension in any letter case ("Photo.JPG" is an
// image, "libz.so.1.2" a library); autres for a name without one.
FamilleFichier famille_fichier(QStringView nom);
// "images", "vidéo", "audio", "archives", "documents", "code", "exécutables/bibliothèques",
// "autres".
QString nom_famille(FamilleFichier famille);
