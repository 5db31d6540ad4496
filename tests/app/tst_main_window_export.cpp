// The export commands of the main window: format menu, default export, save routine, success
// box and the ASCII copy.
#include "app/boite_export_reussi.h"
#include "app/main_window.h"
#include "analysis/instantane.h"
#include "export/export_html.h"
#include "export/export_texte.h"
#include "support/arbre_temporaire.h"
#include "support/fichiers_essai.h"
#include "support/lecture_tube.h"
#include "theme/conventions_dialogue.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Re-exports protected MainWindow members through using declarations, so the tests can call the
// export steps directly and replace `_demander_fichier`, which is a callable member assigned
// below.
class Fenetre : public MainWindow {
public:
    explicit Fenetre(const QString& dossier_app)
        : MainWindow(dossier_app)
    {}
    using MainWindow::_demande_export;
    using MainWindow::_demander_fichier;
    using MainWindow::_dossier_depart_export;
    using MainWindow::_ecrire_fichier;
    using MainWindow::_export_defaut;
    using MainWindow::_maj_bouton_export_defaut;
    using MainWindow::_pret_a_exporter;
};

// What the stand-in save dialog was asked, and the path it answers ("" cancels).
struct Demande {
    int nb = 0;
    // Each call overwrites these three, so only the last request is kept.
    QString titre;
    QString selection;
    QString filtre;
};
// Puts a lambda in place of the window's file question: each call records its arguments into the
// shared Demande and returns `reponse`. The lambda holds its own copy of the shared pointer, so
// the test reads the same record the window fills in.
std::shared_ptr<Demande> repondre_fichier(Fenetre& f, const QString& reponse)
{
    auto d = std::make_shared<Demande>();
    f._demander_fichier = [d, reponse](QWidget*, const QString& titre, const QString& selection,
                                       const QString& filtre) {
        ++d->nb;
        d->titre = titre;
        d->selection = selection;
        d->filtre = filtre;
        return reponse;
    };
    return d;
}

// The next modal box, read and then answered by `repondre`; runs inside its event loop.
struct BoiteLue {
    bool vue = false;
    QString titre;
    QString texte;
    QPointer<QTimer> minuterie; // still looking while not null
};
// A heap QTimer with interval 0 fires on every pass of whichever event loop is running, including
// the nested loop of a modal box's exec(). That lets it read and answer a box that would otherwise
// block the test.
std::shared_ptr<BoiteLue> repondre_boite(std::function<void(QWidget*)> repondre)
{
    auto lu = std::make_shared<BoiteLue>();
    auto* minuterie = new QTimer;
    lu->minuterie = minuterie;
    minuterie->setInterval(0);
    QObject::connect(minuterie, &QTimer::timeout, minuterie, [minuterie, lu, repondre] {
        // A QProgressDialog is passed over, so an export's progress dialog is not taken for its
        // outcome box.
        QWidget* boite = QApplication::activeModalWidget();
        if (!boite || qobject_cast<QProgressDialog*>(boite))
            return;
        // Stopped and scheduled for deletion at once, so each watcher answers one box only; the
        // QPointer in BoiteLue then becomes null.
        minuterie->stop();
        minuterie->deleteLater();
        lu->vue = true;
        lu->titre = boite->windowTitle();
        // Only a QMessageBox has its text read; for a BoiteExportReussi `texte` stays empty.
        if (auto* m = qobject_cast<QMessageBox*>(boite))
            lu->texte = m->text();
        repondre(boite);
    });
    minuterie->start();
    return lu;
}
// A success box is closed through its OK button and a message box is accepted; any other widget is
// left untouched.
void cliquer_ok(QWidget* boite)
{
    if (auto* b = qobject_cast<BoiteExportReussi*>(boite))
        b->btn_ok->click();
    else if (auto* m = qobject_cast<QMessageBox*>(boite))
        m->accept();
}

// Prepended to the expected CSV bytes, and checked to be absent from the JSON snapshot.
const QByteArray BOM("\xEF\xBB\xBF");

// Runs `declencher`, which starts an export, and waits until its outcome has been shown.
bool attendre_export(Fenetre& f, const std::function<void()>& declencher)
{
    // The spy exists before `declencher` runs, so a signal emitted while the trigger is still
    // running is counted and no wait is needed. Otherwise it waits up to a minute, and a timeout
    // returns false.
    QSignalSpy fini(&f, &MainWindow::export_fini);
    declencher();
    return fini.count() == 1 || fini.wait(60000);
}

} // namespace

// The fixtures are shared by every test function. `init` clears the data folder and the output
// folder between them.
class TstMainWindowExport : public QObject {
    Q_OBJECT
    QTemporaryDir _maison;
    // Each Fenetre gets this as its app folder; `donnees` points inside it.
    QTemporaryDir _app;
    ArbreTemporaire _t;
    QString _racine;
    QString _sortie; // where the exports go

