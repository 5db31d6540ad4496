#include "common/ecriture_sure.h"

bool ecrire_fichier(const QString& cible, const QList<QByteArrayView>& parties, QString* erreur,
                    EcritureSure::Provisoire provisoire)
{
    EcritureSure ecriture(cible, provisoire);
    bool ok = ecriture.ouvrir();
    for (const QByteArrayView partie : parties)
        ok = ok && ecriture.ecrire(partie);
    ok = ok && ecriture.valider();
    if (!ok && erreur)
        *erreur = ecriture.erreur();
    return ok;
}
