#include "analysis/ordre_noms.h"

#include <QChar>

#include <algorithm>
#include <iterator>

namespace {

constexpr char16_t SIGMA = u'\u03A3';
constexpr char16_t SIGMA_MINUSCULE = u'\u03C3';
constexpr char16_t SIGMA_FINAL = u'\u03C2';

// Apostrophes, full stops and colons that may sit inside a word (sorted).
constexpr char32_t DANS_LES_MOTS[] = {0x0027, 0x002E, 0x003A, 0x00B7, 0x0387, 0x055F,
                                      0x05F4, 0x2018, 0x2019, 0x2024, 0x2027, 0xFE13,
                                      0xFE52, 0xFE55, 0xFF07, 0xFF0E, 0xFF1A};

// Case_Ignorable: the general categories Mn, Me, Cf, Lm and Sk, and the apostrophes, full
// stops and colons that may sit inside a word.
bool ignore_la_casse(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Letter_Modifier:
    case QChar::Symbol_Modifier:
        return true;
    default:
        break;
    }
    return std::binary_search(std::begin(DANS_LES_MOTS), std::end(DANS_LES_MOTS), c);
}

// Cased: upper-case, lower-case and title-case letters, and the few other characters that
// have a letter case (ª, º, Roman numerals, circled and squared Latin letters...).
bool a_une_casse(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
        return true;
    default:
        break;
    }
    return c == 0x00AA || c == 0x00BA || (c >= 0x2160 && c <= 0x217F) ||
           (c >= 0x24B6 && c <= 0x24E9) || (c >= 0x1F130 && c <= 0x1F149) ||
           (c >= 0x1F150 && c <= 0x1F169) || (c >= 0x1F170 && c <= 0x1F189);
}

// What decides a sigma's form, looking from position `i` away from it (pas = -1 backwards,
// +1 forwards): characters that ignore case are skipped, then the first other one tells
// whether a cased letter is there.
bool lettre_cassee_vers(QStringView t, qsizetype i, int pas)
{
    for (;;) {
        i += pas;
        if (i < 0 || i >= t.size())
            return false;
        char32_t c = t[i].unicode();
        if (QChar::isSurrogate(c)) {
            const qsizetype j = i + pas;
            if (j >= 0 && j < t.size()) {
                const char16_t autre = t[j].unicode();
                if (pas > 0 && QChar::isHighSurrogate(c) && QChar::isLowSurrogate(autre)) {
                    c = QChar::surrogateToUcs4(char16_t(c), autre);
                    i = j;
                } else if (pas < 0 && QChar::isLowSurrogate(c) && QChar::isHighSurrogate(autre)) {
                    c = QChar::surrogateToUcs4(autre, char16_t(c));
                    i = j;
                }
            }
        }
        if (!ignore_la_casse(c))
            return a_une_casse(c);
    }
}

} // namespace

QString minuscules(const QString& texte)
{
    // Without a capital sigma every mapping is context-free, and QString::toLower applies the
    // full ones (İ becomes i and a combining dot). A name already in lower case comes back
    // shared, without a copy.
    qsizetype sigma = texte.indexOf(QChar(SIGMA));
    if (sigma < 0)
        return texte.toLower();

    // Final_Sigma: a capital sigma preceded by a cased letter and not followed by one (letters
    // that ignore case skipped on both sides) becomes ς, any other σ.
    QString resultat;
    resultat.reserve(texte.size());
    qsizetype debut = 0;
    while (sigma >= 0) {
        resultat += texte.mid(debut, sigma - debut).toLower();
        const bool final =
            lettre_cassee_vers(texte, sigma, -1) && !lettre_cassee_vers(texte, sigma, +1);
        resultat += QChar(final ? SIGMA_FINAL : SIGMA_MINUSCULE);
        debut = sigma + 1;
        sigma = texte.indexOf(QChar(SIGMA), debut);
    }
    resultat += texte.mid(debut).toLower();
    return resultat;
}

int comparer_noms(QStringView a, QStringView b)
{
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = pa[i];
        char16_t cb = pb[i];
        if (ca >= 0x80 || cb >= 0x80)
            return comparer_points_de_code(minuscules(a.toString()), minuscules(b.toString()));
        ca = (ca >= u'A' && ca <= u'Z') ? char16_t(ca + 32) : ca;
        cb = (cb >= u'A' && cb <= u'Z') ? char16_t(cb + 32) : cb;
        if (ca != cb)
            return int(ca) - int(cb);
    }
    // Lowering never empties a character: the longer name comes after.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}
