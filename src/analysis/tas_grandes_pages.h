#pragma once

#include <cstddef>

// While a large tree is built on the calling thread (millions of small blocks from the main
// heap), asks the system to back the heap's new memory with huge pages where it can (Linux with
// glibc, transparent huge pages on request): building a tree of a million nodes then costs a
// few hundred page faults instead of tens of thousands, which on some machines is half the
// time. The heap grows in steps of TAS_PAS while the object lives (the memory is mapped, not
// used, until the tree takes it); `suivre` is to be called as the tree grows. A hint only:
// nothing changes elsewhere, and the heap's usual settings come back at the end.
class TasEnGrandesPages {
public:
    TasEnGrandesPages();
    ~TasEnGrandesPages();
    TasEnGrandesPages(const TasEnGrandesPages&) = delete;
    TasEnGrandesPages& operator=(const TasEnGrandesPages&) = delete;

    // Extends the hint to what the heap has grown to since the last call.
    void suivre();
    // The same hint for a large block of its own (a table of millions of entries), which the
    // heap maps apart.
    static void conseiller(void* debut, std::size_t taille);

private:
    char* _debut = nullptr; // the first huge page not yet advised
    bool _actif = false;
};