    // The tree of R (two folders and a file) shown in `f` as a finished analysis shows it.
    void afficher(Fenetre& f) const
    {
        // Rescanned on each call, so every window gets a tree read fresh from disk.
        const Scan s = scanner(_racine, true, false);
        f.analyse().adopter(_racine, s.arbre, s.rapport, OptionsAnalyse{.fichiers = true});
    }
    // Inside the "Backup_relatif" folder, where favoris.json is written and reglages.json is read.
    // With an empty name it gives the folder itself, which `dossier_de_depart` creates with
    // mkpath.
    QString donnees(const QString& nom) const
    {
        return QDir(_app.filePath(u"Backup_relatif"_qs)).filePath(nom);
    }

private slots:
    void initTestCase();
    void init();
    void menu_des_formats();
    void menu_garde_le_statut_data();
    void menu_garde_le_statut();
    void exporter_data();
    void exporter();
    void exporter_en_word();
    void exporter_un_instantane();
    void annuler();
    void pas_pret();
    void dossier_de_depart_data();
    void dossier_de_depart();
    void erreur_d_export_data();
    void erreur_d_export();
    void ecriture_interrompue_data();
    void ecriture_interrompue();
    void tube_nomme_data();
    void tube_nomme();
    void export_interrompu_data();
    void export_interrompu();
    void boite_touches_data();
    void boite_touches();
    void quitter_ferme_la_fenetre();
    void copier_ascii();
    void export_par_defaut_data();
    void export_par_defaut();
};

void TstMainWindowExport::initTestCase()
{
    QVERIFY(_maison.isValid());
    QVERIFY(_app.isValid());
    // HOME is set before any window exists, which is why the proposed save paths below are
    // compared with `_maison`.
    qputenv("HOME", QFile::encodeName(_maison.path()));
    // R/ a/ b/ f.txt: three nodes below the root.
    _t.dossier("R/a");
    _t.dossier("R/b");
    _t.fichier("R/f.txt");
    _racine = _t.chemin("R");
    // A sibling of R, so files exported here never show up in R's tree.
    _t.dossier("sortie");
    _sortie = _t.chemin("sortie");
}

void TstMainWindowExport::init()
{
    // Favourites and settings written by one test (`dossier_de_depart`,
    // `quitter_ferme_la_fenetre`) must not reach the next.
    QDir(_app.filePath(u"Backup_relatif"_qs)).removeRecursively();
    // Hidden files too, so the "nothing beside it" and isEmpty checks start from an empty folder.
    for (const QString& nom : QDir(_sortie).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(QDir(_sortie).filePath(nom));
}

void TstMainWindowExport::menu_des_formats()
{
    Fenetre f(_app.path());
    QMenu* menu = f.btn_export->menu();
    QVERIFY(menu);
    // The window's findChildren count below relies on the menu being parented to it.
    QCOMPARE(menu->parent(), &f);
    QStringList entrees;
    for (QAction* a : menu->actions())
        entrees << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(entrees,
             (QStringList{"💾  Exporter en HTML…", "-", "📋  Copier l'arbre ASCII (presse-papier)",
                          "📝  Exporter en Markdown…", "📊  Exporter en CSV…",
                          "📄  Exporter en Word (.docx)…",
                          "🗂  Exporter un instantané JSON (ncdu)…"}));
    // Besides it, only the snapshots' menu and that of the entries left out.
    QCOMPARE(f.findChildren<QMenu*>().size(), 3);
    QVERIFY(f.findChildren<QMenu*>().contains(f.btn_instantane->menu()));
    QVERIFY(f.findChildren<QMenu*>().contains(f.lbl_ignores->menu()));

    // Opened by the button, its right edge lines up with the button's, which sits at the
    // window's right edge.
    afficher(f);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QRect ouvert;
    // Fires inside showMenu's own event loop; closing the menu there is what lets showMenu return.
    QTimer::singleShot(0, menu, [menu, &ouvert] {
        ouvert = menu->geometry();
        menu->close();
    });
    f.btn_export->showMenu();
    // The button's rectangle in global coordinates, the same frame as the menu's geometry.
    const QRect bouton(f.btn_export->mapToGlobal(QPoint(0, 0)), f.btn_export->size());
    QVERIFY(!ouvert.isNull());
    QCOMPARE(ouvert.right(), bouton.right());
    // The menu must be entirely below or entirely above the button, never overlapping it.
    QVERIFY(ouvert.top() >= bouton.bottom() || ouvert.bottom() <= bouton.top());
}

// Going through the menu's entries leaves the status bar as it was, whether the menu is closed,
// the save dialog cancelled or the export refused.
void TstMainWindowExport::menu_garde_le_statut_data()
{
    QTest::addColumn<QString>("reponse"); // the save dialog's answer; "-": menu closed
    QTest::newRow("menu refermé") << "-";
    QTest::newRow("enregistrement annulé") << "";
    // A path under a file, so the write fails and an error box opens.
    QTest::newRow("écriture refusée") << "R/f.txt/x.html";
}

void TstMainWindowExport::menu_garde_le_statut()
{
    QFETCH(QString, reponse);
    Fenetre f(_app.path());
    afficher(f);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.status->showMessage(u"✅ Analyse terminée — 2 dossier(s)."_qs);
    // "-" and "" both turn into an empty answer, that is a cancel; only the longer value becomes a
    // real path under the temporary tree.
    const auto demande = repondre_fichier(f, reponse.size() > 1 ? _t.chemin(reponse) : QString());
    std::shared_ptr<BoiteLue> boite;
    // A box is expected only when a write is attempted.
    if (reponse.size() > 1)
        boite = repondre_boite(cliquer_ok);

    QMenu* menu = f.btn_export->menu();
    QStringList vus; // the status while each entry is the current one
    bool sur_html = false;
    // Runs inside the menu's event loop started by showMenu below.
    QTimer::singleShot(0, menu, [&] {
        // With the separator skipped, five presses down then four up go HTML, ASCII, Markdown,
        // CSV, Word, then CSV, Markdown, ASCII, HTML, ending on the first entry as `sur_html`
        // requires.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(menu, Qt::Key_Down);
            // Sampled after each move, so a message set while hovering an entry would show up
            // here.
            vus << f.status->currentMessage();
        }
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(menu, Qt::Key_Up);
        sur_html = menu->activeAction() == menu->actions().at(0);
        QTest::keyClick(menu, reponse == u"-" ? Qt::Key_Escape : Qt::Key_Return);
    });
    f.btn_export->showMenu();

    QCOMPARE(vus, QStringList(5, u"✅ Analyse terminée — 2 dossier(s)."_qs));
    QVERIFY(sur_html);
    QCOMPARE(demande->nb, reponse == u"-" ? 0 : 1);
    if (boite)
        QCOMPARE(boite->titre, u"Erreur d'export"_qs);
    QCOMPARE(f.status->currentMessage(), u"✅ Analyse terminée — 2 dossier(s)."_qs);
}

