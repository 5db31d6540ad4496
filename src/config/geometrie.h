#pragma once

#include "common/fichier_json.h"

#include <QByteArray>
#include <QString>
#include <optional>

// fenetre.json in the data folder maps a key (one per window, plus the main tree's header) to
// the Base64 text of the bytes Qt produces for it. Members are kept in their order, a new key
// is added at the end, and members written by other versions are preserved. Saving re-reads
// the file first, so keys saved by the dialogs survive the main window's own save. A file that
// cannot be read is set aside before it is replaced (lire_configuration).
inline const QString FICHIER_FENETRE = QStringLiteral("fenetre.json");

// Stores `octets` (what Qt saved of a window or a header) under `cle` in the data folder's
// fenetre.json, keeping every other member. Never reports: a failed write leaves the previous
// file as it was. The widgets' side is in geometrie_fenetre.h (library virlane_widgets).
void enregistrer_octets_fenetre(const QString& dossier_donnees, const QString& cle,
                                const QByteArray& octets);

// The bytes stored under `cle` in the data folder's fenetre.json (see octets_stockes).
std::optional<QByteArray> relire_octets_fenetre(const QString& dossier_donnees, const QString& cle,
                                                bool repli_ancien);

// The pieces of the reading side.

// The map held by fenetre.json's bytes: an empty object when they are not a JSON object.
JsonOrdonne carte_fenetre(const QByteArray& octets);

// The stored bytes for `cle` in `carte` (with the "geometrie" fallback when `repli_ancien`
// and the key is "principale"), or no value when there is nothing usable to restore.
std::optional<QByteArray> octets_stockes(const JsonOrdonne& carte, const QString& cle,
                                         bool repli_ancien);

// Standard Base64 (+ and /, = padding) as stored in fenetre.json. Characters outside the
// alphabet are skipped (line breaks, spaces); a value that is not a string, holds a
// non-ASCII character, or whose padding is wrong gives no value.
std::optional<QByteArray> decoder_base64(const JsonOrdonne& valeur);
