// Snapshots and comparisons at scale:
// - opening a snapshot of 1,000,000 entries (written by the JSON export from an in-memory
//   tree): the reader alone, in this process, with the memory the tree it builds takes per
//   entry (goal: at most 250 bytes), then virlane-export --from FILE --format json against
//   ncdu -f FILE -o OUT on the same file (both read and write it again; goal: at most 1.5 times
//   ncdu's time);
// - with a folder tree on disk (the benchmarks' synthetic tree): virlane-export --format json
//   against ncdu -o on it (goal: at most ncdu's time);
// - comparing two trees of 1,000,000 entries each, the second with 1 % of its files grown,
//   1 % gone and a file added to 1 % of its folders (goal: at most 1 s); then the comparison
//   in the window's tree model: shown, the differences alone, ordered by the change.
// Best of a few runs; processes are timed from start to end.
//
//   bench_instantane [ARBRE [ESSAIS [GARDER]]]   (GARDER: where to leave the snapshot file;
//                                                VIRLANE_EXPORT=PATH measures another build)

#include "analysis/comparaison.h"
#include "analysis/instantane.h"
#include "app/modele_arbre.h"
#include "common/ecriture_sure.h"
#include "export/destination_export.h"
#include "export/service_export.h"
#include "memoire_processus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// How the second tree differs from the first: none, or its 1 % of changes.
struct Forme {
    qint64 voulu;
    bool changee = false;
    qint64 crees = 0;
    qint64 fichiers_vus = 0;
    qint64 dossiers_vus = 0;
};

// The shape of bench_export: about one folder for ten files, down to 12 levels, every entry
// with its own figures; folders first, each group in name order, as a scan gives them.
Node remplir(Forme& forme, const QString& nom, int niveau)
{
    Node dossier;
    dossier.name = nom;
    dossier.has_sizes = true;
    dossier.taille_propre = 4096;
    dossier.disque_propre = 4096;
    dossier.mtime = 1700000000 + niveau;
    ++forme.crees;
    const bool ajout = ++forme.dossiers_vus % 100 == 0 && forme.changee;
    const int sous_dossiers = niveau < 12 ? (niveau < 3 ? 12 : 3) : 0;
    for (int i = 0; i < 10 && forme.crees < forme.voulu; ++i) {
        ++forme.crees;
        const qint64 rang = ++forme.fichiers_vus;
        if (forme.changee && rang % 100 == 50)
            continue; // gone
        Node f;
        f.name = QStringLiteral("fichier_%1.txt").arg(i, 4, 10, QLatin1Char('0'));
        f.is_file = true;
        f.has_sizes = true;
        f.size = f.taille_propre = 1000 + 37 * i + (forme.changee && rang % 100 == 0 ? 500 : 0);
        f.disque_propre = 4096;
        f.mtime = 1700000000 + i;
        dossier.size += f.size;
        dossier.nb_files += 1;
        dossier.children.append(std::move(f));
    }
    if (ajout) {
        Node f;
        f.name = QStringLiteral("nouveau.txt");
        f.is_file = true;
        f.has_sizes = true;
        f.size = f.taille_propre = 77;
        dossier.size += f.size;
        dossier.nb_files += 1;
        dossier.children.append(std::move(f));
    }
    for (int i = 0; i < sous_dossiers && forme.crees < forme.voulu; ++i) {
        Node sous = remplir(forme, QStringLiteral("dossier_%1").arg(i, 3, 10, QLatin1Char('0')),
                            niveau + 1);
        dossier.size += sous.size;
        dossier.nb_files += sous.nb_files;
        dossier.children.insert(i, std::move(sous));
    }
    return dossier;
}

Instantane construire(qint64 voulu, bool changee)
{
    Forme forme{voulu, changee};
    Instantane i;
    i.racine = QStringLiteral("/srv/banc");
    while (forme.crees < forme.voulu)
        i.arbre.append(remplir(
            forme, QStringLiteral("module_%1").arg(i.arbre.size(), 4, 10, QLatin1Char('0')), 1));
    i.rapport.avec_tailles = true;
    i.rapport.dossiers = forme.dossiers_vus;
    i.rapport.fichiers = forme.crees - forme.dossiers_vus;
    for (const Node& n : i.arbre) {
        i.rapport.taille_totale += n.size;
        i.rapport.nb_fichiers_total += n.nb_files;
    }
    i.rapport.dev_racine = 2049;
    i.rapport.taille_propre_racine = 4096;
    i.rapport.disque_propre_racine = 4096;
    return i;
}


