#pragma once

#include "theme/couleurs_theme.h"

#include <QColor>
#include <QLabel>

// A label whose text is painted with a vertical green gradient fitted to the height of its
// capital letters: bright green at their top, the accent green a little past the middle, fully
// transparent at the baseline. The widget's own height plays no part.
class TitreDegrade : public QLabel {
    Q_OBJECT
public:
    static inline const QColor COULEUR_HAUT{VERT_VIF};
    static inline const QColor COULEUR_MILIEU{VERT_ACCENT};
    static inline const QColor COULEUR_BAS = avec_opacite(VERT_ACCENT, 0);
    static constexpr qreal POSITION_MILIEU = 0.55;

    explicit TitreDegrade(const QString& texte, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
