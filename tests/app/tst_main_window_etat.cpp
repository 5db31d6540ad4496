#include "app/main_window.h"
#include "app/vue_arbre.h"
#include "common/mise_de_cote.h"
#include "favorites/panneau_favoris.h"
#include "support/arbre_temporaire.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

class Fenetre : public MainWindow {
public:
    explicit Fenetre(const QString& dossier_app)
        : MainWindow(dossier_app)
    {}
    using MainWindow::_config_importee;
    using MainWindow::_lancer_analyse;
    using MainWindow::_relance_demandee;
};

QByteArray contenu(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

void ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

} // namespace

// The main window's memory between runs, in a folder that stands in for the executable's.
class TstMainWindowEtat : public QObject {
    Q_OBJECT
    QTemporaryDir _app;

    QString donnees(const QString& nom = QString()) const
    {
        return QDir(_app.filePath(u"Backup_relatif"_qs)).filePath(nom);
    }

private slots:
    void init();
    void aller_retour();
    void dernier_dossier();
    void colonnes_d_une_version_anterieure();
    void reglages_appliques_sans_analyse();
    void largeur_favoris_demesuree_data();
    void largeur_favoris_demesuree();
    void fermeture_apres_import();
    void colonne_chemin_retrecie_data();
    void colonne_chemin_retrecie();
    void infobulle_export_defaut_data();
    void infobulle_export_defaut();
    void fichiers_illisibles_mis_de_cote();
    void fichier_illisible_laisse_en_place();
};

void TstMainWindowEtat::init()
{
    QDir(donnees()).removeRecursively();
}

