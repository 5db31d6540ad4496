#include "test_exclusion.h"

#include "filtres.h"

TestExclusion::TestExclusion(const Filtres& filtres)
    : _ignorer_caches(filtres.ignorer_caches)
{
    for (const QString& nom : filtres.exclusions)
        _noms.insert(minuscules(nom));
}
