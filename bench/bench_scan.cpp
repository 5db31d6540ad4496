// Times the scanner on a tree on disk, warm cache, on one thread and on all of them, next to
// `find -printf` and `du -s` on the same tree, and measures the memory the finished tree takes.
// With --liens, also times sizes on disk against lengths on a tree that has hard links.
//   bench_scan ROOT [--tours N] [--liens ROOT_WITH_HARD_LINKS]
#include "analysis/scan_thread.h"
#include "analysis/tailles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Mesure {
    double secondes = 0;
    QList<Node> arbre;
    ScanReport rapport;
};

Mesure scanner(const QString& racine, bool fichiers, bool tailles, const Filtres& filtres,
               int nb_threads)
{
    Mesure m;
    ScanThread scan(racine, fichiers, &filtres, tailles);
    scan.fixer_nb_threads(nb_threads);
    QObject::connect(&scan, &ScanThread::analyse_finie,
                     [&](const QList<Node>& arbre, const ScanReport& rapport) {
                         m.arbre = arbre;
                         m.rapport = rapport;
                     });
    QElapsedTimer chrono;
    chrono.start();
    scan.run();
    m.secondes = chrono.nsecsElapsed() / 1e9;
    return m;
}

// Processor time of the whole process so far (all threads), in seconds.
double temps_processeur()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Temps {
    double mur = 0;        // median wall time
    double processeur = 0; // median processor time, all threads
};

Temps temps_scan(const QString& racine, bool fichiers, bool tailles, int nb_threads, int tours)
{
    // Nothing is excluded, so every tool sees the same entries.
    const Filtres filtres(QStringList(), false, 0);
    std::vector<double> mur;
    std::vector<double> processeur;
    scanner(racine, fichiers, tailles, filtres, nb_threads); // warm-up
    for (int i = 0; i < tours; ++i) {
        const double avant = temps_processeur();
        mur.push_back(scanner(racine, fichiers, tailles, filtres, nb_threads).secondes);
        processeur.push_back(temps_processeur() - avant);
    }
    return {mediane(mur), mediane(processeur)};
}

double temps_commande(const QString& programme, const QStringList& arguments, int tours)
{
    std::vector<double> temps;
    for (int i = 0; i <= tours; ++i) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer chrono;
        chrono.start();
        p.start(programme, arguments);
        p.waitForFinished(-1);
        if (i > 0) // the first run only warms the cache
            temps.push_back(chrono.nsecsElapsed() / 1e9);
    }
    return mediane(temps);
}

// The length of the paths (which nodes do not store: readers build them) and of the names.
void longueurs(const QList<Node>& arbre, qsizetype parent, qint64& chemins, qint64& noms)
{
    for (const Node& n : arbre) {
        chemins += parent + 1 + n.name.size();
        noms += n.name.size();
        longueurs(n.children, parent + 1 + n.name.size(), chemins, noms);
    }
}

