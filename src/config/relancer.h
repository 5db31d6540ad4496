#pragma once

#include "common/resultat.h"

#include <QByteArray>
#include <QString>

// Keeps the command line exactly as the program received it, before the application object
// removes the toolkit's own options from argv: call it in main() before creating that object.
// Without it, a restart repeats only the arguments the toolkit left. (On Windows the command
// line is read back from the system and this call changes nothing.)
void retenir_ligne_de_commande(int argc, char* argv[]);

// Replaces argument `indice` of the command line a restart repeats (1 for the first after the
// program's name) with `argument`, as the system spells it (POSIX: bytes; Windows: UTF-8):
// a folder given relative to the working folder becomes absolute, since the new process runs
// elsewhere. Does nothing when there is no such argument.
void remplacer_argument_retenu(int indice, const QByteArray& argument);

// Starts the program again in a new, independent process and returns at once: the same
// arguments after the program name, unchanged and in order; the executable's folder as
// working folder; a new session (a detached process in a new process group on Windows); no
// inherited handle beyond the standard ones; not waited for. Succeeds when the new process
// started (its executable was loaded); otherwise the system's description of the failure.
// `executable` replaces the running program's own file when given (tests start a probe).
Resultat<> relancer_virlane(const QString& executable = QString());
