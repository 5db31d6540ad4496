#pragma once

// Pop-up menus answered from inside their own event loop, for the tests of the main window's
// context menus.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <memory>

// The next pop-up menu, read and then closed or answered with the entry `choix` (empty: none
// chosen); runs from inside the menu's event loop.
struct MenuLu {
    QStringList entrees; // "-" for a separator, "texte|0" for a disabled entry
    bool vu = false;
};
inline std::shared_ptr<MenuLu> repondre_au_menu(const QString& choix)
{
    auto lu = std::make_shared<MenuLu>();
    auto* minuterie = new QTimer;
    minuterie->setInterval(0);
    QObject::connect(minuterie, &QTimer::timeout, minuterie, [minuterie, lu, choix] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        minuterie->stop();
        minuterie->deleteLater();
        lu->vu = true;
        QAction* choisie = nullptr;
        for (QAction* a : menu->actions()) {
            lu->entrees << (a->isSeparator() ? QStringLiteral("-")
                                             : a->text() + (a->isEnabled() ? "" : "|0"));
            if (!a->isSeparator() && a->text() == choix)
                choisie = a;
        }
        if (choisie) {
            menu->setActiveAction(choisie);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
    });
    minuterie->start();
    return lu;
}
