#pragma once

#include <QString>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

// Control characters: C0 (U+0000 to U+001F, tab and line breaks included), DEL (U+007F) and
// C1 (U+0080 to U+009F). A name holding one would break a line of a tree drawn as text, a
// label or a paragraph: wherever a name is shown on a line, each of them is written as "?",
// as tree listings usually do. The CSV table keeps them, in quotes when they break lines.
constexpr bool est_controle(char16_t c)
{
    return c < 0x20 || static_cast<char16_t>(c - 0x7F) < 0x21;
}

// Position of the first control character in p[0, n), or n.
inline qsizetype premier_controle(const char16_t* p, qsizetype n)
{
    qsizetype i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    // Eight code units at a time. SSE2 compares signed numbers: adding 0x8000 takes
    // 0x00..0x1F to the lowest signed values, and adding 0x8000 - 0x7F does the same for
    // 0x7F..0x9F, so that one comparison finds each range.
    const __m128i vers_c0 = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i fin_c0 = _mm_set1_epi16(static_cast<short>(0x8000 + 0x20));
    const __m128i vers_c1 = _mm_set1_epi16(static_cast<short>(0x8000 - 0x7F));
    const __m128i fin_c1 = _mm_set1_epi16(static_cast<short>(0x8000 + 0x21));
    for (; i + 8 <= n; i += 8) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i c0 = _mm_cmplt_epi16(_mm_add_epi16(b, vers_c0), fin_c0);
        const __m128i c1 = _mm_cmplt_epi16(_mm_add_epi16(b, vers_c1), fin_c1);
        if (_mm_movemask_epi8(_mm_or_si128(c0, c1)) != 0)
            break;
    }
#endif
    while (i < n && !est_controle(p[i]))
        ++i;
    return i;
}

// `texte` with every control character replaced by "?"; given a text of its own (a
// temporary), fixed in place, and returned untouched when it holds none.
inline QString controles_visibles(QString texte)
{
    const qsizetype n = texte.size();
    qsizetype i = premier_controle(reinterpret_cast<const char16_t*>(texte.constData()), n);
    if (i == n)
        return texte;
    char16_t* const p = reinterpret_cast<char16_t*>(texte.data()); // copied here if shared
    for (; i < n; ++i) {
        if (est_controle(p[i]))
            p[i] = u'?';
    }
    return texte;
}
