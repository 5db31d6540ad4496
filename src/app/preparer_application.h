#pragma once

class QApplication;

// Everything start-up does to the application object before the first window exists: its
// names, its icon, the dark palette, the application style sheet and Qt's own texts in French.
//
// The display name is deliberately left unset: once it is set, Qt's platform plugins (X11 among
// them) append " — {display name}" to the title of every window, dialog and message box, and
// each title of the program must read exactly as written. applicationDisplayName() still
// answers "Virlane", which it takes from the application name.
void preparer_application(QApplication& app);
