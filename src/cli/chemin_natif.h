#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Paths of the command line as the system spells them (bytes on POSIX systems, UTF-8 on
// Windows), so that a name that is not valid UTF-8 is used as it was given.

enum class GenreChemin { Absent, Dossier, Autre };

// What `chemin` names, links followed.
GenreChemin genre_chemin(const QByteArray& chemin);

// Why the folder `chemin` cannot be listed (the system's text), or empty text when it can.
QString raison_dossier_illisible(const QByteArray& chemin);

// The content of the file `chemin`, read to its end (a pipe too, such as a process
// substitution); no value when it cannot be read or holds more than `taille_max` bytes.
std::optional<QByteArray> lire_octets(const QByteArray& chemin, qint64 taille_max);

// The folder part of `chemin` ("." for a bare name).
QByteArray dossier_parent(const QByteArray& chemin);
