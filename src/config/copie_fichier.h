#pragma once

#include "common/ecriture_sure.h"

#include <QString>

// Opens `ecriture` and writes into it a copy of the file `source` (a link is followed): same
// content, same modification and access times, same permission bits. The copy replaces the
// target once `ecriture` is validated. On failure, the system's error text (the writing is
// then abandoned).
Resultat<> copier_dans(const QString& source, EcritureSure& ecriture);
