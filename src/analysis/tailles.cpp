#include "analysis/tailles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <vector>

namespace {

constexpr std::array<std::string_view, 5> UNITES = {"o", "Ko", "Mo", "Go", "To"};

char* unite(char* q, std::size_t u)
{
    *q++ = ' ';
    return std::copy(UNITES[u].begin(), UNITES[u].end(), q);
}

} // namespace

char* format_taille_utf8(qint64 n, char* q)
{
    // Exact integer arithmetic for every size below 2^53 bytes (8 Po), where the value
    // n / 1024^u is exactly the double the general path computes: the tenths are rounded the
    // same way, an exact half going to the even tenth.
    if (n >= 0 && n < (qint64(1) << 53)) {
        const auto octets = static_cast<quint64>(n);
        std::size_t u = 0;
        while (u + 1 < UNITES.size() && octets >= (quint64(1) << (10 * (u + 1))))
            ++u;
        if (u == 0)
            return unite(std::to_chars(q, q + 24, octets).ptr, 0);
        const quint64 dixiemes = octets * 10;
        const int decalage = static_cast<int>(10 * u);
        quint64 arrondi = dixiemes >> decalage;
        const quint64 reste = dixiemes & ((quint64(1) << decalage) - 1);
        const quint64 moitie = quint64(1) << (decalage - 1);
        if (reste > moitie || (reste == moitie && (arrondi & 1)))
            ++arrondi;
        q = std::to_chars(q, q + 24, arrondi / 10).ptr;
        *q++ = ',';
        *q++ = static_cast<char>('0' + arrondi % 10);
        return unite(q, u);
    }

    double valeur = static_cast<double>(n);
    std::size_t u = 0;
    while (u + 1 < UNITES.size() && !(valeur < 1024.0)) {
        valeur /= 1024.0;
        ++u;
    }
    if (u == 0)
        return unite(std::to_chars(q, q + 24, static_cast<qint64>(valeur)).ptr, 0);
    // to_chars rounds the exact binary value correctly, ties to even: 1.25 gives "1.2".
    char* const debut = q;
    q = std::to_chars(q, q + 40, valeur, std::chars_format::fixed, 1).ptr;
    std::replace(debut, q, '.', ',');
    return unite(q, u);
}

char* texte_taille_utf8(const Node& node, char* q)
{
    q = format_taille_utf8(node.size, q);
    if (node.is_file)
        return q;
    constexpr std::string_view point = " · ";
    q = std::copy(point.begin(), point.end(), q);
    q = std::to_chars(q, q + 24, node.nb_files).ptr;
    const std::string_view mot = node.nb_files <= 1 ? " fichier" : " fichiers";
    return std::copy(mot.begin(), mot.end(), q);
}

QString format_taille(qint64 n)
{
    char tampon[TEXTE_TAILLE_MAX];
    return QString::fromUtf8(tampon, format_taille_utf8(n, tampon) - tampon);
}

QString texte_taille(const Node& node)
{
    char tampon[TEXTE_TAILLE_MAX];
    return QString::fromUtf8(tampon, texte_taille_utf8(node, tampon) - tampon);
}

qint64 count_nodes(const QList<Node>& tree, bool files)
{
    // The lists still to count are held here rather than on the stack: trees may be 100,000
    // levels deep.
    qint64 total = 0;
    std::vector<const QList<Node>*> pile{&tree};
    while (!pile.empty()) {
        const QList<Node>* liste = pile.back();
        pile.pop_back();
        for (const Node& node : *liste) {
            if (node.is_file) {
                if (files && !(node.etat & Node::HORS_VUE))
                    total = somme_saturee(total, 1);
            } else {
                total = somme_saturee(total, 1);
                if (!node.children.isEmpty())
                    pile.push_back(&node.children);
            }
        }
    }
    return total;
}

QString format_ecart(qint64 n)
{
    const QString taille = format_taille(n < 0 ? -n : n);
    return n > 0 ? u'+' + taille : n < 0 ? u'-' + taille : taille;
}
