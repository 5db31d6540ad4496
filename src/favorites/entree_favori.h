#pragma once

#include "common/chemins.h"
#include "common/fichier_json.h"
#include "favorites/constantes_favoris.h"

#include <QString>

namespace favoris {

// A favourite's appearance as read from the file or made by the appearance dialog. It is kept
// as the JSON object itself, so that members this program does not know, and the order of all
// members, go back to the file unchanged. The accessors give what the program understands and
// treat a member of the wrong type as missing: the row then keeps that part of the standard look.
struct Apparence {
    JsonOrdonne membres = JsonOrdonne::object();

    bool vide() const { return membres.empty(); }
    QString police() const;   // empty when missing or not a text
    int taille() const;       // points; 0 when missing, zero or not a usable whole number
    QString couleur() const;  // a colour text QColor accepts; empty otherwise
    QString icone() const;    // absolute path in memory; empty when missing or not a text
    int taille_icone() const; // pixels; 0 when missing, zero or not a usable whole number

    friend bool operator==(const Apparence&, const Apparence&) = default;
};

// One entry of the favourites sequence: a favourite folder, a transparent separator or a line.
// Only the members of its kind mean anything.
struct Entree {
    QString type = TYPE_FAVORI;

    // Favourite.
    QString chemin;         // absolute, normalised, never empty
    QString nom;            // name shown in the list
    QString dossier_export; // absolute export folder; empty when none is set
    Apparence apparence;    // empty for the standard look of the panel
    // The file lists `export` before `apparence` unless `apparence` was given first while the
    // program ran and `export` later: a member set anew is written after the others.
    bool apparence_avant_export = false;

    // Transparent separator.
    int hauteur = HAUTEUR_ESPACE_DEFAUT;
    // Line separator.
    int epaisseur = EPAISSEUR_LIGNE_DEFAUT;
    QString couleur = COULEUR_LIGNE_DEFAUT;

    static Entree favori(const QString& chemin, const QString& nom);
    static Entree espace(int hauteur = HAUTEUR_ESPACE_DEFAUT);
    static Entree ligne(int epaisseur = EPAISSEUR_LIGNE_DEFAUT,
                        const QString& couleur = COULEUR_LIGNE_DEFAUT);

    // Sets the export folder, or removes it with an empty text.
    void definir_export(const QString& dossier);
    // Replaces the appearance whole, or removes it with an empty record.
    void definir_apparence(const Apparence& nouvelle);

    friend bool operator==(const Entree&, const Entree&) = default;
};

// "espace" or "ligne" when the `type` member holds exactly that text, "favori" otherwise
// (member missing, not a text, any other value).
QString type_entree(const JsonOrdonne& element);
QString type_entree(const Entree& entree);

// `valeur` as a whole number clamped into [minimum, maximum]: a number (a fraction truncated
// toward zero), true or false, or a text holding a decimal whole number (optionally signed,
// blanks around). Anything else (null, another text, an array, an object) gives `defaut`,
// unclamped.
int _entier(const JsonOrdonne& valeur, int defaut, int minimum, int maximum);

// Height of a separator's row: a transparent separator's height (12 when zero), or a line's
// thickness (1 when zero) plus the blank above and below it.
int hauteur_entree(const Entree& entree);

// The lexical normal form of a path (see normaliser_chemin); an empty path stays empty.
QString chemin_normalise(const QString& chemin, StyleChemin style = style_natif());

// The canonical key of a path: empty for an empty path, else its normal form, lower-cased on
// Windows. Two paths name the same favourite when their keys are equal.
QString _cle(const QString& chemin, StyleChemin style = style_natif());

// A favourite's default name: the last component of its path, trailing '/' and '\' ignored,
// or the whole path when that is empty (a drive or file-system root).
QString nom_par_defaut(const QString& chemin, StyleChemin style = style_natif());

} // namespace favoris
