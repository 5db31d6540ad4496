// What the window shows of a real folder: the entries no view shows (pipes, sockets, links that
// lead to no file), what the filters left out and an analysis that counts everything, and the
// orders of the tree, which the documents made from the window follow.
#include "analysis/analyse.h"
#include "app/main_window.h"
#include "app/modele_arbre.h"
#include "app/vue_arbre.h"
#include "config/dossier_application.h"
#include "export/service_export.h"
#include "reponse_menu.h"
#include "support/arbre_temporaire.h"
#include "theme/feuilles_style.h"
#include "theme/palette_sombre.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

class Fenetre : public MainWindow {
public:
    explicit Fenetre(const QString& dossier_app)
        : MainWindow(dossier_app)
    {}
    using MainWindow::_demande_export;
    using MainWindow::_lancer_analyse;
    using MainWindow::_reanalyser;
};

constexpr int DELAI = 30000;

void analyser(Fenetre& f, const QString& racine, bool fichiers = true, bool tailles = true)
{
    f.chk_files->setChecked(fichiers);
    // Checking the sizes box analyses the folder shown again: none is shown yet.
    f.chk_tailles->setChecked(tailles);
    f._lancer_analyse(racine);
    QTRY_VERIFY_WITH_TIMEOUT(!f.analyse().en_cours(), DELAI);
}

// The names of the rows under the root, in the order shown (the root's children, as the tree
// opens expanded to depth 1).
QStringList noms_montres(const Fenetre& f)
{
    const ModeleArbre* m = f.tree->modele();
    QStringList noms;
    for (int ligne = 1; ligne < m->rowCount(); ++ligne) {
        if (m->niveau(ligne) == 1)
            noms << m->index(ligne, 0).data(Qt::UserRole).toString();
    }
    return noms;
}

QString document(const Fenetre& f, const QString& format)
{
    const Resultat<QByteArray> octets = exporter_en_memoire(f._demande_export(format));
    return octets ? QString::fromUtf8(*octets) : u"<échec : "_s + octets.erreur() + u'>';
}

} // namespace

class TstMainWindowContenu : public QObject {
    Q_OBJECT
    QTemporaryDir _maison;
    QTemporaryDir _app;

private slots:
    void initTestCase();
    void init();
    void entrees_hors_vue();
    void ignores_et_tout_compter();
    void tri_par_taille_et_date_data();
    void tri_par_taille_et_date();
    void tri_garde();
    void lien_dur_sur_disque();
};

void TstMainWindowContenu::initTestCase()
{
    apply_dark_palette(*qApp);
    qApp->setStyleSheet(STYLESHEET);
    QVERIFY(_maison.isValid() && _app.isValid());
    qputenv("HOME", QFile::encodeName(_maison.path()));
}

void TstMainWindowContenu::init()
{
    QDir(QDir(_app.path()).filePath(NOM_DOSSIER_DONNEES)).removeRecursively();
}

void TstMainWindowContenu::entrees_hors_vue()
{
#ifdef Q_OS_WIN
    QSKIP("pipes and sockets are POSIX entries");
#else
    ArbreTemporaire t;
    t.fichier(u"a.txt"_s, 10);
    t.fichier(u"d/b.txt"_s, 20);
    t.tube(u"tube"_s);
    t.prise(u"d/prise"_s);
    t.lien(u"vers_d"_s, u"d"_s);
    t.lien(u"casse"_s, u"nulle_part"_s);
    Fenetre f(_app.path());
    analyser(f, t.racine());

    // Two files and a folder, as the view, the counts and the status say.
    QCOMPARE(f.tree->modele()->nb_fichiers(), 2);
    QCOMPARE(f.tree->modele()->nb_dossiers(), 1);
    QCOMPARE(noms_montres(f), (QStringList{u"d"_s, u"a.txt"_s}));
    QCOMPARE(f.status->currentMessage(),
             u"✅ Analyse terminée — 1 dossier(s), 2 fichier(s) — 30 o · 2 fichier(s)."_s);
    for (const QString& format : {u"ascii"_s, u"markdown"_s, u"csv"_s, u"html"_s}) {
        const QString texte = document(f, format);
        QVERIFY2(texte.contains(u"b.txt"_s), qPrintable(format));
        QVERIFY2(!texte.contains(u"tube"_s) && !texte.contains(u"prise"_s), qPrintable(format));
    }
    // The snapshot keeps them.
    const QString instantane = document(f, u"json"_s);
    QVERIFY(instantane.contains(u"\"name\":\"tube\""_s));
    QVERIFY(instantane.contains(u"\"name\":\"prise\""_s));
#endif
}

