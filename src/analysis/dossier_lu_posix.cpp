#include "analysis/dossier_lu.h"

#include "analysis/ordre_noms.h"
#include "analysis/ouverture_sans_lien.h"
#include "analysis/test_exclusion.h"
#include "common/noms_natifs.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/syscall.h>
#endif

namespace {

// Each folder stays open while its sub-folders are scanned, so they are opened relative to it
// (openat) rather than by a full path that the kernel would walk again from the root. Past
// this many open folders (very deep trees) a folder is closed as soon as it is read and its
// sub-folders are opened from the nearest ancestor still open, through a relative path on which
// any symbolic link makes the open fail...
constexpr int OUVERTS_MAX = 128;
// ...as long as the way from that ancestor stays well below PATH_MAX.
constexpr qsizetype CHEMIN_RELATIF_MAX = 1024;

constexpr int DRAPEAUX_OUVERTURE = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

constexpr std::size_t TAILLE_TAMPON = 64 * 1024;

bool point_ou_point_point(const char* n)
{
    return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'));
}

bool genre_special(unsigned char genre)
{
    return genre == DT_FIFO || genre == DT_SOCK || genre == DT_CHR || genre == DT_BLK;
}

unsigned char genre_du_mode(mode_t mode)
{
    return S_ISDIR(mode)    ? DT_DIR
           : S_ISREG(mode)  ? DT_REG
           : S_ISLNK(mode)  ? DT_LNK
           : S_ISFIFO(mode) ? DT_FIFO
           : S_ISSOCK(mode) ? DT_SOCK
           : S_ISCHR(mode)  ? DT_CHR
           : S_ISBLK(mode)  ? DT_BLK
                            : DT_UNKNOWN;
}

InfosEntree infos_du_statut(const struct stat& etat)
{
    InfosEntree infos;
    infos.mtime = qint64(etat.st_mtime);
    infos.taille = qint64(etat.st_size);
    // Blocks of 512 bytes, whatever the file system's own block size.
    constexpr qint64 maxi = std::numeric_limits<qint64>::max();
    const qint64 blocs = qint64(etat.st_blocks);
    infos.disque = blocs > maxi / 512 ? maxi : blocs * 512;
    infos.dev = quint64(etat.st_dev);
    infos.ino = quint64(etat.st_ino);
    infos.nlink = quint32(etat.st_nlink);
    return infos;
}

#ifdef __linux__
// The kernel's own record, as getdents64 writes it.
struct EntreeNoyau {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};
#endif

} // namespace

DossierLu::~DossierLu()
{
    _fermer();
}

void DossierLu::_fermer()
{
    if (_descripteur >= 0) {
        ::close(_descripteur);
        _descripteur = -1;
        _besoins.descripteurs_tenus.fetch_sub(1, std::memory_order_relaxed);
    }
}

bool DossierLu::lire(const QString& chemin_acces, const QByteArray& natif)
{
    const QByteArray chemin = natif.isEmpty() ? QFile::encodeName(chemin_acces) : natif;
    const int descripteur = ::open(chemin.constData(), DRAPEAUX_OUVERTURE);
    return descripteur >= 0 && _lister(descripteur);
}

bool DossierLu::lire(const DossierLu& parent, const EntreeListee& entree)
{
    const int descripteur = _ouvrir_sous_dossier(parent, entree);
    return descripteur >= 0 && _lister(descripteur);
}

int DossierLu::_ouvrir_sous_dossier(const DossierLu& parent, const EntreeListee& entree)
{
    // The entry was listed as a real folder; a link swapped in since, here or on the way from
    // the anchor, is never entered.
    const char* nom = parent._nom_natif(entree);
    _parent = &parent;
    _nom_dans_parent = entree.natif;
    const qsizetype longueur = qsizetype(std::strlen(nom));
    if (parent._descripteur >= 0) {
        _ancre = parent._descripteur;
        _longueur_depuis_ancre = longueur;
        return openat(_ancre, nom, DRAPEAUX_OUVERTURE | O_NOFOLLOW);
    }
    _ancre = parent._ancre;
    _longueur_depuis_ancre = parent._longueur_depuis_ancre + 1 + longueur;
    return ouvrir_dossier_sans_lien(_ancre, _depuis_ancre().constData());
}

