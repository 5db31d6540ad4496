#pragma once

#include <QLabel>

// A one-line label for a path. It takes the width its layout leaves and never widens its
// window; when the text does not fit, its middle gives way to "…", so that both the start
// and the last folders stay readable, and the tooltip holds the whole text. text() is always
// the whole text.
class LabelChemin : public QLabel {
    Q_OBJECT
public:
    // Never narrower than this, so that something of the path always shows.
    static constexpr int LARGEUR_MIN = 100;

    explicit LabelChemin(const QString& texte = QString(), QWidget* parent = nullptr);

    // Shows `texte`, whole in the tooltip, followed there by `note` on a line of its own when
    // there is one. (Not QLabel::setText, which leaves the tooltip.)
    void afficher(const QString& texte, const QString& note = QString());

    // The text as drawn at the current width.
    QString texte_affiche() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect _zone_texte() const;
};
