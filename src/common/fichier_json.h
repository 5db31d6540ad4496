#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

using JsonOrdonne = nlohmann::ordered_json;

// The bytes of a configuration file: two spaces per level, one member or element per line,
// non-ASCII characters as they are (invalid UTF-8 replaced, never a failure), "[]" for an
// empty array, lines ended by LF or by CR LF, no line break after the closing bracket.
QByteArray texte_json(const JsonOrdonne& valeur, bool fins_crlf);

// Writes `valeur` to `chemin` with the platform's line ending through EcritureSure: the whole
// content goes to `chemin` + ".tmp", is flushed to disk, then replaces `chemin` in one rename.
// Returns false on any failure (nothing is reported; the previous file stays as it was).
bool ecrire_json(const QString& chemin, const JsonOrdonne& valeur);

// Reads a configuration file. Missing, unreadable, starting with a byte order mark, not UTF-8,
// not JSON or absurdly nested: no value. Never throws.
std::optional<JsonOrdonne> lire_json(const QString& chemin);

// Parses configuration bytes with the rules of lire_json.
std::optional<JsonOrdonne> analyser_json(const QByteArray& octets);

// Truth value of a stored setting: false, null, 0, "", [] and {} are false; anything else true.
bool valeur_vraie(const JsonOrdonne& valeur);
