/*
 * Small path helpers for the command line, each with a Windows branch using Qt file classes and a
 * POSIX branch using system calls on the path's raw bytes. They give a path's kind, the reason a
 * folder cannot be read, a size-bounded file read, and a parent folder.
 */
#include "cli/chemin_natif.h"

#ifdef Q_OS_WIN
#include <QDir>
#include <QFile>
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
    // stat() follows symbolic links, so a link to a folder counts as Dossier.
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
    // O_DIRECTORY makes open() fail on anything but a folder. errno is saved before close() can
    // change it.
    const int fd = ::open(chemin.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dossier = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dossier) {
        const int code = errno;
        if (fd >= 0)
            ::close(fd);
        return QString::fromLocal8Bit(std::strerror(code));
    }
    errno = 0;
    // A null from readdir() with errno still 0 is just the end of the listing, so an empty folder
    // is readable.
    const bool lu = ::readdir(dossier) != nullptr || errno == 0;
    const int code = errno;
    ::closedir(dossier);
    return lu ? QString() : QString::fromLocal8Bit(std::strerror(code));
#endif
}

std::optional<QByteArray> lire_octets(const QByteArray& chemin, qint64 taille_max)
{
    QByteArray octets;
#ifdef Q_OS_WIN
    QFile fichier(QString::fromUtf8(chemin));
    if (!fichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past the limit is read so that a file larger than the limit is detected.
    octets = fichier.read(taille_max + 1);
    if (fichier.error() != QFileDevice::NoError)
        return std::nullopt;
#else
    const int fd = ::open(chemin.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char tampon[65536];
    for (;;) {
        const ssize_t n = ::read(fd, tampon, sizeof tampon);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        // Reading stops as soon as the limit is passed; the check below then rejects the result.
        if (n == 0 || octets.size() > taille_max)
            break;
        octets.append(tampon, n);
    }
    ::close(fd);
#endif
    // Example: with taille_max 10, a file of 11 bytes or more gives nothing.
    if (octets.size() > taille_max)
        return std::nullopt;
    return octets;
}

QByteArray dossier_parent(const QByteArray& chemin)
{
    qsizetype barre = chemin.lastIndexOf('/');
#ifdef Q_OS_WIN
    barre = qMax(barre, chemin.lastIndexOf('\\'));
#endif
    if (barre < 0)
        return QByteArrayLiteral(".");
    // "/a" gives "/", "a/b" gives "a", and a bare name gives ".".
    return barre == 0 ? chemin.left(1) : chemin.left(barre);
}
