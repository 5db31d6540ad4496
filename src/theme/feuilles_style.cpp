/*
 * Assembles the application's style sheets from the theme colours. Each helper in the anonymous
 * namespace returns the rules for one kind of widget, with %n placeholders filled by QString::arg
 * in numeric order, and STYLESHEET joins them together. MENU_STYLE and STYLE_QUITTER are separate
 * sheets, meant for menus and for the quit button. Rules keyed on object names such as
 * #headerFrame or #champRecherche reach only widgets that carry those names.
 */
#include "theme/feuilles_style.h"

#include "theme/couleurs_theme.h"

namespace {

QString fenetre()
{
    // The header fades horizontally from the window ground to the hover grey. The accent green
    // (%3) colours its underline, the title and the path label's text.
    return QStringLiteral(R"(
QMainWindow {
    background-color: %1;
}
QWidget#centralWidget {
    background-color: %1;
}
QFrame#headerFrame {
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2);
    border-bottom: 2px solid %3;
    border-radius: 0px;
}
QLabel#titleLabel {
    color: %3;
    font-size: 20px;
    font-weight: bold;
    letter-spacing: 2px;
}
QLabel#subtitleLabel {
    color: %4;
    font-size: 11px;
    letter-spacing: 1px;
}
QLabel#pathLabel {
    color: %3;
    font-size: 12px;
    font-style: italic;
    padding: 4px 8px;
    background: %5;
    border: 1px solid %6;
    border-radius: 4px;
}
)")
        .arg(COULEUR_FOND, COULEUR_SURVOL, VERT_ACCENT, COULEUR_TEXTE_SECONDAIRE, COULEUR_SURFACE,
             COULEUR_BORDURE);
}

QString champ_recherche()
{
    // The search field has its own 6-pixel radius and 13-pixel text; when disabled, its text dims
    // and its border takes the panel grey.
    return QStringLiteral(R"(
QLineEdit#champRecherche {
    background: %1;
    border: 1px solid %2;
    border-radius: 6px;
    padding: 6px 12px;
    color: %3;
    font-size: 13px;
}
QLineEdit#champRecherche:focus {
    border-color: %4;
}
QLineEdit#champRecherche:disabled {
    color: %5;
    border-color: %6;
}
)")
        .arg(COULEUR_SURFACE, COULEUR_BORDURE, COULEUR_TEXTE, VERT_ACCENT, COULEUR_TEXTE_INACTIF,
             COULEUR_PANNEAU);
}

QString boutons()
{
    // This base rule sets the 160-pixel minimum width that feuille_boutons_compacts and
    // STYLE_QUITTER reset to 0. When pressed, 2 pixels of padding move from the bottom to the top,
    // so the label appears to sink. %6 (VERT_PRESSE) is both the end of the hover gradient and the
    // pressed ground. The checked rule is a second string with its own arg call, so its
    // placeholders start again at %1.
    return QStringLiteral(R"(
QPushButton {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);
    color: %3;
    border: 1px solid %4;
    border-radius: 6px;
    padding: 10px 22px;
    font-size: 13px;
    font-weight: 600;
    letter-spacing: 0.5px;
    min-width: 160px;
}
QPushButton:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %5, stop:1 %6);
    border-color: %7;
    color: %8;
}
QPushButton:pressed {
    background: %6;
    padding-top: 12px;
    padding-bottom: 8px;
}
QPushButton:disabled {
    background: %9;
    color: %10;
    border-color: %11;
}
QPushButton:focus {
    outline: 1px solid %7;
}
)")
               .arg(COULEUR_BOUTON_HAUT, COULEUR_BOUTON_BAS, COULEUR_TEXTE, COULEUR_BORDURE,
                    VERT_SELECTION, VERT_PRESSE, VERT_ACCENT, COULEUR_TEXTE_VIF, COULEUR_FOND,
                    COULEUR_TEXTE_INACTIF, COULEUR_PANNEAU) +
           // A button that stays pressed while what it shows is on, under the pointer too.
           QStringLiteral(R"(
QPushButton:checked {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);
    border-color: %3;
    color: %4;
}
)")
               .arg(VERT_SELECTION, VERT_PRESSE, VERT_ACCENT, COULEUR_TEXTE_VIF);
}

// The green button: the object name NOM_BOUTON_ACTION (conventions_dialogue.h).
QString bouton_action()
{
    // The ID selector outweighs the plain QPushButton rules, so only the colours change here;
    // padding, size and the focus outline's width come from the base rule.
    return QStringLiteral(R"(
QPushButton#boutonAction {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);
    border-color: %3;
}
QPushButton#boutonAction:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %4, stop:1 %5);
    border-color: %4;
}
QPushButton#boutonAction:focus {
    outline-color: %6;
}
QPushButton#boutonAction:disabled {
    background: %7;
    color: %8;
    border-color: %9;
}
)")
        .arg(VERT_ACTION_HAUT, VERT_ACTION_BAS, VERT_ACCENT, VERT_ACTION_SURVOL_HAUT,
             VERT_ACTION_SURVOL_BAS, VERT_VIF, COULEUR_FOND, COULEUR_TEXTE_INACTIF,
             COULEUR_PANNEAU);
}

