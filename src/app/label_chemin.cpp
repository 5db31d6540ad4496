/*
 * Draws a one-line path, elided in the middle to the width left inside the frame and margins.
 * afficher keeps the text and the tooltip in step.
 */
#include "app/label_chemin.h"

#include <QPainter>
#include <QStyle>

LabelChemin::LabelChemin(const QString& texte, QWidget* parent)
    : QLabel(parent)
{
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
    // The ignored horizontal policy lets the layout shrink the label below its text's width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(LARGEUR_MIN);
    afficher(texte);
}

void LabelChemin::afficher(const QString& texte, const QString& note)
{
    setText(texte);
    setToolTip(note.isEmpty() ? texte : texte + u'\n' + note);
}

QRect LabelChemin::_zone_texte() const
{
    const int m = margin();
    // The margin is taken off every side, so elision and drawing use the same rectangle.
    return contentsRect().adjusted(m, m, -m, -m);
}

QString LabelChemin::texte_affiche() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, _zone_texte().width());
}

// QLabel's own painting, with the elided text.
void LabelChemin::paintEvent(QPaintEvent*)
{
    QPainter peintre(this);
    drawFrame(&peintre);
    style()->drawItemText(&peintre, _zone_texte(),
                          int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), texte_affiche(), foregroundRole());
}
