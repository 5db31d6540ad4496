#pragma once

#include <QByteArray>
#include <QString>

class InstanceUnique;

// Shows the main window and runs the event loop. When an import asked for it, the program is
// started again once the loop has ended, that is once the window has closed and no
// configuration file is open any more. Returns the loop's code, whether the restart worked
// or not. Needs the application object.
// `dossier_application` and `executable_relance` stand in for the executable's folder and
// for the program started again (tests); the program leaves both empty. A non-empty
// `dossier_a_analyser` (the command line's folder, as the system spells it) is analysed as
// soon as the window shows. `instance`, when given, listens for later starts on the same
// data folder: the window takes their folder; it stops listening as soon as an import is
// done, so that the program started again never hands its folder to this one.
int executer_virlane(const QString& dossier_application = QString(),
                     const QString& executable_relance = QString(),
                     const QByteArray& dossier_a_analyser = QByteArray(),
                     InstanceUnique* instance = nullptr);
