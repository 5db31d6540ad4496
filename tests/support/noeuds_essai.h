#pragma once

#include "analysis/node.h"

#include <QList>
#include <QString>

// Trees written out by hand in the tests, without sizes: dossier(u"docs"_s, {fichier(u"a"_s)}),
// or with sizes: dossier_mesure(u"docs"_s, {fichier_mesure(u"a"_s, 40)}).

inline Node noeud(const QString& nom, bool est_fichier, QList<Node> enfants = {})
{
    Node n;
    n.name = nom;
    n.is_file = est_fichier;
    n.children = std::move(enfants);
    return n;
}

inline Node dossier(const QString& nom, QList<Node> enfants = {})
{
    return noeud(nom, false, std::move(enfants));
}

inline Node fichier(const QString& nom)
{
    return noeud(nom, true);
}

// A file of `taille` bytes, in a tree that carries sizes.
inline Node fichier_mesure(const QString& nom, qint64 taille)
{
    Node n = noeud(nom, true);
    n.size = taille;
    n.has_sizes = true;
    return n;
}

// A folder holding `enfants`, its size their sum plus `propre` (what a scan without its files
// counts, say), its file count theirs.
inline Node dossier_mesure(const QString& nom, QList<Node> enfants, qint64 propre = 0)
{
    Node n = noeud(nom, false);
    n.has_sizes = true;
    n.size = propre;
    for (const Node& e : enfants) {
        n.size += e.size;
        n.nb_files += e.is_file ? 1 : e.nb_files;
    }
    n.children = std::move(enfants);
    return n;
}
