#include "app/delegue_arbre.h"

#include "app/modele_arbre.h"
#include "app/vue_arbre.h"
#include "theme/couleurs_theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

// The length of the pictograph that starts `texte` (one character outside the basic plane, as
// the tree's pictographs all are), 0 when it starts with none.
qsizetype longueur_pictogramme(const QString& texte)
{
    return texte.size() >= 2 && texte.at(0).isHighSurrogate() && texte.at(1).isLowSurrogate() ? 2
                                                                                              : 0;
}

// One line of `texte`, laid out as the style lays out an item's text.
struct LigneTexte {
    QTextLayout mise_en_page;
    QTextLine ligne;
    LigneTexte(const QString& texte, const QFont& police)
        : mise_en_page(texte, police)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        mise_en_page.setTextOption(option);
        mise_en_page.beginLayout();
        ligne = mise_en_page.createLine();
        ligne.setLineWidth(1e6);
        ligne.setPosition(QPointF(0, 0));
        mise_en_page.endLayout();
    }
};

} // namespace

DelegueArbre::DelegueArbre(VueArbre* vue)
    : QStyledItemDelegate(vue)
    , _vue(vue)
{}

const DelegueArbre::Pictogramme&
DelegueArbre::_pictogramme(const QString& texte, const QFont& police, qreal rapport_pixels) const
{
    const QString cle = texte + u'|' + police.key() + u'|' + QString::number(rapport_pixels);
    const auto trouve = _pictogrammes.constFind(cle);
    if (trouve != _pictogrammes.constEnd())
        return *trouve;
    const LigneTexte l(texte, police);
    // Room around the advance for a glyph that overhangs it.
    const QSize taille(int(std::ceil(l.ligne.naturalTextWidth())) + 8,
                       int(std::ceil(l.ligne.height())) + 4);
    QPixmap image(taille * rapport_pixels);
    image.setDevicePixelRatio(rapport_pixels);
    image.fill(Qt::transparent);
    {
        QPainter peintre(&image);
        l.mise_en_page.draw(&peintre, QPointF(0, 0));
    }
    return *_pictogrammes.insert(cle, Pictogramme{image, l.ligne.naturalTextWidth()});
}

void DelegueArbre::peindre_contenu(QPainter* peintre, const QStyleOptionViewItem& option) const
{
    QStyle* style = _vue->style();
    const qsizetype n = longueur_pictogramme(option.text);
    if (n == 0) {
        style->drawControl(QStyle::CE_ItemViewItem, &option, peintre, _vue);
        return;
    }
    // The panel, as the style paints it, without the text.
    const QRect zone = style->subElementRect(QStyle::SE_ItemViewItemText, &option, _vue);
    QStyleOptionViewItem sans_texte = option;
    sans_texte.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &sans_texte, peintre, _vue);

    // The text where the style puts it: within the text's zone less a margin each side,
    // centred vertically, elided at the right end when too long.
    const int marge = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, _vue) + 1;
    const QRect cadre = zone.adjusted(marge, 0, -marge, 0);
    // The pictograph of a struck-out name is not struck out.
    QFont police_picto = option.font;
    police_picto.setStrikeOut(false);
    const Pictogramme& picto =
        _pictogramme(option.text.left(n), police_picto, peintre->device()->devicePixelRatioF());
    QString reste = option.text.mid(n);
    qreal avance = picto.avance;
    // Nor are the spaces between them.
    if (option.font.strikeOut()) {
        qsizetype blancs = 0;
        while (blancs < reste.size() && reste.at(blancs) == u' ')
            ++blancs;
        avance += QFontMetricsF(option.font).horizontalAdvance(reste.left(blancs));
        reste.remove(0, blancs);
    }
    const qreal place = cadre.width() - avance;
    if (QFontMetricsF(option.font).horizontalAdvance(reste) > place)
        reste = QFontMetrics(option.font)
                    .elidedText(reste, option.textElideMode, std::max(0, int(place)));
    const LigneTexte l(reste, option.font);
    const QPoint origine(cadre.x(), cadre.y() + (cadre.height() - int(l.ligne.height())) / 2);

    // The style sheet writes hovered and selected rows in one colour of its own.
    const bool vive = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
    QPalette::ColorGroup groupe =
        (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (groupe == QPalette::Normal && !(option.state & QStyle::State_Active))
        groupe = QPalette::Inactive;
    peintre->save();
    peintre->setClipRect(option.rect, Qt::IntersectClip);
    peintre->drawPixmap(origine, picto.image);
    peintre->setPen(vive ? QColor(COULEUR_TEXTE_VIF)
                         : option.palette.color(groupe, QPalette::Text));
    l.mise_en_page.draw(peintre, QPointF(origine.x() + avance, origine.y()));
    peintre->restore();
}

void DelegueArbre::paint(QPainter* peintre, const QStyleOptionViewItem& option_vue,
                         const QModelIndex& index) const
{
    // The whole row is highlighted under the mouse, not the cell alone.
    QStyleOptionViewItem option = option_vue;
    if (index.row() == _vue->ligne_survolee())
        option.state |= QStyle::State_MouseOver;
    else
        option.state &= ~QStyle::State_MouseOver;
    const bool choisie = option.state & QStyle::State_Selected;
    const QVariant fond = index.data(Qt::BackgroundRole);
    if (index.column() != 0) {
        if (fond.canConvert<QBrush>() && !choisie)
            peintre->fillRect(option.rect, fond.value<QBrush>());
        // The share of the parent's size, as a bar behind the size's text.
        const QVariant part = index.data(ModeleArbre::RolePart);
        if (part.isValid()) {
            static const QColor barre = avec_opacite(VERT_ACCENT, 70);
            QRect r = option.rect.adjusted(1, 3, -1, -3);
            r.setWidth(int(std::lround(r.width() * std::clamp(part.toDouble(), 0.0, 1.0))));
            if (r.width() > 0)
                peintre->fillRect(r, barre);
        }
        // A comparison's states start with a pictograph, as the names do.
        if (index.column() == ModeleArbre::COLONNE_ECART) {
            initStyleOption(&option, index);
            peindre_contenu(peintre, option);
            return;
        }
        QStyledItemDelegate::paint(peintre, option, index);
        return;
    }
    const int retrait = _vue->retrait(index.row());
    QStyleOptionViewItem decale = option;
    decale.rect.setLeft(option.rect.left() + retrait);
    if (choisie || (option.state & QStyle::State_MouseOver)) {
        // The panel under the indentation too: painted once over the whole cell, which the
        // content's own panel then covers again from the pictograph on. (Painted step by step,
        // each step would bring the item's right border, a line at every level.)
        QStyleOptionViewItem panneau = option;
        initStyleOption(&panneau, index);
        panneau.text.clear();
        panneau.icon = QIcon();
        panneau.features &= ~QStyleOptionViewItem::HasDisplay;
        _vue->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &panneau, peintre, _vue);
    }
    if (fond.canConvert<QBrush>() && !choisie)
        peintre->fillRect(decale.rect, fond.value<QBrush>());
    initStyleOption(&decale, index);
    peindre_contenu(peintre, decale);
}
