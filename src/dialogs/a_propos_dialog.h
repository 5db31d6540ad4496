#pragma once

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <variant>

class QFrame;
class QLabel;

// The about box. It takes every text and colour from its caller, so that any program can show
// its own with it. The colours below are the box's own, apart from the theme's: those of its two
// small lines, and the defaults of a caller that gives none (a night-blue box, an orange title).

inline const QColor SUBTITLE_COL{0x8a, 0x92, 0xaa}; // author and version line
inline const QColor COPYR_COL{0x38, 0x38, 0x48};    // the © line
inline const QColor BG_COL{0x12, 0x12, 0x1a};       // default background
inline const QColor BORDER_COL{0x2a, 0x2a, 0x3a};   // default separator
inline const QColor GRAD_TOP{0xe8, 0x77, 0x0a};     // default top of the title gradient
inline const QColor GRAD_BOTTOM{232, 119, 10, 0};   // default bottom: the same, transparent

// The default logo: a 128 x 128 PNG with transparency, in base64.
extern const QString LOGO_B64_DEFAUT;

// A colour given as a QColor, as three or four whole numbers 0 to 255 (red, green, blue,
// optional alpha), or as a text that QColor understands ("#rrggbb", a colour name).
using CouleurParam = std::variant<QColor, QList<int>, QString>;

// The QColor for `couleur`; an invalid colour for a sequence of the wrong length or a number
// out of range, or a text QColor does not understand.
QColor _to_qcolor(const CouleurParam& couleur);

// A big title painted with a vertical gradient over the whole widget: the top colour, full
// down to 55 % of the height (the middle colour there when one is given), then the bottom
// colour at the bottom. Fixed height of 80 pixels; the text is centred, never wrapped.
class GradientTitleLabel : public QWidget {
    Q_OBJECT
public:
    explicit GradientTitleLabel(const QString& texte, const CouleurParam& couleur_haut = GRAD_TOP,
                                const CouleurParam& couleur_bas = GRAD_BOTTOM,
                                const std::optional<CouleurParam>& couleur_milieu = std::nullopt,
                                QWidget* parent = nullptr);

    const QString& texte() const { return _texte; }
    const QColor& couleur_haut() const { return _haut; }
    const QColor& couleur_bas() const { return _bas; }
    const std::optional<QColor>& couleur_milieu() const { return _milieu; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _texte;
    QColor _haut;
    QColor _bas;
    std::optional<QColor> _milieu;
};

// What the about box shows. The five texts are required.
struct ParametresAPropos {
    QString titre; // the big title
    QString auteur;
    QString version;
    QString annee; // the year of the © line
    QString nom;   // the product name, for the window title
    // Absent: the default logo; empty text: no logo.
    std::optional<QString> logo_b64 = std::nullopt;
    CouleurParam grad_haut = GRAD_TOP;
    std::optional<CouleurParam> grad_milieu = std::nullopt;
    CouleurParam grad_bas = GRAD_BOTTOM;
    CouleurParam fond = BG_COL;
    CouleurParam bordure = BORDER_COL;
};

// The about box: title, author and version, a separator, the © line and the logo. It has no
// buttons; the title bar or Escape closes it.
class AProposDialog : public QDialog {
    Q_OBJECT
public:
    AProposDialog(QWidget* parent, const ParametresAPropos& parametres);

    // The separator colour, as "#rrggbb".
    const QString& couleur_bordure() const { return _bordure; }

    GradientTitleLabel* titre = nullptr;
    QLabel* lbl_auteur = nullptr;
    QFrame* separateur = nullptr;
    QLabel* lbl_copyright = nullptr;
    QLabel* lbl_logo = nullptr; // null when no logo is shown

private:
    QString _bordure;
};

// Builds the about box, runs it modally and returns it once it is closed.
std::unique_ptr<AProposDialog> show_apropos(QWidget* parent, const ParametresAPropos& parametres);
