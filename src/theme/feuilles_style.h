#pragma once

#include <QString>

// The application style sheet, set once on the application after the dark palette. Widgets
// take a look by object name: boutonAction, pathLabel, champRecherche, headerFrame...
extern const QString STYLESHEET;

// Set on every pop-up menu (context menus, drop-down menus of buttons).
extern const QString MENU_STYLE;

// The dark red "Quitter" button of the main window's header (object name btnQuitter).
extern const QString STYLE_QUITTER;
