#pragma once

#include "app/modele_arbre.h"

#include <QTreeView>
#include <optional>

// The main window's tree view, over its own ModeleArbre. The model gives the rows one after
// another with their level; the view indents each row by its level, as a tree view indents
// its items, and expands and collapses rows itself:
//   - a click in a row's indentation, just left of its pictograph, or a double click on it;
//   - "+" and "-", Right and Left (which also go to a row's first child and to its parent);
//   - "*", the current row's whole branch.
// Rows all have the height of the first (the root row).
//
// A row that a search leaves out, or that collapsing hides, is no longer in the model: the
// current row is remembered meanwhile and becomes current again (selected if it was) as soon as
// it shows again.
class VueArbre : public QTreeView {
    Q_OBJECT
public:
    explicit VueArbre(QWidget* parent = nullptr);

    ModeleArbre* modele() const { return _modele; }

    // Expands `ligne` and every folder below it.
    void deplier_branche(int ligne);
    // The left edge of the text and pictograph of row `ligne` in column 0, from the column's
    // left edge.
    int retrait(int ligne) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The row whose expansion zone (the indentation step left of its pictograph) is under
    // `position`, when it can be expanded or collapsed; -1 otherwise.
    int _zone_depliage(const QPoint& position) const;
    void _basculer(int ligne);
    void _noter_courant();
    void _retrouver_courant();

    ModeleArbre* _modele;
    int _ligne_pressee = -1;
    struct Courant {
        ModeleArbre::Id id;
        bool choisi;
    };
    std::optional<Courant> _courant;
};