void TstMainWindowContenu::ignores_et_tout_compter()
{
    ArbreTemporaire t;
    t.fichier(u"a.txt"_s, 10);
    t.fichier(u".cache/x"_s, 1000);
    t.fichier(u"node_modules/p/i.js"_s, 5000);
    t.fichier(u"src/.git/HEAD"_s, 7);
    t.fichier(u"src/node_modules/j.js"_s, 3);
    Fenetre f(_app.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    const Filtres filtres = f.filtres;
    analyser(f, t.racine());
    QCOMPARE(f.analyse().rapport().taille_totale, qint64(10));
    QCOMPARE(f.lbl_ignores->text(), u"👁 4 ignoré(s)"_s);

    // The menu names them by kind; ".git" is hidden before it is an excluded name.
    auto menu = repondre_au_menu(QString());
    QTest::mousePress(f.lbl_ignores, Qt::LeftButton);
    QVERIFY(menu->vu);
    QCOMPARE(menu->entrees,
             (QStringList{u"🙈  2 élément(s) caché(s) (nom commençant par « . »)|0"_s,
                          u"⛔  « node_modules » : 2 exclu(s)|0"_s,
                          u"Leur contenu n'est ni listé ni compté dans les tailles.|0"_s, u"-"_s,
                          u"🔍  Analyser en comptant tout"_s, u"⚙  Filtres…"_s}));

    // Counting everything, for this analysis only: the filters stay, nothing is saved.
    menu = repondre_au_menu(u"🔍  Analyser en comptant tout"_s);
    QTest::mousePress(f.lbl_ignores, Qt::LeftButton);
    QVERIFY(menu->vu);
    QTRY_VERIFY_WITH_TIMEOUT(!f.analyse().en_cours(), DELAI);
    QCOMPARE(f.analyse().rapport().taille_totale, qint64(6020));
    QCOMPARE(f.lbl_ignores->text(), u"👁 tout compté"_s);
    QVERIFY(!f.lbl_ignores->isHidden());
    QCOMPARE(noms_montres(f), (QStringList{u".cache"_s, u"node_modules"_s, u"src"_s, u"a.txt"_s}));
    QCOMPARE(f.filtres, filtres);
    QVERIFY(!QFile::exists(
        QDir(QDir(_app.path()).filePath(NOM_DOSSIER_DONNEES)).filePath(Filtres::FICHIER)));
    menu = repondre_au_menu(QString());
    QTest::mousePress(f.lbl_ignores, Qt::LeftButton);
    QCOMPARE(menu->entrees.value(0), u"Rien d'exclu, éléments cachés compris|0"_s);
    QVERIFY(menu->entrees.contains(u"🔍  Analyser avec les filtres"_s));

    // F5's analysis is with the filters again.
    QSignalSpy demarree(&f.analyse(), &Analyse::demarree);
    f._reanalyser();
    QCOMPARE(demarree.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!f.analyse().en_cours(), DELAI);
    QCOMPARE(f.analyse().rapport().taille_totale, qint64(10));
    QCOMPARE(f.lbl_ignores->text(), u"👁 4 ignoré(s)"_s);
}

void TstMainWindowContenu::tri_par_taille_et_date_data()
{
    QTest::addColumn<int>("colonne");
    QTest::addColumn<int>("sens");
    QTest::addColumn<QStringList>("ordre");
    // A large file before smaller folders by size and by date, folders first by name and
    // count.
    QTest::newRow("size, largest first")
        << int(ModeleArbre::COLONNE_TAILLE) << int(Qt::DescendingOrder)
        << QStringList{u"gros.bin"_s, u"b"_s, u"a"_s, u"petit.txt"_s, u"c"_s};
    QTest::newRow("size, smallest first")
        << int(ModeleArbre::COLONNE_TAILLE) << int(Qt::AscendingOrder)
        << QStringList{u"c"_s, u"petit.txt"_s, u"a"_s, u"b"_s, u"gros.bin"_s};
    QTest::newRow("date, newest first")
        << int(ModeleArbre::COLONNE_DATE) << int(Qt::DescendingOrder)
        << QStringList{u"gros.bin"_s, u"c"_s, u"b"_s, u"petit.txt"_s, u"a"_s};
    QTest::newRow("name, reversed") << int(ModeleArbre::COLONNE_NOM) << int(Qt::DescendingOrder)
                                    << QStringList{u"c"_s, u"b"_s, u"a"_s, u"petit.txt"_s,
                                                   u"gros.bin"_s};
    QTest::newRow("files, most first")
        << int(ModeleArbre::COLONNE_FICHIERS) << int(Qt::DescendingOrder)
        << QStringList{u"b"_s, u"a"_s, u"c"_s, u"gros.bin"_s, u"petit.txt"_s};
}

void TstMainWindowContenu::tri_par_taille_et_date()
{
    QFETCH(int, colonne);
    QFETCH(int, sens);
    QFETCH(QStringList, ordre);
    ArbreTemporaire t;
    t.fichier(u"a/1"_s, 3000);
    t.fichier(u"b/1"_s, 4000);
    t.fichier(u"b/2"_s, 100);
    t.dossier(u"c"_s);
    t.fichier(u"gros.bin"_s, 50000);
    t.fichier(u"petit.txt"_s, 1);
    // Dates from oldest to newest: a, petit.txt, b, c, gros.bin.
    const qint64 t0 = QDateTime::currentSecsSinceEpoch() - 10 * 86400;
    qint64 jour = 0;
    for (const char* nom : {"a", "petit.txt", "b", "c", "gros.bin"}) {
        timespec dates[2] = {{t0 + jour * 86400, 0}, {t0 + jour * 86400, 0}};
        ++jour;
        QVERIFY(::utimensat(AT_FDCWD,
                            QFile::encodeName(t.chemin(QString::fromLatin1(nom))).constData(),
                            dates, 0) == 0);
    }
    Fenetre f(_app.path());
    analyser(f, t.racine());
    QCOMPARE(noms_montres(f),
             (QStringList{u"a"_s, u"b"_s, u"c"_s, u"gros.bin"_s, u"petit.txt"_s}));
    f.tree->header()->setSortIndicator(colonne, Qt::SortOrder(sens));
    QCOMPARE(noms_montres(f), ordre);

    // The documents made from the window list each level as it shows.
    const QString markdown = document(f, u"markdown"_s);
    qsizetype avant = -1;
    for (const QString& nom : ordre) {
        const qsizetype fichier = markdown.indexOf(u"📄 "_s + nom + u'\n');
        const qsizetype place =
            fichier >= 0 ? fichier : markdown.indexOf(u"📁 "_s + nom + u"/\n"_s);
        QVERIFY2(place > avant, qPrintable(nom + u'\n' + markdown));
        avant = place;
    }
    // Not the snapshot, which keeps the tree's own order.
    QVERIFY(document(f, u"json"_s).indexOf(u"\"a\""_s) <
            document(f, u"json"_s).indexOf(u"\"gros.bin\""_s));
}

void TstMainWindowContenu::tri_garde()
{
    // The order chosen stays for the next tree, and for the next start with the columns.
    ArbreTemporaire t;
    t.fichier(u"d/x"_s, 10);
    t.fichier(u"gros"_s, 1000);
    {
        Fenetre f(_app.path());
        analyser(f, t.racine());
        f.tree->header()->setSortIndicator(ModeleArbre::COLONNE_TAILLE, Qt::DescendingOrder);
        QCOMPARE(noms_montres(f), (QStringList{u"gros"_s, u"d"_s}));
        analyser(f, t.racine(), true, false);
        analyser(f, t.racine());
        QCOMPARE(noms_montres(f), (QStringList{u"gros"_s, u"d"_s}));
        f.close();
    }
    Fenetre f(_app.path());
    analyser(f, t.racine());
    QCOMPARE(f.tree->header()->sortIndicatorSection(), int(ModeleArbre::COLONNE_TAILLE));
    QCOMPARE(noms_montres(f), (QStringList{u"gros"_s, u"d"_s}));
}

void TstMainWindowContenu::lien_dur_sur_disque()
{
    // On disk a file of two names counts in the first folder that holds one: the other name
    // shows its size apart, without a share of its folder.
    ArbreTemporaire t;
    t.fichier(u"a/x"_s, 0);
    {
        QFile f(t.chemin(u"a/x"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write(QByteArray(10000, 'x')) == 10000);
    }
    t.dossier(u"b"_s);
    QVERIFY(::link(QFile::encodeName(t.chemin(u"a/x"_s)).constData(),
                   QFile::encodeName(t.chemin(u"b/x"_s)).constData()) == 0);
    Fenetre f(_app.path());
    f.filtres.taille_disque = true;
    analyser(f, t.racine());
    ModeleArbre* m = f.tree->modele();
    m->deplier_branche(0);
    QStringList lignes;
    for (int ligne = 1; ligne < m->rowCount(); ++ligne) {
        const QModelIndex taille = m->index(ligne, ModeleArbre::COLONNE_TAILLE);
        lignes << m->index(ligne, 0).data(Qt::UserRole).toString() + u' ' +
                      taille.data().toString().section(u' ', 2) + u' ' +
                      (taille.data(ModeleArbre::RolePart).isValid() ? u"part"_s : u"-"_s);
    }
    QCOMPARE(lignes, (QStringList{u"a · 1 fichier part"_s, u"x  part"_s, u"b · 1 fichier part"_s,
                                  u"x · lien -"_s}));
}

QTEST_MAIN(TstMainWindowContenu)
#include "tst_main_window_contenu.moc"
