#pragma once

// POSIX only: opening a folder below another without ever going through a symbolic link.

// How the components of a relative path are resolved.
enum class ResolutionSansLien {
    Automatique, // openat2 with RESOLVE_NO_SYMLINKS where the kernel has it, else one by one
    ParComposant // one openat with O_NOFOLLOW per component
};

// Opens for listing the folder `chemin` (names separated by '/', no "." or "..") below the
// open folder `ancre`. Fails (-1, errno set) when any component, the last one included, is a
// symbolic link or is not a folder, even if a link was swapped in a moment ago.
// Returns the new descriptor (close-on-exec).
int ouvrir_dossier_sans_lien(int ancre, const char* chemin,
                             ResolutionSansLien resolution = ResolutionSansLien::Automatique);