QString arbre()
{
    // %9 and %10 are filled out of order: column headers take COULEUR_ENTETE (%10) as ground, and
    // the accent green (%9) for text and underline.
    return QStringLiteral(R"(
VueArbre {
    background-color: %1;
    color: %2;
    border: 1px solid %3;
    border-radius: 6px;
    font-size: 13px;
    outline: 0;
    show-decoration-selected: 1;
}
VueArbre::item {
    padding: 5px 4px;
    border-bottom: 1px solid %4;
    border-right: 1px solid %5;
}
VueArbre::item:hover {
    background: %6;
    color: %7;
}
VueArbre::item:selected {
    background: %8;
    color: %7;
}
QHeaderView::section {
    background-color: %10;
    color: %9;
    padding: 8px;
    border: none;
    border-right: 1px solid %3;
    border-bottom: 2px solid %9;
    font-weight: bold;
    letter-spacing: 1px;
    font-size: 12px;
}
)")
        .arg(COULEUR_SURFACE, COULEUR_TEXTE, COULEUR_BORDURE, COULEUR_LIGNE_ARBRE, COULEUR_PANNEAU,
             COULEUR_SURVOL, COULEUR_TEXTE_VIF, VERT_SELECTION, VERT_ACCENT, COULEUR_ENTETE);
}

QString barre_etat()
{
    return QStringLiteral(R"(
QStatusBar {
    background-color: %1;
    color: %2;
    border-top: 1px solid %3;
    font-size: 11px;
}
)")
        .arg(COULEUR_ENTETE, COULEUR_TEXTE_SECONDAIRE, COULEUR_BORDURE);
}

QString barres_defilement()
{
    // Scroll arrows are hidden by giving add-line and sub-line zero extent, which leaves a rounded
    // track and handle. Handles keep at least 20 pixels, so they stay grabbable on long content.
    return QStringLiteral(R"(
QScrollBar:vertical {
    background: %1;
    width: 10px;
    border-radius: 5px;
}
QScrollBar::handle:vertical {
    background: %2;
    border-radius: 5px;
    min-height: 20px;
}
QScrollBar::handle:vertical:hover {
    background: %3;
}
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical {
    height: 0px;
}
QScrollBar:horizontal {
    background: %1;
    height: 10px;
    border-radius: 5px;
}
QScrollBar::handle:horizontal {
    background: %2;
    border-radius: 5px;
    min-width: 20px;
}
QScrollBar::handle:horizontal:hover {
    background: %3;
}
QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal {
    width: 0px;
}
)")
        .arg(COULEUR_SURFACE, COULEUR_BORDURE, VERT_ACCENT);
}

QString cases_a_cocher()
{
    // The indicator turns accent green when checked or hovered. A disabled checked box keeps the
    // pressed green, so its state stays readable.
    return QStringLiteral(R"(
QCheckBox {
    color: %1;
    font-size: 12px;
    spacing: 8px;
}
QCheckBox:focus {
    outline: 1px solid %2;
}
QCheckBox::indicator {
    width: 16px;
    height: 16px;
    border: 1px solid %3;
    border-radius: 3px;
    background: %4;
}
QCheckBox::indicator:checked {
    background: %2;
    border-color: %2;
}
QCheckBox::indicator:hover {
    border-color: %2;
}
QCheckBox:disabled {
    color: %5;
}
QCheckBox::indicator:disabled {
    background: %6;
    border-color: %7;
}
QCheckBox::indicator:checked:disabled {
    background: %8;
    border-color: %8;
}
)")
        .arg(COULEUR_TEXTE_DOUX, VERT_ACCENT, COULEUR_BORDURE, COULEUR_SURFACE,
             COULEUR_TEXTE_INACTIF, COULEUR_FOND, COULEUR_PANNEAU, VERT_PRESSE);
}

} // namespace

// Order matters where rules of equal weight meet, because the later rule wins; bouton_action
// therefore comes after boutons.
const QString STYLESHEET = fenetre() + champ_recherche() + boutons() + bouton_action() + arbre() +
                           barre_etat() + barres_defilement() + cases_a_cocher();

// Menus get a sheet of their own. item:selected is the entry highlighted by the pointer or the
// keyboard.
const QString MENU_STYLE = QStringLiteral(R"(
QMenu {
    background-color: %1;
    border: 1px solid %2;
    border-radius: 6px;
    padding: 4px;
}
QMenu::item {
    padding: 7px 22px 7px 16px;
    border-radius: 4px;
    color: %3;
    font-size: 12px;
}
QMenu::item:selected {
    background: %4;
    color: %5;
}
QMenu::item:disabled {
    color: %6;
}
QMenu::separator {
    height: 1px;
    background: %2;
    margin: 4px 8px;
}
)")
                               .arg(COULEUR_SURFACE, COULEUR_BORDURE, COULEUR_TEXTE, VERT_SELECTION,
                                    COULEUR_TEXTE_VIF, COULEUR_TEXTE_INACTIF);

// min-width: 0px and font-weight: normal undo the base button rule's 160-pixel width and 600
// weight. When pressed, the border returns to its resting colour %3.
const QString STYLE_QUITTER =
    QStringLiteral(R"(
QPushButton#btnQuitter {
    background-color: %1;
    color: %2;
    border: 1px solid %3;
    border-radius: 4px;
    padding: 3px 16px;
    font-size: 12px;
    font-weight: normal;
    min-width: 0px;
}
QPushButton#btnQuitter:hover {
    background-color: %4;
    border-color: %5;
    color: %6;
}
QPushButton#btnQuitter:pressed {
    background-color: %7;
    border-color: %3;
}
)")
        .arg(ROUGE_QUITTER_FOND, ROUGE_QUITTER_TEXTE, ROUGE_QUITTER_BORDURE, ROUGE_QUITTER_SURVOL,
             ROUGE_QUITTER_BORDURE_SURVOL, COULEUR_TEXTE_VIF, ROUGE_QUITTER_PRESSE);
