/*
 * Tests of how the main window hosts the favourites panel and reacts to it. The panel sits in the
 * left pane of the splitter, and the tests cover the add button, opening a favourite by double
 * click (including a folder that is gone and a scan still running), and the status texts its
 * signals produce. Each test builds a window on the temporary app folder `_app`. `init` first
 * clears that folder's data subfolder, so saved settings and `favoris.json` never carry over from
 * one test to the next.
 */
#include "app/main_window.h"
#include "config/reglages.h"
#include "favorites/liste_favoris.h"
#include "favorites/panneau_favoris.h"
#include "support/arbre_temporaire.h"
#include "support/retenue.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A window built on a given application folder, adding nothing else to MainWindow.
class Fenetre : public MainWindow {
public:
    explicit Fenetre(const QString& dossier_app)
        : MainWindow(dossier_app)
    {}
};

// The next warning box's title and text, the box closed; runs from inside its event loop.
std::shared_ptr<QString> attendre_avertissement()
{
    // Shared, so the caller can still read the text after the timer has deleted itself.
    auto texte = std::make_shared<QString>();
    auto* minuterie = new QTimer;
    // An interval of zero fires on every pass of the event loop, including the nested loop of a
    // modal box that a blocking call opens.
    minuterie->setInterval(0);
    QObject::connect(minuterie, &QTimer::timeout, minuterie, [minuterie, texte] {
        auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Until a message box is the active modal widget, each tick does nothing and polling goes
        // on.
        if (!boite)
            return;
        *texte = boite->windowTitle() + u'|' + boite->text();
        // Accepting ends the box's loop, so the call that opened it returns to the test.
        boite->accept();
        minuterie->deleteLater();
    });
    minuterie->start();
    return texte;
}

void double_clic(ListeFavoris* liste, int rang)
{
    // The row's centre in viewport coordinates, where the list receives its mouse events.
    const QPoint centre = liste->visualItemRect(liste->item(rang)).center();
    // A plain click first, as a real double click starts with one, selecting the row.
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, centre);
}

} // namespace

// How the main window places the favourites panel and answers its signals.
class TstMainWindowFavoris : public QObject {
    Q_OBJECT
    QTemporaryDir _app;
    QTemporaryDir _arbre; // the folders that favourites point to

    QString donnees(const QString& nom = QString()) const
    {
        // With no name, this gives the data folder itself, which `init` removes and
        // `panneau_en_place` creates.
        return QDir(_app.filePath(u"Backup_relatif"_qs)).filePath(nom);
    }

private slots:
    void init();
    void panneau_en_place();
    void ajouter_le_dossier_courant();
    void ouvrir_un_favori();
    void ouvrir_un_favori_disparu();
    void ouvrir_pendant_une_analyse();
    void textes_d_etat();
};

void TstMainWindowFavoris::init()
{
    // Runs before each test; removing a folder that does not exist does no harm.
    QDir(donnees()).removeRecursively();
}

