/*
 * Turns configuration values into bytes and back. texte_json formats a value, and ecrire_json
 * writes it through ecrire_fichier with a fixed ".tmp" companion. analyser_json, lire_json and
 * lire_configuration parse bytes from lire_fichier_regulier; lire_configuration also sets aside a
 * regular file that does not give the expected top level. Two small readers of stored settings
 * follow: a truth test on JSON values and a whole-number parser.
 */
#include "common/fichier_json.h"

#include "common/ecriture_sure.h"
#include "common/fichier_regulier.h"
#include "common/mise_de_cote.h"

#include <QFileInfo>

QByteArray texte_json(const JsonOrdonne& valeur, bool fins_crlf)
{
    const std::string texte = valeur.dump(2, ' ', false, JsonOrdonne::error_handler_t::replace);
    QByteArray octets = QByteArray::fromStdString(texte);
    if (fins_crlf)
        octets.replace("\n", "\r\n");
    return octets;
}

Resultat<> ecrire_json(const QString& chemin, const JsonOrdonne& valeur)
{
    // Refused before any formatting: a file that could not be set aside must keep its content.
    if (ecriture_protegee(chemin)) {
        return Echec{QStringLiteral("%1 est illisible et n'a pas pu être mis de côté")
                         .arg(QFileInfo(chemin).fileName())};
    }
#ifdef Q_OS_WIN
    constexpr bool crlf = true;
#else
    constexpr bool crlf = false;
#endif
    const QByteArray texte = texte_json(valeur, crlf);
    return ecrire_fichier(chemin, {texte}, EcritureSure::Provisoire::NomTmp);
}

std::optional<JsonOrdonne> analyser_json(const QByteArray& octets)
{
    // Many editors on Windows begin a UTF-8 file with a byte order mark.
    const qsizetype debut = octets.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // For a 10-byte file beginning with the mark, the last 7 bytes are parsed.
    return LecteurJson::lire(std::string_view(octets.constData() + debut,
                                              static_cast<std::size_t>(octets.size() - debut)));
}

std::optional<JsonOrdonne> lire_json(const QString& chemin)
{
    const std::optional<QByteArray> octets = lire_fichier_regulier(chemin);
    if (!octets)
        return std::nullopt;
    return analyser_json(*octets);
}

std::optional<JsonOrdonne> lire_configuration(const QString& chemin, JsonOrdonne::value_t attendu)
{
    const std::optional<QByteArray> octets = lire_fichier_regulier(chemin);
    std::optional<JsonOrdonne> lu = octets ? analyser_json(*octets) : std::nullopt;
    // A value of another top-level type is handled like a failed parse.
    if (lu && lu->type() == attendu)
        return lu;
    // Only a regular file is one of ours to keep, and only when it holds something: white space
    // alone (after a byte order mark or not) has nothing to lose. One already left in place
    // stays as it is.
    const bool vide =
        octets && octets->sliced(octets->startsWith("\xEF\xBB\xBF") ? 3 : 0).trimmed().isEmpty();
    if (!vide && QFileInfo(chemin).isFile() && !ecriture_protegee(chemin))
        noter_mise_de_cote({chemin, mettre_de_cote(chemin)});
    return std::nullopt;
}

bool valeur_vraie(const JsonOrdonne& valeur)
{
    switch (valeur.type()) {
    case JsonOrdonne::value_t::null:
    case JsonOrdonne::value_t::discarded:
        return false;
    case JsonOrdonne::value_t::boolean:
        return valeur.get<bool>();
    case JsonOrdonne::value_t::number_integer:
        return valeur.get<std::int64_t>() != 0;
    case JsonOrdonne::value_t::number_unsigned:
        return valeur.get<std::uint64_t>() != 0;
    case JsonOrdonne::value_t::number_float:
        return valeur.get<double>() != 0.0;
    case JsonOrdonne::value_t::string:
        return !valeur.get_ref<const std::string&>().empty();
    case JsonOrdonne::value_t::array:
    case JsonOrdonne::value_t::object:
    case JsonOrdonne::value_t::binary:
        return !valeur.empty();
    }
    // Reached only for a type value outside the enumeration.
    return false;
}

std::optional<double> entier_du_texte(const QString& texte)
{
    const QString t = texte.trimmed();
    qsizetype i = 0;
    bool negatif = false;
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-')) {
        negatif = t.at(i) == u'-';
        ++i;
    }
    // After an optional sign, at least one digit is required: "" and "-" give no value.
    if (i == t.size())
        return std::nullopt;
    double v = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Accumulated in a double, so "12" gives 1*10+2 = 12, and a very long string reaches
        // infinity rather than wrapping around.
        v = v * 10 + (c - u'0');
    }
    // "-0" gives negative zero, which compares equal to 0.
    return negatif ? -v : v;
}
