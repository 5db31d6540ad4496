/*
 * Shows a flat table of rows as a tree: the view owns its ModeleArbre, indents each row by its
 * level through retrait(), and turns clicks, double clicks and keys into expand and collapse calls
 * on the model. Before the model changes its layout or removes rows, _noter_courant() stores the
 * current row's id and whether it was selected. After a layout change, a removal or an insertion,
 * _retrouver_courant() looks that id up again and makes it current once it has a row. Hovering
 * keeps _ligne_survolee and repaints only the old and new rows. Row height is fixed from row 0
 * after every model reset.
 */
#include "app/vue_arbre.h"

#include "app/delegue_arbre.h"

#include "theme/feuilles_style.h"

#include <QHeaderView>
#include <QHoverEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

VueArbre::VueArbre(QWidget* parent)
    : QTableView(parent)
    , _modele(new ModeleArbre(this))
{
    setModel(_modele);
    setItemDelegate(new DelegueArbre(this));
    // What a tree view is by default: rows selected one at a time, no grid, no row headers, no
    // tab key moving from cell to cell, headers on the left that can be moved but not clicked.
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(ScrollPerPixel);
    verticalHeader()->hide();
    QHeaderView* entete = horizontalHeader();
    entete->setSectionsMovable(true);
    entete->setHighlightSections(false);
    entete->setStretchLastSection(true);
    entete->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Section -1 means no column is sorted at first, so the rows keep the model's order. Being
    // clearable lets a third click on a header return to that order.
    entete->setSortIndicator(-1, Qt::AscendingOrder);
    entete->setSortIndicatorClearable(true);
    setSortingEnabled(true);
    // Room for "dd/MM/yyyy HH:mm" and for a count of files.
    setColumnWidth(ModeleArbre::COLONNE_DATE,
                   fontMetrics().horizontalAdvance(u"00/00/0000 00:00"_qs) + 24);
    setColumnWidth(ModeleArbre::COLONNE_FICHIERS, 90);
    setColumnWidth(ModeleArbre::COLONNE_ECART, 130);
    // These three columns start hidden; the header's context menu shows them again.
    setColumnHidden(ModeleArbre::COLONNE_DATE, true);
    setColumnHidden(ModeleArbre::COLONNE_FICHIERS, true);
    setColumnHidden(ModeleArbre::COLONNE_ECART, true);
    entete->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(entete, &QWidget::customContextMenuRequested, this, &VueArbre::_menu_colonnes);
    // Rows of one height, that of the root row: the view then never measures them one by one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum of 1 lets _ajuster_hauteur set any height down to a row's size hint, which it
    // clamps to at least 1.
    verticalHeader()->setMinimumSectionSize(1);
    setMouseTracking(true);
    connect(_modele, &QAbstractItemModel::modelReset, this, &VueArbre::_ajuster_hauteur);

    // A reset replaces the tree, so the remembered row and the hovered row refer to rows that are
    // going away.
    connect(_modele, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        _courant.reset();
        _ligne_survolee = -1;
    });
    // The current row is noted before rows move or go, so the slots connected below can find it
    // again afterwards.
    connect(_modele, &QAbstractItemModel::layoutAboutToBeChanged, this, &VueArbre::_noter_courant);
    connect(_modele, &QAbstractItemModel::rowsAboutToBeRemoved, this, &VueArbre::_noter_courant);
    connect(_modele, &QAbstractItemModel::layoutChanged, this, &VueArbre::_retrouver_courant);
    connect(_modele, &QAbstractItemModel::rowsRemoved, this, &VueArbre::_retrouver_courant);
    // Insertions also restore the current row: a row hidden by a collapse comes back when its
    // parent is expanded again.
    connect(_modele, &QAbstractItemModel::rowsInserted, this, &VueArbre::_retrouver_courant);
}

QHeaderView* VueArbre::header() const
{
    return horizontalHeader();
}

