#include "node.h"

#include "chemins.h"

QString chemin_enfant(const QString& parent, const QString& nom)
{
    return joindre_chemin(parent, nom, style_natif());
}

bool operator==(const Node& a, const Node& b)
{
    return a.is_file == b.is_file && a.has_sizes == b.has_sizes && a.size == b.size &&
           a.nb_files == b.nb_files && a.name == b.name && a.children == b.children;
}
