#include "mutateur_json.h"

#include <array>
#include <random>
#include <string_view>
#include <utility>

namespace {

// Draws from a generator seeded with (graine, indice).
class Tirage {
public:
    Tirage(quint32 graine, quint64 indice)
    {
        std::seed_seq germe{graine, quint32(indice), quint32(indice >> 32)};
        _generateur.seed(germe);
    }

    // From 0 to n - 1 (0 when n is 0).
    qsizetype sous(qsizetype n) { return n > 0 ? qsizetype(_generateur() % quint64(n)) : 0; }
    bool un_sur(int n) { return sous(n) == 0; }
    template <class T, std::size_t N> const T& parmi(const std::array<T, N>& choix)
    {
        return choix[std::size_t(sous(qsizetype(N)))];
    }
    quint8 octet() { return quint8(_generateur()); }

private:
    std::mt19937 _generateur;
};

bool structurel(char c)
{
    return std::string_view("[]{}\",:").find(c) != std::string_view::npos;
}

// The places of the structural characters of `d`.
QList<qsizetype> places_structurelles(const QByteArray& d)
{
    QList<qsizetype> places;
    for (qsizetype i = 0; i < d.size(); ++i) {
        if (structurel(d.at(i)))
            places.append(i);
    }
    return places;
}

// A place of `d` (0 to its size), on a structural character one time in two.
qsizetype place(Tirage& t, const QByteArray& d)
{
    if (t.un_sur(2)) {
        const QList<qsizetype> places = places_structurelles(d);
        if (!places.isEmpty())
            return places.at(t.sous(places.size()));
    }
    return t.sous(d.size() + 1);
}

// A range length, mostly short.
qsizetype longueur(Tirage& t, qsizetype maxi)
{
    const qsizetype n = t.un_sur(4) ? t.sous(maxi + 1) : t.sous(qMin<qsizetype>(maxi, 16) + 1);
    return qMax<qsizetype>(n, 1);
}

constexpr std::array<char, 32> OCTETS_PARLANTS = {
    '[',  ']',  '{',    '}',    '"',    ',',    ':',    '\\',   '0',    '1',    '9',
    '-',  '.',  'e',    'E',    '+',    't',    'f',    'n',    'u',    ' ',    '\n',
    '\r', '\t', '\x00', '\x1F', '\x7F', '\x80', '\xC0', '\xED', '\xF4', '\xFF',
};

constexpr std::array<std::string_view, 32> NOMBRES = {
    "0",
    "-0",
    "-1",
    "1.5",
    "1e3",
    "1E+308",
    "-1e-400",
    "0.0e0",
    "9223372036854775807",
    "9223372036854775808",
    "-9223372036854775808",
    "18446744073709551615",
    "18446744073709551616",
    "4294967295",
    "4294967296",
    "99999999999999999999999999999999999999999999999999",
    "1e99999999999999999999",
    "00",
    "01",
    "-",
    "1.",
    ".5",
    "1e",
    "1e+",
    "+1",
    "0x10",
    "NaN",
    "Infinity",
    "true",
    "null",
    "\"12\"",
    "[]",
};

constexpr std::array<std::string_view, 34> TEXTES = {
    "\xFF",
    "a\xFE\xFF",
    "\xC0\x80",
    "\xED\xA0\x80",
    "\xF4\x90\x80\x80",
    "\xE2\x82",
    "\x80",
    "\\u0000",
    "a\\u0000b",
    "\\ud800",
    "\\udc00",
    "\\ud800\\u0041",
    "\\ud800\\udc00",
    "\\uD83D\\uDE00",
    "\\ud800\\",
    "\\u",
    "\\u12",
    "\\uZZZZ",
    "\\x41",
    "\\",
    "\\\"",
    "\\/",
    "\x7F\x01",
    ".",
    "..",
    "a/b",
    "/",
    "",
    "name",
    "asize",
    "excluded",
    "othfs",
    "pattern",
    "\xC3\xA9",
};

// The first byte of the number or the text at or around `p`, and its end.
std::pair<qsizetype, qsizetype> nombre_autour(const QByteArray& d, qsizetype p)
{
    const auto du_nombre = [&](qsizetype i) {
        const char c = d.at(i);
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    qsizetype debut = p;
    while (debut > 0 && du_nombre(debut - 1))
        --debut;
    qsizetype fin = p;
    while (fin < d.size() && du_nombre(fin))
        ++fin;
    return {debut, fin};
}

void remplacer_nombre(Tirage& t, QByteArray& d)
{
    QList<qsizetype> chiffres;
    for (qsizetype i = 0; i < d.size(); ++i) {
        if (d.at(i) >= '0' && d.at(i) <= '9')
            chiffres.append(i);
    }
    if (chiffres.isEmpty())
        return;
    const auto [debut, fin] = nombre_autour(d, chiffres.at(t.sous(chiffres.size())));
    const std::string_view nouveau = t.parmi(NOMBRES);
    d.replace(debut, fin - debut, QByteArray(nouveau.data(), qsizetype(nouveau.size())));
}

// The content of a text (between two quotes, the first chosen at random) replaced.
void remplacer_texte(Tirage& t, QByteArray& d)
{
    QList<qsizetype> guillemets;
    for (qsizetype i = 0; i < d.size(); ++i) {
        if (d.at(i) == '"' && (i == 0 || d.at(i - 1) != '\\'))
            guillemets.append(i);
    }
    if (guillemets.size() < 2)
        return;
    const qsizetype k = t.sous(guillemets.size() - 1);
    const qsizetype debut = guillemets.at(k) + 1;
    const qsizetype fin = guillemets.at(k + 1);
    QByteArray nouveau;
    if (t.un_sur(12)) {
        // About the longest name kept.
        nouveau = QByteArray(64 * 1024 - 1 + t.sous(3), 'a');
    } else {
        const std::string_view texte = t.parmi(TEXTES);
        nouveau = QByteArray(texte.data(), qsizetype(texte.size()));
        // Alone, or among ordinary characters.
        if (t.un_sur(2))
            nouveau = "x" + nouveau + "y";
    }
    d.replace(debut, fin - debut, nouveau);
}

// The end (past its closing bracket) of the array or object that opens at `debut`; -1 when it
// does not close.
qsizetype fin_element(const QByteArray& d, qsizetype debut)
{
    qsizetype profondeur = 0;
    bool texte = false;
    for (qsizetype i = debut; i < d.size(); ++i) {
        const char c = d.at(i);
        if (texte) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                texte = false;
        } else if (c == '"') {
            texte = true;
        } else if (c == '[' || c == '{') {
            ++profondeur;
        } else if ((c == ']' || c == '}') && --profondeur == 0) {
            return i + 1;
        }
    }
    return -1;
}

// A whole entry (a folder's array or a file's object, after a comma) copied or moved after
// another comma: the document stays JSON, its tree changes shape.
void deplacer_element(Tirage& t, QByteArray& d, bool copie)
{
    QList<qsizetype> debuts;
    QList<qsizetype> virgules;
    for (qsizetype i = 0; i + 1 < d.size(); ++i) {
        if (d.at(i) != ',')
            continue;
        virgules.append(i);
        qsizetype j = i + 1;
        while (j < d.size() && (d.at(j) == '\n' || d.at(j) == ' '))
            ++j;
        if (j < d.size() && (d.at(j) == '[' || d.at(j) == '{'))
            debuts.append(i);
    }
    if (debuts.isEmpty())
        return;
    const qsizetype virgule = debuts.at(t.sous(debuts.size()));
    qsizetype debut = virgule + 1;
    while (d.at(debut) != '[' && d.at(debut) != '{')
        ++debut;
    const qsizetype fin = fin_element(d, debut);
    if (fin < 0)
        return;
    const QByteArray element = d.mid(virgule, fin - virgule);
    qsizetype cible = virgules.at(t.sous(virgules.size()));
    if (!copie) {
        if (cible >= virgule && cible < fin)
            return;
        d.remove(virgule, fin - virgule);
        if (cible > virgule)
            cible -= fin - virgule;
    }
    d.insert(cible, element);
}

void muter(Tirage& t, QByteArray& d, const QList<QByteArray>& graines)
{
    switch (t.sous(13)) {
    case 11:
        deplacer_element(t, d, true);
        break;
    case 12:
        deplacer_element(t, d, false);
        break;
    case 0: // a bit, or a whole byte, changed
        if (!d.isEmpty()) {
            const qsizetype p = t.sous(d.size());
            d[p] = char(t.un_sur(2) ? d.at(p) ^ (1 << t.sous(8)) : t.octet());
        }
        break;
    case 1: { // bytes inserted
        QByteArray ajout;
        for (qsizetype n = longueur(t, 8); n > 0; --n)
            ajout += t.un_sur(2) ? t.parmi(OCTETS_PARLANTS) : char(t.octet());
        d.insert(place(t, d), ajout);
        break;
    }
    case 2: // bytes deleted
        if (!d.isEmpty()) {
            const qsizetype p = t.sous(d.size());
            d.remove(p, longueur(t, qMin<qsizetype>(d.size() - p, 64)));
        }
        break;
    case 3: { // a range duplicated elsewhere
        const qsizetype p = place(t, d);
        const QByteArray plage = d.mid(p, longueur(t, 512));
        d.insert(place(t, d), plage);
        break;
    }
    case 4: { // a range cut out between two structural characters
        const qsizetype a = place(t, d);
        const qsizetype b = place(t, d);
        d.remove(qMin(a, b), qAbs(a - b));
        break;
    }
    case 5: { // the head of this document on the tail of another seed
        const QByteArray& autre = graines.at(t.sous(graines.size()));
        d = d.left(place(t, d)) + autre.mid(place(t, autre));
        break;
    }
    case 6:
        remplacer_nombre(t, d);
        break;
    case 7: { // a run of opening brackets or braces
        static constexpr std::array<std::string_view, 4> motifs = {"[", "{", "[{", "{\"x\":["};
        const std::string_view motif = t.parmi(motifs);
        const qsizetype n = t.un_sur(8) ? 1000 + t.sous(20000) : longueur(t, 64);
        QByteArray suite;
        suite.reserve(n * qsizetype(motif.size()));
        for (qsizetype i = 0; i < n; ++i)
            suite.append(motif.data(), qsizetype(motif.size()));
        d.insert(place(t, d), suite);
        break;
    }
    case 8:
        remplacer_texte(t, d);
        break;
    case 9: { // a structural character swapped for another
        const QList<qsizetype> places = places_structurelles(d);
        if (!places.isEmpty())
            d[places.at(t.sous(places.size()))] = "[]{}\",:"[t.sous(7)];
        break;
    }
    default: { // cut at a structural character, before or after it
        const QList<qsizetype> places = places_structurelles(d);
        if (!places.isEmpty())
            d.truncate(places.at(t.sous(places.size())) + (t.un_sur(2) ? 1 : 0));
        break;
    }
    }
}

} // namespace

MutateurJson::MutateurJson(QList<QByteArray> graines)
    : _graines(std::move(graines))
{}

QByteArray MutateurJson::mutant(quint32 graine, quint64 indice) const
{
    Tirage t(graine, indice);
    QByteArray d = _graines.at(t.sous(_graines.size()));
    // One mutation half of the time, up to four.
    const qsizetype n = t.un_sur(2) ? 1 : 2 + t.sous(3);
    for (qsizetype k = 0; k < n; ++k)
        muter(t, d, _graines);
    return d;
}
