// Times virlane-export against tree(1) on the same folder tree, in the same run: the HTML
// page with files (virlane-export --format html --files / tree -a -H .) and the plain-text
// tree (--format ascii --files / tree -a), each written to a file and to /dev/null.
// Reports the best wall time of a few runs and the peak memory of each process. Then the whole
// job as a user runs it, --files --sizes --format csv, against find -printf, and the memory
// per entry of --files --sizes --format markdown (peak less the peak on an empty folder).
//
//   bench_cli ARBRE [RUNS]       (VIRLANE_EXPORT=PATH measures another build of the program)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Mesure {
    double secondes = 1e9;
    long pic_ko = 0;
    long long octets = 0;
};

// Runs `commande` with its standard output sent to `sortie`; false when it failed.
bool executer(const std::vector<std::string>& commande, const std::string& sortie, double& secondes,
              long& pic_ko)
{
    const auto debut = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int nul = open("/dev/null", O_WRONLY);
        if (fd < 0 || nul < 0)
            _exit(126);
        dup2(fd, STDOUT_FILENO);
        dup2(nul, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : commande)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int statut = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &statut, 0, &usage) != pid)
        return false;
    secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    pic_ko = usage.ru_maxrss;
    return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

long long taille(const std::string& chemin)
{
    struct stat s {};
    return stat(chemin.c_str(), &s) == 0 ? static_cast<long long>(s.st_size) : 0;
}

Mesure mesurer(const std::vector<std::string>& commande, const std::string& sortie,
               const std::string& fichier, int essais)
{
    Mesure m;
    for (int i = 0; i < essais; ++i) {
        double secondes = 0;
        long pic = 0;
        if (!executer(commande, sortie, secondes, pic)) {
            std::fprintf(stderr, "échec : %s\n", commande.front().c_str());
            std::exit(1);
        }
        m.secondes = std::min(m.secondes, secondes);
        m.pic_ko = std::max(m.pic_ko, pic);
    }
    m.octets = taille(fichier.empty() ? sortie : fichier);
    return m;
}

void ligne(const char* nom, const Mesure& m)
{
    std::printf("  %-52s %7.3f s  pic %7.1f Mo  %8.1f Mo écrits\n", nom, m.secondes,
                m.pic_ko / 1024.0, m.octets / 1048576.0);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ARBRE [ESSAIS]\n", argv[0]);
        return 2;
    }
    const std::string arbre = argv[1];
    const int essais = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const char* autre = std::getenv("VIRLANE_EXPORT");
    const std::string virlane = autre && *autre ? autre : VIRLANE_EXPORT;
    const std::string dossier = "/tmp/virlane-bench-cli";
    mkdir(dossier.c_str(), 0755);
    const std::string page_v = dossier + "/virlane.html";
    const std::string page_t = dossier + "/tree.html";
    const std::string texte_t = dossier + "/tree.txt";
    const std::string texte_v = dossier + "/virlane.txt";

    // One untimed pass of each so that every command finds the tree in the page cache.
    double s = 0;
    long p = 0;
    executer({"tree", "-a", arbre}, "/dev/null", s, p);
    executer({virlane, "--format", "ascii", "--files", arbre}, "/dev/null", s, p);

    std::printf("%s, meilleur de %d essais\n", arbre.c_str(), essais);
    std::printf("HTML avec les fichiers\n");
    const Mesure hv = mesurer({virlane, "--format", "html", "--files", "--output", page_v, arbre},
                              "/dev/null", page_v, essais);
    const Mesure ht =
        mesurer({"tree", "-a", "-H", ".", "-o", page_t, arbre}, "/dev/null", page_t, essais);
    const Mesure hvn =
        mesurer({virlane, "--format", "html", "--files", arbre}, "/dev/null", page_v, essais);
    const Mesure htn = mesurer({"tree", "-a", "-H", ".", arbre}, "/dev/null", page_t, essais);
    ligne("virlane-export --format html --files --output F", hv);
    ligne("tree -a -H . -o F", ht);
    ligne("virlane-export --format html --files > /dev/null", hvn);
    ligne("tree -a -H . > /dev/null", htn);
    std::printf("  rapport virlane / tree : %.2f (fichier), %.2f (/dev/null)\n",
                hv.secondes / ht.secondes, hvn.secondes / htn.secondes);

    std::printf("Arbre texte avec les fichiers\n");
    const Mesure av =
        mesurer({virlane, "--format", "ascii", "--files", arbre}, texte_v, "", essais);
    const Mesure at = mesurer({"tree", "-a", arbre}, texte_t, "", essais);
    ligne("virlane-export --format ascii --files > F", av);
    ligne("tree -a > F", at);
    std::printf("  rapport virlane / tree : %.2f\n", av.secondes / at.secondes);
    std::printf("Tout le travail : fichiers et tailles, CSV\n");
    const std::string csv_v = dossier + "/virlane.csv";
    const std::string liste_f = dossier + "/find.txt";
    executer({"find", arbre, "-printf", "%y %s %p\n"}, "/dev/null", s, p);
    const Mesure cv =
        mesurer({virlane, "--files", "--sizes", "--format", "csv", arbre}, csv_v, "", essais);
    const Mesure cf = mesurer({"find", arbre, "-printf", "%y %s %p\n"}, liste_f, "", essais);
    ligne("virlane-export --files --sizes --format csv > F", cv);
    ligne("find ROOT -printf '%y %s %p\\n' > F", cf);
    std::printf("  rapport virlane / find : %.2f (objectif ≤ 0,6)\n", cv.secondes / cf.secondes);

    // Entries under the root: the lines find wrote, less the root's own.
    long long entrees = -1;
    if (FILE* f = std::fopen(liste_f.c_str(), "r")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            entrees += c == '\n';
        std::fclose(f);
    }
    std::printf("Mémoire : fichiers et tailles, Markdown\n");
    const std::string vide = dossier + "/vide";
    mkdir(vide.c_str(), 0755);
    const std::string md_v = dossier + "/virlane.md";
    const Mesure mv =
        mesurer({virlane, "--files", "--sizes", "--format", "markdown", arbre}, md_v, "", essais);
    const Mesure m0 =
        mesurer({virlane, "--files", "--sizes", "--format", "markdown", vide}, md_v, "", essais);
    ligne("virlane-export --files --sizes --format markdown > F", mv);
    ligne("  la même sur un dossier vide", m0);
    std::printf("  %.0f octets par entrée (%lld entrées ; objectif ≤ 250)\n",
                (mv.pic_ko - m0.pic_ko) * 1024.0 / double(entrees), entrees);
    rmdir(vide.c_str());
    for (const std::string& f : {csv_v, liste_f, md_v})
        unlink(f.c_str());

    for (const std::string& f : {page_v, page_t, texte_v, texte_t})
        unlink(f.c_str());
    rmdir(dossier.c_str());
    return 0;
}
