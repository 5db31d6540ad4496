#include "config/copie_fichier.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the source on every path out of the copy.
struct Descripteur {
    int fd = -1;
    ~Descripteur()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

Resultat<> copier_dans(const QString& source, EcritureSure& ecriture)
{
    // Never waits for a pipe's writer: only a regular file is copied.
    Descripteur entree{
        ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat etat {};
    if (entree.fd < 0 || ::fstat(entree.fd, &etat) != 0)
        return echec_systeme(errno);
    if (!S_ISREG(etat.st_mode))
        return echec_systeme(S_ISDIR(etat.st_mode) ? EISDIR : EINVAL);
    if (auto ouvert = ecriture.ouvrir(); !ouvert)
        return ouvert;

    char tampon[64 * 1024];
    for (;;) {
        const ssize_t lus = ::read(entree.fd, tampon, sizeof tampon);
        if (lus < 0) {
            if (errno == EINTR)
                continue;
            const Echec erreur = echec_systeme(errno);
            ecriture.abandonner();
            return erreur;
        }
        if (lus == 0)
            break;
        if (auto ecrit = ecriture.ecrire(QByteArrayView(tampon, lus)); !ecrit)
            return ecrit;
    }

#ifdef __APPLE__
    const struct timespec temps[2] = {etat.st_atimespec, etat.st_mtimespec};
#else
    const struct timespec temps[2] = {etat.st_atim, etat.st_mtim};
#endif
    if (!ecriture.direct() && ::futimens(int(ecriture.descripteur()), temps) != 0) {
        const Echec erreur = echec_systeme(errno);
        ecriture.abandonner();
        return erreur;
    }
    ecriture.imposer_droits(etat.st_mode & 0777);
    return {};
}
