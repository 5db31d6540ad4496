#include "app/vue_arbre.h"

#include "app/item_noeud.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimerEvent>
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
    // Emptying the view deletes the items that the plan and the preparation point to.
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, &VueArbre::_oublier_les_items);
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &VueArbre::_oublier_les_items);
}

VueArbre::~VueArbre()
{
    // The model goes with the view's children, after this object's members: its last signals
    // must not reach them.
    disconnect(model(), nullptr, this, nullptr);
}

void VueArbre::_oublier_les_items()
{
    abandonner_changements();
    _abandonner_prechauffage();
}

void VueArbre::appliquer_changements()
{
    _suite.stop();
    if (!_suspendue) {
        _suspendue = true;
        setUpdatesEnabled(false);
    }
    _tranche();
    if (_applique < qsizetype(_plan.size()))
        _suite.start(0, this);
    else
        _fin_des_changements();
}

void VueArbre::_tranche()
{
    // With a layout pending, expanding an item only records it, and hiding a row moves none.
    if (_applique < qsizetype(_plan.size()))
        scheduleDelayedItemsLayout();
    const qsizetype fin = std::min<qsizetype>(_applique + TRANCHE, qsizetype(_plan.size()));
    for (; _applique < fin; ++_applique) {
        const Prevu& p = _plan[_applique];
        if (p.changement == Changement::Deplier || p.changement == Changement::Replier) {
            p.item->setExpanded(p.changement == Changement::Deplier);
            continue;
        }
        const bool cacher = p.changement == Changement::Cacher;
        if (p.item->type() == ItemNoeud::TYPE)
            static_cast<ItemNoeud*>(p.item)->definir_masque(cacher);
        p.item->setHidden(cacher);
    }
}

void VueArbre::_fin_des_changements()
{
    _suite.stop();
    _plan.clear();
    if (_plan.capacity() > std::size_t(TRANCHE))
        _plan.shrink_to_fit();
    _applique = 0;
    if (_suspendue) {
        _suspendue = false;
        // A plan without changes (a keystroke that keeps the same rows) costs no layout.
        if (_disposition_due)
            scheduleDelayedItemsLayout();
        _disposition_due = false;
        setUpdatesEnabled(true);
        viewport()->update();
    }
}

void VueArbre::abandonner_changements()
{
    _fin_des_changements();
}

void VueArbre::doItemsLayout()
{
    // Laid out once the plan is applied; meanwhile the rows keep their places.
    if (_suspendue) {
        _disposition_due = true;
        return;
    }
    QTreeWidget::doItemsLayout();
}

void VueArbre::prechauffer()
{
    _abandonner_prechauffage();
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        _a_visiter.push_back(topLevelItem(i));
    if (!_a_visiter.empty())
        _prechauffage.start(0, this);
}

void VueArbre::interrompre_prechauffage()
{
    _a_visiter.clear();
    _a_visiter.shrink_to_fit();
    if (_index_tenus.empty())
        _prechauffage.stop();
}

void VueArbre::_abandonner_prechauffage()
{
    _prechauffage.stop();
    _a_visiter.clear();
    _a_visiter.shrink_to_fit();
    _index_tenus.clear();
    _index_tenus.shrink_to_fit();
}

void VueArbre::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == _suite.timerId()) {
        _tranche();
        if (_applique >= qsizetype(_plan.size()))
            _fin_des_changements();
        return;
    }
    if (event->timerId() != _prechauffage.timerId()) {
        QTreeWidget::timerEvent(event);
        return;
    }
    // One slice: a few milliseconds, then back to the event loop.
    constexpr qint64 TRANCHE_NS = 6'000'000;
    QElapsedTimer chrono;
    chrono.start();
    if (!_a_visiter.empty()) {
        while (!_a_visiter.empty() && qsizetype(_index_tenus.size()) < MAX_PRECHAUFFAGE) {
            for (int n = 0; n < 512 && !_a_visiter.empty(); ++n) {
                QTreeWidgetItem* item = _a_visiter.back();
                _a_visiter.pop_back();
                _index_tenus.emplace_back(indexFromItem(item));
                for (int i = item->childCount() - 1; i >= 0; --i)
                    _a_visiter.push_back(item->child(i));
            }
            if (chrono.nsecsElapsed() > TRANCHE_NS)
                return;
        }
        _a_visiter.clear();
        _a_visiter.shrink_to_fit();
    }
    while (!_index_tenus.empty()) {
        for (int n = 0; n < 512 && !_index_tenus.empty(); ++n)
            _index_tenus.pop_back();
        if (chrono.nsecsElapsed() > TRANCHE_NS)
            return;
    }
    _index_tenus.shrink_to_fit();
    _prechauffage.stop();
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
