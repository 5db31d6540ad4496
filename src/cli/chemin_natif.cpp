#include "chemin_natif.h"

#ifdef Q_OS_WIN
#include <QDir>
#include <QFileInfo>
#else
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

GenreChemin genre_chemin(const QByteArray& chemin)
{
#ifdef Q_OS_WIN
    const QFileInfo info(QString::fromUtf8(chemin));
    if (!info.exists())
        return GenreChemin::Absent;
    return info.isDir() ? GenreChemin::Dossier : GenreChemin::Autre;
#else
    struct stat etat {};
    if (::stat(chemin.constData(), &etat) != 0)
        return GenreChemin::Absent;
    return S_ISDIR(etat.st_mode) ? GenreChemin::Dossier : GenreChemin::Autre;
#endif
}

QString raison_dossier_illisible(const QByteArray& chemin)
{
#ifdef Q_OS_WIN
    const QDir dossier(QString::fromUtf8(chemin));
    return dossier.isReadable() ? QString() : QStringLiteral("Permission denied");
#else
    const int fd = ::open(chemin.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dossier = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dossier) {
        const int code = errno;
        if (fd >= 0)
            ::close(fd);
        return QString::fromLocal8Bit(std::strerror(code));
    }
    errno = 0;
    const bool lu = ::readdir(dossier) != nullptr || errno == 0;
    const int code = errno;
    ::closedir(dossier);
    return lu ? QString() : QString::fromLocal8Bit(std::strerror(code));
#endif
}

QByteArray dossier_parent(const QByteArray& chemin)
{
    qsizetype barre = chemin.lastIndexOf('/');
#ifdef Q_OS_WIN
    barre = qMax(barre, chemin.lastIndexOf('\\'));
#endif
    if (barre < 0)
        return QByteArrayLiteral(".");
    return barre == 0 ? chemin.left(1) : chemin.left(barre);
}
