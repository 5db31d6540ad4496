#include "vue_arbre.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <QKeyEvent>
#include <vector>

namespace {

// With the application's style sheet, the view no longer paints an item's own background
// (the search's highlight): it is painted here, under the item's text.
class DelegueFond : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* peintre, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QVariant fond = index.data(Qt::BackgroundRole);
        if (fond.canConvert<QBrush>() && !(option.state & QStyle::State_Selected))
            peintre->fillRect(option.rect, fond.value<QBrush>());
        QStyledItemDelegate::paint(peintre, option, index);
    }
};

} // namespace

VueArbre::VueArbre(QWidget* parent)
    : QTreeWidget(parent)
{
    setItemDelegate(new DelegueFond(this));
    // Without this the view measures the rows one by one (each text laid out, its pictograph
    // loaded) whenever it needs a position: expanding a large tree then jumping to its end
    // took seconds per ten thousand rows. The root row's bold and larger font makes it the
    // tallest, so no row is lower than its text needs.
    setUniformRowHeights(true);
}

void VueArbre::deplier_branche(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // With a layout pending, expanding an item only records it; expanding them one by one
    // in a laid-out view would insert each branch's rows separately.
    scheduleDelayedItemsLayout();
    std::vector<QTreeWidgetItem*> pile{item};
    while (!pile.empty()) {
        QTreeWidgetItem* courant = pile.back();
        pile.pop_back();
        const int n = courant->childCount();
        if (n == 0)
            continue;
        courant->setExpanded(true);
        for (int i = 0; i < n; ++i)
            pile.push_back(courant->child(i));
    }
}

void VueArbre::keyPressEvent(QKeyEvent* event)
{
    // Qt's own handling of "*" records every item below as expanded, files included, one
    // persistent index each.
    if (event->key() == Qt::Key_Asterisk && state() != EditingState && currentItem()) {
        deplier_branche(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
