// Search in the shown tree, its context menu and folders dropped onto the window.
#include "app/main_window.h"
#include "app/vue_arbre.h"
#include "favorites/panneau_favoris.h"
#include "lecture_arbre.h"
#include "reponse_menu.h"
#include "support/arbre_temporaire.h"
#include "support/retenue.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Widens the window's non-public members with using-declarations in a public section, so the tests
// can swap the program launcher, call the tree's context-menu handler and the drop handler
// directly, and reach the static launcher.
class Fenetre : public MainWindow {
public:
    explicit Fenetre(const QString& dossier_app)
        : MainWindow(dossier_app)
    {}
    using MainWindow::_lanceur;
    using MainWindow::_menu_contextuel_arbre;
    using MainWindow::_ouvrir_dans_explorateur;
    using MainWindow::dropEvent;
    using MainWindow::lancer_detache;
};

// Upper bound in milliseconds for each wait on a running analysis or on a held scan.
constexpr int DELAI = 30000;

// The folder the window's configuration goes to, apart from the build tree.
QTemporaryDir& dossier_application_essai()
{
    // One directory for the whole run, created on the first call and removed at exit; every window
    // in these tests gets its path as the application folder, and init clears what a test left in
    // it.
    static QTemporaryDir dossier;
    return dossier;
}

// R/
//   Documents/lettres/
//   Photos/vacances/plage.jpg
//   été/
//   mydoc.txt
struct Fixture {
    // Builds the folders and files of the layout drawn above on disk; racine is the absolute path
    // of R, which every window adopts as its root.
    ArbreTemporaire t;
    QString racine;
    Fixture()
    {
        t.dossier("R/Documents/lettres");
        t.fichier("R/Photos/vacances/plage.jpg");
        t.dossier("R/été");
        t.fichier("R/mydoc.txt");
        racine = t.chemin("R");
    }
    // The tree of R, with its files, shown in `f` as a finished analysis would show it.
    void afficher(Fenetre& f) const
    {
        // Scans R at once on this thread and hands the result to the window's analysis, so the
        // view fills without starting a background scan or waiting on one.
        const Scan s = scanner(racine, true, false);
        f.analyse().adopter(racine, s.arbre, s.rapport, OptionsAnalyse{.fichiers = true});
    }
};

// The background the view gives a row whose own name matches the search; rows kept only as
// ancestors keep the default brush.
const QBrush SURLIGNAGE{QColor(0x2f, 0x5a, 0x40)};

using lecture::Id;

QString nom(const VueArbre* vue, Id id)
{
    return lecture::nom(vue, id);
}

Id item_nomme(const VueArbre* vue, const QString& n)
{
    return lecture::nomme(vue, n);
}

// The centre of the row of `id` in the view's viewport.
QPoint centre(const VueArbre* vue, Id id)
{
    // The point is in viewport coordinates, which is what the context-menu handler takes, so the
    // row must exist and be laid out for the point to land on it.
    return vue->visualRect(lecture::index(vue, id)).center();
}

// Named after the system's file manager: Windows's Explorer only on Windows.
#ifdef Q_OS_WIN
const QString OUVRIR = QStringLiteral("🗂  Ouvrir dans l'Explorateur Windows");
#else
const QString OUVRIR = QStringLiteral("🗂  Ouvrir dans le gestionnaire de fichiers");
#endif
const QString COPIER = QStringLiteral("📋  Copier le chemin");
const QString FAVORI = QStringLiteral("★  Ajouter aux favoris");

// The caller owns the returned object: the tests hold it in a std::unique_ptr for as long as the
// drag events that point to it live.
QMimeData* donnees_urls(const QList<QUrl>& urls)
{
    auto* d = new QMimeData;
    d->setUrls(urls);
    return d;
}

} // namespace

// _maison is a temporary home folder, set once for the whole run.
class TstMainWindowArbre : public QObject {
    Q_OBJECT
    QTemporaryDir _maison;

private slots:
    void initTestCase();
    void init();
    void recherche_data();
    void recherche();
    void recherche_casse_data();
    void recherche_casse();
    void effacer_la_recherche();
    void frappes_rapprochees_data();
    void frappes_rapprochees();
    void menu_contextuel_data();
    void menu_contextuel();
    void copier_le_chemin();
    void ajouter_aux_favoris();
    void ouvrir_dans_explorateur_data();
    void ouvrir_dans_explorateur();
    void lancement_impossible();
    void depot_data();
    void depot();
    void depot_pendant_une_analyse();
};

