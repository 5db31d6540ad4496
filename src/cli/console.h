#pragma once

#include "export/destination_export.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The standard streams of virlane-export, written as raw UTF-8 bytes.

// Windows: standard output in binary mode (no LF to CR LF translation behind our back) and
// a console that shows UTF-8. Nothing to do elsewhere.
void preparer_console();

// True when standard error is a terminal (progress is shown there only then).
bool erreur_est_un_terminal();

// Writes `parties` to standard output. Returns the system's description of a failure (full
// disk, closed pipe, ...), or empty text.
QString ecrire_sortie_standard(const QList<QByteArrayView>& parties);

// Writes `texte` to standard error at once.
void ecrire_erreur(const QString& texte);

// Standard output as the destination of an export: each block is written and flushed.
class DestinationSortieStandard : public DestinationExport {
public:
    Resultat<> ecrire(QByteArrayView octets) override;
};
