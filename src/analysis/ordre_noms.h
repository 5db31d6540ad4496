#pragma once

#include <QString>
#include <QStringView>

// A name in lower case, the key by which names are both sorted and matched against the
// exclusions: Unicode's full lower-case mapping, context included, so that a capital sigma
// ends a word as ς and is σ elsewhere ("ΦΑΚΕΛΟΣ" gives "φακελος"), and İ gives i and a
// combining dot above.
QString minuscules(const QString& texte);

// Compares two texts code point by code point (not UTF-16 unit by unit): a character of the
// upper BMP such as U+FF40 sorts before any character outside the BMP such as U+1F600.
// Returns <0, 0 or >0.
inline int comparer_points_de_code(QStringView a, QStringView b)
{
    // Surrogates (D800-DFFF) stand for code points above FFFF: move them above E000-FFFF.
    const auto rang = [](char16_t u) -> int {
        return u < 0xD800 ? u : u < 0xE000 ? u + 0x2000 : u - 0x800;
    };
    const qsizetype n = a.size() < b.size() ? a.size() : b.size();
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] != pb[i])
            return rang(pa[i]) - rang(pb[i]);
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The scan's order of two names: minuscules() of each, compared by code point (<0, 0 or >0).
// Names of plain ASCII are lowered on the fly, without building their lower-case forms.
int comparer_noms(QStringView a, QStringView b);