void TstMainWindowEtat::aller_retour()
{
    {
        Fenetre f(_app.path());
        f.resize(1234, 777);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Nothing stored yet: the built-in layout.
        QCOMPARE(f.split->sizes().front(), PanneauFavoris::LARGEUR_DEFAUT);
        QVERIFY(!f.chk_files->isChecked() && !f.chk_tailles->isChecked());
        f.chk_files->setChecked(true);
        f.chk_tailles->setChecked(true);
        f.split->setSizes({300, 900});
        f.tree->setColumnWidth(0, 250);
        f.tree->setColumnHidden(2, false); // shown at the close...
        f.tree->setColumnHidden(ModeleArbre::COLONNE_DATE, false);
        f.tree->sortByColumn(ModeleArbre::COLONNE_TAILLE, Qt::DescendingOrder);
        QVERIFY(f.close());
    }
    QVERIFY(QFile::exists(donnees(u"reglages.json"_qs)));
    QVERIFY(QFile::exists(donnees(u"fenetre.json"_qs)));
    QVERIFY(!QFile::exists(donnees(u"reglages.json.tmp"_qs)));

    Fenetre f(_app.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(f.chk_files->isChecked());
    QVERIFY(f.chk_tailles->isChecked());
    QCOMPARE(f.reglages.largeur_favoris, std::optional<int>(300));
    QCOMPARE(f.split->sizes().front(), 300);
    QCOMPARE(f.size(), QSize(1234, 777));
    QCOMPARE(f.tree->columnWidth(0), 250);
    QVERIFY(f.tree->isColumnHidden(2)); // ...hidden again at start-up
    QVERIFY(!f.tree->isColumnHidden(ModeleArbre::COLONNE_DATE));
    QVERIFY(f.tree->isColumnHidden(ModeleArbre::COLONNE_FICHIERS));
    QCOMPARE(f.tree->header()->sortIndicatorSection(), int(ModeleArbre::COLONNE_TAILLE));
    QCOMPARE(f.tree->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    QVERIFY(!f.analyse().scanner());    // checking the sizes box analysed nothing
}

// The column layout as an earlier version of the program saved it (its tree view was Qt's item
// tree): the path column moved first, the name column 260 pixels wide, the path column 350.
void TstMainWindowEtat::colonnes_d_une_version_anterieure()
{
    QDir().mkpath(donnees());
    ecrire(donnees(u"fenetre.json"_qs),
           "{\n  \"colonnes\": \"AAAA/wAAAAAAAAABAAAAAQAAAAAAAAAAAwAAAAEAAAAAAAAAAgAAAAMAAAABAAAAAAAAAA"
           "IAAAAAAAAAAAAAA+YAAAADAQAAAQAAAAAAAAAAAAAAAGT/////AAAAgQAAAAAAAAADAAABXgAAAAEAAAAAAAAB"
           "BAAAAAEAAAAAAAABhAAAAAEAAAAAAAAD6AAAAABkAAAAAA==\"\n}");
    Fenetre f(_app.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QHeaderView* entete = f.tree->header();
    QCOMPARE(entete->visualIndex(1), 0);
    QCOMPARE(entete->visualIndex(0), 1);
    QCOMPARE(entete->visualIndex(2), 2);
    QVERIFY(entete->sectionsMovable());
    QVERIFY(entete->stretchLastSection());
    QVERIFY(f.tree->isColumnHidden(2)); // no sizes before a tree that has them
    // The columns it did not have stay hidden; the headers sort, nothing sorted yet.
    QVERIFY(f.tree->isColumnHidden(ModeleArbre::COLONNE_DATE));
    QVERIFY(f.tree->isColumnHidden(ModeleArbre::COLONNE_FICHIERS));
    QVERIFY(entete->sectionsClickable());
    QCOMPARE(entete->sortIndicatorSection(), -1);
    // Once the sizes show, the last column takes what is left, the two others their widths.
    f.tree->setColumnHidden(2, false);
    QCOMPARE(entete->sectionSize(0), 260);
    QCOMPARE(entete->sectionSize(1), 350);
}

void TstMainWindowEtat::dernier_dossier()
{
    ArbreTemporaire t;
    t.dossier(u"a"_qs);
    {
        Fenetre f(_app.path());
        f._lancer_analyse(t.chemin(u"a"_qs));
        QTRY_VERIFY_WITH_TIMEOUT(!f.analyse().en_cours(), 30000);
        f.close();
    }
    QCOMPARE(Reglages::charger(donnees()).dernier_dossier, t.chemin(u"a"_qs));

    // A run without any analysis keeps what was stored.
    {
        Fenetre f(_app.path());
        QCOMPARE(f.reglages.dernier_dossier, t.chemin(u"a"_qs));
        f.close();
    }
    QCOMPARE(Reglages::charger(donnees()).dernier_dossier, t.chemin(u"a"_qs));
}

void TstMainWindowEtat::reglages_appliques_sans_analyse()
{
    QDir().mkpath(donnees());
    ArbreTemporaire t;
    Reglages r(true, std::nullopt, t.racine(), true);
    r.sauver(donnees());
    Filtres(QStringList{u"cache"_qs}, false, 4).sauver(donnees());

    Fenetre f(_app.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(f.chk_files->isChecked());
    QVERIFY(f.chk_tailles->isChecked());
    QVERIFY(!f.analyse().scanner());
    QVERIFY(f.analyse().racine().isEmpty());
    QCOMPARE(f.split->sizes().front(), PanneauFavoris::LARGEUR_DEFAUT);
    QCOMPARE(f.filtres, Filtres(QStringList{u"cache"_qs}, false, 4));
}

// A stored width the window cannot hold is brought within reach when applied: the tree keeps
// its room, and a close stores the width that was shown.
void TstMainWindowEtat::largeur_favoris_demesuree_data()
{
    QTest::addColumn<int>("stockee");
    QTest::addColumn<int>("appliquee"); // in a window 1100 pixels wide
    QTest::newRow("two billion") << 2147483000 << 825;
    QTest::newRow("wider than the window") << 5000 << 825;
    QTest::newRow("three quarters of the window") << 825 << 825;
    QTest::newRow("usual") << 300 << 300;
    QTest::newRow("below the panel's minimum") << 1 << 160;
}

void TstMainWindowEtat::largeur_favoris_demesuree()
{
    QFETCH(int, stockee);
    QFETCH(int, appliquee);
    QDir().mkpath(donnees());
    Reglages(false, stockee).sauver(donnees());
    {
        // Closed without being shown: nothing was shown, the applied width is kept.
        Fenetre f(_app.path());
        QCOMPARE(f.width(), 1100);
        QCOMPARE(f.reglages.largeur_favoris, std::optional<int>(appliquee));
        QVERIFY(f.close());
    }
    QCOMPARE(Reglages::charger(donnees()).largeur_favoris, std::optional<int>(appliquee));

    Reglages(false, stockee).sauver(donnees());
    int montree = 0;
    {
        Fenetre f(_app.path());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        montree = f.split->sizes().front();
        QCOMPARE(montree, f.split->widget(0)->width());
        QVERIFY(montree >= 160 && montree <= appliquee);
        QVERIFY(f.tree->isVisible());
        QVERIFY(f.tree->width() >= 300);
        f.resize(1600, 900); // the panel does not take all that comes
        QTRY_COMPARE(f.width(), 1600);
        QTRY_VERIFY(f.split->widget(1)->width() >= 1600 - 24 - 825 - f.split->handleWidth());
        montree = f.split->sizes().front();
        QVERIFY(f.close());
    }
    QCOMPARE(Reglages::charger(donnees()).largeur_favoris, std::optional<int>(montree));
}

void TstMainWindowEtat::fermeture_apres_import()
{
    QDir().mkpath(donnees());
    // What an import has just put in place must survive the closing untouched.
    const QByteArray reglages = "{\"inclure_fichiers\": true}";
    ecrire(donnees(u"reglages.json"_qs), reglages);

    Fenetre f(_app.path());
    f.chk_files->setChecked(false);
    f._config_importee = true;
    f._relance_demandee = true;
    QVERIFY(f.close());
    QCOMPARE(contenu(donnees(u"reglages.json"_qs)), reglages);
    QVERIFY(!QFile::exists(donnees(u"fenetre.json"_qs)));
    QVERIFY(f.relance_demandee());
}

void TstMainWindowEtat::colonne_chemin_retrecie_data()
{
    QTest::addColumn<int>("nom");     // width of the name column, set by the user
    QTest::addColumn<int>("fenetre"); // width of the window
    QTest::addColumn<int>("choix");   // width the user gives the path column afterwards
    QTest::addColumn<int>("pendant"); // path column once the sizes are shown; 0: not checked
    QTest::addColumn<int>("sauvee");  // path column at the next start
    QTest::newRow("nom large") << 600 << 1100 << 0 << MainWindow::LARGEUR_MIN_CHEMIN << 420;
    QTest::newRow("choix après coup") << 600 << 1100 << 250 << 250 << 250;
    QTest::newRow("fenêtre à sa taille") << 300 << 1100 << 0 << 0 << 420;
    QTest::newRow("assez de place") << 300 << 1700 << 0 << 420 << 420;
    // As saved by earlier versions: the narrowed width, the size column shown.
    QTest::newRow("écrasée par le passé") << 300 << 1100 << 26 << 26 << 420;
}

void TstMainWindowEtat::colonne_chemin_retrecie()
{
    QFETCH(int, nom);
    QFETCH(int, fenetre);
    QFETCH(int, choix);
    QFETCH(int, pendant);
    QFETCH(int, sauvee);
    QList<Node> arbre;
    for (int i = 0; i < 30; ++i) {
        Node n;
        n.name = u"dossier_%1"_qs.arg(i);
        n.has_sizes = true;
        n.size = 123456789LL * (i + 1);
        n.nb_files = 1000 + i;
        arbre << n;
    }
    ScanReport rapport;
    rapport.avec_tailles = true;
    rapport.taille_totale = 9876543210LL;
    rapport.nb_fichiers_total = 31000;
    {
        Fenetre f(_app.path());
        f.resize(fenetre, 720);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.tree->setColumnWidth(0, nom);
        // Twice: a second analysis starts again from the user's width.
        for (int i = 0; i < 2; ++i) {
            f.analyse().adopter(u"/r"_qs, arbre, rapport);
            const int chemin = f.tree->columnWidth(1);
            QVERIFY2(chemin >= MainWindow::LARGEUR_MIN_CHEMIN, qPrintable(QString::number(chemin)));
            QVERIFY(chemin <= 420);
            // The sizes whole: past the path column, the name column gives way too.
            QTRY_VERIFY(f.tree->columnWidth(2) >=
                        static_cast<const QAbstractItemView*>(f.tree)->sizeHintForColumn(2));
            QVERIFY(f.tree->columnWidth(0) >= MainWindow::LARGEUR_MIN_NOM);
        }
        if (choix > 0)
            f.tree->setColumnWidth(1, choix);
        if (pendant > 0)
            QCOMPARE(f.tree->columnWidth(1), pendant);
        const int avant = f.tree->columnWidth(1);
        QVERIFY(f.close());
        QCOMPARE(f.tree->columnWidth(1), avant); // saving changed nothing on screen
    }
    Fenetre f(_app.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.tree->setColumnHidden(2, false); // the path column is not the stretched one
    QCOMPARE(f.tree->columnWidth(0), nom);
    QCOMPARE(f.tree->columnWidth(1), sauvee);
}

void TstMainWindowEtat::infobulle_export_defaut_data()
{
    QTest::addColumn<QByteArray>("fichier");
    QTest::addColumn<QString>("libelle");
    QTest::newRow("no settings") << QByteArray() << "HTML";
    QTest::newRow("word") << QByteArray("{\"format_export_defaut\": \"docx\"}") << "Word (.docx)";
    QTest::newRow("unknown key") << QByteArray("{\"format_export_defaut\": \"pdf\"}") << "HTML";
}

void TstMainWindowEtat::infobulle_export_defaut()
{
    QFETCH(QByteArray, fichier);
    QFETCH(QString, libelle);
    QDir().mkpath(donnees());
    if (!fichier.isEmpty())
        ecrire(donnees(u"reglages.json"_qs), fichier);
    Fenetre f(_app.path());
    QCOMPARE(f.btn_export_defaut->toolTip(),
             u"Exporter directement au format défini dans Options : "_qs + libelle +
                 u" (Ctrl+E)"_qs);
}

// Unreadable files are set aside at start-up and named once in the status bar; one that only
// begins with a byte order mark is read. Closing then writes fresh files beside them.
void TstMainWindowEtat::fichiers_illisibles_mis_de_cote()
{
    QVERIFY(QDir().mkpath(donnees()));
    ecrire(donnees(u"favoris.json"_qs), "[{\"chemin\": \"/a\"},]");
    ecrire(donnees(u"filtres.json"_qs), "[\"node_modules\"]");
    ecrire(donnees(u"reglages.json"_qs), "\xEF\xBB\xBF{\"inclure_fichiers\": true}");
    {
        Fenetre f(_app.path());
        QVERIFY(f.chk_files->isChecked());
        QCOMPARE(f.filtres, Filtres());
        const QRegularExpression attendu(QStringLiteral(
            "^⚠ favoris\\.json illisible : mis de côté sous « (favoris\\.json\\.illisible-\\d{8}-"
            "\\d{6}) » ; filtres\\.json illisible : mis de côté sous « (filtres\\.json\\."
            "illisible-\\d{8}-\\d{6}) »$"));
        const QRegularExpressionMatch m = attendu.match(f.status->currentMessage());
        QVERIFY2(m.hasMatch(), qPrintable(f.status->currentMessage()));
        QCOMPARE(contenu(donnees(m.captured(1))), QByteArray("[{\"chemin\": \"/a\"},]"));
        QCOMPARE(contenu(donnees(m.captured(2))), QByteArray("[\"node_modules\"]"));
        QVERIFY(!QFile::exists(donnees(u"favoris.json"_qs)));
        f.close();
    }
    QVERIFY(Reglages::charger(donnees()).inclure_fichiers);
    QCOMPARE(QDir(donnees()).entryList({u"*.illisible-*"_qs}, QDir::Files).size(), 2);

    // Said once: the next start finds nothing to set aside.
    Fenetre f(_app.path());
    QCOMPARE(f.status->currentMessage(),
             QStringLiteral("Prêt — Choisissez un dossier pour commencer."));
}

// A file that could not be set aside is named with the reason, and said to stay as it is.
void TstMainWindowEtat::fichier_illisible_laisse_en_place()
{
    // A folder of its own: no write replaces such a file until the program ends.
    QTemporaryDir app;
    const QString dossier = app.filePath(u"Backup_relatif"_qs);
    QVERIFY(QDir().mkpath(dossier));
    noter_mise_de_cote(
        {QDir(dossier).filePath(u"favoris.json"_qs), Echec{u"Permission denied"_qs}});
    Fenetre f(app.path());
    QCOMPARE(f.status->currentMessage(),
             u"⚠ favoris.json illisible : impossible de le mettre de côté (Permission denied), il "
             "ne sera pas remplacé"_qs);
}

QTEST_MAIN(TstMainWindowEtat)
#include "tst_main_window_etat.moc"
