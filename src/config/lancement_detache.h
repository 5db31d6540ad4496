#pragma once

#include "common/resultat.h"

#include <QString>

// Platform side of relancer_virlane: starts `programme` with the arguments this process
// received, in `dossier` (the current folder when empty), detached. Succeeds once it started;
// otherwise the system's description of the failure.
Resultat<> lancer_detache(const QString& programme, const QString& dossier);
