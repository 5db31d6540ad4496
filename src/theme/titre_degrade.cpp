/*
 * Paints the label's text itself with a vertical gradient pen, measured so that the gradient spans
 * the capital height of the text as laid out with the label's alignment. The gradient pads beyond
 * its ends, so descenders take the bottom colour and anything above the capitals takes the top
 * colour.
 */
#include "theme/titre_degrade.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

TitreDegrade::TitreDegrade(const QString& texte, QWidget* parent)
    : QLabel(texte, parent)
{}

void TitreDegrade::paintEvent(QPaintEvent*)
{
    const QString texte = text();
    if (texte.isEmpty())
        return;

    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setRenderHint(QPainter::TextAntialiasing);

    const QRectF zone = contentsRect();
    // The same flags go to the measurement and to drawText, so the measured box matches the drawn
    // text; TextSingleLine keeps both on one line.
    const int drapeaux = int(alignment()) | Qt::TextSingleLine;
    const QFontMetricsF mesures(font(), this);
    const QRectF boite = mesures.boundingRect(zone, drapeaux, texte);

    // From the top of the capitals down to the baseline, so that the fade ends exactly at
    // the foot of the letters.
    qreal haut = boite.top() + mesures.ascent() - mesures.capHeight();
    qreal bas = boite.top() + mesures.ascent();
    // If the font reports no cap height the span would be empty, so the whole bounding box is used
    // instead.
    if (!(bas > haut)) {
        haut = boite.top();
        bas = boite.bottom();
    }

    QLinearGradient degrade(0, haut, 0, bas);
    degrade.setSpread(QGradient::PadSpread);
    degrade.setColorAt(0.0, COULEUR_HAUT);
    degrade.setColorAt(POSITION_MILIEU, COULEUR_MILIEU);
    degrade.setColorAt(1.0, COULEUR_BAS);

    peintre.setFont(font());
    peintre.setPen(QPen(QBrush(degrade), 1));
    peintre.drawText(zone, drapeaux, texte);
}
