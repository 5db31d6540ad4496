/*
 * Turns the favourites file's JSON array into a list of entries and back. Reading accepts three
 * element forms: a bare path text, a separator object chosen by type_entree, or a favourite
 * object. A separator's size is read with its default and bounds, and an unusable favourite is
 * dropped. Writing gives every path in its stored form through vers_relatif. A favourite's members
 * follow the order the entry keeps, so a file read and written again keeps its layout.
 */
#include "favorites/fichier_favoris.h"

#include "config/dossier_application.h"

#include <QColor>

namespace favoris {

namespace {

// Shared null value that membre hands back for a missing member, so callers can test its type
// without checking for absence; being static, the returned reference never dangles.
const JsonOrdonne NUL;

const JsonOrdonne& membre(const JsonOrdonne& objet, const char* cle)
{
    const auto it = objet.find(cle);
    return it == objet.end() ? NUL : *it;
}

// Any value that is not a JSON string, including null, a number or an object, gives an empty
// QString, which the callers treat as "absent".
QString texte(const JsonOrdonne& valeur)
{
    return valeur.is_string() ? QString::fromStdString(valeur.get_ref<const std::string&>())
                              : QString();
}

std::string utf8(const QString& s)
{
    return s.toStdString();
}

// A colour text that QColor cannot parse (empty, misspelt) falls back to COULEUR_LIGNE_DEFAUT
// rather than being kept; the thickness goes through _entier with its default and LIMITES_LIGNE
// bounds.
Entree lire_ligne(const JsonOrdonne& element)
{
    const QString couleur = texte(membre(element, "couleur"));
    return Entree::ligne(_entier(membre(element, "epaisseur"), EPAISSEUR_LIGNE_DEFAUT,
                                 LIMITES_LIGNE.mini, LIMITES_LIGNE.maxi),
                         QColor(couleur).isValid() ? couleur : COULEUR_LIGNE_DEFAUT);
}

// A favourite object: no value without a usable path. A `chemin` that is not a text is no
// path; a `nom` that is not a text gives the default name.
std::optional<Entree> lire_favori(const JsonOrdonne& element, const QString& base)
{
    // The emptiness test comes after vers_absolu, so it applies to the converted path.
    const QString chemin = vers_absolu(texte(membre(element, "chemin")), base);
    if (chemin.isEmpty())
        return std::nullopt;
    const QString nom = texte(membre(element, "nom"));
    Entree e = Entree::favori(chemin, nom.isEmpty() ? nom_par_defaut(chemin) : nom);

    const QString dossier = texte(membre(element, "export"));
    // An export text made only of spaces counts as no export folder; a real one is stored in
    // absolute form.
    if (!dossier.trimmed().isEmpty())
        e.dossier_export = vers_absolu(dossier, base);

    const JsonOrdonne& apparence = membre(element, "apparence");
    if (apparence.is_object() && !apparence.empty()) {
        // The whole appearance object is copied, unknown members included, so they are written
        // back unchanged; only `icone` is rewritten, from its stored form to an absolute path.
        e.apparence.membres = apparence;
        const auto icone = e.apparence.membres.find("icone");
        if (icone != e.apparence.membres.end() && icone->is_string() &&
            !icone->get_ref<const std::string&>().empty())
            *icone = utf8(vers_absolu(texte(*icone), base));
    }
    return e;
}

// Works on copies: the entry's own paths and appearance stay absolute, and only the written object
// holds stored forms. `chemin` and `nom` always come first.
JsonOrdonne favori_a_enregistrer(const Entree& e, const QString& base)
{
    JsonOrdonne objet = JsonOrdonne::object();
    objet["chemin"] = utf8(vers_relatif(e.chemin, base));
    objet["nom"] = utf8(e.nom);
    const auto ecrire_export = [&] {
        if (!e.dossier_export.isEmpty())
            objet["export"] = utf8(vers_relatif(e.dossier_export, base));
    };
    const auto ecrire_apparence = [&] {
        // An empty appearance writes no `apparence` member at all, rather than an empty object.
        if (e.apparence.vide())
            return;
        JsonOrdonne apparence = e.apparence.membres;
        const auto icone = apparence.find("icone");
        if (icone != apparence.end() && icone->is_string() &&
            !icone->get_ref<const std::string&>().empty())
            *icone = utf8(vers_relatif(texte(*icone), base));
        objet["apparence"] = std::move(apparence);
    };
    // The order of `export` and `apparence` follows the entry's flag, so a favourite read from the
    // file is written back with its members in the same order.
    if (e.apparence_avant_export) {
        ecrire_apparence();
        ecrire_export();
    } else {
        ecrire_export();
        ecrire_apparence();
    }
    return objet;
}

} // namespace

QList<Entree> lire_favoris(const std::optional<JsonOrdonne>& document, const QString& base)
{
    QList<Entree> entrees;
    // No document (missing file) or a top level that is not an array both give an empty list.
    if (!document || !document->is_array())
        return entrees;
    for (const JsonOrdonne& element : *document) {
        // Bare text element: a favourite named after its folder, with no export folder or
        // appearance.
        if (element.is_string()) {
            const QString chemin = vers_absolu(texte(element), base);
            if (!chemin.isEmpty())
                entrees.append(Entree::favori(chemin, nom_par_defaut(chemin)));
        } else if (element.is_object()) {
            // Objects whose type is neither a blank space nor a line are read as favourites;
            // numbers, arrays and other values are skipped silently.
            const QString type = type_entree(element);
            if (type == TYPE_ESPACE)
                entrees.append(
                    Entree::espace(_entier(membre(element, "hauteur"), HAUTEUR_ESPACE_DEFAUT,
                                           LIMITES_ESPACE.mini, LIMITES_ESPACE.maxi)));
            else if (type == TYPE_LIGNE)
                entrees.append(lire_ligne(element));
            else if (const auto favori = lire_favori(element, base))
                entrees.append(*favori);
        }
    }
    return entrees;
}

JsonOrdonne favoris_a_enregistrer(const QList<Entree>& entrees, const QString& base)
{
    JsonOrdonne tableau = JsonOrdonne::array();
    for (const Entree& e : entrees) {
        const QString type = type_entree(e);
        if (type == TYPE_ESPACE) {
            // Separators are written with their stored sizes as they are; only favourites go
            // through path conversion.
            tableau.push_back({{"type", utf8(TYPE_ESPACE)}, {"hauteur", e.hauteur}});
        } else if (type == TYPE_LIGNE) {
            tableau.push_back({{"type", utf8(TYPE_LIGNE)},
                               {"epaisseur", e.epaisseur},
                               {"couleur", utf8(e.couleur)}});
        } else {
            tableau.push_back(favori_a_enregistrer(e, base));
        }
    }
    return tableau;
}

} // namespace favoris
