#pragma once

#include "lecteur_json.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The bytes of a configuration file: two spaces per level, one member or element per line,
// non-ASCII characters as they are (invalid UTF-8 replaced, never a failure), "[]" for an
// empty array, lines ended by LF or by CR LF, no line break after the closing bracket.
QByteArray texte_json(const JsonOrdonne& valeur, bool fins_crlf);

// Writes `valeur` to `chemin` with the platform's line ending through EcritureSure: the whole
// content goes to `chemin` + ".tmp", is flushed to disk, then replaces `chemin` in one rename.
// Returns false on any failure (nothing is reported; the previous file stays as it was).
bool ecrire_json(const QString& chemin, const JsonOrdonne& valeur);

// Reads a configuration file. Missing, unreadable, not a regular file (a pipe, a device),
// larger than TAILLE_MAX_CONFIGURATION, starting with a byte order mark, not UTF-8 or not JSON:
// no value. A member of the top-level object (or an element of the top-level array) holding a
// number beyond a double's range or nested deeper than LecteurJson::PROFONDEUR_MAX is left out
// alone, so that the loaders give its default and keep every other member. Never throws and
// never waits for a writer.
std::optional<JsonOrdonne> lire_json(const QString& chemin);

// Parses configuration bytes with the rules of lire_json.
std::optional<JsonOrdonne> analyser_json(const QByteArray& octets);

// Truth value of a stored setting: false, null, 0, "", [] and {} are false; anything else true.
bool valeur_vraie(const JsonOrdonne& valeur);

// A whole number stored as text: decimal digits, optionally signed, white space around them;
// no value for anything else. Digits beyond what a double holds exactly still compare right
// once clamped by the caller (a huge number gives an infinity of its sign).
std::optional<double> entier_du_texte(const QString& texte);
