#pragma once

#include <QString>

// Platform side of relancer_virlane: starts `programme` with the arguments this process
// received, in `dossier` (the current folder when empty), detached. True once it started.
bool lancer_detache(const QString& programme, const QString& dossier);
