// Runs one scan and prints its tree and report, for the tests that must scan as another user
// or in a mount namespace of their own.
//   scan_probe [--files] [--sizes] [--disk] [--one-file-system] [--depth N] [--threads N]
//              [--sans-arbre] ROOT
// --sans-arbre leaves out the tree and its paths (the report only).
#include "analysis/scan_thread.h"
#include "support/arbre_temporaire.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <vector>

namespace {

// What each node carries besides its name and sizes, in the order of the tree: its state bits
// (R refused, A another file system, S special, L depth limit), its rare facts' number, its
// own date, length and allocated bytes.
QStringList faits_des_noeuds(const QList<Node>& arbre)
{
    QStringList faits;
    struct Etage {
        const QList<Node>* noeuds;
        qsizetype suivant;
    };
    std::vector<Etage> pile{{&arbre, 0}};
    while (!pile.empty()) {
        Etage& etage = pile.back();
        if (etage.suivant == etage.noeuds->size()) {
            pile.pop_back();
            continue;
        }
        const Node& n = (*etage.noeuds)[etage.suivant++];
        faits.append(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(lettres_etat(n.etat))
                         .arg(n.rare)
                         .arg(n.mtime)
                         .arg(n.taille_propre)
                         .arg(n.disque_propre));
        if (!n.children.isEmpty())
            pile.push_back({&n.children, 0});
    }
    return faits;
}

} // namespace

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
        else if (a == u"--disk")
            filtres.taille_disque = true;
        else if (a == u"--one-file-system")
            filtres.meme_systeme = true;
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
                sortie[u"noeuds"_qs] = QJsonArray::fromStringList(faits_des_noeuds(arbre));
                sortie[u"etats"_qs] = etats(arbre);
            }
            QStringList rares;
            for (const InfosRares& i : r.rares)
                rares.append(QStringLiteral("%1 %2 %3").arg(i.dev).arg(i.ino).arg(i.nlink));
            sortie[u"rares"_qs] = QJsonArray::fromStringList(rares);
            sortie[u"dev_racine"_qs] = QString::number(r.dev_racine);
            sortie[u"ignores"_qs] =
                QStringLiteral("%1 %2").arg(r.ignores_caches).arg(r.ignores_exclus);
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
