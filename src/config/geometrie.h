#pragma once

#include "fichier_json.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QHeaderView;
class QWidget;

// fenetre.json in the data folder maps a key (one per window, plus the main tree's header) to
// the Base64 text of the bytes Qt produces for it. Members are kept in their order, a new key
// is added at the end, and members written by other versions are preserved. Saving re-reads
// the file first, so keys saved by the dialogs survive the main window's own save. A file that
// cannot be read is set aside before it is replaced (lire_configuration).
inline const QString FICHIER_FENETRE = QStringLiteral("fenetre.json");

// Never report: a failed write leaves the previous file as it was.
void sauver_geometrie(const QWidget* fenetre, const QString& dossier_donnees, const QString& cle);
void sauver_etat_entete(const QHeaderView* entete, const QString& dossier_donnees,
                        const QString& cle);

// True when a stored value existed and Qt accepted it; otherwise the widget is not touched.
// For the key "principale" only, a missing or null member falls back to "geometrie", where
// older files kept the main window's geometry.
bool restaurer_geometrie(QWidget* fenetre, const QString& dossier_donnees, const QString& cle);
bool restaurer_etat_entete(QHeaderView* entete, const QString& dossier_donnees, const QString& cle);

// The pieces of the reading side, without any widget.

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