void TstMainWindowExport::exporter_data()
{
    // A rank in `actions()`, counting the separator.
    QTest::addColumn<int>("entree"); // rank in the menu
    QTest::addColumn<QString>("titre");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("filtre");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QString>("format");

    QTest::newRow("html") << 0 << "Exporter l'arborescence (HTML)"
                          << "arborescence_R.html"
                          << "Fichiers HTML (*.html *.htm)" << false << "html";
    QTest::newRow("markdown") << 3 << "Exporter l'arborescence (Markdown)"
                              << "arborescence_R.md"
                              << "Fichiers Markdown (*.md *.markdown *.txt)" << false << "markdown";
    QTest::newRow("csv") << 4 << "Exporter l'arborescence (CSV)"
                         << "arborescence_R.csv"
                         << "Fichiers CSV (*.csv)" << true << "csv";
}

// The target file is made longer than any export first, so a write that did not truncate would
// leave trailing bytes and fail the comparison.
void TstMainWindowExport::exporter()
{
    QFETCH(int, entree);
    QFETCH(QString, titre);
    QFETCH(QString, nom);
    QFETCH(QString, filtre);
    QFETCH(bool, bom);
    QFETCH(QString, format);

    Fenetre f(_app.path());
    afficher(f);
    const QString cible = QDir(_sortie).filePath(nom);
    QFile ancien(cible);
    QVERIFY(ancien.open(QIODevice::WriteOnly));
    ancien.write(QByteArray(100000, 'x')); // longer than the export: must be replaced whole
    ancien.close();

    // Rebuilds the expected bytes with the same generator and arguments the window uses for that
    // format.
    const auto generer = [&] {
        if (format == u"html")
            return generate_html(_racine, f.analyse().arbre(), false, 0, 0);
        if (format == u"markdown")
            return generate_markdown(_racine, f.analyse().arbre());
        return generate_csv(_racine, f.analyse().arbre());
    };
    const auto demande = repondre_fichier(f, cible);
    const auto boite = repondre_boite(cliquer_ok);
    // Generated before and after the export, which brackets it in time; the file written must
    // equal one of the two versions.
    const QByteArray avant = generer();
    // Triggered by rank, as a menu click would do, then waits for `export_fini`.
    QVERIFY(attendre_export(f, [&] { f.btn_export->menu()->actions().at(entree)->trigger(); }));
    const QByteArray apres = generer(); // the document is dated: either minute will do

    QCOMPARE(demande->nb, 1);
    QCOMPARE(demande->titre, titre);
    // No favourite exists and HOME is `_maison`, so the dialog proposes HOME plus the default
    // name.
    QCOMPARE(demande->selection, QDir(_maison.path()).filePath(nom));
    QCOMPARE(demande->filtre, filtre);
    QByteArray attendu_avant = avant, attendu_apres = apres;
#ifdef Q_OS_WIN
    // On Windows the file is expected with \r\n line ends, so both expected versions are converted
    // the same way.
    attendu_avant.replace("\n", "\r\n");
    attendu_apres.replace("\n", "\r\n");
#endif
    if (bom) {
        // Prepended after the line-end conversion, so the BOM is never altered by it.
        attendu_avant.prepend(BOM);
        attendu_apres.prepend(BOM);
    }
    const QByteArray ecrit = lire_octets(cible);
    // On a mismatch the first 200 written bytes are printed.
    QVERIFY2(ecrit == attendu_avant || ecrit == attendu_apres, ecrit.left(200).constData());
    QCOMPARE(ecrit.startsWith(BOM), bom);
    QVERIFY(boite->vue);
    QCOMPARE(boite->titre, u"Export réussi"_qs);
    QCOMPARE(f.status->currentMessage(), u"✅ Exporté : "_qs + cible);
    // After a success NOM_BOUTON_ACTION sits on btn_choose and btn_export_defaut has no name.
    // Compare `annuler` and `erreur_d_export`, where btn_export_defaut keeps it.
    QCOMPARE(f.btn_choose->objectName(), NOM_BOUTON_ACTION);
    QVERIFY(f.btn_export_defaut->objectName().isEmpty());
    // Nothing left beside the file.
    QCOMPARE(QDir(_sortie).entryList(QDir::Files | QDir::Hidden), QStringList{nom});
}

