// Builds a synthetic folder tree for the benchmarks: by default 20,000 folders and 200,000
// files, up to 12 levels deep, and no hard links. Files are sparse (only their length is set),
// so the tree takes seconds to build and almost no disk space. The same seed gives the same
// tree.
//   generer_arbre DESTINATION [--dossiers N] [--fichiers N] [--profondeur N] [--graine N]
//                 [--liens N]
// --liens N gives N of the files a second name in a folder drawn at random.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const MOTS[] = {"projet",   "photos",   "archives", "src",    "docs",    "donnees",
                            "clients",  "factures", "test",     "images", "modules", "rapports",
                            "Été 2024", "Équipe",   "build",    "lib",    "assets",  "notes"};
const char* const EXTENSIONS[] = {".txt", ".jpg", ".pdf", ".cpp", ".h", ".md", ".json", ".png"};

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s DESTINATION [--dossiers N] [--fichiers N] "
                     "[--profondeur N] [--graine N] [--liens N]\n",
                     argv[0]);
        return 2;
    }
    std::string racine = argv[1];
    long nb_dossiers = 20000, nb_fichiers = 200000, profondeur_max = 12, graine = 42, liens = 0;
    for (int i = 2; i + 1 < argc; i += 2) {
        const long v = std::atol(argv[i + 1]);
        if (!std::strcmp(argv[i], "--dossiers"))
            nb_dossiers = v;
        else if (!std::strcmp(argv[i], "--fichiers"))
            nb_fichiers = v;
        else if (!std::strcmp(argv[i], "--profondeur"))
            profondeur_max = v;
        else if (!std::strcmp(argv[i], "--graine"))
            graine = v;
        else if (!std::strcmp(argv[i], "--liens"))
            liens = v;
    }
    if (mkdir(racine.c_str(), 0755) != 0) {
        std::perror(racine.c_str());
        return 1;
    }
    std::mt19937_64 alea(graine);
    struct Dossier {
        std::string chemin;
        long profondeur;
    };
    std::vector<Dossier> dossiers{{racine, 0}};
    dossiers.reserve(nb_dossiers + 1);
    // Each new folder hangs below a random earlier one, preferring recent (deeper) ones so the
    // tree reaches its full depth, never below the depth limit.
    for (long i = 0; i < nb_dossiers; ++i) {
        const Dossier* parent = nullptr;
        while (!parent) {
            const std::size_t n = dossiers.size();
            const std::size_t recent = std::min<std::size_t>(n, 50);
            const std::size_t j = (alea() % 3 == 0) ? alea() % n : n - 1 - alea() % recent;
            if (dossiers[j].profondeur < profondeur_max)
                parent = &dossiers[j];
        }
        std::string chemin =
            parent->chemin + "/" + MOTS[alea() % std::size(MOTS)] + "_" + std::to_string(i);
        const long profondeur = parent->profondeur + 1;
        if (mkdir(chemin.c_str(), 0755) != 0) {
            std::perror(chemin.c_str());
            return 1;
        }
        dossiers.push_back({std::move(chemin), profondeur});
    }
    std::uniform_int_distribution<long> taille(0, 4 << 20);
    std::vector<std::string> fichiers;
    fichiers.reserve(liens > 0 ? nb_fichiers : 0);
    for (long i = 0; i < nb_fichiers; ++i) {
        const Dossier& d = dossiers[alea() % dossiers.size()];
        const std::string chemin =
            d.chemin + "/fichier_" + std::to_string(i) + EXTENSIONS[alea() % std::size(EXTENSIONS)];
        const int fd = open(chemin.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ftruncate(fd, taille(alea)) != 0) {
            std::perror(chemin.c_str());
            return 1;
        }
        close(fd);
        if (liens > 0)
            fichiers.push_back(chemin);
    }
    for (long i = 0; i < liens && !fichiers.empty(); ++i) {
        const std::string& cible = fichiers[alea() % fichiers.size()];
        const std::string lien =
            dossiers[alea() % dossiers.size()].chemin + "/lien_" + std::to_string(i);
        if (link(cible.c_str(), lien.c_str()) != 0) {
            std::perror(lien.c_str());
            return 1;
        }
    }
    std::printf("%s: %ld dossiers, %ld fichiers, %ld liens durs\n", racine.c_str(), nb_dossiers,
                nb_fichiers, liens);
    return 0;
}
