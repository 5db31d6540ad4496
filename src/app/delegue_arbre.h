#pragma once

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

class VueArbre;

// Paints the tree view's cells. Column 0 is indented by the row's level: the row's panel
// (selection, hover, the item's borders) covers the indentation too, in one piece, as a tree
// view paints its branches on a selected row; the pictograph and the text start after it.
// The whole row is highlighted under the mouse, not the cell alone. A size has, behind its
// text, a bar as long as its share of the parent folder's size. With the application's
// style sheet the view no longer paints an item's own background (the search's highlight): it
// is painted here, under the item's text.
//
// The pictographs come from a colour font that Qt reads anew (its images decoded) each time a
// text holding one is measured or drawn: that took most of the time of painting the view. Each
// pictograph is drawn once per font into an image, and a cell draws that image, then the rest of
// its text where Qt would have put it.
class DelegueArbre : public QStyledItemDelegate {
public:
    explicit DelegueArbre(VueArbre* vue);

    void paint(QPainter* peintre, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // Paints a cell's content (panel, pictograph, text) as the style would paint `option`.
    // Public for the test that compares the two.
    void peindre_contenu(QPainter* peintre, const QStyleOptionViewItem& option) const;

private:
    struct Pictogramme {
        QPixmap image; // drawn from the top left of the text's line
        qreal avance;  // where the text after it starts
    };
    const Pictogramme& _pictogramme(const QString& texte, const QFont& police,
                                    qreal rapport_pixels) const;

    VueArbre* _vue;
    mutable QHash<QString, Pictogramme> _pictogrammes;
};
