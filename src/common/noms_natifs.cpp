#include "common/noms_natifs.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <unistd.h>
#endif

namespace {

constexpr char HEX[] = "0123456789ABCDEF";

bool hex_majuscule(uchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

void echapper(QString& texte, uchar octet)
{
    const QChar echappe[4] = {u'\\', u'x', QChar(HEX[octet >> 4]), QChar(HEX[octet & 0xF])};
    texte.append(echappe, 4);
}

// The length of the valid UTF-8 sequence at `p` (n bytes available) and its code point, or 0.
int sequence_valide(const uchar* p, qsizetype n, char32_t& point)
{
    const uchar tete = p[0];
    int longueur;
    char32_t minimum;
    if (tete >= 0xC2 && tete <= 0xDF) {
        longueur = 2;
        point = tete & 0x1F;
        minimum = 0x80;
    } else if (tete >= 0xE0 && tete <= 0xEF) {
        longueur = 3;
        point = tete & 0x0F;
        minimum = 0x800;
    } else if (tete >= 0xF0 && tete <= 0xF4) {
        longueur = 4;
        point = tete & 0x07;
        minimum = 0x10000;
    } else {
        return 0; // ASCII is handled by the caller; 80-C1 and F5-FF never start a sequence
    }
    if (n < longueur)
        return 0;
    for (int i = 1; i < longueur; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (p[i] & 0x3F);
    }
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return longueur;
}

QString decoder_en_echappant(const uchar* p, qsizetype n)
{
    QString texte;
    texte.reserve(n);
    for (qsizetype i = 0; i < n;) {
        const uchar c = p[i];
        if (c < 0x80) {
            const bool lirait_comme_echappe = c == '\\' && i + 3 < n && p[i + 1] == 'x' &&
                                              hex_majuscule(p[i + 2]) && hex_majuscule(p[i + 3]);
            if (lirait_comme_echappe)
                echapper(texte, c);
            else
                texte.append(QChar(c));
            ++i;
            continue;
        }
        char32_t point = 0;
        const int longueur = sequence_valide(p + i, n - i, point);
        if (longueur == 0) {
            echapper(texte, c); // this byte alone: what follows may start a valid sequence
            ++i;
            continue;
        }
        if (point > 0xFFFF) {
            texte.append(QChar(QChar::highSurrogate(point)));
            texte.append(QChar(QChar::lowSurrogate(point)));
        } else {
            texte.append(QChar(char16_t(point)));
        }
        i += longueur;
    }
    return texte;
}

} // namespace

QString nom_visible(QByteArrayView octets)
{
    const auto* p = reinterpret_cast<const uchar*>(octets.data());
    const qsizetype n = octets.size();
    // Most names are plain ASCII without a backslash: one pass, then the fastest conversion.
    uchar haut = 0;
    bool barre = false;
    for (qsizetype i = 0; i < n; ++i) {
        haut |= p[i];
        barre |= p[i] == '\\';
    }
    if (!barre) {
        if (haut < 0x80)
            return QString::fromLatin1(octets.data(), n);
        if (octets.isValidUtf8())
            return QString::fromUtf8(octets);
    }
    return decoder_en_echappant(p, n);
}

QByteArray octets_natifs(QStringView visible)
{
#ifdef Q_OS_WIN
    return visible.toUtf8();
#else
    const qsizetype echappement = visible.indexOf(u"\\x");
    if (echappement < 0)
        return visible.toUtf8();
    QByteArray octets;
    octets.reserve(visible.size() + 8);
    const char16_t* const p = visible.utf16();
    const qsizetype n = visible.size();
    qsizetype debut = 0; // start of the text not yet encoded
    for (qsizetype i = echappement; i + 3 < n; ++i) {
        if (p[i] != u'\\' || p[i + 1] != u'x' || p[i + 2] > 0x7F || p[i + 3] > 0x7F ||
            !hex_majuscule(uchar(p[i + 2])) || !hex_majuscule(uchar(p[i + 3])))
            continue;
        octets.append(visible.sliced(debut, i - debut).toUtf8());
        const auto valeur = [](char16_t c) { return c <= u'9' ? c - u'0' : c - u'A' + 10; };
        octets.append(char((valeur(p[i + 2]) << 4) | valeur(p[i + 3])));
        i += 3;
        debut = i + 1;
    }
    octets.append(visible.sliced(debut).toUtf8());
    return octets;
#endif
}

QByteArray chemin_natif_absolu(QByteArrayView chemin, QByteArrayView courant)
{
    QByteArray complet = chemin.startsWith('/')
                             ? chemin.toByteArray()
                             : courant.toByteArray() + '/' + chemin.toByteArray();
    QByteArrayList segments;
    for (const QByteArray& segment : complet.split('/')) {
        if (segment.isEmpty() || segment == ".")
            continue;
        if (segment == "..") {
            if (!segments.isEmpty())
                segments.removeLast();
            continue;
        }
        segments.append(segment);
    }
    return '/' + segments.join('/');
}

QByteArray absolu_natif(const QByteArray& chemin)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(
               QDir::cleanPath(QDir::current().absoluteFilePath(QString::fromUtf8(chemin))))
        .toUtf8();
#else
    QByteArray courant(4096, '\0');
    while (::getcwd(courant.data(), size_t(courant.size())) == nullptr) {
        if (errno != ERANGE)
            return chemin_natif_absolu(chemin, QFile::encodeName(QDir::currentPath()));
        courant.resize(courant.size() * 2);
    }
    return chemin_natif_absolu(chemin, QByteArrayView(courant.constData()));
#endif
}