bool DossierLu::etat_sous_dossier(const EntreeListee& entree, InfosEntree& infos) const
{
    struct stat etat;
    if (_descripteur >= 0) {
        if (fstatat(_descripteur, _nom_natif(entree), &etat, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(etat.st_mode))
            return false;
    } else {
        // Closed early: the sub-folder is reached from the anchor, as when it is listed.
        DossierLu sous(_besoins);
        const int descripteur = sous._ouvrir_sous_dossier(*this, entree);
        if (descripteur < 0)
            return false;
        const bool lu = fstat(descripteur, &etat) == 0;
        ::close(descripteur);
        if (!lu)
            return false;
    }
    infos = infos_du_statut(etat);
    return true;
}

QByteArray DossierLu::_depuis_ancre() const
{
    // Written from its end: this folder's name, then each closed parent's up to the anchor.
    QByteArray chemin(_longueur_depuis_ancre, Qt::Uninitialized);
    char* fin = chemin.data() + chemin.size();
    for (const DossierLu* d = this;; d = d->_parent) {
        const char* nom = d->_parent->_noms_natifs.constData() + d->_nom_dans_parent;
        const std::size_t longueur = std::strlen(nom);
        fin -= longueur;
        std::memcpy(fin, nom, longueur);
        if (d->_parent->_descripteur >= 0)
            break;
        *--fin = '/';
    }
    return chemin;
}

bool DossierLu::_lister(int descripteur)
{
    _descripteur = descripteur;
    _besoins.descripteurs_tenus.fetch_add(1, std::memory_order_relaxed);
    struct stat etat;
    if (fstat(descripteur, &etat) == 0) {
        propres = infos_du_statut(etat);
        propres_lues = true;
        if (_besoins.un_seul_systeme && _parent && propres.dev != _besoins.dev_racine) {
            autre_systeme = true;
            _fermer();
            return true;
        }
    }
    bool complet = true;

#ifdef __linux__
    // Read straight from the kernel into the thread's buffer: unlike fdopendir, this costs no
    // stat and no fcntl per folder, and no allocation.
    thread_local std::vector<char> tampon;
    if (tampon.size() < TAILLE_TAMPON)
        tampon.resize(TAILLE_TAMPON);
    for (;;) {
        const long lus = syscall(SYS_getdents64, descripteur, tampon.data(), tampon.size());
        if (lus <= 0) {
            complet = lus == 0;
            break;
        }
        for (long position = 0; position < lus;) {
            const auto* e = reinterpret_cast<const EntreeNoyau*>(tampon.data() + position);
            position += e->d_reclen;
            if (!point_ou_point_point(e->d_name))
                _examiner(e->d_name, e->d_type);
        }
    }
#else
    // Elsewhere the standard listing, on a copy of the descriptor (closedir closes its own).
    const int copie = dup(descripteur);
    DIR* flux = copie >= 0 ? fdopendir(copie) : nullptr;
    if (!flux) {
        if (copie >= 0)
            ::close(copie);
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* d = readdir(flux);
        if (!d) {
            complet = errno == 0;
            break;
        }
        if (!point_ou_point_point(d->d_name))
            _examiner(d->d_name, d->d_type);
    }
    closedir(flux);
#endif

    if (_besoins.descripteurs_tenus.load(std::memory_order_relaxed) > OUVERTS_MAX && _parent &&
        _longueur_depuis_ancre < CHEMIN_RELATIF_MAX)
        _fermer();
    return complet;
}

void DossierLu::_examiner(const char* natif, unsigned char genre)
{
    const bool fichiers = _besoins.fichiers;
    const bool speciaux = _besoins.speciaux;
    // Entries that cannot matter are dropped before their name is even decoded: files when
    // neither files nor sizes are asked, devices, sockets and pipes unless files are listed.
    if (genre != DT_DIR && genre != DT_UNKNOWN &&
        !(fichiers && (genre == DT_REG || genre == DT_LNK)) && !(speciaux && genre_special(genre)))
        return;
    const qsizetype longueur = qsizetype(std::strlen(natif));
    // Bytes that are not UTF-8 show as \xHH, so that two such names never look alike; the
    // folder is still opened through its native spelling.
    QString nom = nom_visible(QByteArrayView(natif, longueur));
    QString cle = minuscules(nom);

    struct stat infos;
    bool infos_lues = false;
    const TestExclusion::Raison raison = _besoins.exclusion->raison(nom, cle);
    if (raison != TestExclusion::Raison::aucune) {
        // Counted as left out only when it would have been kept otherwise: without files, an
        // entry of unknown kind is looked at first.
        if (genre == DT_UNKNOWN && !fichiers && !speciaux &&
            (fstatat(_descripteur, natif, &infos, AT_SYMLINK_NOFOLLOW) != 0 ||
             !S_ISDIR(infos.st_mode)))
            return;
        (raison == TestExclusion::Raison::cachee ? caches : exclus) += 1;
        if (raison == TestExclusion::Raison::nom)
            _besoins.compter_exclu(cle);
        return;
    }

    if (genre == DT_UNKNOWN) {
        // The file system does not give kinds in its listings: ask for this one.
        if (fstatat(_descripteur, natif, &infos, AT_SYMLINK_NOFOLLOW) != 0)
            return; // vanished meanwhile: skipped
        infos_lues = true;
        genre = genre_du_mode(infos.st_mode);
    }
    bool dossier = false;
    bool special = false;
    bool lien = false;
    switch (genre) {
    case DT_DIR:
        dossier = true;
        break;
    case DT_REG:
        if (!fichiers)
            return;
        break;
    case DT_LNK: {
        // A link that leads to a file counts as a file; one to a folder or a broken one is
        // kept with the special entries (never followed), or dropped without a trace.
        if (!fichiers)
            return;
        struct stat cible;
        if (fstatat(_descripteur, natif, &cible, 0) != 0 || !S_ISREG(cible.st_mode)) {
            if (!speciaux)
                return;
            lien = true;
        }
        break;
    }
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK:
        if (!speciaux)
            return;
        special = true;
        break;
    default:
        return;
    }
    InfosEntree propres_entree;
    if (!dossier && _besoins.tailles) {
        // The entry's own status: a link counts with its own figures, never its target's.
        if (!infos_lues)
            infos_lues = fstatat(_descripteur, natif, &infos, AT_SYMLINK_NOFOLLOW) == 0;
        if (infos_lues)
            propres_entree = infos_du_statut(infos);
    }
    ajouter(std::move(nom), std::move(cle), natif, longueur, dossier, special, propres_entree,
            lien);
}
