#pragma once

#include <QBasicTimer>
#include <QPersistentModelIndex>
#include <QTreeWidget>

#include <vector>

// The main window's tree view. Its rows all have the height of the first (the root row), and
// "*" expands the current item's whole branch in one layout of the view, fast enough for a
// tree of hundreds of thousands of rows.
//
// The search changes many rows at once (hidden, shown, expanded). It plans those changes here
// and the view applies them in slices: the first at once, the others while the event loop
// turns, so that the window keeps answering the keyboard on a large tree. Until the last slice
// the view neither lays itself out nor paints: it keeps showing the rows as they were, then
// shows the result in one layout.
class VueArbre : public QTreeWidget {
    Q_OBJECT
public:
    explicit VueArbre(QWidget* parent = nullptr);
    ~VueArbre() override;

    // Expands `item` and every item below it that has children. The view lays itself out once,
    // when control returns to the event loop or when it is next asked for a position.
    void deplier_branche(QTreeWidgetItem* item);

    enum class Changement : quint8 { Cacher, Montrer, Deplier, Replier };

    // Adds a change to the plan. A change is planned against the item's state when it is
    // planned: the caller compares with the item's current state (a node item's masque(),
    // isExpanded()), after abandonner_changements() when a new plan replaces an older one.
    void prevoir(QTreeWidgetItem* item, Changement changement)
    {
        _plan.push_back({item, changement});
    }
    // Applies the plan from its first change not applied yet: up to TRANCHE changes now, the
    // rest TRANCHE at a time while the event loop turns.
    void appliquer_changements();
    // Drops the changes not applied yet; the view lays itself out and paints again.
    void abandonner_changements();
    bool changements_en_attente() const { return _suite.isActive(); }

    static constexpr qsizetype TRANCHE = 16384;

    // Prepares the view, while the window waits for the user, for the first search in a tree
    // just shown. The search hides rows, and Qt records each hidden row as a persistent index
    // in a table of the model; the first search after a start pays for growing that table and
    // for the fresh memory under its entries, about a third of its time on a large tree. Here
    // the view takes a persistent index of each row (up to MAX_PRECHAUFFAGE), then lets them
    // all go: the table keeps its size and the memory stays with the program. The work is
    // done in slices of a few milliseconds while no event is waiting, and stops when the tree
    // is emptied; a search that starts before the end only lets the indexes go, in slices too.
    void prechauffer();
    void interrompre_prechauffage();
    bool prechauffage_en_cours() const { return _prechauffage.isActive(); }

    static constexpr qsizetype MAX_PRECHAUFFAGE = 200'000;

    void doItemsLayout() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Prevu {
        QTreeWidgetItem* item;
        Changement changement;
    };

    void _tranche();
    void _fin_des_changements();
    void _abandonner_prechauffage();
    void _oublier_les_items();

    std::vector<Prevu> _plan;
    qsizetype _applique = 0; // changes of the plan already applied
    QBasicTimer _suite;
    bool _suspendue = false;       // layout and paint held until the plan is applied
    bool _disposition_due = false; // a layout was held back meanwhile

    QBasicTimer _prechauffage;
    std::vector<QTreeWidgetItem*> _a_visiter;
    std::vector<QPersistentModelIndex> _index_tenus;
};
