#pragma once

#include "app/modele_arbre.h"

#include <QTableView>
#include <optional>

class QHeaderView;

// The main window's tree view, over its own ModeleArbre. The model gives the rows one after
// another with their level; the view indents each row by its level, as a tree view indents
// its items, and expands and collapses rows itself:
//   - a click in a row's indentation, just left of its pictograph, or a double click on it;
//   - "+" and "-", Right and Left (which also go to a row's first child and to its parent);
//   - "*", the current row's whole branch.
// Rows all have the height of the first (the root row); the whole row is selected, and
// highlighted under the mouse.
//
// It is a table of rows rather than Qt's tree view: that one lays out every row again at each
// change (a million rows take a third of a second to expand one folder) and recurses once per
// expanded level. The style sheet addresses it by its class name.
//
// A row that a search leaves out, or that collapsing hides, is no longer in the model: the
// current row is remembered meanwhile and becomes current again (selected if it was) as soon as
// it shows again.
class VueArbre : public QTableView {
    Q_OBJECT
public:
    explicit VueArbre(QWidget* parent = nullptr);

    ModeleArbre* modele() const { return _modele; }
    // The column headers (the horizontal header), as a tree view names them.
    QHeaderView* header() const;
    // One step of indentation, as a tree view has it under the current style.
    int indentation() const;
    // The row under the mouse, -1 for none.
    int ligne_survolee() const { return _ligne_survolee; }
    // A click on a column's header orders every level by it, a second click reverses the
    // order, a third brings the scan's order back; a right click shows or hides the columns
    // but the name. The date and file columns are hidden at first; the change column shows
    // only with a comparison.
    // The header as a stored state left it, made ready for that again: a state saved by an
    // earlier version turns the sorting off.
    void apres_restauration_entete();

    // Expands `ligne` and every folder below it.
    void deplier_branche(int ligne);
    // The left edge of the text and pictograph of row `ligne` in column 0, from the column's
    // left edge.
    int retrait(int ligne) const;

protected:
    bool viewportEvent(QEvent* event) override;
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
    void _survoler(int ligne);
    void _menu_colonnes(const QPoint& position);
    // Every row as high as the first one (the root row, the tallest).
    void _ajuster_hauteur();

    ModeleArbre* _modele;
    int _ligne_pressee = -1;
    int _ligne_survolee = -1;
    struct Courant {
        ModeleArbre::Id id;
        bool choisi;
    };
    std::optional<Courant> _courant;
};
