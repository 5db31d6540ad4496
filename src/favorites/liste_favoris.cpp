/*
 * Reorders favourite rows by dragging inside the list, with its own drag thumbnail and insertion
 * line. startDrag builds the thumbnail, and dragMoveEvent turns the view's drop position into a y
 * stored in _repere. paintEvent draws the line at that y. dropEvent takes the drops that would
 * leave a row where it is, lets the view move the others, and then queues ordre_modifie. Each path
 * out of a drag (move outside, leave, drop, end of exec) clears _repere.
 */
#include "favorites/liste_favoris.h"

#include "favorites/constantes_favoris.h"
#include "favorites/delegue_favoris.h"
#include "theme/couleurs_theme.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

using namespace favoris;

ListeFavoris::ListeFavoris(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    // InternalMove lets the view move the row itself on drop; the panel reads the new order from
    // the rows afterwards.
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    // Kept on so that the view works out the drop position during a drag; paintEvent keeps
    // it from being drawn.
    setDropIndicatorShown(true);
    // The delegate gets the list as parent, so it lives as long as the list.
    setItemDelegate(new DelegueFavoris(this));
}

QString ListeFavoris::_libelle(const QListWidgetItem* item)
{
    if (!item->text().isEmpty())
        return item->text();
    return item->data(ROLE_TYPE).toString() == TYPE_LIGNE ? QStringLiteral("— ligne —")
                                                          : QStringLiteral("— séparateur —");
}

