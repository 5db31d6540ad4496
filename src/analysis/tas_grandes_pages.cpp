#include "analysis/tas_grandes_pages.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX) && defined(__GLIBC__)
#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {
constexpr std::uintptr_t GRANDE_PAGE = 2u << 20;
// How far the heap grows at a time while a tree is built, and glibc's own default.
constexpr int TAS_PAS = 64 << 20;
constexpr int PAS_HABITUEL = 128 * 1024;

char* page_suivante(const void* adresse)
{
    return reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(adresse) + GRANDE_PAGE - 1) &
                                   ~(GRANDE_PAGE - 1));
}
} // namespace

TasEnGrandesPages::TasEnGrandesPages()
{
    _actif = mallopt(M_TOP_PAD, TAS_PAS) == 1;
    _debut = page_suivante(sbrk(0));
}

TasEnGrandesPages::~TasEnGrandesPages()
{
    if (_actif)
        mallopt(M_TOP_PAD, PAS_HABITUEL);
}

void TasEnGrandesPages::suivre()
{
    if (!_actif)
        return;
    char* const fin =
        reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(GRANDE_PAGE - 1));
    if (fin <= _debut)
        return;
    madvise(_debut, std::size_t(fin - _debut), MADV_HUGEPAGE);
    _debut = fin;
}

void TasEnGrandesPages::conseiller(void* debut, std::size_t taille)
{
    char* const premier = page_suivante(debut);
    char* const fin = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(debut) + taille) &
                                              ~(GRANDE_PAGE - 1));
    if (fin > premier)
        madvise(premier, std::size_t(fin - premier), MADV_HUGEPAGE);
}

#else

TasEnGrandesPages::TasEnGrandesPages() = default;
TasEnGrandesPages::~TasEnGrandesPages() = default;
void TasEnGrandesPages::suivre() {}
void TasEnGrandesPages::conseiller(void*, std::size_t) {}

#endif
