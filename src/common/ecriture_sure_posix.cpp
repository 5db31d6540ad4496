#include "common/ecriture_sure.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int LIENS_MAX = 40; // as the kernel's own limit on links followed in one path
constexpr int ESSAIS_NOM_UNIQUE = 32;

QString texte_erreur(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray dossier_de(const QByteArray& chemin)
{
    const qsizetype barre = chemin.lastIndexOf('/');
    if (barre < 0)
        return QByteArrayLiteral(".");
    if (barre == 0)
        return QByteArrayLiteral("/");
    return chemin.left(barre);
}

QByteArray nom_de(const QByteArray& chemin)
{
    return chemin.mid(chemin.lastIndexOf('/') + 1);
}

// Files under /proc (and /dev/fd, which leads there) are open files of processes: a link
// there names an open file rather than a place, and is written through as it is.
bool descripteur_du_processus(const QByteArray& chemin)
{
    return chemin.startsWith("/proc/") || chemin.startsWith("/dev/fd/");
}

// N when `chemin` is one of this process's own descriptors (/proc/self/fd/N,
// /proc/PID/fd/N, /dev/fd/N), otherwise -1.
int descripteur_propre(const QByteArray& chemin)
{
    QByteArray numero;
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    for (const QByteArray& prefixe :
         {QByteArray("/proc/self/fd/"), "/proc/" + pid + "/fd/", QByteArray("/dev/fd/")}) {
        if (chemin.startsWith(prefixe))
            numero = chemin.mid(prefixe.size());
    }
    bool ok = false;
    const int n = numero.toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

QByteArray suffixe_aleatoire()
{
    // 8 characters out of 36: short whatever the target's name, so a target name near the
    // system's 255-byte limit still has a temporary companion.
    static constexpr char CHIFFRES[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QByteArray s(8, '0');
    for (char& c : s)
        c = CHIFFRES[QRandomGenerator::global()->bounded(36)];
    return s;
}

bool tout_ecrire(int fd, const char* octets, qsizetype taille)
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

EcritureSure::EcritureSure(const QString& cible, Provisoire provisoire)
    : EcritureSure(QFile::encodeName(cible), provisoire)
{}

EcritureSure::EcritureSure(const QByteArray& cible_native, Provisoire provisoire)
    : _cible(cible_native)
    , _provisoire(provisoire)
    , _sans_attente(provisoire == Provisoire::NomTmp)
{}

EcritureSure::~EcritureSure()
{
    abandonner();
}

bool EcritureSure::_echouer(int code)
{
    if (_erreur.isEmpty())
        _erreur = texte_erreur(code);
    abandonner();
    return false;
}

void EcritureSure::_fermer()
{
    if (_descripteur >= 0)
        ::close(int(_descripteur));
    _descripteur = -1;
    if (_dossier >= 0)
        ::close(int(_dossier));
    _dossier = -1;
}

void EcritureSure::abandonner()
{
    if (_termine && !_provisoire_complet.isEmpty())
        ::unlink(_provisoire_complet.constData());
    else if (_descripteur >= 0 && !_nom_provisoire.isEmpty())
        ::unlinkat(int(_dossier), _nom_provisoire.constData(), 0);
    _fermer();
    _termine = false;
    _nom_provisoire.clear();
    _provisoire_complet.clear();
    _ouvert = false;
}

QString EcritureSure::chemin_provisoire() const
{
    return QFile::decodeName(_provisoire_complet);
}

bool EcritureSure::positionnable() const
{
    return _descripteur >= 0 && ::lseek(int(_descripteur), 0, SEEK_CUR) >= 0;
}

qint64 EcritureSure::position() const
{
    return _descripteur >= 0 ? qint64(::lseek(int(_descripteur), 0, SEEK_CUR)) : -1;
}

bool EcritureSure::_positionner(qint64 position)
{
    if (!_ouvert)
        return _echouer(EBADF);
    if (::lseek(int(_descripteur), off_t(position), SEEK_SET) < 0)
        return _echouer(errno);
    return true;
}

bool EcritureSure::_ouvrir()
{
    abandonner();
    _erreur.clear();
    _direct = false;
    _existait = false;
    if (_cible.isEmpty())
        return _echouer(ENOENT);

    // Follow the links one by one to what the path finally leads to: something to write into
    // as it is (a pipe, a device, a descriptor of a process), a folder, or the place of a
    // regular file to replace (which may not exist yet).
    QByteArray chemin = _cible;
    for (int liens = 0;; ++liens) {
        struct stat etat {};
        if (descripteur_du_processus(chemin)) {
            if (::stat(chemin.constData(), &etat) != 0)
                return _echouer(errno);
            if (S_ISDIR(etat.st_mode))
                return _echouer(EISDIR);
            return _ouvrir_direct(chemin, S_ISREG(etat.st_mode));
        }
        if (::lstat(chemin.constData(), &etat) != 0) {
            if (errno != ENOENT)
                return _echouer(errno);
            break; // a new file
        }
        if (S_ISDIR(etat.st_mode))
            return _echouer(EISDIR);
        if (S_ISREG(etat.st_mode)) {
            _existait = true;
            _droits = etat.st_mode & 07777;
            _proprietaire = etat.st_uid;
            _groupe = etat.st_gid;
            break;
        }
        if (!S_ISLNK(etat.st_mode))
            return _ouvrir_direct(chemin, false);
        if (liens == LIENS_MAX)
            return _echouer(ELOOP);
        QByteArray vers(qsizetype(etat.st_size > 0 ? etat.st_size : 256) + 1, '\0');
        const ssize_t n = ::readlink(chemin.constData(), vers.data(), size_t(vers.size()));
        if (n < 0)
            return _echouer(errno);
        if (n >= vers.size()) // the link changed in between
            return _echouer(ENAMETOOLONG);
        vers.truncate(n);
        chemin = vers.startsWith('/') ? vers : dossier_de(chemin) + '/' + vers;
    }
    if (chemin.endsWith('/'))
        return _echouer(EISDIR);

    _nom = nom_de(chemin);
    const int dossier = ::open(dossier_de(chemin).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dossier < 0)
        return _echouer(errno);
    _dossier = dossier;
    // Checked before anything is created, so that nothing long is done for nothing.
    if (!_cible_modifiable())
        return false;

    constexpr int DRAPEAUX = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    if (_provisoire == Provisoire::NomTmp) {
        _nom_provisoire = _nom + ".tmp";
        if (::unlinkat(dossier, _nom_provisoire.constData(), 0) != 0 && errno != ENOENT) {
            _nom_provisoire.clear();
            return _echouer(errno);
        }
        _descripteur = ::openat(dossier, _nom_provisoire.constData(), DRAPEAUX, 0666);
    } else {
        for (int essai = 0; essai < ESSAIS_NOM_UNIQUE; ++essai) {
            _nom_provisoire = ".virlane-" + suffixe_aleatoire() + ".tmp";
            _descripteur = ::openat(dossier, _nom_provisoire.constData(), DRAPEAUX, 0666);
            if (_descripteur >= 0 || errno != EEXIST)
                break;
        }
    }
    if (_descripteur < 0) {
        const int code = errno;
        _nom_provisoire.clear();
        return _echouer(code);
    }
    _provisoire_complet = dossier_de(chemin) + '/' + _nom_provisoire;
    _ouvert = true;
    return true;
}

bool EcritureSure::_ouvrir_direct(const QByteArray& chemin, bool regulier)
{
    _direct = true;
    // One of our own descriptors (/dev/stdout…) is written as the shell opened it: a file
    // redirected with >> is appended to, not truncated.
    // Without waiting (configuration files, the window's exports) a pipe with no reader
    // fails the open at once; otherwise the open waits for a reader, as any program writing
    // to a pipe does.
    const int propre = descripteur_propre(chemin);
    const int drapeaux = O_WRONLY | O_NOCTTY | O_CLOEXEC | (regulier ? O_TRUNC : 0) |
                         (_sans_attente ? O_NONBLOCK : 0);
    const int fd =
        propre >= 0 ? ::fcntl(propre, F_DUPFD_CLOEXEC, 0) : ::open(chemin.constData(), drapeaux);
    if (fd < 0) {
        const int code = errno;
        struct stat etat {};
        if (code == ENXIO && _sans_attente && ::stat(chemin.constData(), &etat) == 0 &&
            S_ISFIFO(etat.st_mode))
            _erreur = AUCUN_LECTEUR;
        return _echouer(code);
    }
    _descripteur = fd;
    // Once open, writes wait for the reader to make room, as usual.
    if (_sans_attente && propre < 0) {
        const int etat = ::fcntl(fd, F_GETFL);
        if (etat < 0 || ::fcntl(fd, F_SETFL, etat & ~O_NONBLOCK) != 0)
            return _echouer(errno);
    }
    _ouvert = true;
    return true;
}

bool EcritureSure::_cible_modifiable()
{
    // The rename would replace a file whatever its own permission bits say: what the user may
    // not write is not replaced either. A target gone in between is simply created.
    if (::faccessat(int(_dossier), _nom.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return _echouer(errno);
    return true;
}

bool EcritureSure::_ecrire(QByteArrayView octets)
{
    if (!_ouvert)
        return _echouer(EBADF);
    if (!tout_ecrire(int(_descripteur), octets.data(), octets.size()))
        return _echouer(errno);
    return true;
}

// Permissions and flush of the temporary file, then its descriptor is closed; the folder's
// stays open.
bool EcritureSure::_completer()
{
    const int fd = int(_descripteur);
    if (_droits_imposes >= 0) {
        if (::fchmod(fd, mode_t(_droits_imposes)) != 0)
            return _echouer(errno);
    } else if (_existait) {
        if (::geteuid() == 0 && ::fchown(fd, _proprietaire, _groupe) != 0)
            return _echouer(errno);
        // After the owner: changing the owner may clear set-user-id bits.
        if (::fchmod(fd, mode_t(_droits)) != 0)
            return _echouer(errno);
    }
    if (::fsync(fd) != 0)
        return _echouer(errno);
    // The target may have been made read-only while the content was produced.
    if (!_cible_modifiable())
        return false;
    _descripteur = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        const int code = errno;
        ::unlinkat(int(_dossier), _nom_provisoire.constData(), 0);
        return _echouer(code);
    }
    _termine = true;
    return true;
}

bool EcritureSure::_terminer()
{
    if (!_ouvert)
        return _echouer(EBADF);
    if (_direct || _termine)
        return true;
    if (!_completer())
        return false;
    ::close(int(_dossier));
    _dossier = -1;
    return true;
}

bool EcritureSure::_valider()
{
    if (!_ouvert)
        return _echouer(EBADF);
    if (_direct) {
        const int fd = int(_descripteur);
        // A regular file reached through a descriptor's link is flushed too; a pipe or a
        // device has nothing to flush.
        if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
            return _echouer(errno);
        _descripteur = -1;
        _ouvert = false;
        if (::close(fd) != 0 && errno != EINTR)
            return _echouer(errno);
        return true;
    }
    if (!_termine && !_completer())
        return false;
    if (_dossier < 0) {
        _dossier =
            ::open(dossier_de(_provisoire_complet).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (_dossier < 0)
            return _echouer(errno);
    }
    if (::renameat(int(_dossier), _nom_provisoire.constData(), int(_dossier), _nom.constData()) !=
        0) {
        const int code = errno;
        ::unlinkat(int(_dossier), _nom_provisoire.constData(), 0);
        return _echouer(code);
    }
    // The rename itself reaches the disk with the folder.
    ::fsync(int(_dossier));
    _nom_provisoire.clear();
    _provisoire_complet.clear();
    _termine = false;
    _fermer();
    _ouvert = false;
    return true;
}