void TstMainWindowArbre::initTestCase()
{
    QVERIFY(_maison.isValid());
    // Anything the window reads or writes under the home folder then lands in this temporary
    // directory, never in the user's own.
    qputenv("HOME", QFile::encodeName(_maison.path()));
}

void TstMainWindowArbre::init()
{
    // Run before every test function, so a backup folder written by one test cannot change what
    // the next window loads.
    QDir(dossier_application_essai().filePath(u"Backup_relatif"_qs)).removeRecursively();
}

// Columns: the query typed, the names of the rows the view shows, the names of the highlighted
// rows, and the status line that follows.
void TstMainWindowArbre::recherche_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("visibles");
    QTest::addColumn<QStringList>("surlignes");
    QTest::addColumn<QString>("statut");

    const QString r = QStringLiteral("R");
    // Matching ignores case: "DOC" finds Documents and mydoc.txt, and R shows only as their
    // ancestor, without highlight.
    QTest::newRow("majuscules") << "DOC" << QStringList{r, "Documents", "mydoc.txt"}
                                << QStringList{"Documents", "mydoc.txt"}
                                << "🔍 2 correspondance(s) pour « DOC ».";
    // Spaces around the query are trimmed before matching, as the status quotes "doc" without
    // them.
    QTest::newRow("minuscules et espaces")
        << "  doc " << QStringList{r, "Documents", "mydoc.txt"}
        << QStringList{"Documents", "mydoc.txt"} << "🔍 2 correspondance(s) pour « doc ».";
    // "lettres" lies under Documents: its path holds the query, its name does not.
    QTest::newRow("chemin seul") << "documents" << QStringList{r, "Documents"}
                                 << QStringList{"Documents"}
                                 << "🔍 1 correspondance(s) pour « documents ».";
    // plage.jpg lies three levels down: R, Photos and vacances show to lead to it, but only the
    // file is highlighted.
    QTest::newRow("ancêtres gardés")
        << "PLAGE" << QStringList{r, "Photos", "vacances", "plage.jpg"} << QStringList{"plage.jpg"}
        << "🔍 1 correspondance(s) pour « PLAGE ».";
    // "e" matches Documents, lettres, vacances and plage.jpg, four names; été is not found because
    // é is not folded to e, and Photos and mydoc.txt hold no e.
    QTest::newRow("accent non replié")
        << "e" << QStringList{r, "Documents", "lettres", "Photos", "vacances", "plage.jpg"}
        << QStringList{"Documents", "lettres", "vacances", "plage.jpg"}
        << "🔍 4 correspondance(s) pour « e ».";
    // Upper-case É lowers to é, which été holds.
    QTest::newRow("accent") << "É" << QStringList{r, "été"} << QStringList{"été"}
                            << "🔍 1 correspondance(s) pour « É ».";
    // The root item counts when its own name matches.
    QTest::newRow("racine") << "r" << QStringList{r, "Documents", "lettres"}
                            << QStringList{r, "lettres"} << "🔍 2 correspondance(s) pour « r ».";
    // With no match the root row still shows, and nothing is highlighted.
    QTest::newRow("aucune") << "zzz" << QStringList{r} << QStringList{}
                            << "🔍 Aucune correspondance pour « zzz ».";
}

