#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

// Configuration files hold a few kilobytes; one larger than this is not one of ours.
inline constexpr qint64 TAILLE_MAX_CONFIGURATION = 16 * 1024 * 1024;

// The whole content of the regular file `chemin`, or no value when it is missing, cannot be
// read, is not a regular file (a folder, a pipe, a device such as /dev/zero) or holds more than
// `taille_max` bytes. The type is checked on the opened file itself, and opening never waits
// for a pipe's writer; at most `taille_max` + 1 bytes are read, even from a file that grows.
std::optional<QByteArray> lire_fichier_regulier(const QString& chemin,
                                                qint64 taille_max = TAILLE_MAX_CONFIGURATION);