void VueArbre::apres_restauration_entete()
{
    QHeaderView* entete = horizontalHeader();
    // Earlier versions saved a header that could not sort (its indicator on the first column,
    // hidden) and had three columns.
    if (!entete->isSortIndicatorShown() || !entete->sectionsClickable()) {
        entete->setSortIndicator(-1, Qt::AscendingOrder);
        entete->setSortIndicatorShown(true);
        entete->setSectionsClickable(true);
    }
    entete->setSortIndicatorClearable(true);
    entete->setHighlightSections(false);
    // The model is sorted by the restored section and order, so the rows match the indicator read
    // from the saved state.
    _modele->sort(entete->sortIndicatorSection(), entete->sortIndicatorOrder());
}

void VueArbre::_menu_colonnes(const QPoint& position)
{
    QMenu menu(this);
    menu.setStyleSheet(MENU_STYLE);
    for (int c = ModeleArbre::COLONNE_CHEMIN; c < ModeleArbre::NB_COLONNES; ++c) {
        // The change column belongs to comparisons.
        if (c == ModeleArbre::COLONNE_ECART && !_modele->comparaison())
            continue;
        QAction* a = menu.addAction(_modele->headerData(c, Qt::Horizontal).toString().trimmed());
        a->setCheckable(true);
        a->setChecked(!isColumnHidden(c));
        // Each toggle shows or hides its column at once while the menu is open.
        connect(a, &QAction::toggled, this,
                [this, c](bool montre) { setColumnHidden(c, !montre); });
    }
    // The position comes in the header viewport's coordinates and is mapped to global ones for the
    // popup.
    menu.exec(horizontalHeader()->viewport()->mapToGlobal(position));
}

int VueArbre::indentation() const
{
    return style()->pixelMetric(QStyle::PM_TreeViewIndentation, nullptr, this);
}

void VueArbre::_ajuster_hauteur()
{
    // An empty model leaves the previous default height in place.
    if (_modele->rowCount() > 0)
        verticalHeader()->setDefaultSectionSize(std::max(1, sizeHintForRow(0)));
}

void VueArbre::_survoler(int ligne)
{
    if (ligne == _ligne_survolee)
        return;
    const int avant = _ligne_survolee;
    _ligne_survolee = ligne;
    // Only the strips of the old and new rows are repainted, across the viewport's width; -1 and
    // rows past rowCount() are skipped. For example, moving from row 3 to row 4 repaints just
    // those two rows.
    for (const int r : {avant, ligne}) {
        if (r >= 0 && r < _modele->rowCount())
            viewport()->update(QRect(0, rowViewportPosition(r), viewport()->width(), rowHeight(r)));
    }
}

bool VueArbre::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // Off the rows, indexAt() gives an invalid index whose row() is -1, which clears the
        // hover.
        _survoler(indexAt(static_cast<QHoverEvent*>(event)->position().toPoint()).row());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        _survoler(-1);
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

int VueArbre::retrait(int ligne) const
{
    // For example, with an indentation of 20, level 0 gives 20 and level 2 gives 60; the expansion
    // zone is the last step, [retrait - indentation, retrait).
    return (_modele->niveau(ligne) + 1) * indentation();
}

void VueArbre::_noter_courant()
{
    const QModelIndex courant = currentIndex();
    if (!courant.isValid())
        return;
    // The model id is kept rather than the row, because row numbers shift. Selection is read on
    // column 0, since whole rows are selected.
    _courant = Courant{_modele->id(courant.row()),
                       selectionModel()->isSelected(courant.siblingAtColumn(0))};
}

void VueArbre::_retrouver_courant()
{
    if (!_courant)
        return;
    // If a current index survived the change, there is nothing to restore and the note is dropped.
    if (currentIndex().isValid()) {
        _courant.reset();
        return;
    }
    const int ligne = _modele->ligne_de(_courant->id);
    // The id has no row yet, because it is still filtered out or collapsed. The note stays for a
    // later insertion or layout change.
    if (ligne < 0)
        return;
    const Courant c = *_courant;
    _courant.reset();
    // A row that was selected is selected again whole; otherwise it only becomes current.
    selectionModel()->setCurrentIndex(_modele->index(ligne, 0),
                                      c.choisi ? QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows
                                               : QItemSelectionModel::NoUpdate);
}

