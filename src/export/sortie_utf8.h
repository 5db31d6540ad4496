#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <QStringView>
#include <charconv>
#include <cstring>

// The generators write their text as UTF-8 straight into one buffer allocated at its final
// size. Each one runs its writing code twice through the same template: first into a
// `CompteurUtf8`, which only adds up lengths, then into an `EcrivainUtf8` over a buffer of
// exactly that many bytes. The buffer never grows and no UTF-16 intermediate is built.
//
// An unpaired surrogate in a name (possible in Windows file names) is written as U+FFFD.

namespace utf8 {

constexpr bool est_haut(char16_t c) { return (c & 0xFC00) == 0xD800; }
constexpr bool est_bas(char16_t c) { return (c & 0xFC00) == 0xDC00; }

// UTF-8 length of `texte`.
inline qsizetype longueur(QStringView texte)
{
    const char16_t* p = texte.utf16();
    const char16_t* const fin = p + texte.size();
    qsizetype n = 0;
    while (p < fin) {
        const char16_t c = *p++;
        if (c < 0x80) {
            n += 1;
        } else if (c < 0x800) {
            n += 2;
        } else if (est_haut(c) && p < fin && est_bas(*p)) {
            n += 4;
            ++p;
        } else {
            n += 3;
        }
    }
    return n;
}

// Writes the character that starts at `p` (at most two code units, `fin` excluded) at `q`;
// returns the new `q` and moves `p` past the character.
inline char* ecrire_caractere(const char16_t*& p, const char16_t* fin, char* q)
{
    char32_t c = *p++;
    if (c < 0x80) {
        *q++ = static_cast<char>(c);
        return q;
    }
    if (c < 0x800) {
        *q++ = static_cast<char>(0xC0 | (c >> 6));
        *q++ = static_cast<char>(0x80 | (c & 0x3F));
        return q;
    }
    if (est_haut(static_cast<char16_t>(c)) && p < fin && est_bas(*p)) {
        c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
        *q++ = static_cast<char>(0xF0 | (c >> 18));
        *q++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *q++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *q++ = static_cast<char>(0x80 | (c & 0x3F));
        return q;
    }
    if ((c & 0xF800) == 0xD800)
        c = 0xFFFD; // unpaired surrogate
    *q++ = static_cast<char>(0xE0 | (c >> 12));
    *q++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *q++ = static_cast<char>(0x80 | (c & 0x3F));
    return q;
}

// A field needs quotes when it holds the separator, a quote or a line break.
inline bool csv_a_entourer(QStringView texte)
{
    for (const QChar c : texte) {
        const char16_t u = c.unicode();
        if (u == u';' || u == u'"' || u == u'\r' || u == u'\n')
            return true;
    }
    return false;
}

// UTF-8 length of `texte` once &, < and > are replaced by their entities.
inline qsizetype longueur_html(QStringView texte)
{
    qsizetype n = longueur(texte);
    for (const QChar c : texte) {
        const char16_t u = c.unicode();
        n += u == u'&' ? 4 : (u == u'<' || u == u'>') ? 3 : 0;
    }
    return n;
}

inline qsizetype nombre_de(QStringView texte, char16_t cherche)
{
    qsizetype n = 0;
    for (const QChar c : texte)
        n += c.unicode() == cherche;
    return n;
}

// Decimal digits of `valeur` into `tampon` (at least 20 bytes); returns the end.
inline char* chiffres(qint64 valeur, char* tampon)
{
    return std::to_chars(tampon, tampon + 20, valeur).ptr;
}

} // namespace utf8

// First pass: counts the bytes that `EcrivainUtf8` will write for the same calls.
class CompteurUtf8 {
public:
    void brut(const char*, qsizetype n) { _n += n; }
    template <std::size_t N>
    void litteral(const char (&)[N]) { _n += N - 1; }
    void espaces(qsizetype n) { _n += n; }
    void texte(QStringView t) { _n += utf8::longueur(t); }
    void entier(qint64 v)
    {
        char tampon[20];
        _n += utf8::chiffres(v, tampon) - tampon;
    }
    // Text for HTML content: &, < and > become entities.
    void html(QStringView t) { _n += utf8::longueur_html(t); }
    // One CSV field: quoted, with its quotes doubled, only when it must be.
    void csv(QStringView t)
    {
        _n += utf8::longueur(t);
        if (utf8::csv_a_entourer(t))
            _n += 2 + utf8::nombre_de(t, u'"');
    }

    qsizetype taille() const { return _n; }

private:
    qsizetype _n = 0;
};

// Second pass: writes into a buffer sized by `CompteurUtf8`. No bounds are checked here:
// the size comes from running the very same calls through the counter.
class EcrivainUtf8 {
public:
    explicit EcrivainUtf8(char* debut) : _q(debut) {}

    void brut(const char* octets, qsizetype n)
    {
        std::memcpy(_q, octets, static_cast<std::size_t>(n));
        _q += n;
    }
    template <std::size_t N>
    void litteral(const char (&s)[N]) { brut(s, N - 1); }
    void espaces(qsizetype n)
    {
        std::memset(_q, ' ', static_cast<std::size_t>(n));
        _q += n;
    }
    void texte(QStringView t)
    {
        const char16_t* p = t.utf16();
        const char16_t* const fin = p + t.size();
        while (p < fin)
            _q = utf8::ecrire_caractere(p, fin, _q);
    }
    void entier(qint64 v) { _q = utf8::chiffres(v, _q); }
    void html(QStringView t)
    {
        const char16_t* p = t.utf16();
        const char16_t* const fin = p + t.size();
        while (p < fin) {
            switch (*p) {
            case u'&':
                litteral("&amp;");
                ++p;
                break;
            case u'<':
                litteral("&lt;");
                ++p;
                break;
            case u'>':
                litteral("&gt;");
                ++p;
                break;
            default:
                _q = utf8::ecrire_caractere(p, fin, _q);
            }
        }
    }
    void csv(QStringView t)
    {
        if (!utf8::csv_a_entourer(t)) {
            texte(t);
            return;
        }
        *_q++ = '"';
        const char16_t* p = t.utf16();
        const char16_t* const fin = p + t.size();
        while (p < fin) {
            if (*p == u'"')
                *_q++ = '"';
            _q = utf8::ecrire_caractere(p, fin, _q);
        }
        *_q++ = '"';
    }

    const char* position() const { return _q; }

private:
    char* _q;
};

// Runs `ecrire(sortie)` once to count and once to write, and returns the bytes.
template <class Ecriture>
QByteArray produire_utf8(Ecriture&& ecrire)
{
    CompteurUtf8 compteur;
    ecrire(compteur);
    QByteArray octets(compteur.taille(), Qt::Uninitialized);
    EcrivainUtf8 ecrivain(octets.data());
    ecrire(ecrivain);
    if (ecrivain.position() != octets.constData() + octets.size())
        qFatal("produire_utf8: the two passes disagree");
    return octets;
}
