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
    const QString temporaire = chemin + QStringLiteral(".tmp");
    QFile fichier(temporaire);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const bool ecrit = fichier.write(contenu) == contenu.size() && vider_sur_disque(fichier);
    fichier.close();
    if (!ecrit || fichier.error() != QFileDevice::NoError ||
        !renommer_en_remplacant(temporaire, chemin)) {
        QFile::remove(temporaire);
        return false;
    }
    return true;
}
