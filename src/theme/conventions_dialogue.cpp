/*
 * Builds the style-sheet strings and small styled widgets that dialogs share, all from the theme
 * colour constants. Field and list sheets are built from one common box (surface colour, border,
 * radius) and from selector lists; the StyleChamps and StyleListe options add focus, hover and row
 * rules. The widget helpers create labels and frames that carry a fixed sheet. changer_nom_objet
 * re-polishes a widget so that rules keyed on object names apply after a rename.
 */
#include "theme/conventions_dialogue.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// The box of a field or a list.
QString boite(int arrondi)
{
    // The radius is in pixels; for example, boite(4) ends with "border-radius: 4px;".
    return QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px;")
        .arg(COULEUR_SURFACE, COULEUR_BORDURE, QString::number(arrondi));
}

// `types` each followed by `etat`, as one selector list: "QLineEdit:focus, QSpinBox:focus".
QString selecteurs(const QStringList& types, const QString& etat = QString())
{
    // An empty types list gives an empty selector.
    QStringList avec_etat;
    for (const QString& type : types)
        avec_etat << type + etat;
    return avec_etat.join(QStringLiteral(", "));
}

} // namespace

QString feuille_boutons_compacts(const QString& marge)
{
    return QStringLiteral("QPushButton { min-width: 0px; padding: %1; font-size: 12px; }")
        .arg(marge);
}

QString feuille_champs(const StyleChamps& style)
{
    // %5 is either a font-size declaration or empty, so the rule is well formed in both cases.
    QString feuille = QStringLiteral("%1 { %2 padding: %3; color: %4;%5 }")
                          .arg(selecteurs(style.types), boite(4), style.marge, COULEUR_TEXTE,
                               style.texte_12 ? QStringLiteral(" font-size: 12px;") : QString());
    if (style.focus_vert) {
        feuille += QStringLiteral("%1 { border-color: %2; }")
                       .arg(selecteurs(style.types, QStringLiteral(":focus")), VERT_ACCENT);
    }
    // contains matches whole entries, so only the plain entry "QSpinBox" adds the arrow-button
    // width; a scoped selector such as "QDialog QSpinBox" does not.
    if (style.types.contains(QStringLiteral("QSpinBox")))
        feuille += QStringLiteral("QSpinBox::up-button, QSpinBox::down-button { width: 16px; }");
    return feuille;
}

QString feuille_liste(const StyleListe& style)
{
    // feuille_lignes_liste adds the row rules with the same selector, so the box and its rows stay
    // in step.
    return QStringLiteral("%1 { %2 color: %3; font-size: 12px;%4 }")
               .arg(style.liste, boite(style.arrondi), COULEUR_TEXTE,
                    style.sans_contour ? QStringLiteral(" outline: none;") : QString()) +
           feuille_lignes_liste(style);
}

QString feuille_lignes_liste(const StyleListe& style)
{
    QString feuille =
        QStringLiteral("%1::item { padding: %2;%3 }")
            .arg(style.liste, style.marge_ligne,
                 style.lignes_transparentes ? QStringLiteral(" background: transparent;")
                                            : QString());
    if (style.survol)
        feuille +=
            QStringLiteral("%1::item:hover { background: %2; }").arg(style.liste, COULEUR_SURVOL);
    // The selected rule comes after the hover rule. At equal weight the later rule wins, so a
    // selected row under the pointer stays green.
    return feuille + QStringLiteral("%1::item:selected { background: %2; color: %3; }")
                         .arg(style.liste, VERT_SELECTION, COULEUR_TEXTE_VIF);
}

QString style_pastille(const QString& couleur)
{
    return QStringLiteral("background: %1; border: 1px solid %2; border-radius: 3px;")
        .arg(couleur, COULEUR_BORDURE);
}

QLabel* titre_section(const QString& texte, QWidget* parent)
{
    auto* label = new QLabel(texte, parent);
    label->setStyleSheet(STYLE_TITRE_SECTION);
    return label;
}

QLabel* indication(const QString& texte, QWidget* parent)
{
    auto* label = new QLabel(texte, parent);
    label->setStyleSheet(STYLE_INDICATION);
    return label;
}

QFrame* ligne_separation(QWidget* parent)
{
    auto* ligne = new QFrame(parent);
    ligne->setFrameShape(QFrame::HLine);
    ligne->setStyleSheet(STYLE_LIGNE_SEPARATION);
    return ligne;
}

void changer_nom_objet(QWidget* widget, const QString& nom)
{
    widget->setObjectName(nom);
    // Unpolish followed by polish makes the style re-read the sheet for the new name;
    // setObjectName alone does not restyle the widget.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void marquer_bouton_action(QPushButton* bouton, bool action)
{
    // An empty name takes the boutonAction look away.
    changer_nom_objet(bouton, action ? NOM_BOUTON_ACTION : QString());
}
