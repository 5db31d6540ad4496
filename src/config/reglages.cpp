/*
 * Reads and writes the Reglages values in reglages.json. charger takes each key on its own, so a
 * bad key falls back to its default without discarding the others; it turns stored paths back into
 * absolute ones and leaves the format check to the constructor. sauver builds a fresh object with
 * every key and stores the paths through vers_relatif.
 */
#include "config/reglages.h"

#include "common/fichier_json.h"
#include "config/dossier_application.h"

#include <QDir>
#include <limits>

namespace {

// A width is an integral JSON number above 0 that fits an int; "300.0", "300" and true are not.
std::optional<int> largeur_depuis_json(const JsonOrdonne& v)
{
    // An unsigned number is read whole as std::uint64_t, so a value such as 3000000000 is compared
    // as stored and refused; a negative one such as -5 takes the signed branch and is refused too.
    if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        if (n > 0 && n <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return static_cast<int>(n);
    } else if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        if (n > 0 && n <= std::numeric_limits<int>::max())
            return static_cast<int>(n);
    }
    // Floating values (300.0), strings ("300"), booleans, null and zero all end here.
    return std::nullopt;
}

QString texte_ou_vide(const JsonOrdonne& objet, const char* cle)
{
    const auto it = objet.find(cle);
    if (it == objet.end() || !it->is_string())
        return QString();
    return QString::fromStdString(it->get_ref<const std::string&>());
}

bool booleen(const JsonOrdonne& objet, const char* cle)
{
    const auto it = objet.find(cle);
    return it != objet.end() && valeur_vraie(*it);
}

} // namespace

Reglages::Reglages(bool inclure_fichiers, std::optional<int> largeur_favoris,
                   QString dernier_dossier, bool calculer_tailles, QString format_export_defaut,
                   QString dossier_sauvegarde, QString dossier_icones)
    : inclure_fichiers(inclure_fichiers)
    , largeur_favoris(largeur_favoris)
    , dernier_dossier(std::move(dernier_dossier))
    , calculer_tailles(calculer_tailles)
    , format_export_defaut(FORMATS_VALIDES.contains(format_export_defaut)
                               ? std::move(format_export_defaut)
                               : FORMAT_DEFAUT)
    , dossier_sauvegarde(std::move(dossier_sauvegarde))
    , dossier_icones(std::move(dossier_icones))
{}

Reglages Reglages::charger(const QString& dossier_donnees)
{
    const std::optional<JsonOrdonne> lu =
        lire_configuration(QDir(dossier_donnees).filePath(FICHIER), JsonOrdonne::value_t::object);
    if (!lu)
        return Reglages();
    const JsonOrdonne& objet = *lu;

    std::optional<int> largeur;
    if (const auto it = objet.find("largeur_favoris"); it != objet.end())
        largeur = largeur_depuis_json(*it);
    // The constructor keeps the format only when it is listed in FORMATS_VALIDES; the paths go
    // through vers_absolu because they may be stored relative.
    Reglages r(booleen(objet, "inclure_fichiers"), largeur,
               vers_absolu(texte_ou_vide(objet, "dernier_dossier")),
               booleen(objet, "calculer_tailles"), texte_ou_vide(objet, "format_export_defaut"),
               vers_absolu(texte_ou_vide(objet, "dossier_sauvegarde")),
               vers_absolu(texte_ou_vide(objet, "dossier_icones")));
    // carte is not a constructor parameter, so it is set afterwards; a missing key reads as false.
    r.carte = booleen(objet, "carte");
    return r;
}

void Reglages::sauver(const QString& dossier_donnees) const
{
    JsonOrdonne objet = JsonOrdonne::object();
    objet["inclure_fichiers"] = inclure_fichiers;
    // An unknown width is written as JSON null, which largeur_depuis_json refuses on the next
    // load, giving no width again.
    objet["largeur_favoris"] = largeur_favoris ? JsonOrdonne(*largeur_favoris) : JsonOrdonne();
    objet["dernier_dossier"] = vers_relatif(dernier_dossier).toStdString();
    objet["calculer_tailles"] = calculer_tailles;
    objet["format_export_defaut"] = format_export_defaut.toStdString();
    objet["dossier_sauvegarde"] = vers_relatif(dossier_sauvegarde).toStdString();
    objet["dossier_icones"] = vers_relatif(dossier_icones).toStdString();
    // Off is written as no key at all; on loading, the missing key reads as false, so both states
    // survive a round trip.
    if (carte)
        objet["carte"] = true;
    // A settings file that cannot be written is left as it was; the next change tries again.
    (void)ecrire_json(QDir(dossier_donnees).filePath(FICHIER), objet);
}
