#pragma once

#include "common/lecteur_json.h"
#include "common/resultat.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The bytes of a configuration file: two spaces per level, one member or element per line,
// non-ASCII characters as they are (invalid UTF-8 replaced, never a failure), "[]" for an
// empty array, lines ended by LF or by CR LF, no line break after the closing bracket.
QByteArray texte_json(const JsonOrdonne& valeur, bool fins_crlf);

// Writes `valeur` to `chemin` with the platform's line ending through EcritureSure: the whole
// content goes to `chemin` + ".tmp", is flushed to disk, then replaces `chemin` in one rename.
// On any failure the previous file stays as it was. An unreadable file that could not be set
// aside (ecriture_protegee) is never replaced.
Resultat<> ecrire_json(const QString& chemin, const JsonOrdonne& valeur);

// Reads a configuration file. Missing, unreadable, not a regular file (a pipe, a device),
// larger than TAILLE_MAX_CONFIGURATION, not UTF-8 or not JSON: no value. One UTF-8 byte order
// mark before the value is skipped. A member or element holding a number beyond a double's
// range or nested deeper than LecteurJson::PROFONDEUR_MAX is left out alone (see LecteurJson:
// a member of the top-level object, a member of an entry of the top-level array), so that the
// loaders give its default and keep every other member. Never throws and never waits for a
// writer.
std::optional<JsonOrdonne> lire_json(const QString& chemin);

// Parses configuration bytes with the rules of lire_json.
std::optional<JsonOrdonne> analyser_json(const QByteArray& octets);

// Reads one of the program's own configuration files, whose top level is `attendu` (an object
// or an array), with the rules of lire_json. A missing file, an empty one (white space only),
// or something that is not a regular file (a folder, a pipe), gives no value and is left alone. A
// regular file that is there but gives no value of that type (it cannot be opened, is too large, is
// not UTF-8 JSON, has another top level) is set aside first (mettre_de_cote) and noted for the main
// window, so that the next write cannot destroy it; when it cannot be moved, no write replaces it
// until the program ends.
// No value is not a failure to report (hence std::optional, not Resultat): every loader of a
// configuration file falls back to its defaults, and what was set aside is told through
// relever_mises_de_cote.
std::optional<JsonOrdonne> lire_configuration(const QString& chemin, JsonOrdonne::value_t attendu);

// Truth value of a stored setting: false, null, 0, "", [] and {} are false; anything else true.
bool valeur_vraie(const JsonOrdonne& valeur);

// A whole number stored as text: decimal digits, optionally signed, white space around them;
// no value for anything else. Digits beyond what a double holds exactly still compare right
// once clamped by the caller (a huge number gives an infinity of its sign).
std::optional<double> entier_du_texte(const QString& texte);