void TstMainWindowExport::exporter_en_word()
{
    Fenetre f(_app.path());
    afficher(f);
    const QString cible = QDir(_sortie).filePath(u"w.docx"_qs);
    const auto demande = repondre_fichier(f, cible);
    const auto boite = repondre_boite(cliquer_ok);
    // Rank 5 is the Word entry.
    QVERIFY(attendre_export(f, [&] { f.btn_export->menu()->actions().at(5)->trigger(); }));

    QCOMPARE(demande->titre, u"Exporter l'arborescence (Word)"_qs);
    QCOMPARE(demande->selection, QDir(_maison.path()).filePath(u"arborescence_R.docx"_qs));
    QCOMPARE(demande->filtre, u"Documents Word (*.docx)"_qs);
    // Only the leading bytes expected of a .docx are checked, not the whole content.
    QVERIFY(lire_octets(cible).startsWith("PK\x03\x04"));
    QVERIFY(boite->vue);
    QCOMPARE(f.status->currentMessage(), u"✅ Exporté : "_qs + cible);
}

// The snapshot holds the tree shown, its root named by its absolute path; its proposed name
// carries the date of the tree (the end of its scan, local time).
void TstMainWindowExport::exporter_un_instantane()
{
    Fenetre f(_app.path());
    // The date is read on both sides of the scan, so a midnight crossed during `afficher` still
    // matches one of the two names.
    const QString jour_avant = QDate::currentDate().toString(u"yyyy-MM-dd");
    afficher(f);
    const QString jour_apres = QDate::currentDate().toString(u"yyyy-MM-dd");
    const QString cible = QDir(_sortie).filePath(u"i.json"_qs);
    const auto demande = repondre_fichier(f, cible);
    const auto boite = repondre_boite(cliquer_ok);
    QVERIFY(attendre_export(f, [&] { f.btn_export->menu()->actions().at(6)->trigger(); }));

    QCOMPARE(demande->titre, u"Exporter un instantané (JSON)"_qs);
    const QString propose = QFileInfo(demande->selection).fileName();
    QVERIFY2(propose == u"arborescence_R_"_qs + jour_avant + u".json"_qs ||
                 propose == u"arborescence_R_"_qs + jour_apres + u".json"_qs,
             qPrintable(propose));
    QCOMPARE(QFileInfo(demande->selection).path(), _maison.path());
    QCOMPARE(demande->filtre, u"Instantanés JSON (*.json)"_qs);
    QVERIFY(boite->vue);
    // Unlike the CSV export, the snapshot has no BOM.
    QVERIFY(!lire_octets(cible).startsWith(BOM));
    OptionsInstantane options;
    options.tailles = false;
    const Resultat<Instantane> lu = lire_instantane(cible, options);
    QVERIFY2(lu.ok(), qPrintable(lu.erreur()));
    // The root read back is the absolute path that was scanned, and the tree equals the one shown.
    QCOMPARE(lu->racine, _racine);
    QCOMPARE(lu->arbre, f.analyse().arbre());
}

void TstMainWindowExport::annuler()
{
    Fenetre f(_app.path());
    afficher(f);
    const QString statut = f.status->currentMessage();
    const auto demande = repondre_fichier(f, QString());
    // Called directly with a CSV request, title "t", name "n.txt" and filter "*". The empty answer
    // makes it return false without writing anything.
    QVERIFY(!f._ecrire_fichier(f._demande_export(u"csv"_qs), u"t"_qs, u"n.txt"_qs, u"*"_qs));
    QCOMPARE(demande->nb, 1);
    QCOMPARE(f.status->currentMessage(), statut);
    // A cancel leaves the button names as they were, unlike a success.
    QCOMPARE(f.btn_export_defaut->objectName(), NOM_BOUTON_ACTION);
    QVERIFY(QDir(_sortie).isEmpty());
}

