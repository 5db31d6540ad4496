#pragma once

#include <QListWidget>
#include <optional>

// The favourites list: one row per entry (the panel fills it), separators painted by its
// delegate, rows reordered by dragging inside the list. While a row is dragged the cursor
// carries an orange thumbnail of its label and an orange line with round ends marks where it
// will land; the view's own drop indicator is never drawn. A left click below the last row
// leaves no row current. After every drop it emits ordre_modifie on the next turn of the event
// loop, whether or not the order changed; the panel reads the order back from the rows.
class ListeFavoris : public QListWidget {
    Q_OBJECT
public:
    explicit ListeFavoris(QWidget* parent = nullptr);

    // The label a dragged row shows: its text, or a stand-in for a separator's empty text.
    static QString _libelle(const QListWidgetItem* item);
    // The drag thumbnail of `libelle`, in the list's font.
    QPixmap _vignette(const QString& libelle) const;
    // Where the insertion line goes: under the last row (2 in an empty list), or on the edge
    // of the row under `point` that the drop position `position` names.
    int _y_fin_de_liste() const;
    int _y_insertion(const QPoint& point) const;
    int _y_insertion(const QPoint& point, DropIndicatorPosition position) const;

    // The insertion line's position in viewport coordinates, when one is shown.
    std::optional<int> repere() const { return _repere; }

signals:
    void ordre_modifie();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    void _effacer_repere();
    // The row a drop at `point` lands before (count() for the end).
    int _rang_de_depot(const QPoint& point) const;

    std::optional<int> _repere;
};
