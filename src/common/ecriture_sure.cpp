/*
 * Writes a list of byte parts into a file through EcritureSure by opening, appending each part in
 * order and validating, and returns the first failure met.
 */
#include "common/ecriture_sure.h"

Resultat<> ecrire_fichier(const QString& cible, const QList<QByteArrayView>& parties,
                          EcritureSure::Provisoire provisoire)
{
    EcritureSure ecriture(cible, provisoire);
    if (auto ouvert = ecriture.ouvrir(); !ouvert)
        return ouvert;
    for (const QByteArrayView partie : parties) {
        if (auto ecrit = ecriture.ecrire(partie); !ecrit)
            return ecrit;
    }
    return ecriture.valider();
}
