/*
 * Stores and reads back, in the data folder's fenetre.json, the Base64 text of the bytes Qt saves
 * for windows and headers. Saving re-reads the whole map through lire_carte, sets one key and
 * writes the map back, so every other key stays. Reading takes the same map to octets_stockes,
 * which picks the member (with the old-key fallback) and hands it to decoder_base64, a strict
 * decoder. carte_fenetre lets the reading side work on bytes already in hand instead of the file.
 */
#include "config/geometrie.h"

#include <QDir>
#include <QFile>

namespace {

const QString CLE_PRINCIPALE = QStringLiteral("principale");
constexpr const char* CLE_ANCIENNE = "geometrie";

// The standard Base64 alphabet only: decoder_base64 counts '=' apart and skips every other
// character.
bool dans_alphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

QString chemin_fichier(const QString& dossier_donnees)
{
    return QDir(dossier_donnees).filePath(FICHIER_FENETRE);
}

JsonOrdonne lire_carte(const QString& dossier_donnees)
{
    const std::optional<JsonOrdonne> lu =
        lire_configuration(chemin_fichier(dossier_donnees), JsonOrdonne::value_t::object);
    // When lire_configuration gives no value, an empty map stands in, so a save then writes just
    // the one key.
    return lu ? *lu : JsonOrdonne::object();
}

} // namespace

void enregistrer_octets_fenetre(const QString& dossier_donnees, const QString& cle,
                                const QByteArray& octets)
{
    JsonOrdonne carte = lire_carte(dossier_donnees);
    carte[cle.toStdString()] = octets.toBase64().toStdString();
    // A settings file that cannot be written is left as it was; the next change tries again.
    (void)ecrire_json(chemin_fichier(dossier_donnees), carte);
}

std::optional<QByteArray> relire_octets_fenetre(const QString& dossier_donnees, const QString& cle,
                                                bool repli_ancien)
{
    return octets_stockes(lire_carte(dossier_donnees), cle, repli_ancien);
}

JsonOrdonne carte_fenetre(const QByteArray& octets)
{
    const std::optional<JsonOrdonne> lu = analyser_json(octets);
    return lu && lu->is_object() ? *lu : JsonOrdonne::object();
}

std::optional<QByteArray> decoder_base64(const JsonOrdonne& valeur)
{
    if (!valeur.is_string())
        return std::nullopt;
    const std::string& texte = valeur.get_ref<const std::string&>();
    QByteArray utiles;
    utiles.reserve(static_cast<qsizetype>(texte.size()));
    qsizetype remplissage = 0;
    for (const char c : texte) {
        if (static_cast<unsigned char>(c) > 0x7F)
            return std::nullopt;
        if (c == '=') {
            ++remplissage;
        } else if (dans_alphabet(c)) {
            // An alphabet character after any '=' gives no value: "QU=I" is refused.
            if (remplissage > 0)
                return std::nullopt; // data after the padding
            utiles.append(c);
        }
    }
    // Whole groups of four, the last one ending with at most two '='.
    if (remplissage > 2 || (utiles.size() + remplissage) % 4 != 0)
        return std::nullopt;
    // The '=' are put back at the end once the skipped characters are gone, so "QU=\n=" becomes
    // "QU==", which Qt decodes to one byte.
    utiles.append(remplissage, '=');
    const auto resultat = QByteArray::fromBase64Encoding(
        utiles, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!resultat)
        return std::nullopt;
    return resultat.decoded;
}

std::optional<QByteArray> octets_stockes(const JsonOrdonne& carte, const QString& cle,
                                         bool repli_ancien)
{
    if (!carte.is_object())
        return std::nullopt;
    auto it = carte.find(cle.toStdString());
    // A "principale" member that is present and not null hides the old "geometrie" member, even
    // when valeur_vraie then rejects it.
    if (repli_ancien && cle == CLE_PRINCIPALE && (it == carte.end() || it->is_null()))
        it = carte.find(CLE_ANCIENNE);
    if (it == carte.end() || !valeur_vraie(*it))
        return std::nullopt;
    return decoder_base64(*it);
}
