#pragma once

#include "analysis/ordre_noms.h"

#include <QHash>
#include <QString>

class Filtres;

// The rules of a Filtres prepared once for the many tests of a scan: the excluded names are
// lowered a single time (minuscules, the same key as the sort order) and looked up by hash.
class TestExclusion {
public:
    explicit TestExclusion(const Filtres& filtres);

    // Why an entry is skipped: not at all, as a hidden entry, or for its name. A hidden name
    // that is also listed counts as hidden.
    enum class Raison : quint8 { aucune, cachee, nom };

    bool exclu(const QString& nom) const { return exclu(nom, minuscules(nom)); }
    // `minuscule` is minuscules(nom), which the scanner already holds as its sort key.
    bool exclu(const QString& nom, const QString& minuscule) const
    {
        return raison(nom, minuscule) != Raison::aucune;
    }
    Raison raison(const QString& nom, const QString& minuscule) const
    {
        if (_ignorer_caches && nom.startsWith(u'.'))
            return Raison::cachee;
        return !_noms.isEmpty() && _noms.contains(minuscule) ? Raison::nom : Raison::aucune;
    }
    // The place in Filtres::exclusions of the name an entry was excluded for (its first
    // spelling when the list has it twice), -1 for a name it does not hold.
    int rang(const QString& minuscule) const { return _noms.value(minuscule, -1); }

private:
    bool _ignorer_caches;
    QHash<QString, int> _noms;
};
