#include "dossier_lu.h"

#include "test_exclusion.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each folder stays open while its sub-folders are scanned, so they are opened relative to it
// (openat) rather than by a full path that the kernel would walk again from the root. Past
// this many open folders (very deep trees) a folder is closed as soon as it is read and its
// sub-folders are opened from the nearest ancestor still open...
constexpr int OUVERTS_MAX = 128;
// ...as long as the way from that ancestor stays well below PATH_MAX.
constexpr qsizetype CHEMIN_RELATIF_MAX = 1024;

constexpr int DRAPEAUX_OUVERTURE = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

DIR* flux_de(void* flux)
{
    return static_cast<DIR*>(flux);
}

} // namespace

DossierLu::~DossierLu()
{
    if (_flux) {
        closedir(flux_de(_flux));
        --_besoins.descripteurs_tenus;
    }
}

bool DossierLu::lire(const QString& chemin_acces)
{
    const int descripteur = ::open(QFile::encodeName(chemin_acces).constData(), DRAPEAUX_OUVERTURE);
    return descripteur >= 0 && _lister(descripteur);
}

bool DossierLu::lire(const DossierLu& parent, const EntreeListee& entree)
{
    const char* nom = parent._nom_natif(entree);
    if (parent._flux) {
        _ancre = dirfd(flux_de(parent._flux));
        _depuis_ancre = QByteArray(nom);
    } else {
        _ancre = parent._ancre;
        _depuis_ancre = parent._depuis_ancre + '/' + nom;
    }
    // O_NOFOLLOW: the entry was listed as a real folder; never enter a link swapped in since.
    const int descripteur =
        openat(_ancre, _depuis_ancre.constData(), DRAPEAUX_OUVERTURE | O_NOFOLLOW);
    return descripteur >= 0 && _lister(descripteur);
}

bool DossierLu::_lister(int descripteur)
{
    DIR* flux = fdopendir(descripteur);
    if (!flux) {
        ::close(descripteur);
        return false;
    }
    _flux = flux;
    ++_besoins.descripteurs_tenus;

    const TestExclusion& exclusion = *_besoins.exclusion;
    const bool fichiers = _besoins.fichiers;
    const bool tailles = _besoins.tailles;
    bool complet = true;
    for (;;) {
        errno = 0;
        const dirent* d = readdir(flux);
        if (!d) {
            complet = errno == 0;
            break;
        }
        const char* natif = d->d_name;
        if (natif[0] == '.' && (natif[1] == '\0' || (natif[1] == '.' && natif[2] == '\0')))
            continue;
        unsigned char genre = d->d_type;
        // Entries that cannot matter are dropped before their name is even decoded: files when
        // neither files nor sizes are asked, devices, sockets and pipes always.
        if (genre != DT_DIR && genre != DT_UNKNOWN &&
            !(fichiers && (genre == DT_REG || genre == DT_LNK)))
            continue;
        const qsizetype longueur = qsizetype(std::strlen(natif));
        // Invalid UTF-8 becomes U+FFFD: the name stays readable, and the folder is still
        // opened through its native spelling.
        QString nom = QString::fromUtf8(natif, longueur);
        QString cle = nom.toLower();
        if (exclusion.exclu(nom, cle))
            continue;

        struct stat infos;
        bool infos_lues = false;
        if (genre == DT_UNKNOWN) {
            if (fstatat(descripteur, natif, &infos, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // vanished meanwhile: skipped
            infos_lues = true;
            genre = S_ISDIR(infos.st_mode)   ? DT_DIR
                    : S_ISREG(infos.st_mode) ? DT_REG
                    : S_ISLNK(infos.st_mode) ? DT_LNK
                                             : DT_UNKNOWN;
        }
        bool dossier = false;
        switch (genre) {
        case DT_DIR:
            dossier = true;
            break;
        case DT_REG:
            if (!fichiers)
                continue;
            break;
        case DT_LNK: {
            // Only a link that leads to a file is kept, as a file; links to folders and
            // broken links are dropped without a trace.
            if (!fichiers)
                continue;
            struct stat cible;
            if (fstatat(descripteur, natif, &cible, 0) != 0 || !S_ISREG(cible.st_mode))
                continue;
            break;
        }
        default:
            continue;
        }
        qint64 taille = 0;
        if (!dossier && tailles) {
            // The entry's own size: a link counts with its own size, never its target's.
            if (!infos_lues)
                infos_lues = fstatat(descripteur, natif, &infos, AT_SYMLINK_NOFOLLOW) == 0;
            taille = infos_lues ? qint64(infos.st_size) : 0;
        }
        ajouter(std::move(nom), std::move(cle), natif, longueur, dossier, taille);
    }

    if (_besoins.descripteurs_tenus > OUVERTS_MAX && !_depuis_ancre.isEmpty() &&
        _depuis_ancre.size() < CHEMIN_RELATIF_MAX) {
        closedir(flux);
        _flux = nullptr;
        --_besoins.descripteurs_tenus;
    }
    return complet;
}
