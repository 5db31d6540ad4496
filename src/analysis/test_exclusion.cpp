#include "analysis/test_exclusion.h"

#include "analysis/filtres.h"

TestExclusion::TestExclusion(const Filtres& filtres)
    : _ignorer_caches(filtres.ignorer_caches)
{
    for (const QString& nom : filtres.exclusions)
        _noms.insert(minuscules(nom));
}
