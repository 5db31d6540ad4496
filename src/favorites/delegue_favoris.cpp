#include "favorites/delegue_favoris.h"

#include "favorites/constantes_favoris.h"

#include <QApplication>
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

QSize DelegueFavoris::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Measuring a row lays its text out, and the folder pictograph's colour emoji font makes
    // that slow: a tenth of a millisecond a row, a fifth of a second for 2,000 favourites at
    // every relayout (a drop, a rebuild). A row that starts with the pictograph is measured
    // without it, plus what the pictograph adds in that font, measured once.
    static const QString PICTOGRAMME = QStringLiteral("📁  ");
    const QString texte = index.data(Qt::DisplayRole).toString();
    if (index.data(Qt::SizeHintRole).isValid() || !texte.startsWith(PICTOGRAMME))
        return QStyledItemDelegate::sizeHint(option, index);

    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const auto mesurer = [&](const QString& t) {
        opt.text = t;
        return style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), widget);
    };
    const QString cle = opt.font.key();
    auto it = _pictogrammes.constFind(cle);
    if (it == _pictogrammes.constEnd()) {
        const QSize avec = mesurer(PICTOGRAMME + u'x');
        const QSize sans = mesurer(QStringLiteral("x"));
        it = _pictogrammes.insert(cle, {avec.width() - sans.width(), avec.height()});
    }
    const QSize nom = mesurer(texte.mid(PICTOGRAMME.size()));
    return QSize(nom.width() + it->largeur, qMax(nom.height(), it->hauteur));
}
