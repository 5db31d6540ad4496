#pragma once

#include "analysis/node.h"

#include <QTreeWidgetItem>

// The tree view's item for one node. Its texts, colours and alignment are derived from the
// node whenever the view asks for them rather than stored, so that a view of a million nodes
// holds little more than the items themselves. Whatever is set explicitly with setData()
// takes precedence over the derived value.
//
//   column 0: pictograph, two spaces, name (📄 file, 📁 folder with children, 📂 without);
//             its colour by kind; the bare name under Qt::UserRole
//   column 1: the node's path: the names of the items above it joined below the path of the
//             item they hang from (the view's root item), as the scanner joins them
//   column 2: the size text, right-aligned in grey, when the tree carries sizes
class ItemNoeud : public QTreeWidgetItem {
public:
    static constexpr int TYPE = QTreeWidgetItem::UserType + 1;

    // `node` belongs to the analysis's tree (Analyse::arbre()), which outlives the items: the
    // view is emptied before that tree is replaced.
    ItemNoeud(const Node& node, bool avec_tailles);

    QVariant data(int column, int role) const override;

    // The search's highlight: the background of the three columns. Set without notifying the
    // view, which the search repaints as a whole once it has gone through the tree.
    static const QBrush& brosse_surlignage();
    bool surligne() const { return _surligne; }
    void definir_surligne(bool actif) { _surligne = actif; }

    // Whether the search has hidden the item: asking the view costs a persistent index per
    // question. The search is the only one to hide items, through setHidden() beside this.
    bool masque() const { return _masque; }
    void definir_masque(bool masque) { _masque = masque; }

    // The bare name, as under Qt::UserRole, without a QVariant.
    const QString& nom() const { return _node->name; }

private:
    QString _chemin() const;

    const Node* _node;
    bool _avec_tailles;
    bool _surligne = false;
    bool _masque = false;
};
