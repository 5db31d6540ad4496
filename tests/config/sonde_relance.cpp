// Started by tst_relance through relancer_virlane: writes what it received and how it was
// started to the file named by VIRLANE_SONDE_SORTIE, fields separated by NUL bytes:
// working folder, "chef" when it leads its own session, the state of the descriptor named by
// VIRLANE_SONDE_FD ("ferme" or "ouvert"), its parent's pid, then argv.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char* argv[])
{
    const char* sortie = std::getenv("VIRLANE_SONDE_SORTIE");
    if (!sortie)
        return 2;
    std::string texte;
    const auto champ = [&texte](const std::string& s) {
        texte += s;
        texte += '\0';
    };
    char dossier[4096];
    champ(getcwd(dossier, sizeof dossier) ? dossier : "?");
    champ(getsid(0) == getpid() ? "chef" : "membre");
    const char* fd = std::getenv("VIRLANE_SONDE_FD");
    champ(fd && fcntl(std::atoi(fd), F_GETFD) < 0 && errno == EBADF ? "ferme" : "ouvert");
    champ(std::to_string(getppid()));
    for (int i = 0; i < argc; ++i)
        champ(argv[i]);

    // Written whole under another name, then renamed: the test never reads half a file.
    const std::string temporaire = std::string(sortie) + ".tmp";
    FILE* f = std::fopen(temporaire.c_str(), "wb");
    if (!f)
        return 3;
    std::fwrite(texte.data(), 1, texte.size(), f);
    std::fclose(f);
    return std::rename(temporaire.c_str(), sortie) == 0 ? 0 : 4;
}