void TstMainWindowArbre::recherche()
{
    QFETCH(QString, texte);
    QFETCH(QStringList, visibles);
    QFETCH(QStringList, surlignes);
    QFETCH(QString, statut);

    Fixture fx;
    // Each row builds its own tree and window, so no row sees another's state.
    Fenetre f(dossier_application_essai().path());
    fx.afficher(f);
    // Every search starts from scratch: an earlier one leaves nothing behind.
    f.champ_recherche->setText(QStringLiteral("vacances"));
    // Set right after "vacances", so the expected rows also prove that the earlier query's
    // expansions and highlights were undone.
    f.champ_recherche->setText(texte);

    // What the rows show, and every node kept by the search: its ancestors too, each expanded
    // so that it shows.
    const VueArbre* v = f.tree;
    QStringList vus, eclaires, gardes;
    // The model lists the rows the view shows, one per row index, so this walk sees exactly the
    // visible rows in display order.
    for (int ligne = 0; ligne < v->model()->rowCount(); ++ligne) {
        const Id id = lecture::id_de(v, v->model()->index(ligne, 0));
        vus << nom(v, id);
        const bool eclaire = lecture::fond(v, id, 0) == SURLIGNAGE;
        // The highlight covers the three columns of the row alike, never column 0 alone.
        for (int c = 0; c < 3; ++c)
            QCOMPARE(v->model()->index(ligne, c).data(Qt::BackgroundRole).value<QBrush>(),
                     eclaire ? SURLIGNAGE : QBrush());
        if (eclaire)
            eclaires << nom(v, id);
    }
    // Walks every node from the root (id 0), shown or not; a kept node with a kept child must be
    // expanded, or that child would be hidden.
    lecture::parcourir(v, 0, [&](Id id, int) {
        if (!lecture::garde(v, id))
            return;
        gardes << nom(v, id);
        for (const Id e : lecture::enfants(v, id))
            if (lecture::garde(v, e))
                QVERIFY2(lecture::deplie(v, id), qPrintable(nom(v, id)));
    });
    // Only the sets are compared, not the display order, so all lists are sorted first.
    std::sort(gardes.begin(), gardes.end());
    std::sort(vus.begin(), vus.end());
    std::sort(visibles.begin(), visibles.end());
    std::sort(eclaires.begin(), eclaires.end());
    std::sort(surlignes.begin(), surlignes.end());
    QCOMPARE(vus, visibles);
    // Kept nodes and shown rows are the same set: the search keeps nothing that ends up hidden
    // under a collapsed parent.
    QCOMPARE(gardes, visibles);
    QCOMPARE(eclaires, surlignes);
    QCOMPARE(f.status->currentMessage(), statut);
}

// Letter case is Unicode's lower case, whatever the mix of plain ASCII and other letters in
// the name and in the query.
void TstMainWindowArbre::recherche_casse_data()
{
    // Columns: the query, and the names found in the order of the tree built below.
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("trouves");
    QTest::newRow("ascii") << "READ" << QStringList{"ReadMe.MD", "déjà ReAd"};
    QTest::newRow("fin de nom") << "md" << QStringList{"ReadMe.MD"};
    // A query longer than any name can match none of them.
    QTest::newRow("plus long que le nom") << "readme.md.bak" << QStringList{};
    // The Kelvin sign's lower case is the plain letter k.
    QTest::newRow("signe kelvin") << "k" << QStringList{"\u212Aelvin", "kilo"};
    QTest::newRow("non ascii dans la requête") << "DÉJÀ" << QStringList{"déjà ReAd"};
    // ß is not folded to ss, so "ss" does not find straße.
    QTest::newRow("pas de repli") << "ss" << QStringList{};
}

void TstMainWindowArbre::recherche_casse()
{
    QFETCH(QString, texte);
    QFETCH(QStringList, trouves);

    // Five files straight under the root, with no folder, so a file shows only when its own name
    // matches.
    QList<Node> arbre;
    for (const QString& n :
         {QStringLiteral("ReadMe.MD"), QStringLiteral("déjà ReAd"), QStringLiteral("\u212Aelvin"),
          QStringLiteral("kilo"), QStringLiteral("straße")}) {
        Node f;
        f.name = n;
        f.is_file = true;
        arbre << f;
    }
    ScanReport rapport;
    // The report counts the same five files as the list it goes with.
    rapport.fichiers = arbre.size();
    Fenetre f(dossier_application_essai().path());
    // The root is a path never read from disk: adopting a finished tree needs no folder to exist.
    f.analyse().adopter(QStringLiteral("/r"), arbre, rapport, OptionsAnalyse{.fichiers = true});
    f.champ_recherche->setText(texte);

    QStringList vus;
    // Children of the root are listed whether shown or not, so every file's colour is checked,
    // including the hidden ones.
    for (const Id id : lecture::enfants(f.tree, 0)) {
        const bool montre = lecture::montre(f.tree, id);
        if (montre)
            vus << nom(f.tree, id);
        // A highlighted file's grey would not read on the highlight's green.
        QCOMPARE(lecture::couleur(f.tree, id, 0),
                 montre ? QColor(0xe0, 0xe0, 0xe0) : QColor(0x6a, 0x6a, 0x6a));
    }
    // The order compared is the tree's, which is the order the names were added in above.
    QCOMPARE(vus, trouves);
}

