#pragma once

#include "analysis/index_arbre.h"

#include <QString>
#include <atomic>
#include <string>
#include <vector>

// The search among a tree's names: which nodes' names contain a query, letter case ignored
// (Unicode's lower case, as QString::toLower gives it, on both sides; accents are not folded).
//
// The names are folded once, when the tree is indexed, into one flat text (UTF-8, each name
// followed by a zero byte, in the index's order), so a query is one pass over that text. A
// query that contains the previous one only rechecks the previous matches.
class RechercheNoms {
public:
    using Id = IndexArbre::Id;

    // Folds the names of `index`'s nodes, the root's being `nom_racine`. May run on a thread of
    // its own (nothing else touches the object meanwhile); it gives up, leaving an empty
    // search, as soon as `abandon` is set.
    void construire(const IndexArbre& index, const QString& nom_racine,
                    const std::atomic<bool>* abandon = nullptr);
    void vider();

    // The nodes whose name contains `requete`, already in lower case, in increasing order.
    // An empty query matches nothing.
    const std::vector<Id>& chercher(const QString& requete);

    // Bytes held for the folded names and the last matches.
    std::size_t memoire() const;

    // `texte` as the folded text spells it: each UTF-16 unit in UTF-8's way, a surrogate as
    // three bytes of its own, so that a text holds another exactly when its bytes hold the
    // other's (as QString::contains compares units, half a pair included).
    static void en_octets(const QString& texte, std::string& sortie);

private:
    void _chercher_partout(const std::string& requete);
    void _chercher_parmi(const std::string& requete);

    std::string _noms;
    std::string _requete; // the last query, folded
    // The last matches, and where each one's name starts in `_noms`.
    std::vector<Id> _ids;
    std::vector<quint32> _debuts;
};
