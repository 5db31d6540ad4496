#include "delegue_favoris.h"

#include "constantes_favoris.h"

#include <QPainter>

using namespace favoris;

void DelegueFavoris::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    const QString type = index.data(ROLE_TYPE).toString();
    if (type != TYPE_ESPACE && type != TYPE_LIGNE) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    const QRect r = option.rect;
    if (option.state & QStyle::State_Selected)
        painter->fillRect(r, COULEUR_SELECTION);
    if (type == TYPE_LIGNE) {
        int epaisseur = index.data(ROLE_EPAISSEUR).toInt();
        if (epaisseur == 0)
            epaisseur = EPAISSEUR_LIGNE_DEFAUT;
        QString couleur = index.data(ROLE_COULEUR).toString();
        if (couleur.isEmpty())
            couleur = COULEUR_LIGNE_DEFAUT;
        const int y = r.center().y();
        painter->setPen(QPen(QColor(couleur), epaisseur));
        painter->drawLine(r.left() + MARGE_HORIZONTALE, y, r.right() - MARGE_HORIZONTALE, y);
    }
    painter->restore();
}
