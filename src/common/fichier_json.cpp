#include "fichier_json.h"

#include "ecriture_sure.h"

#include <QFile>

namespace {
// Configuration files are shallow; anything nested deeper is not one of ours and would only
// make the recursive writer dig deep when an unknown member is carried over.
constexpr int PROFONDEUR_MAX = 200;
} // namespace

QByteArray texte_json(const JsonOrdonne& valeur, bool fins_crlf)
{
    const std::string texte = valeur.dump(2, ' ', false, JsonOrdonne::error_handler_t::replace);
    QByteArray octets = QByteArray::fromStdString(texte);
    if (fins_crlf)
        octets.replace("\n", "\r\n");
    return octets;
}

bool ecrire_json(const QString& chemin, const JsonOrdonne& valeur)
{
#ifdef Q_OS_WIN
    constexpr bool crlf = true;
#else
    constexpr bool crlf = false;
#endif
    const QByteArray texte = texte_json(valeur, crlf);
    return ecrire_fichier(chemin, {texte}, nullptr, EcritureSure::Provisoire::NomTmp);
}

std::optional<JsonOrdonne> analyser_json(const QByteArray& octets)
{
    if (octets.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    bool trop_profond = false;
    const JsonOrdonne::parser_callback_t garde =
        [&trop_profond](int profondeur, JsonOrdonne::parse_event_t, JsonOrdonne&) {
            if (profondeur > PROFONDEUR_MAX)
                trop_profond = true;
            return !trop_profond;
        };
    JsonOrdonne valeur;
    try {
        valeur = JsonOrdonne::parse(octets.cbegin(), octets.cend(), garde, false, false);
    } catch (...) {
        return std::nullopt;
    }
    if (trop_profond || valeur.is_discarded())
        return std::nullopt;
    return valeur;
}

std::optional<JsonOrdonne> lire_json(const QString& chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray octets = fichier.readAll();
    if (fichier.error() != QFileDevice::NoError)
        return std::nullopt;
    return analyser_json(octets);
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
    return false;
}
