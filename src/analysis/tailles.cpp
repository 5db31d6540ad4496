#include "tailles.h"

#include <array>
#include <charconv>

QString format_taille(qint64 n)
{
    static constexpr std::array<const char16_t*, 5> unites = {u"o", u"Ko", u"Mo", u"Go", u"To"};
    double valeur = static_cast<double>(n);
    std::size_t u = 0;
    while (u + 1 < unites.size() && !(valeur < 1024.0)) {
        valeur /= 1024.0;
        ++u;
    }
    const QString unite = QString::fromUtf16(unites[u]);
    if (u == 0)
        return QString::number(static_cast<qint64>(valeur)) + u' ' + unite;

    // to_chars rounds the exact binary value correctly, ties to even: 1.25 gives "1.2".
    char tampon[64];
    const auto fin = std::to_chars(tampon, tampon + sizeof tampon, valeur,
                                   std::chars_format::fixed, 1);
    QString texte = QString::fromLatin1(tampon, fin.ptr - tampon);
    texte.replace(u'.', u',');
    return texte + u' ' + unite;
}

QString texte_taille(const Node& node)
{
    const QString taille = format_taille(node.size);
    if (node.is_file)
        return taille;
    const QString mot = node.nb_files <= 1 ? QStringLiteral("fichier") : QStringLiteral("fichiers");
    return taille + QStringLiteral(" · ") + QString::number(node.nb_files) + u' ' + mot;
}

qint64 count_nodes(const QList<Node>& tree, bool files)
{
    qint64 total = 0;
    for (const Node& node : tree) {
        if (node.is_file) {
            total += files ? 1 : 0;
        } else {
            total += 1 + count_nodes(node.children, files);
        }
    }
    return total;
}