void TstMainWindowExport::pas_pret()
{
    Fenetre f(_app.path());
    // A new window has adopted no analysis.
    QVERIFY(!f._pret_a_exporter());
    const auto demande = repondre_fichier(f, QDir(_sortie).filePath(u"x"_qs));
    // Every entry is triggered, the separator and the clipboard copy included, and the default
    // export too. None of them may reach the save dialog.
    for (QAction* a : f.btn_export->menu()->actions())
        a->trigger();
    f._export_defaut();
    QCOMPARE(demande->nb, 0);
    // A root without a tree (an empty folder) is not ready either.
    f.analyse().adopter(_racine, {}, ScanReport());
    QVERIFY(!f._pret_a_exporter());
}

void TstMainWindowExport::dossier_de_depart_data()
{
    // "-" writes a favourite with no "export" key; any other non-empty value names a folder under
    // the temporary tree.
    QTest::addColumn<QString>("export_favori"); // "" for no favourite
    QTest::addColumn<bool>("vers_favori");
    QTest::newRow("dossier du favori") << "sortie" << true;
    // Never created, so its folder does not exist.
    QTest::newRow("dossier disparu") << "disparu" << false;
    QTest::newRow("favori sans dossier") << "-" << false;
    QTest::newRow("pas de favori") << "" << false;
}

void TstMainWindowExport::dossier_de_depart()
{
    QFETCH(QString, export_favori);
    QFETCH(bool, vers_favori);
    if (!export_favori.isEmpty()) {
        QVERIFY(QDir().mkpath(donnees(QString())));
        QFile fichier(donnees(u"favoris.json"_qs));
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        // The favourite's "chemin" is the scanned root, so it applies to the tree shown.
        QString objet = QStringLiteral("{\"chemin\": \"%1\", \"nom\": \"R\"").arg(_racine);
        if (export_favori != u"-")
            objet += QStringLiteral(", \"export\": \"%1\"").arg(_t.chemin(export_favori));
        fichier.write(('[' + objet + "}]").toUtf8());
    }
    Fenetre f(_app.path());
    afficher(f);
    // Only an existing export folder of the favourite replaces HOME as the starting folder.
    const QString depart = vers_favori ? _sortie : _maison.path();
    QCOMPARE(f._dossier_depart_export(), depart);
    const auto demande = repondre_fichier(f, QString());
    // The CSV entry; the dialog is cancelled, only its proposed path matters.
    f.btn_export->menu()->actions().at(4)->trigger();
    QCOMPARE(demande->selection, QDir(depart).filePath(u"arborescence_R.csv"_qs));
}

void TstMainWindowExport::erreur_d_export_data()
{
    QTest::addColumn<int>("entree");
    // Rank 0 (HTML) stands for the text formats and rank 5 for Word.
    QTest::newRow("texte") << 0;
    QTest::newRow("word") << 5;
}

void TstMainWindowExport::erreur_d_export()
{
    QFETCH(int, entree);
    Fenetre f(_app.path());
    afficher(f);
    const QString statut = f.status->currentMessage();
    // A file where a folder should be: the system refuses with "Not a directory".
    const QString cible = QDir(_t.chemin(u"R/f.txt"_qs)).filePath(u"x.out"_qs);
    repondre_fichier(f, cible);
    const auto boite = repondre_boite(cliquer_ok);
    // No wait: the checks right after require the error box to have been shown and answered before
    // trigger() returns.
    f.btn_export->menu()->actions().at(entree)->trigger();

    QVERIFY(boite->vue);
    QCOMPARE(boite->titre, u"Erreur d'export"_qs);
    QVERIFY2(boite->texte.startsWith(u"Impossible d'écrire le fichier :\n"_qs),
             qPrintable(boite->texte));
    QVERIFY2(boite->texte.contains(u"Not a directory"_qs), qPrintable(boite->texte));
    // A failed write leaves the status bar and the button names untouched.
    QCOMPARE(f.status->currentMessage(), statut);
    QCOMPARE(f.btn_export_defaut->objectName(), NOM_BOUTON_ACTION);
}

void TstMainWindowExport::ecriture_interrompue_data()
{
    // The same two ranks.
    erreur_d_export_data();
}

// A write that fails halfway (here past the process's file size limit, as on a full disk)
// leaves the file it was to replace as it was, and nothing beside it.
void TstMainWindowExport::ecriture_interrompue()
{
    QFETCH(int, entree);
    Fenetre f(_app.path());
    afficher(f);
    // A folder of its own, so the final listing sees only what this export left.
    QTemporaryDir dossier;
    const QString cible = dossier.filePath(u"existant.out"_qs);
    const QByteArray ancien("ancien contenu\n");
    {
        QFile ecrit(cible);
        QVERIFY(ecrit.open(QIODevice::WriteOnly));
        ecrit.write(ancien);
    }
    repondre_fichier(f, cible);
    const auto boite = repondre_boite(cliquer_ok);

    // The soft file size limit is lowered to 64 bytes. SIGXFSZ is ignored so that going past the
    // limit makes the write fail with "File too large" instead of ending the process.
    rlimit avant{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &avant), 0);
    rlimit limite = avant;
    limite.rlim_cur = 64;
    const auto signal_avant = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
    const bool fini =
        attendre_export(f, [&] { f.btn_export->menu()->actions().at(entree)->trigger(); });
    // The limit and the signal handler are restored before any QVERIFY, since a failing check
    // returns at once and would leave them in place for the following tests.
    setrlimit(RLIMIT_FSIZE, &avant);
    std::signal(SIGXFSZ, signal_avant);

    QVERIFY(fini);
    QVERIFY(boite->vue);
    QCOMPARE(boite->titre, u"Erreur d'export"_qs);
    QVERIFY2(boite->texte.contains(u"File too large"_qs), qPrintable(boite->texte));
    // The old content is intact and no temporary file is left beside it.
    QCOMPARE(lire_octets(cible), ancien);
    QCOMPARE(QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"existant.out"_qs});
}

