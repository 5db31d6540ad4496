#include "analysis/test_exclusion.h"

#include "analysis/filtres.h"

TestExclusion::TestExclusion(const Filtres& filtres)
    : _ignorer_caches(filtres.ignorer_caches)
{
    for (int i = 0; i < filtres.exclusions.size(); ++i) {
        const QString cle = minuscules(filtres.exclusions[i]);
        if (!_noms.contains(cle))
            _noms.insert(cle, i);
    }
}
