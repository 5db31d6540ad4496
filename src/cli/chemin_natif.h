#pragma once

#include <QByteArray>
#include <QString>

// Paths of the command line as the system spells them (bytes on POSIX systems, UTF-8 on
// Windows), so that a name that is not valid UTF-8 is used as it was given.

enum class GenreChemin { Absent, Dossier, Autre };

// What `chemin` names, links followed.
GenreChemin genre_chemin(const QByteArray& chemin);

// Why the folder `chemin` cannot be listed (the system's text), or empty text when it can.
QString raison_dossier_illisible(const QByteArray& chemin);

// The folder part of `chemin` ("." for a bare name).
QByteArray dossier_parent(const QByteArray& chemin);
