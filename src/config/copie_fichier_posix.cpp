#include "copie_fichier.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

QString texte_erreur(int code)
{
    return QString::fromStdString(std::generic_category().message(code));
}

// Closes `fd` on every path out of the copy.
struct Descripteur {
    int fd = -1;
    ~Descripteur()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int liberer()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

bool tout_ecrire(int fd, const char* octets, ssize_t taille)
{
    while (taille > 0) {
        const ssize_t n = ::write(fd, octets, static_cast<size_t>(taille));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        octets += n;
        taille -= n;
    }
    return true;
}

} // namespace

QString copier_fichier(const QString& source, const QString& destination)
{
    const QByteArray de = QFile::encodeName(source);
    const QByteArray vers = QFile::encodeName(destination);

    Descripteur entree{::open(de.constData(), O_RDONLY | O_CLOEXEC)};
    if (entree.fd < 0)
        return texte_erreur(errno);
    struct stat etat {};
    if (::fstat(entree.fd, &etat) != 0)
        return texte_erreur(errno);

    // A leftover destination may be read-only: start from a new file rather than truncating.
    if (::unlink(vers.constData()) != 0 && errno != ENOENT)
        return texte_erreur(errno);
    Descripteur sortie{::open(vers.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
    if (sortie.fd < 0)
        return texte_erreur(errno);

    char tampon[64 * 1024];
    for (;;) {
        const ssize_t lus = ::read(entree.fd, tampon, sizeof tampon);
        if (lus < 0) {
            if (errno == EINTR)
                continue;
            return texte_erreur(errno);
        }
        if (lus == 0)
            break;
        if (!tout_ecrire(sortie.fd, tampon, lus))
            return texte_erreur(errno);
    }

#ifdef __APPLE__
    const struct timespec temps[2] = {etat.st_atimespec, etat.st_mtimespec};
#else
    const struct timespec temps[2] = {etat.st_atim, etat.st_mtim};
#endif
    if (::fchmod(sortie.fd, etat.st_mode & 0777) != 0 || ::futimens(sortie.fd, temps) != 0 ||
        ::fsync(sortie.fd) != 0)
        return texte_erreur(errno);
    if (::close(sortie.liberer()) != 0)
        return texte_erreur(errno);
    return QString();
}

QString texte_derniere_erreur()
{
    return texte_erreur(errno);
}