// Resident memory of the process once every arena has given back its free pages: the threads
// of the scan allocate in arenas of their own, which the main arena's figures do not see.
std::size_t memoire_residente()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> champs = statm.readAll().split(' ');
    return champs.size() > 1 ? champs[1].toULongLong() * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_scan ROOT [--tours N]\n");
        return 2;
    }
    const QString racine = args[1];
    const int i_tours = args.indexOf(QStringLiteral("--tours"));
    const int tours = i_tours > 0 && i_tours + 1 < args.size() ? args[i_tours + 1].toInt() : 5;

    // --profil complet|nu: only that scan, for a profiler.
    const int i_profil = args.indexOf(QStringLiteral("--profil"));
    if (i_profil > 0 && i_profil + 1 < args.size()) {
        const bool complet = args[i_profil + 1] == u"complet";
        const int i_threads = args.indexOf(QStringLiteral("--threads"));
        const int n = i_threads > 0 && i_threads + 1 < args.size()
                          ? args[i_threads + 1].toInt()
                          : ScanThread::nb_threads_par_defaut();
        std::printf("%.3f s\n", temps_scan(racine, complet, complet, n, tours).mur);
        return 0;
    }

    const int n = ScanThread::nb_threads_par_defaut();
    const Temps complet_1 = temps_scan(racine, true, true, 1, tours);
    const Temps complet_n = temps_scan(racine, true, true, n, tours);
    const Temps nu_1 = temps_scan(racine, false, false, 1, tours);
    const Temps nu_n = temps_scan(racine, false, false, n, tours);
    const double t_find =
        temps_commande(QStringLiteral("find"),
                       {racine, QStringLiteral("-printf"), QStringLiteral("%y %s %p\\n")}, tours);
    const double t_du = temps_commande(QStringLiteral("du"), {QStringLiteral("-s"), racine}, tours);

    // Memory held by a finished tree with files and sizes: what the process grows by while
    // the tree is built (on all threads, as the application does) and kept.
    const std::size_t avant = memoire_residente();
    Mesure m = scanner(racine, true, true, Filtres(QStringList(), false, 0), n);
    const std::size_t apres = memoire_residente();
    const qint64 noeuds = count_nodes(m.arbre, true);
    qint64 car_chemins = 0, car_noms = 0;
    longueurs(m.arbre, racine.size(), car_chemins, car_noms);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    std::printf("Arbre : %s — %lld dossiers, %lld fichiers, %lld nœuds\n", qPrintable(racine),
                static_cast<long long>(m.rapport.dossiers),
                static_cast<long long>(m.rapport.fichiers), static_cast<long long>(noeuds));
    std::printf("Médiane de %d tours, cache chaud ; %d cœur(s), %d thread(s) de scan\n\n", tours,
                QThread::idealThreadCount(), n);
    std::printf("| mesure | secondes | processeur (s) |\n|---|---|---|\n");
    std::printf("| scan fichiers + tailles (arbre complet), 1 thread | %.3f | %.3f |\n",
                complet_1.mur, complet_1.processeur);
    std::printf("| scan fichiers + tailles (arbre complet), %d threads | %.3f | %.3f |\n", n,
                complet_n.mur, complet_n.processeur);
    std::printf("| find ROOT -printf '%%y %%s %%p\\n' | %.3f | |\n", t_find);
    std::printf("| scan sans fichiers ni tailles, 1 thread | %.3f | %.3f |\n", nu_1.mur,
                nu_1.processeur);
    std::printf("| scan sans fichiers ni tailles, %d threads | %.3f | %.3f |\n", n, nu_n.mur,
                nu_n.processeur);
    std::printf("| du -s ROOT | %.3f | |\n\n", t_du);
    std::printf("scan complet / find : %.2f sur 1 thread, %.2f sur %d (objectif ≤ 0,6)\n",
                complet_1.mur / t_find, complet_n.mur / t_find, n);
    std::printf("scan nu / du -s     : %.2f sur 1 thread, %.2f sur %d (objectif ≤ 0,3)\n",
                nu_1.mur / t_du, nu_n.mur / t_du, n);
    std::printf("Mémoire de l'arbre  : %.1f Mo, %.0f octets par nœud (objectif ≤ 150)\n",
                (apres - avant) / 1048576.0, double(apres - avant) / double(noeuds));
    std::printf("  chemins (non gardés) de %.0f caractères en moyenne (%.0f octets en UTF-16), "
                "noms de %.0f caractères ; enregistrement Node : %zu octets\n",
                double(car_chemins) / noeuds, 2.0 * car_chemins / noeuds, double(car_noms) / noeuds,
                sizeof(Node));
    std::printf("Pic de mémoire (RSS) du processus : %.1f Mo\n", usage.ru_maxrss / 1024.0);

    // Sizes on disk, a file with several hard links counted once, against lengths (the
    // default), on the same tree in the same run.
    const int i_liens = args.indexOf(QStringLiteral("--liens"));
    if (i_liens > 0 && i_liens + 1 < args.size()) {
        const QString liens = args[i_liens + 1];
        const Mesure essai = scanner(liens, true, true, Filtres(QStringList(), false, 0), n);
        const qsizetype nb_liens = essai.rapport.rares.size();
        // The two modes take turns, so that a machine busy for a while weighs on both alike.
        const auto alterner = [&](int nb_threads, Temps& apparent, Temps& disque) {
            std::vector<double> mur[2];
            std::vector<double> processeur[2];
            for (int i = 0; i < tours; ++i) {
                for (int mode = 0; mode < 2; ++mode) {
                    Filtres filtres(QStringList(), false, 0);
                    filtres.taille_disque = mode == 1;
                    const double avant = temps_processeur();
                    mur[mode].push_back(scanner(liens, true, true, filtres, nb_threads).secondes);
                    processeur[mode].push_back(temps_processeur() - avant);
                }
            }
            apparent = {mediane(mur[0]), mediane(processeur[0])};
            disque = {mediane(mur[1]), mediane(processeur[1])};
        };
        Temps apparent_1, disque_1, apparent_n, disque_n;
        alterner(1, apparent_1, disque_1);
        alterner(n, apparent_n, disque_n);
        std::printf(
            "\nArbre : %s — %lld dossiers, %lld fichiers dont %lld noms de fichiers à plusieurs liens\n",
            qPrintable(liens), static_cast<long long>(essai.rapport.dossiers),
            static_cast<long long>(essai.rapport.fichiers), static_cast<long long>(nb_liens));
        std::printf("| mesure | secondes | processeur (s) |\n|---|---|---|\n");
        std::printf("| fichiers + tailles apparentes, 1 thread | %.3f | %.3f |\n", apparent_1.mur,
                    apparent_1.processeur);
        std::printf("| fichiers + tailles sur le disque, 1 thread | %.3f | %.3f |\n", disque_1.mur,
                    disque_1.processeur);
        std::printf("| fichiers + tailles apparentes, %d threads | %.3f | %.3f |\n", n,
                    apparent_n.mur, apparent_n.processeur);
        std::printf("| fichiers + tailles sur le disque, %d threads | %.3f | %.3f |\n\n", n,
                    disque_n.mur, disque_n.processeur);
        std::printf(
            "sur le disque / apparentes : %.2f sur 1 thread, %.2f sur %d (objectif ≤ 1,1) ; "
            "temps processeur : %.2f et %.2f\n",
            disque_1.mur / apparent_1.mur, disque_n.mur / apparent_n.mur, n,
            disque_1.processeur / apparent_1.processeur,
            disque_n.processeur / apparent_n.processeur);
    }
    return 0;
}
