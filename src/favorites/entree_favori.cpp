/*
 * Reads a favourite's appearance members from its JSON object, builds the three kinds of entries,
 * and converts loose values into entry types, clamped integers, normal paths and path keys. The
 * Apparence accessors go through two helpers. These helpers treat a missing or wrongly typed
 * member, or a size beyond a fixed maximum, as absent. The two setters of Entree also track which
 * of export and appearance was set anew last.
 */
#include "favorites/entree_favori.h"

#include <QColor>
#include <cmath>
#include <limits>

namespace favoris {

namespace {

// Font sizes and icon edges beyond these are not sizes a user meant: they are read as missing
// rather than drawn (an icon of a million pixels a side would exhaust the memory).
constexpr int TAILLE_POLICE_MAX = 200;
constexpr int TAILLE_ICONE_MAX = 512;

QString texte_membre(const JsonOrdonne& objet, const char* cle)
{
    const auto it = objet.find(cle);
    if (it == objet.end() || !it->is_string())
        return QString();
    return QString::fromStdString(it->get_ref<const std::string&>());
}

// A whole number in [1, maximum] (an integral number written with a fraction, 14.0, counts),
// else 0.
int taille_membre(const JsonOrdonne& objet, const char* cle, int maximum)
{
    const auto it = objet.find(cle);
    if (it == objet.end() || !it->is_number())
        return 0;
    const double v = it->get<double>();
    // Examples with a maximum of 200: 14.0 gives 14, 14.5 gives 0, 0 gives 0, 250 gives 0. NaN
    // fails the first test because it equals nothing, and infinity fails the range test.
    if (v != std::trunc(v) || v < 1 || v > maximum)
        return 0;
    return int(v);
}

int borner(double v, int minimum, int maximum)
{
    if (std::isnan(v))
        return minimum;
    // Clamping in double before the conversion keeps int(v) in range: borner(1e12, 0, 100) is 100.
    return v < minimum ? minimum : v > maximum ? maximum : int(v);
}

} // namespace

QString Apparence::police() const
{
    return texte_membre(membres, "police");
}

int Apparence::taille() const
{
    return taille_membre(membres, "taille", TAILLE_POLICE_MAX);
}

QString Apparence::couleur() const
{
    const QString c = texte_membre(membres, "couleur");
    // Returned as written when QColor accepts it, so the file's spelling comes back and not a
    // normalised one.
    return QColor(c).isValid() ? c : QString();
}

QString Apparence::icone() const
{
    return texte_membre(membres, "icone");
}

int Apparence::taille_icone() const
{
    return taille_membre(membres, "taille_icone", TAILLE_ICONE_MAX);
}

Entree Entree::favori(const QString& chemin, const QString& nom)
{
    Entree e;
    e.chemin = chemin;
    e.nom = nom;
    return e;
}

Entree Entree::espace(int hauteur)
{
    Entree e;
    e.type = TYPE_ESPACE;
    e.hauteur = hauteur;
    return e;
}

Entree Entree::ligne(int epaisseur, const QString& couleur)
{
    Entree e;
    e.type = TYPE_LIGNE;
    e.epaisseur = epaisseur;
    e.couleur = couleur;
    return e;
}

void Entree::definir_export(const QString& dossier)
{
    // An export folder added where there was none is ordered after the appearance;
    // definir_apparence clears the flag the same way when an appearance is added to an empty one.
    if (dossier_export.isEmpty() && !dossier.isEmpty())
        apparence_avant_export = true;
    dossier_export = dossier;
}

void Entree::definir_apparence(const Apparence& nouvelle)
{
    if (apparence.vide() && !nouvelle.vide())
        apparence_avant_export = false;
    // A record whose JSON is not an object is replaced by an empty one, so the stored appearance
    // always holds a JSON object.
    apparence = nouvelle.membres.is_object() ? nouvelle : Apparence();
}

QString type_entree(const JsonOrdonne& element)
{
    if (!element.is_object())
        return TYPE_FAVORI;
    const QString type = texte_membre(element, "type");
    return type == TYPE_ESPACE || type == TYPE_LIGNE ? type : TYPE_FAVORI;
}

QString type_entree(const Entree& entree)
{
    return entree.type == TYPE_ESPACE || entree.type == TYPE_LIGNE ? entree.type : TYPE_FAVORI;
}

int _entier(const JsonOrdonne& valeur, int defaut, int minimum, int maximum)
{
    switch (valeur.type()) {
    case JsonOrdonne::value_t::boolean:
        // true counts as 1 and false as 0 before clamping: with bounds [2, 10], true gives 2.
        return borner(valeur.get<bool>() ? 1 : 0, minimum, maximum);
    case JsonOrdonne::value_t::number_integer:
    case JsonOrdonne::value_t::number_unsigned:
    case JsonOrdonne::value_t::number_float:
        // Truncation comes before clamping: 7.9 with bounds [1, 5] gives 5, and -3.5 with bounds
        // [0, 5] gives 0.
        return borner(std::trunc(valeur.get<double>()), minimum, maximum);
    case JsonOrdonne::value_t::string:
        if (const auto n =
                entier_du_texte(QString::fromStdString(valeur.get_ref<const std::string&>())))
            return borner(*n, minimum, maximum);
        return defaut;
    default:
        return defaut;
    }
}

int hauteur_entree(const Entree& entree)
{
    if (type_entree(entree) == TYPE_LIGNE)
        return (entree.epaisseur ? entree.epaisseur : EPAISSEUR_LIGNE_DEFAUT) + 2 * MARGE_LIGNE;
    return entree.hauteur ? entree.hauteur : HAUTEUR_ESPACE_DEFAUT;
}

QString chemin_normalise(const QString& chemin, StyleChemin style)
{
    return chemin.isEmpty() ? QString() : normaliser_chemin(chemin, style);
}

QString _cle(const QString& chemin, StyleChemin style)
{
    if (chemin.isEmpty())
        return QString();
    const QString normal = normaliser_chemin(chemin, style);
    // Only Windows keys are lower-cased, matching its case-insensitive file names; elsewhere, case
    // alone distinguishes two favourites.
    return style == StyleChemin::Windows ? normal.toLower() : normal;
}

QString nom_par_defaut(const QString& chemin, StyleChemin style)
{
    return nom_racine_sans_separateur_final(chemin, style);
}

} // namespace favoris
