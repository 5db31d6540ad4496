#pragma once

#include "favorites/entree_favori.h"

#include <QList>
#include <optional>

// The favourites file: a JSON array with one element per entry, in display order. Paths are
// stored relative to the application folder when they lie inside it (vers_relatif) and made
// absolute again on reading (vers_absolu).
namespace favoris {

inline const QString FICHIER_FAVORIS = QStringLiteral("favoris.json");

// The entries of a parsed file (no value when the file was missing or unreadable). Never fails:
// a top level that is not an array gives no entry, an element that fits no entry form is
// skipped, out-of-range separator sizes are clamped. `base` is the application folder (empty:
// the running program's).
QList<Entree> lire_favoris(const std::optional<JsonOrdonne>& document,
                           const QString& base = QString());

// The entries in the form written to the file: every path in its stored form, members in the
// file's order. The entries themselves are not changed.
JsonOrdonne favoris_a_enregistrer(const QList<Entree>& entrees, const QString& base = QString());

} // namespace favoris