QPixmap ListeFavoris::_vignette(const QString& libelle) const
{
    const QFontMetrics mesure(font());
    // Text width plus 26 px of margin, at least 120 and at most the viewport width (never under
    // 140). E.g. a 60 px label gives 86, raised to 120; a 300 px label in a 250 px viewport gives
    // 326, cut to 250.
    const int largeur =
        qMin(qMax(mesure.horizontalAdvance(libelle) + 26, 120), qMax(viewport()->width(), 140));
    const int hauteur = mesure.height() + 12;
    QPixmap vignette(largeur, hauteur);
    vignette.fill(Qt::transparent);
    QPainter p(&vignette);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor orange(COULEUR_DROP);
    const QRectF cadre(0, 0, largeur - 1, hauteur - 1);
    p.setPen(QPen(orange, 2));
    p.setBrush(avec_opacite(COULEUR_SURFACE, 235));
    p.drawRoundedRect(cadre, 5, 5);
    p.setPen(QPen(orange, 1));
    p.setFont(font());
    p.drawText(cadre.adjusted(10, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, libelle);
    return vignette;
}

int ListeFavoris::_y_fin_de_liste() const
{
    // 2 matches the smallest y that paintEvent lets the line take, so an empty list shows it at
    // the very top.
    if (count() == 0)
        return 2;
    return visualItemRect(item(count() - 1)).bottom();
}

int ListeFavoris::_y_insertion(const QPoint& point) const
{
    // dropIndicatorPosition is the view's own reading of the current drag, updated by
    // QListWidget::dragMoveEvent, so this overload is only meaningful during a drag.
    return _y_insertion(point, dropIndicatorPosition());
}

int ListeFavoris::_y_insertion(const QPoint& point, DropIndicatorPosition position) const
{
    const QListWidgetItem* sous = itemAt(point);
    if (!sous)
        return _y_fin_de_liste();
    const QRect r = visualItemRect(sous);
    switch (position) {
    case BelowItem:
        return r.bottom();
    case AboveItem:
        return r.top();
    default:
        // OnItem or OnViewport: the nearer edge of the row wins, top for the upper half and bottom
        // for the lower.
        return point.y() < r.center().y() ? r.top() : r.bottom();
    }
}

int ListeFavoris::_rang_de_depot(const QPoint& point) const
{
    const QListWidgetItem* sous = itemAt(point);
    if (!sous)
        return count();
    const int r = row(sous);
    // The row goes before `sous` when the line sits on its top edge, else after it. E.g. pointing
    // at the lower half of row 3 puts the line on its bottom, giving 4.
    return _y_insertion(point) == visualItemRect(sous).top() ? r : r + 1;
}

void ListeFavoris::mousePressEvent(QMouseEvent* event)
{
    // Tested before the base call, which can change the current item under the cursor.
    const bool sur_une_ligne = itemAt(event->position().toPoint()) != nullptr;
    QListWidget::mousePressEvent(event);
    if (!sur_une_ligne && event->button() == Qt::LeftButton) {
        // Resetting the current index without touching the selection, then clearing the selection,
        // leaves no row current, so keyboard and menu commands that act on the current row do
        // nothing.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        clearSelection();
    }
}

void ListeFavoris::mouseReleaseEvent(QMouseEvent* event)
{
    // The view clears a single selection when any button is released over the empty space;
    // only the left button is meant to (in mousePressEvent). A right click there opens the
    // panel's empty-space menu and keeps the selection.
    if (event->button() == Qt::LeftButton || itemAt(event->position().toPoint())) {
        QListWidget::mouseReleaseEvent(event);
        return;
    }
    // The selection is saved before the base release and put back after it; the persistent index
    // keeps the current row valid across that call.
    const QItemSelection selection = selectionModel()->selection();
    const QPersistentModelIndex courant = currentIndex();
    QListWidget::mouseReleaseEvent(event);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    selectionModel()->setCurrentIndex(courant, QItemSelectionModel::NoUpdate);
}

void ListeFavoris::startDrag(Qt::DropActions)
{
    // Only the current row is dragged; the actions the view offers are ignored and the drag is
    // always a move.
    QListWidgetItem* courant = currentItem();
    if (!courant)
        return;
    auto* glisser = new QDrag(this);
    glisser->setMimeData(model()->mimeData({indexFromItem(courant)}));
    const QPixmap vignette = _vignette(_libelle(courant));
    glisser->setPixmap(vignette);
    // The hot spot sits 16 px in from the left edge, halfway down, so the thumbnail trails just
    // right of the cursor.
    glisser->setHotSpot(QPoint(16, vignette.height() / 2));
    setCursor(Qt::ClosedHandCursor);
    // exec blocks until the drag ends; only then are the cursor restored and any leftover line
    // removed, in case no leave or drop event cleared it.
    glisser->exec(Qt::MoveAction);
    unsetCursor();
    _effacer_repere();
}

void ListeFavoris::dragMoveEvent(QDragMoveEvent* event)
{
    // The base call runs first: it decides whether the drop is accepted and updates the drop
    // position that _y_insertion reads.
    QListWidget::dragMoveEvent(event);
    // The line is shown only for drags that started in this list; anything refused or foreign
    // hides it.
    if (event->isAccepted() && event->source() == this) {
        _repere = _y_insertion(event->position().toPoint());
        viewport()->update();
    } else {
        _effacer_repere();
    }
}

void ListeFavoris::dragLeaveEvent(QDragLeaveEvent* event)
{
    _effacer_repere();
    QListWidget::dragLeaveEvent(event);
}

void ListeFavoris::dropEvent(QDropEvent* event)
{
    // A row dropped where it already is (just above or just below itself): the view of Qt 6.4
    // would insert a copy of it there, so the drop is taken here and nothing moves.
    const int courante = currentRow();
    // Computed before the base call, which moves rows and changes what lies under the point.
    const int cible = _rang_de_depot(event->position().toPoint());
    // Landing before itself (cible == courante) or before the next row (courante + 1) both leave
    // the row in place. E.g. row 2 dropped on the bottom edge of row 1 or the top edge of row 3.
    if (event->source() == this && courante >= 0 && (cible == courante || cible == courante + 1)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        stopAutoScroll();
        // Ends the view's dragging state and autoscroll as the base drop would, since the base
        // handler is skipped.
        setState(NoState);
    } else {
        QListWidget::dropEvent(event);
    }
    _effacer_repere();
    // Sent for every drop, moved or not; deferred to the next turn of the event loop so that the
    // panel reads the rows after this handler and the view's drop handling have returned.
    QTimer::singleShot(0, this, &ListeFavoris::ordre_modifie);
}

void ListeFavoris::_effacer_repere()
{
    if (!_repere)
        return;
    _repere.reset();
    viewport()->update();
}

void ListeFavoris::paintEvent(QPaintEvent* event)
{
    // Drop indicator drawing is off only while the base paints, so the view's own indicator never
    // appears yet its position tracking stays on for dragMoveEvent.
    setDropIndicatorShown(false);
    QListWidget::paintEvent(event);
    setDropIndicatorShown(true);
    if (!_repere)
        return;

    QWidget* vue = viewport();
    // Kept 2 px inside the viewport so the 2 px line and its 3 px end dots stay visible at the top
    // and bottom edges.
    const int y = qMax(2, qMin(*_repere, vue->height() - 2));
    QPainter p(vue);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor orange(COULEUR_DROP);
    p.setPen(QPen(orange, 2));
    const int droite = vue->width() - 6;
    p.drawLine(6, y, droite, y);
    p.setBrush(orange);
    p.drawEllipse(QPoint(6, y), 3, 3);
    p.drawEllipse(QPoint(droite, y), 3, 3);
}