struct Processus {
    double secondes = 1e9;
    long pic_ko = 0;
};

// Runs `commande` `essais` times, its outputs dropped; the best time and the largest peak.
// Started by posix_spawn, which does not copy this process's memory: the child's peak is its
// own.
Processus lancer(const std::vector<std::string>& commande, int essais)
{
    Processus p;
    std::vector<char*> argv;
    for (const std::string& a : commande)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    for (int e = 0; e < essais; ++e) {
        const auto debut = std::chrono::steady_clock::now();
        pid_t pid = -1;
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        int statut = 0;
        rusage usage{};
        if (pid < 0 || wait4(pid, &statut, 0, &usage) != pid || !WIFEXITED(statut) ||
            WEXITSTATUS(statut) != 0) {
            std::fprintf(stderr, "échec : %s\n", commande.front().c_str());
            std::exit(1);
        }
        p.secondes = std::min(
            p.secondes,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count());
        p.pic_ko = std::max(p.pic_ko, usage.ru_maxrss);
    }
    posix_spawn_file_actions_destroy(&actions);
    return p;
}

void ligne(const char* nom, const Processus& p)
{
    std::printf("  %-58s %7.3f s  pic %7.1f Mo\n", nom, p.secondes, p.pic_ko / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string arbre_disque = argc > 1 ? argv[1] : std::string();
    const int essais = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const char* autre = std::getenv("VIRLANE_EXPORT");
    const std::string virlane = autre && *autre ? autre : VIRLANE_EXPORT;
    const std::string dossier = "/tmp/virlane-bench-instantane";
    mkdir(dossier.c_str(), 0755);
    const std::string instantane = dossier + "/instantane.json";
    const std::string sortie = dossier + "/sortie.json";
    const qint64 entrees = 1000000;

    // The snapshot file, written by a child process from a tree it builds in memory: this
    // process stays small, so that the peaks of the processes it starts are theirs alone (a
    // child's peak counts its parent's memory at the time it was made) and the reader below
    // takes its memory from the system.
    if (const pid_t pid = fork(); pid == 0) {
        Instantane i = construire(entrees, false);
        DemandeExport d;
        d.format = QStringLiteral("json");
        d.racine = i.racine;
        d.arbre = i.arbre;
        d.rapport = i.rapport;
        EcritureSure ecriture(QString::fromStdString(instantane));
        if (!ecriture.ouvrir())
            _exit(1);
        DestinationFichier destination(ecriture);
        _exit(exporter(d, destination) ? 0 : 1);
    } else {
        int statut = 0;
        if (pid < 0 || waitpid(pid, &statut, 0) != pid || !WIFEXITED(statut) ||
            WEXITSTATUS(statut) != 0)
            qFatal("the snapshot could not be written");
    }
    std::printf("Ouvrir un instantané de %lld entrées (%.1f Mo), meilleur de %d essais\n",
                static_cast<long long>(entrees),
                QFile(QString::fromStdString(instantane)).size() / 1048576.0, essais);
    lancer({"ncdu", "-0", "-f", instantane, "-o", sortie}, 1); // page cache
    const Processus v =
        lancer({virlane, "--from", instantane, "--format", "json", "--output", sortie}, essais);
    const Processus n = lancer({"ncdu", "-0", "-f", instantane, "-o", sortie}, essais);
    ligne("virlane-export --from F --format json --output O", v);
    ligne("ncdu -0 -f F -o O", n);
    std::printf("  rapport virlane / ncdu : %.2f (objectif ≤ 1,5)\n", v.secondes / n.secondes);

    if (!arbre_disque.empty()) {
        std::printf("Instantané du dossier %s\n", arbre_disque.c_str());
        lancer({"ncdu", "-0", "-o", sortie, arbre_disque}, 1);
        const Processus vd =
            lancer({virlane, "--format", "json", "--output", sortie, arbre_disque}, essais);
        const Processus nd = lancer({"ncdu", "-0", "-o", sortie, arbre_disque}, essais);
        ligne("virlane-export --format json --output O ARBRE", vd);
        ligne("ncdu -0 -o O ARBRE", nd);
        std::printf("  rapport virlane / ncdu : %.2f (objectif ≤ 1,0)\n",
                    vd.secondes / nd.secondes);
    }

    double meilleur = 1e9;
    qint64 par_entree = 0;
    qint64 pic_par_entree = 0;
    for (int e = 0; e < essais; ++e) {
        remettre_pic_a_zero();
        const qint64 avant = ko_de("VmRSS:");
        QElapsedTimer chrono;
        chrono.start();
        Resultat<Instantane> lu = lire_instantane(QString::fromStdString(instantane));
        const double secondes = chrono.nsecsElapsed() / 1e9;
        if (!lu)
            qFatal("%s", qPrintable(lu.erreur()));
        const qint64 noeuds = lu->rapport.dossiers + lu->rapport.fichiers;
        meilleur = std::min(meilleur, secondes);
        // The first run takes its memory from the system; later ones reuse what it freed.
        if (e == 0) {
            par_entree = (ko_de("VmRSS:") - avant) * 1024 / noeuds;
            pic_par_entree = (ko_de("VmHWM:") - avant) * 1024 / noeuds;
        }
    }
    std::printf("  lire_instantane (dans ce processus)                        %7.3f s  "
                "%lld octets par entrée, pic %lld (objectif ≤ 250)\n",
                meilleur, static_cast<long long>(par_entree),
                static_cast<long long>(pic_par_entree));
    if (argc > 3)
        rename(instantane.c_str(), argv[3]);
    unlink(instantane.c_str());
    unlink(sortie.c_str());
    rmdir(dossier.c_str());

    std::printf("Comparer deux arbres de %lld entrées\n", static_cast<long long>(entrees));
    const Instantane a = construire(entrees, false);
    const Instantane b = construire(entrees, true);
    double comparaison = 1e9;
    std::shared_ptr<const Comparaison> derniere;
    for (int e = 0; e < essais; ++e) {
        remettre_pic_a_zero();
        const qint64 avant = ko_de("VmRSS:");
        QElapsedTimer chrono;
        chrono.start();
        const Resultat<Comparaison> c = comparer(a, b);
        const double secondes = chrono.nsecsElapsed() / 1e9;
        if (!c)
            qFatal("%s", qPrintable(c.erreur()));
        comparaison = std::min(comparaison, secondes);
        derniere = std::make_shared<const Comparaison>(std::move(c).valeur());
        if (e == 0) {
            std::printf("  %lld entrées comparées ; ajoutées %lld, supprimées %lld, agrandies "
                        "%lld ; pic %.1f Mo en plus des deux arbres\n",
                        static_cast<long long>(c->ecarts.size() - 1),
                        static_cast<long long>(c->total(EtatComparaison::ajoute).fichiers),
                        static_cast<long long>(c->total(EtatComparaison::supprime).fichiers),
                        static_cast<long long>(c->total(EtatComparaison::agrandi).fichiers),
                        (ko_de("VmHWM:") - avant) / 1024.0);
        }
    }
    std::printf("  comparer                                                   %7.3f s  "
                "(objectif ≤ 1 s)\n",
                comparaison);

    // Made only now: the processes above are forked from a process without a window system.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication appli(argc, argv);
    ModeleArbre modele;
    const auto mesurer = [](const char* nom, auto&& faire) {
        QElapsedTimer chrono;
        chrono.start();
        faire();
        std::printf("  %-58s %7.3f s\n", nom, chrono.nsecsElapsed() / 1e9);
    };
    mesurer("montrer la comparaison (ModeleArbre)", [&] { modele.afficher_comparaison(derniere); });
    mesurer("différences seulement", [&] { modele.differences_seulement(true); });
    std::printf("    %d lignes montrées\n", modele.rowCount());
    mesurer("ordre par écart", [&] { modele.sort(ModeleArbre::COLONNE_ECART, Qt::DescendingOrder); });
    mesurer("tout montrer", [&] { modele.differences_seulement(false); });
    return 0;
}
