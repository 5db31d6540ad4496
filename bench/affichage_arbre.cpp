// Time from a finished scan's result (analyse_finie) to the tree shown in the main window, and
// the memory it takes, for synthetic trees built in memory; then the time to expand the whole
// tree from the keyboard ("*" on the root) and jump to its last row (End); and for each
// keystroke in the search field and for emptying it, on the tree as shown after the analysis
// and once wholly expanded: the longest the window does not answer, and the time until the
// view shows the result; with sizes, the map of the tree laid out and painted, and shown in the
// window beside the tree, then resized.
//
//   affichage_arbre              runs 100,000, 1,000,000 and 10,000,000 nodes, one process each
//   affichage_arbre N [sans]     one run of N nodes ("sans": without the size column)
//
//   VIRLANE_BENCH_DETAIL=1       every keystroke's figures
//   VIRLANE_BENCH_FRAPPES=a,b    other queries than those typed by default
#include "analysis/tailles.h"
#include "app/main_window.h"
#include "app/peinture_carte.h"
#include "app/vue_arbre.h"
#include "app/vue_carte.h"
#include "theme/feuilles_style.h"
#include "theme/palette_sombre.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace {

// Its configuration goes to a temporary folder, not beside the benchmark.
class Fenetre : public MainWindow {
public:
    explicit Fenetre(const QString& dossier_app)
        : MainWindow(dossier_app)
    {}
};

// Resident memory now, in MiB.
double rss_mio()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> champs = statm.readAll().split(' ');
    return champs.size() > 1 ? champs[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

// Processor time of this thread so far, in ms: unlike the elapsed time, it does not grow when
// other processes share the machine.
double cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Highest resident memory so far, in MiB.
double pic_mio()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_maxrss) / 1024.0;
}

// Each folder holds up to 6 sub-folders and 14 files; the tree is filled depth first until it
// holds `reste` nodes. Every node carries sizes, as after an analysis with sizes.
QList<Node> construire(int profondeur, qint64& reste, qint64& taille, qint64& fichiers)
{
    QList<Node> enfants;
    enfants.reserve(20);
    for (int i = 0; i < 6 && reste > 0 && profondeur > 0; ++i) {
        Node d;
        d.name = QStringLiteral("dossier_%1").arg(i);
        d.has_sizes = true;
        --reste;
        qint64 t = 0, n = 0;
        d.children = construire(profondeur - 1, reste, t, n);
        d.size = t;
        d.nb_files = n;
        taille += t;
        fichiers += n;
        enfants << d;
    }
    for (int i = 0; i < 14 && reste > 0; ++i) {
        Node f;
        f.name = QStringLiteral("fichier_%1.txt").arg(i);
        f.is_file = true;
        f.has_sizes = true;
        f.size = 1000 + 37 * i * i;
        --reste;
        taille += f.size;
        fichiers += 1;
        enfants << f;
    }
    return enfants;
}

// A key pressed and released on `cible`, as the keyboard delivers it.
void touche(QWidget* cible, int code)
{
    QKeyEvent appui(QEvent::KeyPress, code, Qt::NoModifier);
    QCoreApplication::sendEvent(cible, &appui);
    QKeyEvent relache(QEvent::KeyRelease, code, Qt::NoModifier);
    QCoreApplication::sendEvent(cible, &relache);
}

