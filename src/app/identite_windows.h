#pragma once

#include <QString>

// The Windows application user model identifier.
inline const QString APP_ID = QStringLiteral("Quenvalisa1.Virlane.Arborescence.1");

// Declares APP_ID as this process's identity, so that the taskbar groups the program's
// windows under its own icon, pinned or not. Called before the application object exists.
// Failures are ignored; elsewhere than on Windows nothing happens.
void declarer_identite_windows();
