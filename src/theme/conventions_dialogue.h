#pragma once

#include "theme/couleurs_theme.h"

#include <QString>
#include <QStringList>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// Looks shared by every dialog, so that none repeats a style string.

// A section title: accent green, bold, 13 pixels.
inline const QString STYLE_TITRE_SECTION =
    QStringLiteral("color: %1; font-weight: bold; font-size: 13px;").arg(VERT_ACCENT);
// A hint under a control: secondary text, 11 pixels, italic.
inline const QString STYLE_INDICATION =
    QStringLiteral("color: %1; font-size: 11px; font-style: italic;").arg(COULEUR_TEXTE_SECONDAIRE);
// A horizontal separator line in the border colour.
inline const QString STYLE_LIGNE_SEPARATION = QStringLiteral("color: %1;").arg(COULEUR_BORDURE);
// The frame of a preview (what a favourite or a separator will look like in the panel): the
// window ground in the panel border colour.
inline const QString STYLE_CADRE_APERCU =
    QStringLiteral("background: %1; border: 1px solid %2; border-radius: 4px;")
        .arg(COULEUR_FOND, COULEUR_PANNEAU);

// Push buttons without the application sheet's 160-pixel minimum width and large paddings:
// `marge` inside, 12-pixel text.
QString feuille_boutons_compacts(const QString& marge = QStringLiteral("6px 16px"));
// Set on a dialog: its push buttons are compact.
inline const QString FEUILLE_BOUTONS_COMPACTS = feuille_boutons_compacts();

// The input fields of a dialog: the surface colour in a border, in the text colour. Spin boxes
// among `types` get a width for their arrow buttons: once a spin box is styled, its arrows are
// drawn only when the buttons holding them are given a size.
struct StyleChamps {
    QStringList types{QStringLiteral("QLineEdit")}; // the widget classes it applies to
    QString marge = QStringLiteral("6px 8px");      // inside the border
    bool texte_12 = true;                           // 12-pixel text, else the dialog's size
    bool focus_vert = true; // the border turns green while the field has the focus
};
QString feuille_champs(const StyleChamps& style = {});

// A list of a dialog: the fields' box with 12-pixel text, its selected rows in green.
struct StyleListe {
    QString liste = QStringLiteral("QListWidget");   // the selector, scoped where need be
    int arrondi = 4;                                 // corner radius of the box, pixels
    QString marge_ligne = QStringLiteral("6px 8px"); // inside each row
    bool survol = false;                             // the row under the pointer lights up
    bool lignes_transparentes = false;               // rows without a ground of their own
    bool sans_contour = false;                       // no frame around the current row
};
// The box and its rows.
QString feuille_liste(const StyleListe& style = {});
// The rows alone, for a list whose box looks otherwise.
QString feuille_lignes_liste(const StyleListe& style = {});

// A colour swatch: `couleur` (a style-sheet colour) in a border.
QString style_pastille(const QString& couleur);

// The object name that the application style sheet paints as the green action button.
inline const QString NOM_BOUTON_ACTION = QStringLiteral("boutonAction");

QLabel* titre_section(const QString& texte, QWidget* parent = nullptr);
QLabel* indication(const QString& texte, QWidget* parent = nullptr);
QFrame* ligne_separation(QWidget* parent = nullptr);

// Gives `widget` a new object name and has its style polish it again, so that the rules of
// the application style sheet for that name apply at once.
void changer_nom_objet(QWidget* widget, const QString& nom);

// Makes `bouton` the action button (green), or takes that look back from it.
void marquer_bouton_action(QPushButton* bouton, bool action = true);
