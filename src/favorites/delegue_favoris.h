#pragma once

#include "theme/couleurs_theme.h"

#include <QHash>
#include <QStyledItemDelegate>

// Paints the favourites list's rows: favourites the standard way, separators by hand (an empty
// gap, or a horizontal line), with only a translucent green fill when selected; separators
// show no text, no hover highlight and no focus frame.
class DelegueFavoris : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Fill of a selected separator row: the selection green, translucent.
    static inline const QColor COULEUR_SELECTION = avec_opacite(VERT_SELECTION, 110);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // What the folder pictograph adds to a row, per font.
    struct Pictogramme {
        int largeur;
        int hauteur;
    };
    mutable QHash<QString, Pictogramme> _pictogrammes;
};