void TstMainWindowArbre::effacer_la_recherche()
{
    Fixture fx;
    Fenetre f(dossier_application_essai().path());
    fx.afficher(f);
    const VueArbre* v = f.tree;
    // "plage" expands Photos and vacances to reach plage.jpg; the two checks below confirm it
    // before the field is cleared.
    f.champ_recherche->setText(QStringLiteral("plage"));
    QVERIFY(lecture::deplie(v, item_nomme(v, "vacances")));
    QVERIFY(lecture::montre(v, item_nomme(v, "plage.jpg")));

    f.champ_recherche->clear();
    int n = 0;
    // Depths: R is 0; Documents, Photos, été and mydoc.txt are 1; lettres and vacances are 2;
    // plage.jpg at 3 is the only node that stays hidden.
    lecture::parcourir(v, 0, [&](Id id, int niveau) {
        ++n;
        QVERIFY(lecture::garde(v, id));
        for (int c = 0; c < 3; ++c)
            QCOMPARE(lecture::fond(v, id, c), QBrush());
        // Depth 1: the root and its children expanded, nothing deeper; rows down to the
        // root's grandchildren.
        if (!lecture::enfants(v, id).empty())
            QCOMPARE(lecture::deplie(v, id), niveau <= 1);
        QCOMPARE(lecture::montre(v, id), niveau <= 2);
    });
    // Eight nodes: R, its four children, lettres, vacances and plage.jpg; every one was visited
    // and kept.
    QCOMPARE(n, 8);
    QCOMPARE(f.status->currentMessage(), QStringLiteral("Filtre effacé — arborescence complète."));
}

// Keystrokes one after the other (a query that refines the previous one, one that widens it,
// the field emptied) leave the same rows, expansions, highlights and status as the last query
// alone.
void TstMainWindowArbre::frappes_rapprochees_data()
{
    QTest::addColumn<QStringList>("frappes");
    QTest::addColumn<bool>("un_tour_entre"); // the event loop turns once between keystrokes
    // Both queries are set without the event loop running between them, so anything the first one
    // queued is still pending when the second arrives.
    QTest::newRow("coup sur coup") << QStringList{"fichier_1", "dossier_3"} << false;
    QTest::newRow("un tour entre") << QStringList{"fichier_1", "dossier_3"} << true;
    QTest::newRow("affinée") << QStringList{"fichier_1", "fichier_12", "fichier_123"} << true;
    QTest::newRow("élargie") << QStringList{"fichier_123", "fichier_1"} << true;
    // The last query is empty, which checks that clearing after a search restores the whole tree
    // and its default expansion.
    QTest::newRow("effacée") << QStringList{"fichier_1", ""} << true;
    QTest::newRow("effacée puis reprise") << QStringList{"fichier_1", "", "fichier_2"} << true;
}

