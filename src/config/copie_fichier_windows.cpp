#include "config/copie_fichier.h"

#include <QFile>

#include <windows.h>

Resultat<> copier_dans(const QString& source, EcritureSure& ecriture)
{
    QFile entree(source);
    if (!entree.open(QIODevice::ReadOnly))
        return Echec{entree.errorString()};
    if (auto ouvert = ecriture.ouvrir(); !ouvert)
        return ouvert;
    for (;;) {
        const QByteArray morceau = entree.read(64 * 1024);
        if (entree.error() != QFileDevice::NoError) {
            ecriture.abandonner();
            return Echec{entree.errorString()};
        }
        if (morceau.isEmpty())
            break;
        if (auto ecrit = ecriture.ecrire(morceau); !ecrit)
            return ecrit;
    }
    // The times of the source, set on the copy being written.
    const QDateTime acces = entree.fileTime(QFileDevice::FileAccessTime);
    const QDateTime modification = entree.fileTime(QFileDevice::FileModificationTime);
    const auto temps = [](const QDateTime& moment) {
        const quint64 unites = quint64(moment.toMSecsSinceEpoch() + 11644473600000LL) * 10000;
        FILETIME t;
        t.dwLowDateTime = DWORD(unites);
        t.dwHighDateTime = DWORD(unites >> 32);
        return t;
    };
    const FILETIME a = temps(acces);
    const FILETIME m = temps(modification);
    if (!ecriture.direct())
        SetFileTime(reinterpret_cast<HANDLE>(ecriture.descripteur()), nullptr, &a, &m);
    return {};
}
