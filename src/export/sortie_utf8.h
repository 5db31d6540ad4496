#pragma once

#include "export/controles.h"

#include <QtGlobal>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#include <QChar>
#include <QStringView>
#include <charconv>
#include <cstring>
#include <string_view>

// The generators write their text as UTF-8 straight into the output buffer of EcrivainUtf8
// (ecrivain_utf8.h), with the functions below: no UTF-16 intermediate is built, and plain
// ASCII goes through several code units at a time. `longueur` gives the exact size of a text
// before it is written, for the rare text too long for the buffer.
//
// An unpaired surrogate in a name (possible in Windows file names) is written as U+FFFD.
//
// Text, HTML and Markdown show control characters as "?" (see controles.h), CSV fields keep
// them. Only C1 characters change length that way (two bytes in UTF-8, one as "?"): they are
// not ASCII, so counting stays on its fast path for plain names, and writing checks for
// printable ASCII where it checked for ASCII, which costs the same.

namespace utf8 {

constexpr bool est_haut(char16_t c)
{
    return (c & 0xFC00) == 0xD800;
}
constexpr bool est_bas(char16_t c)
{
    return (c & 0xFC00) == 0xDC00;
}

// Several UTF-16 code units at a time (8 in an SSE2 register on x86-64, 4 in a 64-bit word
// elsewhere), so that plain ASCII text, by far the most common, costs a few operations per
// block on any compiler.
namespace bloc {
#if defined(__SSE2__) || defined(_M_X64)
using Bloc = __m128i;
constexpr int LARGEUR = 8;

inline Bloc lire(const char16_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline bool ascii(Bloc b)
{
    const __m128i hors = _mm_and_si128(b, _mm_set1_epi16(static_cast<short>(0xFF80)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(hors, _mm_setzero_si128())) == 0xFFFF;
}
// Every code unit printable ASCII, from the space to the tilde: no control character. Adding
// 0x7FE0 takes 0x20..0x7E, and them alone, to the lowest signed values 0x8000..0x805E, so
// one comparison tells, as cheap as the test for ASCII.
inline bool imprimable(Bloc b)
{
    const __m128i decale = _mm_add_epi16(b, _mm_set1_epi16(0x7FE0));
    const __m128i dedans = _mm_cmplt_epi16(decale, _mm_set1_epi16(static_cast<short>(0x805F)));
    return _mm_movemask_epi8(dedans) == 0xFFFF;
}
inline __m128i egal(Bloc b, char16_t c)
{
    return _mm_cmpeq_epi16(b, _mm_set1_epi16(static_cast<short>(c)));
}
inline bool special_html(Bloc b)
{
    return _mm_movemask_epi8(
               _mm_or_si128(_mm_or_si128(egal(b, u'&'), egal(b, u'<')), egal(b, u'>'))) != 0;
}
// One of the characters that Markdown may escape (see echappement_markdown), _ apart: it
// is common in names, and mostly inside words, where it stays as it is.
inline bool special_markdown(Bloc b)
{
    const __m128i entites = _mm_or_si128(_mm_or_si128(egal(b, u'&'), egal(b, u'<')), egal(b, u'>'));
    const __m128i crochets = _mm_or_si128(egal(b, u'['), egal(b, u']'));
    const __m128i emphase = _mm_or_si128(egal(b, u'*'), egal(b, u'~'));
    const __m128i autres = _mm_or_si128(_mm_or_si128(egal(b, u'\\'), egal(b, u'`')), egal(b, u'#'));
    return _mm_movemask_epi8(
               _mm_or_si128(_mm_or_si128(entites, crochets), _mm_or_si128(emphase, autres))) != 0;
}
inline bool souligne(Bloc b)
{
    return _mm_movemask_epi8(egal(b, u'_')) != 0;
}
inline bool special_csv(Bloc b)
{
    const __m128i un = _mm_or_si128(egal(b, u';'), egal(b, u'"'));
    const __m128i deux = _mm_or_si128(egal(b, u'\r'), egal(b, u'\n'));
    return _mm_movemask_epi8(_mm_or_si128(un, deux)) != 0;
}
// Writes the LARGEUR characters of a block known to be ASCII.
inline void ecrire_ascii(Bloc b, char* q)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(q), _mm_packus_epi16(b, b));
}
#else
using Bloc = quint64;
constexpr int LARGEUR = 4;
constexpr quint64 UNS = 0x0001000100010001ull;
constexpr quint64 HAUTS = 0x8000800080008000ull;

inline Bloc lire(const char16_t* p)
{
    quint64 w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
constexpr bool ascii(Bloc w)
{
    return (w & 0xFF80FF80FF80FF80ull) == 0;
}
// True when one of the four code units equals `c`.
constexpr bool contient(Bloc w, char16_t c)
{
    const quint64 v = w ^ (UNS * c);
    return ((v - UNS) & ~v & HAUTS) != 0;
}
// True when one of the four code units, all of them ASCII, is below `n`.
constexpr bool moins_de(Bloc w, char16_t n)
{
    return ((w - UNS * n) & ~w & HAUTS) != 0;
}
constexpr bool imprimable(Bloc w)
{
    return ascii(w) && !moins_de(w, 0x20) && !contient(w, 0x7F);
}
constexpr bool special_html(Bloc w)
{
    return contient(w, u'&') | contient(w, u'<') | contient(w, u'>');
}
constexpr bool special_markdown(Bloc w)
{
    return contient(w, u'&') | contient(w, u'<') | contient(w, u'>') | contient(w, u'[') |
           contient(w, u']') | contient(w, u'*') | contient(w, u'~') | contient(w, u'\\') |
           contient(w, u'`') | contient(w, u'#');
}
constexpr bool souligne(Bloc w)
{
    return contient(w, u'_');
}
constexpr bool special_csv(Bloc w)
{
    return contient(w, u';') | contient(w, u'"') | contient(w, u'\r') | contient(w, u'\n');
}
inline void ecrire_ascii(Bloc w, char* q)
{
    char16_t b[4];
    std::memcpy(b, &w, sizeof b);
    for (int k = 0; k < 4; ++k)
        q[k] = static_cast<char>(b[k]);
}
#endif
} // namespace bloc

inline qsizetype nombre_de(QStringView texte, char16_t cherche);
inline bool csv_a_entourer(QStringView texte);

// How a text is written: `texte` with control characters as "?"; `html` the same, and &, <
// and > as entities; `markdown` the same as `html`, and the characters that would be read as
// Markdown inline markup escaped with a backslash (see echappement_markdown);
// `titre_markdown` the same, at the end of an ATX heading; `csv` every character as it is.
enum class Mode { texte, html, markdown, titre_markdown, csv };

constexpr bool est_markdown(Mode mode)
{
    return mode == Mode::markdown || mode == Mode::titre_markdown;
}

// True when the character at `p` sits between two letters or digits of p[debut, fin).
inline bool entre_alphanumeriques(const char16_t* debut, const char16_t* p, const char16_t* fin)
{
    return p > debut && p + 1 < fin && QChar::isLetterOrNumber(char32_t(p[-1])) &&
           QChar::isLetterOrNumber(char32_t(p[1]));
}

// What the printable ASCII character at `p` (in the text p[debut, fin)) becomes in Markdown,
// or nothing when it stays as it is. A name is written after other text on its line (a
// bullet, a heading's words), never at the start of one, so the characters that only mean
// something there (+, - and =, the digits and dot of a numbered list) need nothing; inline
// the characters that mark up are:
// - &, < and > (entities, raw HTML, autolinks): written as entities;
// - \, `, *, [, ], ~ (escapes, code, emphasis, links and images, strikethrough): escaped;
// - _ : escaped, except between two letters or digits, where it can neither open nor close
//   emphasis (snake_case names stay as they are);
// - # : escaped only in a run of # that ends a heading after a space (`dieses` is where that
//   run starts, `fin` elsewhere), which would be taken for the heading's closing sequence.
inline std::string_view echappement_markdown(const char16_t* debut, const char16_t* p,
                                             const char16_t* fin, const char16_t* dieses)
{
    switch (*p) {
    case u'&':
        return "&amp;";
    case u'<':
        return "&lt;";
    case u'>':
        return "&gt;";
    case u'\\':
        return "\\\\";
    case u'`':
        return "\\`";
    case u'*':
        return "\\*";
    case u'[':
        return "\\[";
    case u']':
        return "\\]";
    case u'~':
        return "\\~";
    case u'_':
        return entre_alphanumeriques(debut, p, fin) ? std::string_view() : "\\_";
    case u'#':
        return p >= dieses ? "\\#" : std::string_view();
    default:
        return {};
    }
}

// True when the block at `p` (in the text p[debut, fin)), known to hold no other character
// that Markdown escapes, can be written as it is: every _ in it sits inside a word.
inline bool bloc_markdown_tel_quel(bloc::Bloc b, const char16_t* debut, const char16_t* p,
                                   const char16_t* fin)
{
    if (!bloc::souligne(b))
        return true;
    for (int k = 0; k < bloc::LARGEUR; ++k) {
        if (p[k] == u'_' && !entre_alphanumeriques(debut, p + k, fin))
            return false;
    }
    return true;
}

// Where the escaped run of # starts in a text written in `mode` (see echappement_markdown).
template <Mode mode> inline const char16_t* debut_dieses(const char16_t* debut, const char16_t* fin)
{
    if constexpr (mode != Mode::titre_markdown)
        return fin;
    // The run is a closing sequence when a space precedes it: the one before the name when
    // the name is nothing else.
    const char16_t* p = fin;
    while (p > debut && p[-1] == u'#')
        --p;
    return p == debut || p[-1] == u' ' ? p : fin;
}

// Surrogate pairs (a high half followed by a low half) in p[0, n).
inline qsizetype paires(const char16_t* p, qsizetype n)
{
    qsizetype paires = 0;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (est_haut(p[i]) && est_bas(p[i + 1])) {
            ++paires;
            ++i;
        }
    }
    return paires;
}

// Bytes that `texte` takes written in `mode`: its UTF-8 length, C1 characters counting one
// byte except in `csv`, and in `html` &, < and > counting as their entities. Every surrogate
// counts 3 bytes (what an unpaired one becomes) and each pair is corrected to 4 at the end.
template <Mode mode> inline qsizetype longueur(QStringView texte)
{
    constexpr bool html = mode == Mode::html;
    constexpr bool markdown = est_markdown(mode);
    // Characters from here on take two bytes or more; C1 characters, below 0xA0, take one
    // as "?".
    constexpr char16_t deux_octets = mode == Mode::csv ? 0x80 : 0xA0;
    const char16_t* const p = texte.utf16();
    const qsizetype n = texte.size();
    const char16_t* const dieses = debut_dieses<mode>(p, p + n);
    qsizetype total = n;
    bool substituts = false;
    const auto compter = [&](qsizetype j) {
        const char16_t c = p[j];
        total += (c >= deux_octets) + (c >= 0x800);
        if (html)
            total += 4 * (c == u'&') + 3 * ((c == u'<') | (c == u'>'));
        if (markdown && c < 0x80) {
            const std::string_view e = echappement_markdown(p, p + j, p + n, dieses);
            total += e.empty() ? 0 : qsizetype(e.size()) - 1;
        }
        substituts |= (c & 0xF800) == 0xD800;
    };
    qsizetype i = 0;
    for (; i + bloc::LARGEUR <= n; i += bloc::LARGEUR) {
        const bloc::Bloc b = bloc::lire(p + i);
        if (bloc::ascii(b) && (!html || !bloc::special_html(b)) &&
            (!markdown ||
             (!bloc::special_markdown(b) && bloc_markdown_tel_quel(b, p, p + i, p + n))))
            continue;
        for (int k = 0; k < bloc::LARGEUR; ++k)
            compter(i + k);
    }
    for (; i < n; ++i)
        compter(i);
    return substituts ? total - 2 * paires(p, n) : total;
}

// Writes the one character at `p` (two code units for a pair) at `q`; returns the number
// of code units read and moves `q` past what it wrote.
inline int ecrire_caractere(const char16_t* p, const char16_t* fin, char*& q)
{
    char32_t c = *p;
    int lus = 1;
    if (c < 0x80) {
        *q++ = static_cast<char>(c);
    } else if (c < 0x800) {
        q[0] = static_cast<char>(0xC0 | (c >> 6));
        q[1] = static_cast<char>(0x80 | (c & 0x3F));
        q += 2;
    } else if (est_haut(static_cast<char16_t>(c)) && p + 1 < fin && est_bas(p[1])) {
        c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
        q[0] = static_cast<char>(0xF0 | (c >> 18));
        q[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        q[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        q[3] = static_cast<char>(0x80 | (c & 0x3F));
        q += 4;
        lus = 2;
    } else {
        if ((c & 0xF800) == 0xD800)
            c = 0xFFFD; // unpaired surrogate
        q[0] = static_cast<char>(0xE0 | (c >> 12));
        q[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        q[2] = static_cast<char>(0x80 | (c & 0x3F));
        q += 3;
    }
    return lus;
}

// Writes `texte` at `q` in `mode` and returns the end. In `csv` mode `*special` tells
// whether the field held a character that calls for quotes (what was written is then to be
// written again, quoted).
template <Mode mode> inline char* ecrire(QStringView texte, char* q, bool* special = nullptr)
{
    constexpr bool markdown = est_markdown(mode);
    const char16_t* const debut = texte.utf16();
    const char16_t* p = debut;
    const char16_t* const fin = p + texte.size();
    const char16_t* const dieses = debut_dieses<mode>(debut, fin);
    bool vu = false;
    while (p < fin) {
        while (fin - p >= bloc::LARGEUR) {
            const bloc::Bloc b = bloc::lire(p);
            if constexpr (mode == Mode::csv) {
                if (!bloc::ascii(b))
                    break;
                vu |= bloc::special_csv(b);
            } else if (!bloc::imprimable(b) || (mode == Mode::html && bloc::special_html(b)) ||
                       (markdown &&
                        (bloc::special_markdown(b) || !bloc_markdown_tel_quel(b, debut, p, fin)))) {
                break;
            }
            bloc::ecrire_ascii(b, q);
            p += bloc::LARGEUR;
            q += bloc::LARGEUR;
        }
        // One block's worth of characters one by one, then blocks again.
        for (const char16_t* arret = qMin(p + bloc::LARGEUR, fin); p < arret;) {
            const char16_t c = *p;
            if constexpr (mode == Mode::csv) {
                vu |= (c == u';') | (c == u'"') | (c == u'\r') | (c == u'\n');
                p += ecrire_caractere(p, fin, q);
            } else if (static_cast<char16_t>(c - 0x20) < 0x5F) { // printable ASCII
                const std::string_view e =
                    markdown ? echappement_markdown(debut, p, fin, dieses) : std::string_view();
                if (mode == Mode::html && (c == u'&' || c == u'<' || c == u'>')) {
                    const char* entite = c == u'&' ? "&amp;" : c == u'<' ? "&lt;" : "&gt;";
                    const std::size_t n = c == u'&' ? 5 : 4;
                    std::memcpy(q, entite, n);
                    q += n;
                } else if (!e.empty()) {
                    std::memcpy(q, e.data(), e.size());
                    q += e.size();
                } else {
                    *q++ = static_cast<char>(c);
                }
                ++p;
            } else if (est_controle(c)) {
                *q++ = '?';
                ++p;
            } else {
                p += ecrire_caractere(p, fin, q);
            }
        }
    }
    if (special)
        *special = vu;
    return q;
}

// A CSV field that a spreadsheet would read as a formula: one that starts with =, +, -, @, a
// tab or a carriage return. It is written after an apostrophe, which makes a spreadsheet
// take it as text.
inline bool csv_formule(QStringView texte)
{
    if (texte.isEmpty())
        return false;
    const char16_t c = texte.front().unicode();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// A CSV field needs quotes when it holds the separator, a quote or a line break.
inline bool csv_a_entourer(QStringView texte)
{
    const char16_t* const p = texte.utf16();
    const qsizetype n = texte.size();
    qsizetype i = 0;
    for (; i + bloc::LARGEUR <= n; i += bloc::LARGEUR) {
        if (bloc::special_csv(bloc::lire(p + i)))
            return true;
    }
    for (; i < n; ++i) {
        const char16_t c = p[i];
        if (c == u';' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

// True when `texte` is plain ASCII without a character that calls for CSV quotes: its field
// is then the text itself, one byte per character.
inline bool csv_simple(QStringView texte)
{
    const char16_t* const p = texte.utf16();
    const qsizetype n = texte.size();
    bool simple = true;
    qsizetype i = 0;
    for (; i + bloc::LARGEUR <= n; i += bloc::LARGEUR) {
        const bloc::Bloc b = bloc::lire(p + i);
        simple &= bloc::ascii(b) & !bloc::special_csv(b);
    }
    for (; i < n; ++i) {
        const char16_t c = p[i];
        simple &= (c < 0x80) & (c != u';') & (c != u'"') & (c != u'\r') & (c != u'\n');
    }
    return simple;
}

// Bytes of `texte` as one CSV field: its UTF-8 length, plus the apostrophe before a formula,
// plus, when it must be quoted, the two quotes around it and one more for each quote inside.
inline qsizetype longueur_csv(QStringView texte)
{
    const qsizetype apostrophe = csv_formule(texte) ? 1 : 0;
    if (csv_simple(texte))
        return apostrophe + texte.size();
    const qsizetype octets = apostrophe + longueur<Mode::csv>(texte);
    return csv_a_entourer(texte) ? octets + 2 + nombre_de(texte, u'"') : octets;
}

inline qsizetype nombre_de(QStringView texte, char16_t cherche)
{
    qsizetype n = 0;
    for (const QChar c : texte)
        n += c.unicode() == cherche;
    return n;
}

// Writes `texte` at `q` as one CSV field, every character kept: after an apostrophe when a
// spreadsheet would take it for a formula, quoted, with its quotes doubled, only when it must
// be; returns the end. Takes at most 3 bytes per code unit plus 3.
inline char* ecrire_csv(QStringView texte, char* const debut)
{
    const bool apostrophe = csv_formule(texte);
    if (apostrophe)
        *debut = '\'';
    // Most fields need no quotes: written once, and written again only when they do.
    bool special = false;
    char* q = ecrire<Mode::csv>(texte, debut + apostrophe, &special);
    if (!special)
        return q;
    q = debut;
    *q++ = '"';
    if (apostrophe)
        *q++ = '\'';
    const char16_t* p = texte.utf16();
    const char16_t* const fin = p + texte.size();
    while (p < fin) {
        if (*p == u'"')
            *q++ = '"';
        p += ecrire_caractere(p, fin, q);
    }
    *q++ = '"';
    return q;
}

// Decimal digits of `valeur` into `tampon` (at least 20 bytes); returns the end.
inline char* chiffres(qint64 valeur, char* tampon)
{
    return std::to_chars(tampon, tampon + 20, valeur).ptr;
}

} // namespace utf8