void TstMainWindowArbre::frappes_rapprochees()
{
    QFETCH(QStringList, frappes);
    QFETCH(bool, un_tour_entre);

    // /r: 40 folders of 1,000 files each.
    QList<Node> arbre;
    // The report below gives the counts of exactly this tree: 40 folders and 40,000 files.
    for (int d = 0; d < 40; ++d) {
        Node dossier;
        dossier.name = QStringLiteral("dossier_%1").arg(d);
        for (int i = 0; i < 1000; ++i) {
            Node fichier;
            fichier.name = QStringLiteral("fichier_%1").arg(i);
            fichier.is_file = true;
            dossier.children << fichier;
        }
        arbre << dossier;
    }
    ScanReport rapport;
    rapport.dossiers = 40;
    rapport.fichiers = 40000;
    Fenetre f(dossier_application_essai().path());
    f.analyse().adopter(QStringLiteral("/r"), arbre, rapport, OptionsAnalyse{.fichiers = true});
    const VueArbre* v = f.tree;

    for (qsizetype k = 0; k < frappes.size(); ++k) {
        // The event loop turns before each keystroke after the first, never before the first.
        if (un_tour_entre && k > 0)
            QCoreApplication::processEvents();
        f.champ_recherche->setText(frappes.at(k));
    }

    // Expectations come from the last query alone; contains() is case-sensitive here, which agrees
    // with the search only because every query and name is lower case.
    const QString q = frappes.last();
    int trouves = 0;
    QVERIFY(lecture::montre(v, 0));
    QVERIFY(lecture::deplie(v, 0));
    // What shows: a node kept by the search whose parent is expanded and shows.
    for (const Id dossier : lecture::enfants(v, 0)) {
        int fichiers_vus = 0;
        bool fichier_trouve = false;
        for (const Id fichier : lecture::enfants(v, dossier)) {
            // For "fichier_1", each folder has 111 matches (fichier_1, fichier_10 to fichier_19,
            // fichier_100 to fichier_199), 4,440 in all; for "dossier_3", no file matches.
            const bool correspond = !q.isEmpty() && nom(v, fichier).contains(q);
            trouves += correspond;
            fichier_trouve = fichier_trouve || correspond;
            QCOMPARE(lecture::fond(v, fichier, 0), correspond ? SURLIGNAGE : QBrush());
            // A file has no children, so it is kept only for its own name, or when the query is
            // empty.
            QCOMPARE(lecture::garde(v, fichier), q.isEmpty() || correspond);
            QCOMPARE(lecture::montre(v, fichier), lecture::garde(v, fichier) &&
                                                      lecture::deplie(v, dossier) &&
                                                      lecture::montre(v, dossier));
            fichiers_vus += lecture::montre(v, fichier);
        }
        const bool correspond = !q.isEmpty() && nom(v, dossier).contains(q);
        trouves += correspond;
        // A folder shows for its own name or for a matching file; "dossier_3" shows dossier_3 and
        // dossier_30 to dossier_39, eleven folders, each collapsed since no file inside matches.
        QCOMPARE(lecture::montre(v, dossier), q.isEmpty() || correspond || fichier_trouve);
        QCOMPARE(lecture::fond(v, dossier, 0), correspond ? SURLIGNAGE : QBrush());
        // Expanded when a child shows; emptied, the search leaves depth 1 (the folders
        // expanded).
        if (fichier_trouve || q.isEmpty())
            QVERIFY2(lecture::deplie(v, dossier) && fichiers_vus > 0, qPrintable(nom(v, dossier)));
    }
    // For "fichier_123", only fichier_123 matches in each folder, so the count is 40.
    QCOMPARE(f.status->currentMessage(),
             q.isEmpty()
                 ? QStringLiteral("Filtre effacé — arborescence complète.")
                 : QStringLiteral("🔍 %1 correspondance(s) pour « %2 ».").arg(trouves).arg(q));
}

void TstMainWindowArbre::menu_contextuel_data()
{
    // Columns: the row clicked, whether its folder is deleted from disk first, and whether the
    // favourites entry is offered.
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("supprime");
    QTest::addColumn<bool>("favori");
    QTest::newRow("dossier") << "Photos" << false << true;
    QTest::newRow("racine") << "R" << false << true;
    QTest::newRow("fichier") << "mydoc.txt" << false << false;
    QTest::newRow("dossier supprimé") << "Documents" << true << false;
}

