// Runs one scan and prints its tree and report, for the tests that must scan as another user.
//   scan_probe [--files] [--sizes] [--depth N] [--threads N] [--sans-arbre] ROOT
// --sans-arbre leaves out the tree and its paths (the report only).
#include "analysis/scan_thread.h"
#include "support/arbre_temporaire.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool fichiers = false;
    bool tailles = false;
    bool sans_arbre = false;
    Filtres filtres;
    int nb_threads = 0;
    QString racine;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == u"--files")
            fichiers = true;
        else if (a == u"--sizes")
            tailles = true;
        else if (a == u"--sans-arbre")
            sans_arbre = true;
        else if (a == u"--depth" && !args.isEmpty())
            filtres.profondeur_max = args.takeFirst().toInt();
        else if (a == u"--threads" && !args.isEmpty())
            nb_threads = args.takeFirst().toInt();
        else
            racine = a;
    }
    ScanThread scan(racine, fichiers, &filtres, tailles);
    if (nb_threads > 0)
        scan.fixer_nb_threads(nb_threads);
    QJsonObject sortie;
    QObject::connect(
        &scan, &ScanThread::analyse_finie, [&](const QList<Node>& arbre, const ScanReport& r) {
            if (!sans_arbre) {
                sortie[u"arbre"_qs] = dessin(arbre);
                sortie[u"chemins"_qs] = QJsonArray::fromStringList(chemins(racine, arbre));
            }
            sortie[u"refuses"_qs] = QJsonArray::fromStringList(r.refuses);
            sortie[u"dossiers"_qs] = r.dossiers;
            sortie[u"fichiers"_qs] = r.fichiers;
            sortie[u"taille_totale"_qs] = r.taille_totale;
            sortie[u"nb_fichiers_total"_qs] = r.nb_fichiers_total;
        });
    scan.run();
    std::fputs(QJsonDocument(sortie).toJson().constData(), stdout);
    return 0;
}
