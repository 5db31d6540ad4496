#pragma once

#include <QColor>
#include <QLabel>

// A label whose text is painted with a vertical green gradient fitted to the height of its
// capital letters: bright green at their top, the accent green a little past the middle, fully
// transparent at the baseline. The widget's own height plays no part.
class TitreDegrade : public QLabel {
    Q_OBJECT
public:
    static inline const QColor COULEUR_HAUT{0x4e, 0xe0, 0x8a};
    static inline const QColor COULEUR_MILIEU{0x2e, 0x9c, 0x63};
    static inline const QColor COULEUR_BAS{46, 156, 99, 0};
    static constexpr qreal POSITION_MILIEU = 0.55;

    explicit TitreDegrade(const QString& texte, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
