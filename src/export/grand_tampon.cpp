#include "export/grand_tampon.h"

#ifdef Q_OS_LINUX
#include <cstdint>
#include <sys/mman.h>
#endif

void preparer_grand_tampon(char* debut, qsizetype taille)
{
#ifdef Q_OS_LINUX
    constexpr std::uintptr_t PAGE = 2u << 20;
    if (taille < static_cast<qsizetype>(4 * PAGE))
        return;
    // The whole huge pages inside the buffer.
    const auto adresse = reinterpret_cast<std::uintptr_t>(debut);
    const std::uintptr_t premier = (adresse + PAGE - 1) & ~(PAGE - 1);
    const std::uintptr_t fin = (adresse + static_cast<std::uintptr_t>(taille)) & ~(PAGE - 1);
    if (fin > premier)
        madvise(reinterpret_cast<void*>(premier), fin - premier, MADV_HUGEPAGE);
#else
    Q_UNUSED(debut);
    Q_UNUSED(taille);
#endif
}
