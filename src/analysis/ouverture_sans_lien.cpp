#include "analysis/ouverture_sans_lien.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

namespace {

constexpr int DRAPEAUX = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// The folders crossed on the way are only searched, never listed.
#ifdef O_PATH
constexpr int DRAPEAUX_PASSAGE = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int DRAPEAUX_PASSAGE = DRAPEAUX;
#endif

int par_composant(int ancre, const char* chemin)
{
    int fd = ancre;
    const char* p = chemin;
    for (;;) {
        const char* fin = std::strchr(p, '/');
        const std::size_t longueur = fin ? std::size_t(fin - p) : std::strlen(p);
        char nom[NAME_MAX + 1];
        int suivant = -1;
        if (longueur == 0 || longueur > NAME_MAX) {
            errno = longueur == 0 ? ENOENT : ENAMETOOLONG;
        } else {
            std::memcpy(nom, p, longueur);
            nom[longueur] = '\0';
            suivant = openat(fd, nom, fin ? DRAPEAUX_PASSAGE : DRAPEAUX);
        }
        if (fd != ancre) {
            const int erreur = errno;
            ::close(fd);
            errno = erreur;
        }
        if (suivant < 0 || !fin)
            return suivant;
        fd = suivant;
        p = fin + 1;
    }
}

#ifdef __linux__
// Cleared once the kernel (or a sandbox) turns openat2 down, so that it is asked only once.
std::atomic<bool> openat2_disponible{true};
#endif

} // namespace

int ouvrir_dossier_sans_lien(int ancre, const char* chemin, ResolutionSansLien resolution)
{
#ifdef __linux__
    if (resolution == ResolutionSansLien::Automatique &&
        openat2_disponible.load(std::memory_order_relaxed)) {
        open_how comment{};
        comment.flags = DRAPEAUX;
        comment.resolve = RESOLVE_NO_SYMLINKS;
        const long fd = syscall(SYS_openat2, ancre, chemin, &comment, sizeof comment);
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM))
            return int(fd);
        // Too old a kernel, or a seccomp filter that refuses the call: walk the components.
        openat2_disponible.store(false, std::memory_order_relaxed);
    }
#else
    (void)resolution;
#endif
    return par_composant(ancre, chemin);
}
