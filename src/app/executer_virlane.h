#pragma once

#include <QString>

// Shows the main window and runs the event loop. When an import asked for it, the program is
// started again once the loop has ended, that is once the window has closed and no
// configuration file is open any more. Returns the loop's code, whether the restart worked
// or not. Needs the application object.
// `dossier_application` and `executable_relance` stand in for the executable's folder and
// for the program started again (tests); the program leaves both empty. A non-empty
// `dossier_a_analyser` (the command line's folder) is analysed as soon as the window shows.
int executer_virlane(const QString& dossier_application = QString(),
                     const QString& executable_relance = QString(),
                     const QString& dossier_a_analyser = QString());
