#include "remplacement_fichier.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cstdio>
#include <unistd.h>
#endif

namespace {

bool vider_sur_disque(QFile& fichier)
{
    if (!fichier.flush())
        return false;
#ifdef Q_OS_WIN
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fichier.handle()))) != 0;
#else
    return ::fsync(fichier.handle()) == 0;
#endif
}

} // namespace

bool renommer_en_remplacant(const QString& source, const QString& cible)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t*>(source.utf16()),
                       reinterpret_cast<const wchar_t*>(cible.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(QFile::encodeName(source).constData(),
                       QFile::encodeName(cible).constData()) == 0;
#endif
}

bool synchroniser_fichier(const QString& chemin)
{
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadWrite) && vider_sur_disque(fichier);
}

bool remplacer_par_contenu(const QString& chemin, const QByteArray& contenu)
{
    return remplacer_par_contenu(chemin, QList<QByteArrayView>{contenu});
}

bool remplacer_par_contenu(const QString& chemin, const QList<QByteArrayView>& parties,
                           QString* erreur)
{
    const QString temporaire = chemin + QStringLiteral(".tmp");
    QFile fichier(temporaire);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (erreur)
            *erreur = fichier.errorString();
        return false;
    }
    bool ecrit = true;
    for (const QByteArrayView partie : parties)
        ecrit = ecrit && fichier.write(partie.data(), partie.size()) == partie.size();
    ecrit = ecrit && vider_sur_disque(fichier);
    if (!ecrit && erreur)
        *erreur = fichier.errorString();
    fichier.close();
    if (ecrit && fichier.error() != QFileDevice::NoError) {
        ecrit = false;
        if (erreur)
            *erreur = fichier.errorString();
    }
    if (!ecrit || !renommer_en_remplacant(temporaire, chemin)) {
        if (ecrit && erreur)
            *erreur = qt_error_string();
        QFile::remove(temporaire);
        return false;
    }
    return true;
}
