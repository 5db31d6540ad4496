#pragma once

#include <QString>

// Writes a copy of the file `source` (a link is followed) at `destination`, replacing whatever
// file is there: same content, same modification and access times, same permission bits,
// flushed to the disk on POSIX systems. Returns empty text on success, otherwise the system's
// error text, and `destination` may then be left partly written: callers write to a temporary
// name and rename it.
QString copier_fichier(const QString& source, const QString& destination);

// The system's text for the last failed call of this thread (errno, or GetLastError on
// Windows).
QString texte_derniere_erreur();
