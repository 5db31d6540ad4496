// Peak memory and time of the scanner on chains of nested folders, one folder per level (a
// tree anyone can make in a shared folder), each scan in a process of its own so that each
// peak is its own.
//   bench_profondeur [PROFONDEUR...] [--nom NOM] [--limite-mo N]
// By default chains of 10,000, 20,000 and 100,000 levels of folders named "d". --limite-mo
// caps the address space of each scanning process (RLIMIT_AS).
#include "analysis/scan_thread.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// VmHWM, the peak of resident memory so far, in kB.
long pic_memoire_ko()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char ligne[256];
    long ko = -1;
    while (std::fgets(ligne, sizeof ligne, status))
        if (std::sscanf(ligne, "VmHWM: %ld kB", &ko) == 1)
            break;
    std::fclose(status);
    return ko;
}

// The chain is made level by level from the previous one's descriptor: its full path is far
// beyond PATH_MAX.
bool creer_chaine(const std::string& racine, long profondeur, const char* nom)
{
    if (mkdir(racine.c_str(), 0755) != 0)
        return false;
    int dossier = open(racine.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (long i = 0; i < profondeur && dossier >= 0; ++i) {
        const int sous = mkdirat(dossier, nom, 0755) == 0
                             ? openat(dossier, nom, O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                             : -1;
        close(dossier);
        dossier = sous;
    }
    if (dossier < 0)
        return false;
    close(dossier);
    return true;
}

struct Mesure {
    long pic_avant_ko = 0;
    long pic_ko = 0;
    double secondes = 0;
    long profondeur = 0;
    bool dernier_nom = false;
};

// In the child: scans, checks the chain, then frees the tree.
Mesure mesurer(const QString& racine, long profondeur, const QString& nom)
{
    Mesure r;
    r.pic_avant_ko = pic_memoire_ko();
    QList<Node> arbre;
    {
        ScanThread scan(racine);
        QObject::connect(
            &scan, &ScanThread::analyse_finie, &scan,
            [&](const QList<Node>& a, const ScanReport&) { arbre = a; }, Qt::DirectConnection);
        QElapsedTimer chrono;
        chrono.start();
        scan.start();
        scan.wait();
        r.secondes = chrono.nsecsElapsed() / 1e9;
    }
    const QList<Node>* niveau = &arbre;
    const Node* dernier = nullptr;
    while (!niveau->isEmpty()) {
        dernier = &niveau->first();
        niveau = &dernier->children;
        ++r.profondeur;
    }
    r.dernier_nom = dernier && dernier->name == nom && r.profondeur == profondeur;
    arbre.clear();
    r.pic_ko = pic_memoire_ko();
    return r;
}

} // namespace

int main(int argc, char* argv[])
{
    std::vector<long> profondeurs;
    const char* nom = "d";
    long limite_mo = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--nom") && i + 1 < argc)
            nom = argv[++i];
        else if (!std::strcmp(argv[i], "--limite-mo") && i + 1 < argc)
            limite_mo = std::atol(argv[++i]);
        else
            profondeurs.push_back(std::atol(argv[i]));
    }
    if (profondeurs.empty())
        profondeurs = {10000, 20000, 100000};

    char modele[] = "/tmp/virlane-profondeur-XXXXXX";
    if (!mkdtemp(modele)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string base = modele;
    std::printf(
        "Chaînes de dossiers « %s », un processus par scan%s\n\n", nom,
        limite_mo ? (" (espace d'adressage limité à " + std::to_string(limite_mo) + " Mo)").c_str()
                  : "");
    std::printf("| niveaux | pic de mémoire (Mo) | dont scan (Mo) | secondes | résultat |\n"
                "|---|---|---|---|---|\n");
    std::fflush(stdout);
    for (const long profondeur : profondeurs) {
        const std::string racine = base + "/chaine" + std::to_string(profondeur);
        if (!creer_chaine(racine, profondeur, nom)) {
            std::perror("creer_chaine");
            return 1;
        }
        int tube[2];
        if (pipe(tube) != 0)
            return 1;
        const pid_t enfant = fork();
        if (enfant == 0) {
            close(tube[0]);
            if (limite_mo) {
                const rlimit limite{rlim_t(limite_mo) << 20, rlim_t(limite_mo) << 20};
                setrlimit(RLIMIT_AS, &limite);
            }
            const Mesure r =
                mesurer(QString::fromStdString(racine), profondeur, QString::fromUtf8(nom));
            [[maybe_unused]] const ssize_t ecrits = write(tube[1], &r, sizeof r);
            _exit(0);
        }
        close(tube[1]);
        Mesure r;
        const bool recu = read(tube[0], &r, sizeof r) == ssize_t(sizeof r);
        close(tube[0]);
        int etat = 0;
        waitpid(enfant, &etat, 0);
        if (recu && WIFEXITED(etat) && WEXITSTATUS(etat) == 0)
            std::printf("| %ld | %.1f | %.1f | %.3f | %s |\n", profondeur, r.pic_ko / 1024.0,
                        (r.pic_ko - r.pic_avant_ko) / 1024.0, r.secondes,
                        r.dernier_nom ? "chaîne complète"
                                      : ("profondeur " + std::to_string(r.profondeur)).c_str());
        else if (WIFSIGNALED(etat))
            std::printf("| %ld | | | | échec : signal %d (%s) |\n", profondeur, WTERMSIG(etat),
                        strsignal(WTERMSIG(etat)));
        else
            std::printf("| %ld | | | | échec : code %d |\n", profondeur, WEXITSTATUS(etat));
        std::fflush(stdout);
        // rm -rf removes a chain of any depth without recursing on its stack.
        const std::string commande = "rm -rf '" + racine + "'";
        if (std::system(commande.c_str()) != 0)
            std::fprintf(stderr, "%s a échoué\n", commande.c_str());
    }
    rmdir(base.c_str());
    return 0;
}