void TstMainWindowExport::tube_nomme_data()
{
    QTest::addColumn<int>("entree");
    QTest::addColumn<bool>("avec_lecteur");
    QTest::newRow("texte, sans lecteur") << 0 << false;
    QTest::newRow("word, sans lecteur") << 5 << false;
    QTest::newRow("texte, avec lecteur") << 0 << true;
    QTest::newRow("word, avec lecteur") << 5 << true;
}

// A named pipe: written into when a reader is there; with none, the window does not wait for
// one (it would be frozen until someone reads) but says so at once.
void TstMainWindowExport::tube_nomme()
{
    QFETCH(int, entree);
    QFETCH(bool, avec_lecteur);
    Fenetre f(_app.path());
    afficher(f);
    QTemporaryDir dossier;
    const QString tube = dossier.filePath(u"tube"_qs);
    const QByteArray natif = QFile::encodeName(tube);
    // Owner-only read and write.
    QCOMPARE(::mkfifo(natif.constData(), 0600), 0);

    // The reader, there before the export starts; or, for a window that would wait all the
    // same, one that comes only if the test is still running a minute later, so that the
    // test fails instead of hanging.
    std::mutex verrou;
    std::condition_variable fin;
    bool termine = false;
    QByteArray recu;
    // Opened without blocking, so the read end exists before the export starts even though no
    // writer is there yet.
    const int lu = avec_lecteur ? ::open(natif.constData(), O_RDONLY | O_NONBLOCK) : -1;
    QCOMPARE(lu >= 0, avec_lecteur);
    // Without a reader it waits up to a minute for `termine`; set in time, it returns without ever
    // opening the pipe.
    std::thread lecteur([&] {
        int fd = lu;
        if (fd < 0) {
            std::unique_lock<std::mutex> attente(verrou);
            if (fin.wait_for(attente, std::chrono::minutes(1), [&] { return termine; }))
                return;
            fd = ::open(natif.constData(), O_RDONLY | O_NONBLOCK);
        }
        recu = lire_tube_jusqu_a_la_fin(fd);
    });

    repondre_fichier(f, tube);
    const auto boite = repondre_boite(cliquer_ok);
    QSignalSpy fini(&f, &MainWindow::export_fini);
    // With no reader, the error box must already have been answered when trigger() returns; the
    // checks below rely on that.
    f.btn_export->menu()->actions().at(entree)->trigger();
    // With no reader the failure is known at once; otherwise the export runs on.
    if (avec_lecteur)
        QVERIFY(fini.wait(60000));
    {
        // Set under the lock and then notified, so the waiting reader returns early instead of
        // opening the pipe.
        const std::lock_guard<std::mutex> garde(verrou);
        termine = true;
    }
    fin.notify_all();
    // Joined before the checks, so `recu` is final.
    lecteur.join();

    QVERIFY(boite->vue);
    if (avec_lecteur) {
        QCOMPARE(boite->titre, u"Export réussi"_qs);
        // An HTML export is expected to begin with its doctype; a Word export with the .docx
        // leading bytes.
        QVERIFY2(recu.startsWith(entree == 5 ? "PK\x03\x04" : "<!DOCTYPE html>"),
                 recu.left(40).constData());
        QCOMPARE(f.status->currentMessage(), u"✅ Exporté : "_qs + tube);
    } else {
        QCOMPARE(boite->titre, u"Erreur d'export"_qs);
        // The whole message is compared, not just a prefix.
        QCOMPARE(boite->texte, u"Impossible d'écrire le fichier :\naucun lecteur"_qs);
        QVERIFY(recu.isEmpty());
    }
    struct stat etat {};
    // lstat does not follow links: the pipe must still be a FIFO, not replaced by a regular file,
    // and nothing else may appear beside it.
    QCOMPARE(::lstat(natif.constData(), &etat), 0);
    QVERIFY(S_ISFIFO(etat.st_mode));
    QCOMPARE(QDir(dossier.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{u"tube"_qs});
}

void TstMainWindowExport::export_interrompu_data()
{
    QTest::addColumn<bool>("fermer"); // close the window rather than click "Annuler"
    QTest::newRow("annulé") << false;
    QTest::newRow("fenêtre fermée") << true;
}

// An export held up by a pipe nobody reads yet: after half a second its progress shows, and
// the window keeps answering. Cancelled from the dialog, it ends with ⛔ in the status bar;
// closing the window cancels it and waits for its thread. Neither says it succeeded.
void TstMainWindowExport::export_interrompu()
{
    QFETCH(bool, fermer);
    Fenetre f(_app.path());
    f.show();
    QList<Node> arbre;
    // 2000 folders of 10 files each, 22,000 nodes in all, so the CSV far exceeds what the pipe
    // buffers and the writer stalls.
    for (int i = 0; i < 2000; ++i) {
        Node d;
        d.name = u"dossier_%1"_qs.arg(i);
        for (int j = 0; j < 10; ++j) {
            Node n;
            n.name = u"fichier_%1.txt"_qs.arg(j);
            n.is_file = true;
            d.children.append(n);
        }
        arbre.append(d);
    }
    f.analyse().adopter(_racine, arbre, ScanReport());
    const QString statut = f.status->currentMessage();

    QTemporaryDir dossier;
    const QString tube = dossier.filePath(u"tube"_qs);
    const QByteArray natif = QFile::encodeName(tube);
    QCOMPARE(::mkfifo(natif.constData(), 0600), 0);
    // Opened but not read yet, which is what holds the export up.
    const int lu = ::open(natif.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(lu >= 0);
    repondre_fichier(f, tube);
    const auto boite = repondre_boite(cliquer_ok);
    QSignalSpy fini(&f, &MainWindow::export_fini);
    f.btn_export->menu()->actions().at(4)->trigger(); // CSV: far more than the pipe holds

    QProgressDialog* progression = nullptr;
    // Polled for up to 30 seconds until the progress dialog exists and is visible.
    QTRY_VERIFY_WITH_TIMEOUT(
        (progression = f.findChild<QProgressDialog*>()) && progression->isVisible(), 30000);
    QCOMPARE(progression->windowTitle(), u"⏳  Export en cours…"_qs);
    QCOMPARE(progression->labelText(), u"⏳  Export en cours…"_qs);
    QCOMPARE(progression->windowModality(), Qt::WindowModal);
    const auto boutons = progression->findChildren<QPushButton*>();
    QCOMPARE(boutons.size(), 1);
    QCOMPARE(boutons.first()->text(), u"Annuler"_qs);
    // Another export is not started meanwhile.
    const auto autre = repondre_fichier(f, QDir(_sortie).filePath(u"autre.html"_qs));
    f._export_defaut();
    QCOMPARE(autre->nb, 0);

    // The cancel comes before any reading, so the stalled export sees it as soon as it can write
    // again.
    if (!fermer)
        boutons.first()->click();
    // The reader comes: the export goes on to its next block, where it stops.
    std::thread lecteur([lu] {
        pollfd p{lu, POLLIN, 0};
        char tampon[65536];
        while (::poll(&p, 1, -1) > 0) {
            const ssize_t n = ::read(lu, tampon, sizeof tampon);
            if (n == 0 || (n < 0 && errno != EAGAIN))
                break;
        }
        ::close(lu);
    });
    if (fermer) {
        // close() must stop the export and its thread; the reader then sees end of file and the
        // join returns.
        f.close();
        lecteur.join();
        // A closed window emits no `export_fini` and leaves the status as it was.
        QCOMPARE(fini.count(), 0);
        QCOMPARE(f.status->currentMessage(), statut);
    } else {
        QVERIFY(fini.wait(60000));
        lecteur.join();
        QCOMPARE(f.status->currentMessage(), u"⛔ Export annulé."_qs);
    }
    // No box opened, so the watcher is still running and is deleted by hand; deleting a null
    // QPointer does nothing.
    QVERIFY(!boite->vue);
    delete boite->minuterie;
    QVERIFY(!f.findChild<QProgressDialog*>());
    // Neither the pipe export nor the refused "autre.html" wrote into the output folder.
    QVERIFY(QDir(_sortie).isEmpty());
}

void TstMainWindowExport::boite_touches_data()
{
    QTest::addColumn<int>("touche"); // 0: the Quitter button
    QTest::addColumn<bool>("quitter");
    QTest::newRow("Entrée") << int(Qt::Key_Return) << false;
    QTest::newRow("Échap") << int(Qt::Key_Escape) << false;
    QTest::newRow("Quitter") << 0 << true;
}

void TstMainWindowExport::boite_touches()
{
    QFETCH(int, touche);
    QFETCH(bool, quitter);
    // A box for a path that is never touched.
    BoiteExportReussi boite(u"/x/y.html"_qs);
    bool fini = false;
    QWidget* focus = nullptr;
    // Runs inside exec(): the focus is recorded before the key press, so it is the box's initial
    // focus.
    QTimer::singleShot(0, &boite, [&] {
        focus = boite.focusWidget();
        if (touche)
            QTest::keyClick(&boite, Qt::Key(touche));
        else
            boite.btn_quitter->click();
        fini = true;
    });
    // All three ways end with Accepted; only `quitter_demande` tells the Quitter button apart.
    QCOMPARE(boite.exec(), int(QDialog::Accepted));
    QVERIFY(fini);
    QCOMPARE(focus, boite.btn_ok);
    QCOMPARE(boite.quitter_demande, quitter);
    QCOMPARE(boite.objectName(), u"boiteExport"_qs);
    QCOMPARE(boite.btn_ok->styleSheet(), BoiteExportReussi::STYLE_BTN_OK_SUCCES);
    QCOMPARE(boite.btn_quitter->toolTip(), u"Fermer Virlane"_qs);
}

void TstMainWindowExport::quitter_ferme_la_fenetre()
{
    Fenetre f(_app.path());
    f.show();
    afficher(f);
    // The setting that must be found in the saved settings file once the window has closed.
    f.reglages.format_export_defaut = u"markdown"_qs;
    repondre_fichier(f, QDir(_sortie).filePath(u"q.md"_qs));
    // The success box is answered with Quitter instead of OK.
    repondre_boite([](QWidget* b) { qobject_cast<BoiteExportReussi*>(b)->btn_quitter->click(); });
    // Returns true because the write succeeded, before the window closes.
    QVERIFY(f._ecrire_fichier(f._demande_export(u"markdown"_qs), u"t"_qs, u"q.md"_qs, u"*"_qs));
    // The window closes only once the routine has returned.
    QVERIFY(f.isVisible());
    // Polled, since the close comes after the routine has returned.
    QTRY_VERIFY(!f.isVisible());
    // Closing saved the settings into the data folder, with the value set above.
    QVERIFY(lire_octets(donnees(u"reglages.json"_qs)).contains("\"markdown\""));
}

void TstMainWindowExport::copier_ascii()
{
    Fenetre f(_app.path());
    afficher(f);
    const auto demande = repondre_fichier(f, QDir(_sortie).filePath(u"x"_qs));
    // Rank 2, the clipboard copy; it still ends with `export_fini`.
    QVERIFY(attendre_export(f, [&] { f.btn_export->menu()->actions().at(2)->trigger(); }));
    const QByteArray texte = generate_ascii(_racine, f.analyse().arbre());
    QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8(texte));
    QCOMPARE(f.status->currentMessage(),
             u"📋 Arbre ASCII copié dans le presse-papier (4 ligne(s))."_qs);
    QCOMPARE(f.btn_choose->objectName(), NOM_BOUTON_ACTION);
    // The copy asks for no file and writes none.
    QCOMPARE(demande->nb, 0);
    QVERIFY(QDir(_sortie).isEmpty());
}

void TstMainWindowExport::export_par_defaut_data()
{
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QString>("titre"); // the save dialog's; "" when none opens
    QTest::addColumn<QString>("libelle");
    QTest::newRow("html") << "html"
                          << "Exporter l'arborescence (HTML)"
                          << "HTML";
    QTest::newRow("markdown") << "markdown"
                              << "Exporter l'arborescence (Markdown)"
                              << "Markdown";
    QTest::newRow("csv") << "csv"
                         << "Exporter l'arborescence (CSV)"
                         << "CSV";
    QTest::newRow("docx") << "docx"
                          << "Exporter l'arborescence (Word)"
                          << "Word (.docx)";
    QTest::newRow("ascii") << "ascii"
                           << ""
                           << "Arbre ASCII (presse-papier)";
    QTest::newRow("json") << "json"
                          << "Exporter un instantané (JSON)"
                          << "JSON (ncdu)";
    // An unknown key falls back to HTML, both in the tooltip and in the dialog opened.
    QTest::newRow("inconnue") << "pdf"
                              << "Exporter l'arborescence (HTML)"
                              << "HTML";
}

void TstMainWindowExport::export_par_defaut()
{
    QFETCH(QString, cle);
    QFETCH(QString, titre);
    QFETCH(QString, libelle);
    Fenetre f(_app.path());
    afficher(f);
    f.reglages.format_export_defaut = cle;
    // The tooltip is rebuilt from the setting just changed.
    f._maj_bouton_export_defaut();
    QCOMPARE(f.btn_export_defaut->toolTip(),
             u"Exporter directement au format défini dans Options : "_qs + libelle +
                 u" (Ctrl+E)"_qs);
    // Emptied, so any text found afterwards comes from this click.
    QApplication::clipboard()->clear();
    const auto demande = repondre_fichier(f, QString());
    // Only the copy to the clipboard starts an export here: every save dialog is cancelled.
    if (titre.isEmpty())
        QVERIFY(
            attendre_export(f, [&] { QTest::mouseClick(f.btn_export_defaut, Qt::LeftButton); }));
    else
        QTest::mouseClick(f.btn_export_defaut, Qt::LeftButton);
    QCOMPARE(demande->nb, titre.isEmpty() ? 0 : 1);
    QCOMPARE(demande->titre, titre);
    QCOMPARE(f.status->currentMessage().startsWith(u"📋"_qs), titre.isEmpty());
    // Only the ASCII copy fills the clipboard.
    QCOMPARE(QApplication::clipboard()->text().isEmpty(), !titre.isEmpty());
}

QTEST_MAIN(TstMainWindowExport)
#include "tst_main_window_export.moc"
