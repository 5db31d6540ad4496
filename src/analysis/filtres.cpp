#include "analysis/filtres.h"

#include "analysis/test_exclusion.h"
#include "common/fichier_json.h"

#include <QDir>
#include <cmath>
#include <limits>

namespace {

constexpr long long INT_MINI = std::numeric_limits<int>::min();
constexpr long long INT_MAXI = std::numeric_limits<int>::max();

// A depth beyond the int range keeps its sign: below it, the lowest int (any negative depth
// acts like 1); above it, 0 (no limit).
int profondeur_entiere(long long valeur)
{
    return valeur < INT_MINI   ? static_cast<int>(INT_MINI)
           : valeur > INT_MAXI ? 0
                               : static_cast<int>(valeur);
}

int profondeur_flottante(double valeur)
{
    if (std::isnan(valeur))
        return 0;
    const double tronque = std::trunc(valeur);
    if (tronque < static_cast<double>(INT_MINI))
        return static_cast<int>(INT_MINI);
    if (tronque > static_cast<double>(INT_MAXI))
        return 0;
    return static_cast<int>(tronque);
}

int profondeur_depuis_json(const JsonOrdonne& v)
{
    switch (v.type()) {
    case JsonOrdonne::value_t::number_integer:
        return profondeur_entiere(v.get<std::int64_t>());
    case JsonOrdonne::value_t::number_unsigned: {
        const auto n = v.get<std::uint64_t>();
        return n > static_cast<std::uint64_t>(INT_MAXI) ? 0 : static_cast<int>(n);
    }
    case JsonOrdonne::value_t::number_float:
        return profondeur_flottante(v.get<double>());
    case JsonOrdonne::value_t::boolean:
        return v.get<bool>() ? 1 : 0;
    case JsonOrdonne::value_t::string: {
        // Anything that is not a whole number ("abc", "3.5") means no limit.
        const std::optional<double> n =
            entier_du_texte(QString::fromStdString(v.get<std::string>()));
        return n ? profondeur_flottante(*n) : 0;
    }
    default:
        return 0; // null, array, object: no limit
    }
}

} // namespace

Filtres::Filtres(std::optional<QStringList> exclusions, bool ignorer_caches, int profondeur_max)
    : exclusions(exclusions ? *exclusions : EXCLUSIONS_DEFAUT)
    , ignorer_caches(ignorer_caches)
    , profondeur_max(profondeur_max)
{}

bool Filtres::exclu(const QString& nom) const
{
    return TestExclusion(*this).exclu(nom);
}

Filtres Filtres::charger(const QString& dossier_donnees)
{
    return depuis_json(
        lire_configuration(QDir(dossier_donnees).filePath(FICHIER), JsonOrdonne::value_t::object));
}

Filtres Filtres::charger_fichier(const QString& chemin)
{
    return depuis_json(lire_json(chemin));
}

Filtres Filtres::depuis_json(const std::optional<JsonOrdonne>& lu)
{
    if (!lu || !lu->is_object())
        return Filtres();
    const JsonOrdonne& objet = *lu;
    Filtres f;

    const auto exclusions = objet.find("exclusions");
    if (exclusions != objet.end() && exclusions->is_array()) {
        f.exclusions.clear();
        for (const JsonOrdonne& element : *exclusions) {
            if (element.is_string())
                f.exclusions.append(QString::fromStdString(element.get<std::string>()));
        }
    }
    const auto caches = objet.find("ignorer_caches");
    if (caches != objet.end())
        f.ignorer_caches = valeur_vraie(*caches);
    const auto profondeur = objet.find("profondeur_max");
    if (profondeur != objet.end())
        f.profondeur_max = profondeur_depuis_json(*profondeur);
    const auto disque = objet.find("taille_disque");
    if (disque != objet.end())
        f.taille_disque = valeur_vraie(*disque);
    const auto systeme = objet.find("meme_systeme_de_fichiers");
    if (systeme != objet.end())
        f.meme_systeme = valeur_vraie(*systeme);
    return f;
}

void Filtres::sauver(const QString& dossier_donnees) const
{
    JsonOrdonne objet = JsonOrdonne::object();
    JsonOrdonne liste = JsonOrdonne::array();
    for (const QString& nom : exclusions)
        liste.push_back(nom.toStdString());
    objet["exclusions"] = std::move(liste);
    objet["ignorer_caches"] = ignorer_caches;
    objet["profondeur_max"] = profondeur_max;
    // Written only once changed: a file that never had them reads the same in older versions.
    if (taille_disque)
        objet["taille_disque"] = true;
    if (meme_systeme)
        objet["meme_systeme_de_fichiers"] = true;
    // A settings file that cannot be written is left as it was; the next change tries again.
    (void)ecrire_json(QDir(dossier_donnees).filePath(FICHIER), objet);
}
