/*
 * Gives the application the Fusion style and a palette built from the theme colours. The current
 * palette is copied, each role is set for every colour group through a small helper, disabled text
 * and button text are then dimmed, and the result is set back. Fusion draws from the palette, so
 * these roles colour whatever the style sheets leave unstyled.
 */
#include "theme/palette_sombre.h"

#include "theme/couleurs_theme.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyleFactory>

void apply_dark_palette(QApplication& app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QPalette p = app.palette();
    const auto regler = [&p](QPalette::ColorRole role, const QString& couleur) {
        p.setColor(role, QColor(couleur));
    };
    regler(QPalette::Window, COULEUR_FOND);
    regler(QPalette::WindowText, COULEUR_TEXTE);
    regler(QPalette::Base, COULEUR_SURFACE);
    regler(QPalette::AlternateBase, COULEUR_FOND);
    regler(QPalette::ToolTipBase, COULEUR_SURFACE);
    regler(QPalette::ToolTipText, COULEUR_TEXTE);
    regler(QPalette::Text, COULEUR_TEXTE);
    regler(QPalette::Button, COULEUR_PANNEAU);
    regler(QPalette::ButtonText, COULEUR_TEXTE);
    regler(QPalette::BrightText, VERT_ACCENT);
    regler(QPalette::Link, VERT_ACCENT);
    regler(QPalette::Highlight, VERT_SELECTION);
    regler(QPalette::HighlightedText, COULEUR_TEXTE_VIF);
    regler(QPalette::Mid, COULEUR_BORDURE);
    regler(QPalette::Dark, COULEUR_SOMBRE);
    regler(QPalette::Shadow, COULEUR_OMBRE);
    // These two calls follow the helper calls because setting a role for all groups would
    // otherwise overwrite their Disabled entries.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(COULEUR_TEXTE_SECONDAIRE));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(COULEUR_TEXTE_SECONDAIRE));
    app.setPalette(p);
}
