#pragma once

#include "analysis/node.h"

#include <QList>
#include <QString>

// Trees written out by hand in the tests, without sizes: dossier(u"docs"_s, {fichier(u"a"_s)}).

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