int une_mesure(qint64 n, bool tailles)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char nom[] = "affichage_arbre";
    char* argv[] = {nom, nullptr};
    QApplication app(argc, argv);
    apply_dark_palette(app);
    app.setStyleSheet(STYLESHEET);

    QTemporaryDir dossier_app;
    Fenetre fenetre(dossier_app.path());
    fenetre.show();
    QCoreApplication::processEvents();
    const double avant_arbre = rss_mio();

    qint64 reste = n, taille = 0, fichiers = 0;
    const QList<Node> arbre = construire(12, reste, taille, fichiers);
    ScanReport rapport;
    rapport.dossiers = count_nodes(arbre);
    rapport.fichiers = count_nodes(arbre, true) - rapport.dossiers;
    rapport.avec_tailles = tailles;
    rapport.taille_totale = tailles ? taille : 0;
    rapport.nb_fichiers_total = tailles ? fichiers : 0;
    const double avec_arbre = rss_mio();

    QElapsedTimer chrono;
    double processeur = cpu_ms();
    chrono.start();
    fenetre.analyse().adopter(QStringLiteral("/bench/racine"), arbre, rapport);
    const double ms_resultat = double(chrono.nsecsElapsed()) / 1e6;
    // What the event loop does before the user sees the tree: layout and first paint.
    fenetre.tree->viewport()->repaint();
    QCoreApplication::processEvents();
    const double ms_affiche = double(chrono.nsecsElapsed()) / 1e6;
    const double cpu_affiche = cpu_ms() - processeur;
    const double apres = rss_mio();
    const double pic_affiche = pic_mio();

    VueArbre* vue = fenetre.tree;
    const double octets_modele = double(vue->modele()->memoire());

    // One change of the search field, up to the repainted view: "tour" is the longest stretch
    // the window does not answer (the keystroke's own handling, then the layout and paint that
    // follow), "total" the time until the view shows the result, and "processeur" the
    // processor time of that whole (it does not grow when other processes share the machine).
    struct Mesure {
        double total = 0;
        double tour = 0;
        double processeur = 0;
        double action = 0; // the keystroke's own handling, before the layout and paint
    };
    const auto mesurer = [&](const std::function<void()>& action) {
        Mesure m;
        const double processeur = cpu_ms();
        QElapsedTimer tour;
        chrono.restart();
        tour.start();
        action();
        m.tour = m.action = double(tour.nsecsElapsed()) / 1e6;
        tour.start();
        vue->viewport()->repaint();
        QCoreApplication::processEvents();
        m.tour = std::max(m.tour, double(tour.nsecsElapsed()) / 1e6);
        m.total = double(chrono.nsecsElapsed()) / 1e6;
        m.processeur = cpu_ms() - processeur;
        return m;
    };
    const auto plus_lent = [](Mesure& a, const Mesure& b) {
        a.total = std::max(a.total, b.total);
        a.tour = std::max(a.tour, b.tour);
        a.processeur = std::max(a.processeur, b.processeur);
    };

    // A search typed letter by letter, a query that matches nothing, a pasted one; then the
    // field emptied. VIRLANE_BENCH_FRAPPES replaces the queries, separated by commas.
    QStringList requetes =
        QString::fromLocal8Bit(qgetenv("VIRLANE_BENCH_FRAPPES")).split(u',', Qt::SkipEmptyParts);
    if (requetes.isEmpty())
        requetes = {"d", "do", "dossier_5", "fichier_13", "zzz", "fichier_1"};
    struct Frappes {
        Mesure frappe;
        Mesure effacer;
    };
    const auto rechercher = [&](const char* etat) {
        Frappes f;
        for (const QString& requete : requetes) {
            const Mesure m = mesurer([&] { fenetre.champ_recherche->setText(requete); });
            if (qEnvironmentVariableIsSet("VIRLANE_BENCH_DETAIL"))
                std::printf("  %s : frappe « %s »  total %7.1f ms  tour %7.1f ms  "
                            "(processeur %7.1f ms, dont la frappe elle-même %7.1f ms)\n",
                            etat, requete.toUtf8().constData(), m.total, m.tour, m.processeur,
                            m.action);
            plus_lent(f.frappe, m);
        }
        f.effacer = mesurer([&] { fenetre.champ_recherche->clear(); });
        if (qEnvironmentVariableIsSet("VIRLANE_BENCH_DETAIL"))
            std::printf("  %s : effacer  total %7.1f ms  tour %7.1f ms  (processeur %7.1f ms)\n",
                        etat, f.effacer.total, f.effacer.tour, f.effacer.processeur);
        return f;
    };

    // First on the tree as an analysis shows it (the root and its children expanded).
    const Frappes apres_analyse = rechercher("après analyse");

    // Every level sorted by size (a click on its header), then the scan's order again.
    const Mesure tri = mesurer([&] { vue->sortByColumn(2, Qt::DescendingOrder); });
    const Mesure sans_tri = mesurer([&] { vue->sortByColumn(-1, Qt::AscendingOrder); });

    // The user expands everything ("*" on the root) and jumps to the last row (End), as one
    // does to look through a whole tree; then searches in it.
    vue->setFocus();
    vue->setCurrentIndex(vue->model()->index(0, 0));
    chrono.restart();
    processeur = cpu_ms();
    touche(vue, Qt::Key_Asterisk);
    touche(vue, Qt::Key_End);
    vue->viewport()->repaint();
    QCoreApplication::processEvents();
    const double ms_deplie = double(chrono.nsecsElapsed()) / 1e6;
    const double cpu_deplie = cpu_ms() - processeur;
    const Frappes deplie = rechercher("tout déplié");

    // The map of sizes: the whole tree laid out, then laid out and painted, at 1200×800 on
    // this thread; then in the window, shown beside the tree and the window resized, each time
    // up to the map drawn for the new size (on a thread of its own: "tour" is what the window
    // spends before it answers again).
    struct MesureCarte {
        double disposition = 0;
        double peinture = 0;
        std::size_t tuiles = 0;
        double montree_tour = 0;
        double montree_total = 0;
        double redimension_tour = 0;
        double redimension_total = 0;
    } carte;
    if (tailles) {
        QFont police = QApplication::font();
        police.setPixelSize(11);
        DemandeCarte demande;
        demande.index = &vue->modele()->index_arbre();
        demande.taille_racine = rapport.taille_totale;
        demande.titre_racine = QStringLiteral("/bench/racine");
        demande.taille = QSize(1200, 800);
        demande.police = police;
        CarteArbre seule;
        OptionsCarte options;
        options.hauteur_titre = QFontMetrics(police).height() + 2;
        options.taille_racine = rapport.taille_totale;
        chrono.restart();
        seule.disposer(*demande.index, IndexArbre::RACINE,
                       // About a line of legend under the map.
                       QRect(0, 0, 1200, 800 - 2 * QFontMetrics(police).height()), options);
        carte.disposition = double(chrono.nsecsElapsed()) / 1e6;
        chrono.restart();
        const ImageCarte image = peindre_carte(demande);
        carte.peinture = double(chrono.nsecsElapsed()) / 1e6;
        carte.tuiles = image.carte.tuiles().size();

        const auto jusqu_a_la_carte = [&](const std::function<void()>& action, double& tour,
                                          double& total) {
            QElapsedTimer t;
            chrono.restart();
            t.start();
            action();
            fenetre.carte->repaint();
            tour = double(t.nsecsElapsed()) / 1e6;
            if (!fenetre.carte->a_jour()) {
                QEventLoop boucle;
                QObject::connect(fenetre.carte, &VueCarte::carte_prete, &boucle, &QEventLoop::quit);
                boucle.exec();
            }
            fenetre.carte->repaint();
            total = double(chrono.nsecsElapsed()) / 1e6;
        };
        jusqu_a_la_carte([&] { fenetre.btn_carte->click(); }, carte.montree_tour,
                         carte.montree_total);
        jusqu_a_la_carte([&] { fenetre.resize(fenetre.width() + 300, fenetre.height() + 160); },
                         carte.redimension_tour, carte.redimension_total);
    }

    // The next analysis starts by emptying the view.
    chrono.restart();
    fenetre.tree->modele()->vider();
    const double ms_vidage = double(chrono.nsecsElapsed()) / 1e6;

    std::printf(
        "%9lld noeuds%s  _on_scan_done %8.1f ms  montré %8.1f ms (processeur %7.1f ms)  "
        "tout déplié + Fin %8.1f ms (processeur %7.1f ms)  vidage %7.1f ms\n"
        "           arbre %6.0f Mio  vue %6.0f Mio  pic une fois montré %6.0f Mio  pic %6.0f Mio  "
        "|  modèle %5.1f o/noeud, processus %5.1f o/noeud au-dessus du départ\n"
        "           tri par taille : total %7.1f ms (processeur %7.1f ms)  retour à l'ordre du "
        "scan : total %7.1f ms (processeur %7.1f ms)\n"
        "           recherche après analyse : frappe max : total %7.1f ms, tour %7.1f ms "
        "(processeur %7.1f ms)  effacer : total %7.1f ms, tour %7.1f ms\n"
        "           recherche tout déplié   : frappe max : total %7.1f ms, tour %7.1f ms "
        "(processeur %7.1f ms)  effacer : total %7.1f ms, tour %7.1f ms\n",
        static_cast<long long>(count_nodes(arbre, true)), tailles ? "" : " (sans tailles)",
        ms_resultat, ms_affiche, cpu_affiche, ms_deplie, cpu_deplie, ms_vidage, avec_arbre - avant_arbre, apres - avec_arbre,
        pic_affiche, pic_mio(), octets_modele / double(count_nodes(arbre, true)),
        (apres - avant_arbre) * 1048576.0 / double(count_nodes(arbre, true)),
        tri.total, tri.processeur, sans_tri.total, sans_tri.processeur,
        apres_analyse.frappe.total,
        apres_analyse.frappe.tour, apres_analyse.frappe.processeur, apres_analyse.effacer.total,
        apres_analyse.effacer.tour, deplie.frappe.total, deplie.frappe.tour,
        deplie.frappe.processeur, deplie.effacer.total, deplie.effacer.tour);
    if (tailles)
        std::printf("           carte 1200×800 : disposition %7.1f ms, disposition et peinture "
                    "%7.1f ms (%zu tuiles)  |  fenêtre : montrée %7.1f ms (tour %5.1f ms), "
                    "redimensionnée %7.1f ms (tour %5.1f ms)\n",
                    carte.disposition, carte.peinture, carte.tuiles, carte.montree_total,
                    carte.montree_tour, carte.redimension_total, carte.redimension_tour);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 2)
        return une_mesure(QByteArray(argv[1]).toLongLong(),
                          !(argc >= 3 && QByteArray(argv[2]) == "sans"));

    // One process per size, so that each peak is its own.
    for (const char* n : {"100000", "1000000", "10000000"}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QString::fromLocal8Bit(argv[0]), {QString::fromLatin1(n)});
        p.waitForFinished(-1);
    }
    return 0;
}
