#include "common/renommage.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Renommage echec(int code, QString* erreur)
{
    if (code == EEXIST)
        return Renommage::Pris;
    if (erreur)
        *erreur = QString::fromLocal8Bit(std::strerror(code));
    return Renommage::Echec;
}

} // namespace

Renommage renommer_sans_remplacer(const QString& source, const QString& cible, QString* erreur)
{
    const QByteArray de = QFile::encodeName(source);
    const QByteArray vers = QFile::encodeName(cible);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, vers.constData(), RENAME_NOREPLACE) == 0)
        return Renommage::Fait;
    if (errno != EINVAL && errno != ENOSYS)
        return echec(errno, erreur);
#endif
    // A second name, refused when taken, then the first one removed.
    if (::link(de.constData(), vers.constData()) == 0) {
        if (::unlink(de.constData()) == 0)
            return Renommage::Fait;
        const int code = errno;
        ::unlink(vers.constData());
        return echec(code, erreur);
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOTSUP && errno != EMLINK)
        return echec(errno, erreur);
    // A file system without hard links: the name is checked just before the rename.
    struct stat etat {};
    if (::lstat(vers.constData(), &etat) == 0)
        return Renommage::Pris;
    if (::rename(de.constData(), vers.constData()) == 0)
        return Renommage::Fait;
    return echec(errno, erreur);
}
