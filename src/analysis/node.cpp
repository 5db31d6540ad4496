#include "node.h"

bool operator==(const Node& a, const Node& b)
{
    return a.is_file == b.is_file && a.has_sizes == b.has_sizes && a.size == b.size &&
           a.nb_files == b.nb_files && a.name == b.name && a.path == b.path &&
           a.children == b.children;
}
