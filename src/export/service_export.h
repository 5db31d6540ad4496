#pragma once

#include "common/resultat.h"
#include "export/demande_export.h"

#include <QByteArray>
#include <QString>

class DestinationExport;
class SuiviExport;

// The one way this program exports a tree, for the window and the command line alike: the
// format's generator streams the document into a destination (destination_export.h) through
// a buffer of DemandeExport::taille_bloc bytes, with the request's line ends and byte order
// mark; the Word package goes through its body's temporary file (generer_docx). Every format
// is one entry of the table in service_export.cpp. The root is named by nom_racine_export
// (common/chemins.h) in every format.

// The description of a failure for lack of memory.
inline const QString MEMOIRE_INSUFFISANTE = QStringLiteral("mémoire insuffisante.");

enum class IssueExport {
    terminee, // the document is whole at the destination (a file is validated)
    annulee,  // cancelled through the SuiviExport: a file is left as it was
};

// True when `cle` names a format the service writes.
bool format_exportable(const QString& cle);

// Writes the document that `demande` describes. A file destination is validated when the
// document is whole, and abandoned otherwise (failure or cancellation): the target is then as
// it was. A failure gives the system's description ("No space left on device"; for Word the
// target too, "« /x/a.docx » : …") or MEMOIRE_INSUFFISANTE. `suivi` (may be null) hears of
// the progress and may cancel, from another thread.
Resultat<IssueExport> exporter(const DemandeExport& demande, DestinationExport& destination,
                               SuiviExport* suivi = nullptr);

// The document in memory (text formats), with the request's line ends and byte order mark.
Resultat<QByteArray> exporter_en_memoire(const DemandeExport& demande);

// True when `cle` names a format a comparison is exported in: "csv", "markdown" or "html".
bool format_comparaison_exportable(const QString& cle);

// Writes the export of a comparison as exporter() writes that of a tree (same destinations,
// line ends, byte order mark as the format's usage, progress and cancellation).
Resultat<IssueExport> exporter_comparaison(const DemandeComparaison& demande,
                                           DestinationExport& destination,
                                           SuiviExport* suivi = nullptr);

// The same in memory.
Resultat<QByteArray> exporter_comparaison_en_memoire(const DemandeComparaison& demande);
