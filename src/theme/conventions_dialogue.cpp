#include "theme/conventions_dialogue.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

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
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void marquer_bouton_action(QPushButton* bouton, bool action)
{
    changer_nom_objet(bouton, action ? NOM_BOUTON_ACTION : QString());
}