void VueArbre::deplier_branche(int ligne)
{
    _modele->deplier_branche(ligne);
}

void VueArbre::_basculer(int ligne)
{
    _modele->deplier(ligne, !_modele->deplie(ligne));
}

int VueArbre::_zone_depliage(const QPoint& position) const
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return -1;
    const int ligne = index.row();
    // x is measured from column 0's left edge, which moves with horizontal scrolling and with
    // column reordering.
    const int x = position.x() - header()->sectionViewportPosition(0);
    const int fin = retrait(ligne);
    // Example: with an indentation of 20, a row at level 1 has fin = 40, so only x in [20, 40)
    // counts, and only on an expandable row.
    if (x < fin - indentation() || x >= fin || !_modele->depliable(ligne))
        return -1;
    return ligne;
}

void VueArbre::mousePressEvent(QMouseEvent* event)
{
    // Only a left press inside an expansion zone is recorded; any other press stores -1.
    _ligne_pressee =
        event->button() == Qt::LeftButton ? _zone_depliage(event->position().toPoint()) : -1;
    // A press on the expansion zone does not select, as in a tree view.
    if (_ligne_pressee >= 0) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void VueArbre::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressee = _ligne_pressee;
    _ligne_pressee = -1;
    if (pressee >= 0) {
        // The row toggles only if the release lands on the same row's zone, so dragging away
        // cancels. The release is consumed either way.
        if (_zone_depliage(event->position().toPoint()) == pressee)
            _basculer(pressee);
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void VueArbre::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() &&
        _zone_depliage(event->position().toPoint()) < 0 && _modele->depliable(index.row())) {
        // The base handler runs first so a double click keeps its usual effect, then an expandable
        // row toggles.
        QTableView::mouseDoubleClickEvent(event);
        _basculer(index.row());
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void VueArbre::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex courant = currentIndex();
    // With no current row, or while a cell is being edited, keys keep the table's behaviour.
    if (!courant.isValid() || state() == EditingState) {
        QTableView::keyPressEvent(event);
        return;
    }
    const int ligne = courant.row();
    // A row counts as expanded only if it can also be expanded.
    const bool deplie = _modele->deplie(ligne) && _modele->depliable(ligne);
    auto aller_a = [this, &courant](int cible) {
        if (cible >= 0)
            setCurrentIndex(_modele->index(cible, courant.column()));
    };
    switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
        // The first or the last row, as in a tree, not the first or last cell of the row.
        if (event->modifiers() & ~Qt::KeypadModifier) {
            QTableView::keyPressEvent(event);
            return;
        }
        aller_a(event->key() == Qt::Key_Home ? 0 : _modele->rowCount() - 1);
        break;
    case Qt::Key_Asterisk:
        deplier_branche(ligne);
        break;
    case Qt::Key_Plus:
        _modele->deplier(ligne, true);
        break;
    case Qt::Key_Minus:
        _modele->deplier(ligne, false);
        break;
    case Qt::Key_Left:
        if (deplie)
            _modele->deplier(ligne, false);
        else
            aller_a(_modele->ligne_parent(ligne));
        break;
    case Qt::Key_Right:
        // Right on a row that cannot expand does nothing, but the key is still accepted.
        if (!_modele->depliable(ligne))
            break;
        if (!deplie)
            _modele->deplier(ligne, true);
        else if (ligne + 1 < _modele->rowCount())
            aller_a(ligne + 1);
        break;
    default:
        QTableView::keyPressEvent(event);
        return;
    }
    // Handled keys are accepted so they do not reach the parent widget.
    event->accept();
}