// The window is shown and exposed so the rows have real rectangles for the click point.
void TstMainWindowArbre::menu_contextuel()
{
    QFETCH(QString, item);
    QFETCH(bool, supprime);
    QFETCH(bool, favori);

    Fixture fx;
    Fenetre f(dossier_application_essai().path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    fx.afficher(f);
    const Id i = item_nomme(f.tree, item);
    if (supprime)
        QVERIFY(QDir(lecture::texte(f.tree, i, 1)).removeRecursively());
    int lancements = 0;
    // Counts launches instead of starting a program; the empty Resultat is taken as a launch that
    // went through.
    f._lanceur = [&](const QString&, const QStringList&) {
        ++lancements;
        return Resultat<>();
    };

    // With no entry to choose, the menu is only read: its entries, "-" for the separator, and "|0"
    // after the favourites entry when it is not offered.
    auto lu = repondre_au_menu(QString());
    f._menu_contextuel_arbre(centre(f.tree, i));
    QVERIFY(lu->vu);
    // Right-clicking a row also makes it the current one.
    QCOMPARE(lecture::id_de(f.tree, f.tree->currentIndex()), i);
    QCOMPARE(lu->entrees,
             (QStringList{OUVRIR, COPIER, QStringLiteral("-"), FAVORI + (favori ? "" : "|0")}));

    // Open, through the menu: a vanished folder is reported, nothing is launched.
    lu = repondre_au_menu(OUVRIR);
    f._menu_contextuel_arbre(centre(f.tree, i));
    QVERIFY(lu->vu);
    // A vanished folder is never handed to the launcher.
    QCOMPARE(lancements, supprime ? 0 : 1);
    QCOMPARE(f.status->currentMessage(),
             (supprime ? QStringLiteral("⚠ Introuvable : ")
                       : Fenetre::TEXTE_OUVERT_GESTIONNAIRE) +
                 lecture::texte(f.tree, i, 1));
}

void TstMainWindowArbre::copier_le_chemin()
{
    Fixture fx;
    Fenetre f(dossier_application_essai().path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    fx.afficher(f);
    for (const QString& n : {QStringLiteral("R"), QStringLiteral("plage.jpg")}) {
        // Expands every branch so that plage.jpg, three levels down, has a row to click.
        f.tree->deplier_branche(0);
        const Id i = item_nomme(f.tree, n);
        // Cleared so that leftover text from an earlier run cannot satisfy the comparison.
        QApplication::clipboard()->clear();
        auto lu = repondre_au_menu(COPIER);
        f._menu_contextuel_arbre(centre(f.tree, i));
        QVERIFY(lu->vu);
        const QString attendu = n == u"R" ? fx.racine : fx.t.chemin("R/Photos/vacances/plage.jpg");
        // Retried until the timeout, because the clipboard may not hold the new text right away.
        QTRY_COMPARE(QApplication::clipboard()->text(), attendu);
        QCOMPARE(f.status->currentMessage(), QStringLiteral("📋 Chemin copié : ") + attendu);
    }
}

void TstMainWindowArbre::ajouter_aux_favoris()
{
    Fixture fx;
    Fenetre f(dossier_application_essai().path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    fx.afficher(f);
    const Id i = item_nomme(f.tree, "Photos");
    auto lu = repondre_au_menu(FAVORI);
    f._menu_contextuel_arbre(centre(f.tree, i));
    QVERIFY(lu->vu);
    QCOMPARE(f.panneau_favoris->entrees().size(), 1);
    // The favourite stores the cleaned form of the row's path.
    QCOMPARE(f.panneau_favoris->entrees().first().chemin, QDir::cleanPath(lecture::texte(f.tree, i, 1)));
    QCOMPARE(f.status->currentMessage(), QStringLiteral("★ Ajouté aux favoris : ") + lecture::texte(f.tree, i, 1));
    // The same folder again: nothing added, and the status says so.
    auto encore = repondre_au_menu(FAVORI);
    f._menu_contextuel_arbre(centre(f.tree, i));
    QVERIFY(encore->vu);
    QCOMPARE(f.panneau_favoris->entrees().size(), 1);
    QCOMPARE(f.status->currentMessage(), QStringLiteral("★ Déjà dans les favoris : ") + lecture::texte(f.tree, i, 1));
}

void TstMainWindowArbre::ouvrir_dans_explorateur_data()
{
    // Columns: the path opened, and the folder handed to the file manager.
    QTest::addColumn<QString>("relatif");
    QTest::addColumn<QString>("cible");
    QTest::newRow("dossier") << "R/Photos"
                             << "R/Photos";
    // A file opens the folder that holds it, not the file.
    QTest::newRow("fichier") << "R/Photos/vacances/plage.jpg"
                             << "R/Photos/vacances";
}

void TstMainWindowArbre::ouvrir_dans_explorateur()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // The launcher expected below is xdg-open, so the check only holds on other systems.
    QSKIP("xdg-open is the file manager's launcher on other systems");
#endif
    QFETCH(QString, relatif);
    QFETCH(QString, cible);
    Fixture fx;
    Fenetre f(dossier_application_essai().path());
    QStringList lances;
    f._lanceur = [&](const QString& programme, const QStringList& arguments) {
        // Records each launch as the program and its arguments joined by "|", so a single argument
        // shows as one path.
        lances << programme + u' ' + arguments.join(u'|');
        return Resultat<>();
    };
    // Called directly with a path on disk; no tree needs to be shown.
    f._ouvrir_dans_explorateur(fx.t.chemin(relatif));
    QCOMPARE(lances, QStringList{QStringLiteral("xdg-open ") + fx.t.chemin(cible)});
    // The status names the path asked for, even when a file's parent folder is what was opened.
    QCOMPARE(f.status->currentMessage(),
             u"🗂 Ouvert dans le gestionnaire de fichiers : "_qs + fx.t.chemin(relatif));
}

void TstMainWindowArbre::lancement_impossible()
{
    // The real launcher reports the system's description of the failure.
    const Resultat<> lance =
        Fenetre::lancer_detache(QStringLiteral("virlane-programme-inexistant"), {});
    QVERIFY(!lance);
    const QString erreur = lance.erreur();
    QVERIFY(!erreur.isEmpty());

    Fixture fx;
    Fenetre f(dossier_application_essai().path());
    // The fake launcher fails with that same text, and the status must end with it unchanged.
    f._lanceur = [&](const QString&, const QStringList&) { return Resultat<>(Echec{erreur}); };
    f._ouvrir_dans_explorateur(fx.racine);
    QCOMPARE(f.status->currentMessage(),
             Fenetre::TEXTE_ECHEC_GESTIONNAIRE + erreur);
}

void TstMainWindowArbre::depot_data()
{
    QTest::addColumn<QStringList>("urls"); // relative to the fixture, or absolute URLs
    QTest::addColumn<QString>("analyse");  // empty: refused
    QTest::newRow("dossier") << QStringList{"R/Photos"} << "R/Photos";
    // Trailing separators, one or doubled, are dropped before the folder is analysed.
    QTest::newRow("séparateur final") << QStringList{"R/Photos/"} << "R/Photos";
    QTest::newRow("séparateurs finals doublés") << QStringList{"R/Photos//"} << "R/Photos";
    QTest::newRow("fichier") << QStringList{"R/Photos/vacances/plage.jpg"} << "R/Photos/vacances";
    // With several URLs, the first that leads to an existing folder or file wins; a missing one is
    // skipped.
    QTest::newRow("deux dossiers") << QStringList{"R/été", "R/Photos"} << "R/été";
    QTest::newRow("absent puis dossier") << QStringList{"R/absent", "R/Photos"} << "R/Photos";
    // A URL that is not a local file is refused.
    QTest::newRow("lien web") << QStringList{"https://example.org/R"} << "";
    QTest::newRow("absent") << QStringList{"R/absent"} << "";
}

void TstMainWindowArbre::depot()
{
    QFETCH(QStringList, urls);
    QFETCH(QString, analyse);
    Fixture fx;
    Fenetre f(dossier_application_essai().path());
    QList<QUrl> liste;
    for (const QString& u : urls)
        liste << (u.contains(u':') ? QUrl(u) : QUrl::fromLocalFile(fx.t.chemin(u)));
    std::unique_ptr<QMimeData> donnees(donnees_urls(liste));

    QDragEnterEvent entree(QPoint(10, 10), Qt::CopyAction, donnees.get(), Qt::LeftButton,
                           Qt::NoModifier);
    // Entering the window is where a drag is accepted or refused, and a refused drag leaves the
    // ready message in place.
    QApplication::sendEvent(&f, &entree);
    QCOMPARE(entree.isAccepted(), !analyse.isEmpty());
    QCOMPARE(f.status->currentMessage(),
             analyse.isEmpty() ? QStringLiteral("Prêt — Choisissez un dossier pour commencer.")
                               : QStringLiteral("📥 Déposez le dossier pour lancer l'analyse…"));
    if (analyse.isEmpty())
        return;

    // Leaving the window puts back the ready message that the drag hint replaced.
    QDragLeaveEvent sortie;
    QApplication::sendEvent(&f, &sortie);
    QCOMPARE(f.status->currentMessage(),
             QStringLiteral("Prêt — Choisissez un dossier pour commencer."));

    QDropEvent depot(QPointF(10, 10), Qt::CopyAction, donnees.get(), Qt::LeftButton,
                     Qt::NoModifier);
    // Outside a real drag the application does not deliver a drop: handed over directly.
    f.dropEvent(&depot);
    QVERIFY(depot.isAccepted());
    // The new root is set as soon as the drop is handled, before its analysis ends.
    QCOMPARE(f.analyse().racine(), fx.t.chemin(analyse));
    QTRY_VERIFY_WITH_TIMEOUT(!f.analyse().en_cours(), DELAI);
    QCOMPARE(lecture::texte(f.tree, 0, 1), fx.t.chemin(analyse));
    // The root row's label is the house sign, two spaces and the folder's last name:
    // "R/Photos/vacances" gives "🏠  vacances".
    QCOMPARE(lecture::texte(f.tree, 0, 0), QStringLiteral("🏠  ") + analyse.section(u'/', -1));
}

void TstMainWindowArbre::depot_pendant_une_analyse()
{
    Fixture fx;
    ArbreTemporaire grande; // held at its first progress report, the 100th folder
    // 150 folders, so the scan reaches the progress report it is held at before it finishes.
    for (int i = 0; i < 150; ++i)
        grande.dossier(QStringLiteral("d%1").arg(i));
    Fenetre f(dossier_application_essai().path());
    // Holds the analysis at its next progress report; arrivee is released once it is held there.
    const std::shared_ptr<Retenue> retenue = retenir_prochaine(f.analyse());
    f.analyse().lancer(grande.racine(), {}, OptionsAnalyse());
    QVERIFY(retenue->arrivee.tryAcquire(1, DELAI));
    QCoreApplication::sendPostedEvents(); // its progress report, sent before it was held
    // Kept to check afterwards that the same scan is still the one running.
    const ScanThread* scan = f.analyse().scanner();
    // A known status, so any message a refused drop might write would show.
    f.status->showMessage(QStringLiteral("⏳ Analyse en cours…"));
    std::unique_ptr<QMimeData> donnees(donnees_urls({QUrl::fromLocalFile(fx.racine)}));

    QDragEnterEvent entree(QPoint(10, 10), Qt::CopyAction, donnees.get(), Qt::LeftButton,
                           Qt::NoModifier);
    QApplication::sendEvent(&f, &entree);
    QVERIFY(!entree.isAccepted());
    QDragMoveEvent mouvement(QPoint(12, 12), Qt::CopyAction, donnees.get(), Qt::LeftButton,
                             Qt::NoModifier);
    // Cleared first, so the flag checked below can only be set by the window's handler.
    mouvement.ignore();
    QApplication::sendEvent(&f, &mouvement);
    QVERIFY(!mouvement.isAccepted());
    QDragLeaveEvent sortie;
    QApplication::sendEvent(&f, &sortie);
    QDropEvent depot(QPointF(10, 10), Qt::CopyAction, donnees.get(), Qt::LeftButton,
                     Qt::NoModifier);
    // Handed over directly as well, to check that the drop handler itself refuses while a scan
    // runs, not just the drag events.
    f.dropEvent(&depot);
    QVERIFY(!depot.isAccepted());
    QCOMPARE(f.status->currentMessage(), QStringLiteral("⏳ Analyse en cours…"));
    QCOMPARE(f.analyse().racine(), grande.racine());
    // The drop neither stopped nor replaced the held scan.
    QVERIFY(f.analyse().en_cours() && f.analyse().scanner() == scan);
}

QTEST_MAIN(TstMainWindowArbre)
#include "tst_main_window_arbre.moc"
