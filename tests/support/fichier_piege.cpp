#include "support/fichier_piege.h"

#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 TAILLE_GROS = 17 * 1024 * 1024;

void ecrire_tout(int fd, const QByteArray& octets)
{
    qsizetype fait = 0;
    while (fait < octets.size()) {
        const ssize_t n =
            ::write(fd, octets.constData() + fait, static_cast<size_t>(octets.size() - fait));
        if (n <= 0)
            return;
        fait += n;
    }
}

} // namespace

FichierPiege::FichierPiege(const QString& chemin, Sorte sorte, const QByteArray& document)
    : _nom(QFile::encodeName(chemin))
{
    switch (sorte) {
    case Tube:
        if (::mkfifo(_nom.constData(), 0644) != 0)
            break;
        _tube = ::open(_nom.constData(), O_PATH | O_CLOEXEC);
        if (_tube < 0)
            break;
        _ecrivain = std::thread([nom = _nom, document] {
            // The reader may be gone when the document is sent: the write then fails with
            // EPIPE instead of killing the test.
            sigset_t signaux;
            sigemptyset(&signaux);
            sigaddset(&signaux, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &signaux, nullptr);
            const int fd = ::open(nom.constData(), O_WRONLY); // waits for a reader
            if (fd >= 0) {
                ecrire_tout(fd, document);
                ::close(fd);
            }
        });
        _pret = true;
        break;
    case Zero:
        _pret = ::symlink("/dev/zero", _nom.constData()) == 0;
        break;
    case Gros: {
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            break;
        QByteArray octets = document;
        octets.append(TAILLE_GROS - octets.size(), ' ');
        _pret = f.write(octets) == octets.size();
        break;
    }
    }
    struct stat etat;
    if (_pret && ::lstat(_nom.constData(), &etat) == 0)
        _inode = etat.st_ino;
}

FichierPiege::~FichierPiege()
{
    if (_ecrivain.joinable()) {
        // The writer may still wait for a reader: be that reader, without waiting ourselves,
        // until it has gone. The pipe is reached through its own descriptor, since a save may
        // have put a regular file in its place.
        const QByteArray lien = "/proc/self/fd/" + QByteArray::number(_tube);
        const int fd = ::open(lien.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        _ecrivain.join();
        if (fd >= 0)
            ::close(fd);
    }
    if (_tube >= 0)
        ::close(_tube);
    struct stat etat;
    if (_inode != 0 && ::lstat(_nom.constData(), &etat) == 0 && etat.st_ino == _inode)
        ::unlink(_nom.constData());
}
