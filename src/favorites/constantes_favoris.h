#pragma once

#include "theme/couleurs_theme.h"

#include <QString>
#include <Qt>

// Values shared by the favourites file, list, panel and dialogs.
namespace favoris {

// Entry kinds, as the `type` member of the file spells them (a favourite has no `type`).
inline const QString TYPE_FAVORI = QStringLiteral("favori");
inline const QString TYPE_ESPACE = QStringLiteral("espace");
inline const QString TYPE_LIGNE = QStringLiteral("ligne");

// Orange of the drag thumbnail and of the insertion line: the favourites' own colour, apart
// from the theme's, so that it stands out against the green of a selected row.
inline const QString COULEUR_DROP = QStringLiteral("#ff8c1a");
// A new transparent separator's height and a new line's thickness and colour.
constexpr int HAUTEUR_ESPACE_DEFAUT = 12;
constexpr int EPAISSEUR_LIGNE_DEFAUT = 1;
inline const QString COULEUR_LIGNE_DEFAUT = COULEUR_BORDURE;
// Blank kept above and below a line, and the left and right inset of a painted line.
constexpr int MARGE_LIGNE = 6;
constexpr int MARGE_HORIZONTALE = 6;

// Allowed sizes of the two separators, in pixels, both ends included.
struct Limites {
    int mini;
    int maxi;
};
constexpr Limites LIMITES_ESPACE{2, 80};
constexpr Limites LIMITES_LIGNE{1, 20};

// A favourite's standard text colour and icon edge.
inline const QString COULEUR_TEXTE_DEFAUT = COULEUR_TEXTE_DOUX;
constexpr int TAILLE_ICONE_DEFAUT = 16;
// Text colour of a favourite whose folder is gone, whatever its own colour: the favourites'
// own, a faded red.
inline const QString COULEUR_DOSSIER_ABSENT = QStringLiteral("#8a6a6a");

// Item data roles of the list's rows. Qt::UserRole holds a favourite's absolute path.
constexpr int ROLE_CHEMIN = Qt::UserRole;
constexpr int ROLE_TYPE = Qt::UserRole + 1;      // entry kind, every row
constexpr int ROLE_RANG = Qt::UserRole + 2;      // index of the entry in the panel's sequence
constexpr int ROLE_EPAISSEUR = Qt::UserRole + 3; // a line's thickness
constexpr int ROLE_COULEUR = Qt::UserRole + 4;   // a line's colour text

} // namespace favoris
