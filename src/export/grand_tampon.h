#pragma once

#include <QtGlobal>

// Asks the system to back a large output buffer with huge pages where it can (Linux), so that
// filling hundreds of megabytes costs a few hundred page faults instead of tens of thousands.
// A hint only: nothing changes where it is not available.
void preparer_grand_tampon(char* debut, qsizetype taille);
