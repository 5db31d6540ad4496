#pragma once

class EcritureSure;

// Ctrl+C, a quit or termination request while an output file is being written must not leave
// its temporary file behind. The handlers, installed once, remove the temporary file that is
// being written (if any) and then let the signal end the process as it would have. A file
// size limit (SIGXFSZ) makes the write fail instead, reported like any other failure.
void installer_nettoyage_signaux();

// The temporary file of `ecriture`, now being written; `oublier_temporaire` once it is
// renamed or removed.
void surveiller_temporaire(const EcritureSure& ecriture);
void oublier_temporaire();

// Between these two calls Ctrl+C and termination requests wait: for a writer that manages
// temporary files of its own, which a signal must not interrupt. A signal received meanwhile
// takes effect in `rendre_signaux`.
void differer_signaux();
void rendre_signaux();
