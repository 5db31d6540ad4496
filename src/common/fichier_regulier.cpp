#include "common/fichier_regulier.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX

namespace {

class Descripteur {
public:
    explicit Descripteur(int fd)
        : _fd(fd)
    {}
    ~Descripteur()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    int fd() const { return _fd; }

private:
    int _fd;
};

} // namespace

std::optional<QByteArray> lire_fichier_regulier(const QString& chemin, qint64 taille_max)
{
    const QByteArray nom = QFile::encodeName(chemin);
    int fd = -1;
    do {
        // Without O_NONBLOCK, opening a pipe would wait for a writer that may never come.
        fd = ::open(nom.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    const Descripteur fichier(fd);
    if (fd < 0)
        return std::nullopt;
    struct stat etat;
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode) || etat.st_size > taille_max)
        return std::nullopt;
    const int drapeaux = ::fcntl(fd, F_GETFL);
    if (drapeaux < 0 || ::fcntl(fd, F_SETFL, drapeaux & ~O_NONBLOCK) != 0)
        return std::nullopt;

    QByteArray octets(static_cast<qsizetype>(etat.st_size) + 1, Qt::Uninitialized);
    qint64 lus = 0;
    for (;;) {
        if (lus == octets.size()) {
            if (lus > taille_max)
                return std::nullopt; // grown past the limit since it was opened
            octets.resize(static_cast<qsizetype>(qMin(taille_max + 1, lus * 2)));
        }
        const ssize_t n = ::read(fd, octets.data() + lus, static_cast<size_t>(octets.size() - lus));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        lus += n;
    }
    octets.truncate(static_cast<qsizetype>(lus));
    return octets;
}

#else

std::optional<QByteArray> lire_fichier_regulier(const QString& chemin, qint64 taille_max)
{
    QFile fichier(chemin);
    // A device or a pipe is sequential: the system tells it from the opened handle.
    if (!fichier.open(QIODevice::ReadOnly) || fichier.isSequential() || fichier.size() > taille_max)
        return std::nullopt;
    QByteArray octets = fichier.read(taille_max + 1);
    if (fichier.error() != QFileDevice::NoError || octets.size() > taille_max)
        return std::nullopt;
    return octets;
}

#endif
