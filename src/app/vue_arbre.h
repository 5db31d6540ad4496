#pragma once

#include <QTreeWidget>

// The main window's tree view. Its rows all have the height of the first (the root row), and
// "*" expands the current item's whole branch in one layout of the view, fast enough for a
// tree of hundreds of thousands of rows.
class VueArbre : public QTreeWidget {
    Q_OBJECT
public:
    explicit VueArbre(QWidget* parent = nullptr);

    // Expands `item` and every item below it that has children. The view lays itself out once,
    // when control returns to the event loop or when it is next asked for a position.
    void deplier_branche(QTreeWidgetItem* item);

    // Makes the next changes of expansion and visibility wait for one layout of the view,
    // instead of each moving the rows below it.
    void differer_disposition() { scheduleDelayedItemsLayout(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
