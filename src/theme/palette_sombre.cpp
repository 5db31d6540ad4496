#include "theme/palette_sombre.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyleFactory>

void apply_dark_palette(QApplication& app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QPalette p = app.palette();
    const auto regler = [&p](QPalette::ColorRole role, const char* couleur) {
        p.setColor(role, QColor(QLatin1StringView(couleur)));
    };
    regler(QPalette::Window, "#2b2b2b");
    regler(QPalette::WindowText, "#e6e6e6");
    regler(QPalette::Base, "#232323");
    regler(QPalette::AlternateBase, "#2b2b2b");
    regler(QPalette::ToolTipBase, "#232323");
    regler(QPalette::ToolTipText, "#e6e6e6");
    regler(QPalette::Text, "#e6e6e6");
    regler(QPalette::Button, "#3a3a3a");
    regler(QPalette::ButtonText, "#e6e6e6");
    regler(QPalette::BrightText, "#2e9c63");
    regler(QPalette::Link, "#2e9c63");
    regler(QPalette::Highlight, "#2f7050");
    regler(QPalette::HighlightedText, "#ffffff");
    regler(QPalette::Mid, "#454545");
    regler(QPalette::Dark, "#1e1e1e");
    regler(QPalette::Shadow, "#000000");
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x8a, 0x8a, 0x8a));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x8a, 0x8a, 0x8a));
    app.setPalette(p);
}