void TstMainWindowFavoris::panneau_en_place()
{
    QVERIFY(QDir().mkpath(donnees()));
    Reglages r;
    r.dossier_icones = _arbre.path();
    // Saved before the window is built, so its constructor reads `dossier_icones` from disk.
    r.sauver(donnees());
    Fenetre f(_app.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    PanneauFavoris* p = f.panneau_favoris;
    QVERIFY(p);
    QCOMPARE(p->dossier_icones(), _arbre.path());
    // The upper area of the left pane, stretched, above the options button.
    QWidget* gauche = f.split->widget(0);
    auto* disposition = qobject_cast<QVBoxLayout*>(gauche->layout());
    QVERIFY(disposition);
    QCOMPARE(disposition->indexOf(p), 0);
    QCOMPARE(disposition->stretch(0), 1);
    QCOMPARE(disposition->indexOf(f.btn_options), 1);
    // Checked after `show`, once the splitter has laid out its sections.
    QCOMPARE(f.split->sizes().front(), PanneauFavoris::LARGEUR_DEFAUT);
}

void TstMainWindowFavoris::ajouter_le_dossier_courant()
{
    Fenetre f(_app.path());
    // No root adopted yet, so nothing is added and no favourites file is written.
    f.panneau_favoris->btn_ajouter->click();
    QCOMPARE(f.status->currentMessage(),
             QStringLiteral("Aucun dossier courant à ajouter aux favoris."));
    QVERIFY(f.panneau_favoris->entrees().isEmpty());
    QVERIFY(!QFile::exists(donnees(u"favoris.json"_qs)));

    // Makes `_arbre` the current root without starting a scan.
    f.analyse().adopter(_arbre.path(), {}, ScanReport());
    f.panneau_favoris->btn_ajouter->click();
    QCOMPARE(f.status->currentMessage(), QStringLiteral("★ Ajouté aux favoris : ") + _arbre.path());
    QCOMPARE(f.panneau_favoris->entrees().size(), 1);
    QCOMPARE(f.panneau_favoris->entrees().front().chemin, _arbre.path());
    QVERIFY(QFile::exists(donnees(u"favoris.json"_qs)));
    // Adding it again only makes it current, and the status says so.
    f.panneau_favoris->btn_ajouter->click();
    QCOMPARE(f.panneau_favoris->entrees().size(), 1);
    QCOMPARE(f.status->currentMessage(),
             QStringLiteral("★ Déjà dans les favoris : ") + _arbre.path());

    // A file that cannot be written: the favourite is shown, the status says it is not saved.
    const QByteArray avant = [this] {
        QFile lu(donnees(u"favoris.json"_qs));
        return lu.open(QIODevice::ReadOnly) ? lu.readAll() : QByteArray();
    }();
    // A folder at the temporary file's path makes the save fail, while `favoris.json` keeps the
    // bytes read into `avant`.
    QVERIFY(QDir().mkpath(donnees(u"favoris.json.tmp"_qs)));
    // Another path, so this add is new rather than a duplicate; it need not exist.
    f.analyse().adopter(_arbre.filePath(u"autre"_qs), {}, ScanReport());
    f.panneau_favoris->btn_ajouter->click();
    QCOMPARE(f.panneau_favoris->entrees().size(), 2);
    const QString message = f.status->currentMessage();
    const QString debut =
        QStringLiteral("⚠ Favori non enregistré : ") + f.analyse().racine() + u" ("_qs;
    // The reason in parentheses must not be empty: the message has more than the prefix plus `)`.
    QVERIFY2(message.startsWith(debut) && message.endsWith(u')') &&
                 message.size() > debut.size() + 1,
             qPrintable(message));
    QFile lu(donnees(u"favoris.json"_qs));
    QVERIFY(lu.open(QIODevice::ReadOnly));
    QCOMPARE(lu.readAll(), avant);
}

void TstMainWindowFavoris::ouvrir_un_favori()
{
    Fenetre f(_app.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    (void)f.panneau_favoris->ajouter(_arbre.path());
    double_clic(f.panneau_favoris->liste, 0);
    QCOMPARE(f.analyse().racine(), _arbre.path());
    QVERIFY(f.analyse().scanner());
    // The test waits for the scan to finish before the window is destroyed.
    QTRY_VERIFY(!f.analyse().en_cours());
}

void TstMainWindowFavoris::ouvrir_un_favori_disparu()
{
    Fenetre f(_app.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QString disparu = _arbre.filePath(u"disparu"_qs);
    (void)f.panneau_favoris->ajouter(disparu);
    const QString avant = f.status->currentMessage();
    // Armed before the double click, because the warning box blocks inside it.
    const auto texte = attendre_avertissement();
    double_clic(f.panneau_favoris->liste, 0);
    QCOMPARE(*texte, QStringLiteral("Favori introuvable|Ce dossier n'existe plus :\n\n") + disparu);
    QVERIFY(f.analyse().racine().isEmpty());
    QVERIFY(!f.analyse().scanner());
    // The failed open leaves the status as it was before the warning.
    QCOMPARE(f.status->currentMessage(), avant);
}

void TstMainWindowFavoris::ouvrir_pendant_une_analyse()
{
    Fenetre f(_app.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    (void)f.panneau_favoris->ajouter(_arbre.path());
    ArbreTemporaire grande; // held at its first progress report, the 100th folder
    for (int i = 0; i < 150; ++i)
        grande.dossier(QStringLiteral("d%1").arg(i));
    // Keeps the scan held at its first progress report, so the analysis is still running when the
    // favourite is opened.
    const std::shared_ptr<Retenue> retenue = retenir_prochaine(f.analyse());
    f.analyse().lancer(grande.racine(), {}, OptionsAnalyse());
    const ScanThread* scan = f.analyse().scanner();
    double_clic(f.panneau_favoris->liste, 0);
    QCOMPARE(f.analyse().racine(), grande.racine());
    // The favourite is ignored while a scan runs: same root and the same scanner object.
    QVERIFY(f.analyse().en_cours() && f.analyse().scanner() == scan);
}

void TstMainWindowFavoris::textes_d_etat()
{
    Fenetre f(_app.path());
    PanneauFavoris* p = f.panneau_favoris;
    // Signals emitted directly, so the window's slots are tested without going through the panel's
    // widgets.
    emit p->export_modifie(u"/data/a"_qs, u"/data/sorties"_qs);
    QCOMPARE(f.status->currentMessage(),
             QStringLiteral("📤 Dossier d'export du favori : /data/sorties"));
    emit p->export_modifie(u"/data/a"_qs, QString());
    QCOMPARE(f.status->currentMessage(),
             QStringLiteral("📤 Dossier d'export retiré : le dossier personnel sera proposé."));
    emit p->ordre_modifie();
    QCOMPARE(f.status->currentMessage(), QStringLiteral("★ Ordre des favoris enregistré."));
    emit p->apparence_modifiee(u"/data/a"_qs);
    QCOMPARE(f.status->currentMessage(),
             QStringLiteral("🎨 Apparence du favori enregistrée : /data/a"));
}

QTEST_MAIN(TstMainWindowFavoris)
#include "tst_main_window_favoris.moc"
