#pragma once

#include "theme/couleurs_theme.h"

#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// Looks shared by every dialog, so that none repeats a style string.

// A section title: accent green, bold, 13 pixels.
inline const QString STYLE_TITRE_SECTION =
    QStringLiteral("color: #2e9c63; font-weight: bold; font-size: 13px;");
// A hint under a control: secondary text, 11 pixels, italic.
inline const QString STYLE_INDICATION =
    QStringLiteral("color: #8a8a8a; font-size: 11px; font-style: italic;");
// A horizontal separator line in the border colour.
inline const QString STYLE_LIGNE_SEPARATION = QStringLiteral("color: #454545;");
// Set on a dialog: its push buttons lose the application sheet's 160-pixel minimum width and
// large paddings.
inline const QString FEUILLE_BOUTONS_COMPACTS =
    QStringLiteral("QPushButton { min-width: 0px; padding: 6px 16px; font-size: 12px; }");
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
