// Times the scanner on a tree on disk, warm cache, next to `find -printf` and `du -s` on the
// same tree, and measures the memory the finished tree takes.
//   bench_scan ROOT [--tours N]
#include "scan_thread.h"
#include "tailles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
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

Mesure scanner(const QString& racine, bool fichiers, bool tailles, const Filtres& filtres)
{
    Mesure m;
    ScanThread scan(racine, fichiers, &filtres, tailles);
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

double temps_scan(const QString& racine, bool fichiers, bool tailles, int tours)
{
    // Nothing is excluded, so every tool sees the same entries.
    const Filtres filtres(QStringList(), false, 0);
    std::vector<double> temps;
    scanner(racine, fichiers, tailles, filtres); // warm-up
    for (int i = 0; i < tours; ++i)
        temps.push_back(scanner(racine, fichiers, tailles, filtres).secondes);
    return mediane(temps);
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

void longueurs(const QList<Node>& arbre, qint64& chemins, qint64& noms)
{
    for (const Node& n : arbre) {
        chemins += n.path.size();
        noms += n.name.size();
        longueurs(n.children, chemins, noms);
    }
}

std::size_t tas_utilise()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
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
        std::printf("%.3f s\n", temps_scan(racine, complet, complet, tours));
        return 0;
    }

    const double t_complet = temps_scan(racine, true, true, tours);
    const double t_nu = temps_scan(racine, false, false, tours);
    const double t_find =
        temps_commande(QStringLiteral("find"),
                       {racine, QStringLiteral("-printf"), QStringLiteral("%y %s %p\\n")}, tours);
    const double t_du = temps_commande(QStringLiteral("du"), {QStringLiteral("-s"), racine}, tours);

    // Memory held by a finished tree with files and sizes.
    const std::size_t avant = tas_utilise();
    Mesure m = scanner(racine, true, true, Filtres(QStringList(), false, 0));
    const std::size_t apres = tas_utilise();
    const qint64 noeuds = count_nodes(m.arbre, true);
    qint64 car_chemins = 0, car_noms = 0;
    longueurs(m.arbre, car_chemins, car_noms);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    std::printf("Arbre : %s — %lld dossiers, %lld fichiers, %lld nœuds\n", qPrintable(racine),
                static_cast<long long>(m.rapport.dossiers),
                static_cast<long long>(m.rapport.fichiers), static_cast<long long>(noeuds));
    std::printf("Médiane de %d tours, cache chaud\n\n", tours);
    std::printf("| mesure | secondes |\n|---|---|\n");
    std::printf("| scan fichiers + tailles (arbre complet) | %.3f |\n", t_complet);
    std::printf("| find ROOT -printf '%%y %%s %%p\\n' | %.3f |\n", t_find);
    std::printf("| scan sans fichiers ni tailles | %.3f |\n", t_nu);
    std::printf("| du -s ROOT | %.3f |\n\n", t_du);
    std::printf("scan complet / find : %.2f (objectif ≤ 1)\n", t_complet / t_find);
    std::printf("scan nu / du -s     : %.2f (objectif ≤ 0,5)\n", t_nu / t_du);
    std::printf("Mémoire de l'arbre  : %.1f Mo, %.0f octets par nœud (objectif < 250)\n",
                (apres - avant) / 1048576.0, double(apres - avant) / double(noeuds));
    std::printf("  dont textes : chemins de %.0f caractères en moyenne (%.0f octets en UTF-16), "
                "noms de %.0f caractères ; enregistrement Node : %zu octets\n",
                double(car_chemins) / noeuds, 2.0 * car_chemins / noeuds, double(car_noms) / noeuds,
                sizeof(Node));
    std::printf("Pic de mémoire (RSS) du processus : %.1f Mo\n", usage.ru_maxrss / 1024.0);
    return 0;
}
