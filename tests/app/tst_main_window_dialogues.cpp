/*
 * Qt Test cases that open each of MainWindow's dialogs (filters, refused folders, about, options,
 * and the options import) from its buttons and labels. Each dialog is answered through
 * au_prochain, which is armed before the click that opens it; the flag it returns is then
 * dereferenced to prove the dialog appeared. The tests then check the status bar, the window's
 * fields and the files in the data folder. Every test builds its window over a fresh
 * QTemporaryDir, so no row sees another row's saved files.
 */
#include "app/label_chemin.h"
#include "app/label_cliquable.h"
#include "app/main_window.h"
#include "common/formats.h"
#include "common/installation.h"
#include "config/dossier_application.h"
#include "config/geometrie.h"
#include "dialogs/a_propos_dialog.h"
#include "dialogs/dialogue_filtres.h"
#include "dialogs/dialogue_refuses.h"
#include "favorites/panneau_favoris.h"
#include "import_par_options.h"
#include "reponse_menu.h"
#include "support/arbre_temporaire.h"
#include "support/fichiers_essai.h"
#include "support/attente_modale.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Only forwards the application folder to MainWindow.
class Fenetre : public MainWindow {
public:
    explicit Fenetre(const QString& dossier_app)
        : MainWindow(dossier_app)
    {}
};

} // namespace

class TstMainWindowDialogues : public QObject {
    Q_OBJECT
private slots:
    void filtres_data();
    void filtres();
    void filtres_modifies_data();
    void filtres_modifies();
    void refuses_data();
    void refuses();
    void refuses_sans_dossier();
    void a_propos_data();
    void a_propos();
    void options_data();
    void options();
    void options_import();
};

// Each row gives whether to validate, the depth put in the spin box, and the expected status text.
// Three exclusions are always expected because the dialog's list is replaced by a, b and c. A
// depth of 0 reads as unlimited in the status.
void TstMainWindowDialogues::filtres_data()
{
    QTest::addColumn<bool>("valider");
    QTest::addColumn<int>("profondeur");
    QTest::addColumn<QString>("statut");
    // Opened from the indicator of the entries left out, where sizes on disk and one file
    // system are chosen too.
    QTest::addColumn<bool>("par_indicateur");

    QTest::newRow("illimitée")
        << true << 0 << u"⚙ Filtres enregistrés — 3 exclusion(s), profondeur illimitée."_qs
        << false;
    QTest::newRow("profondeur 4") << true << 4
                                  << u"⚙ Filtres enregistrés — 3 exclusion(s), profondeur max 4."_qs
                                  << false;
    // The status of a cancelled row is never read: the test returns before comparing it.
    QTest::newRow("annulé") << false << 4 << QString() << false;
    // A tree is shown there: it is out of date.
    QTest::newRow("indicateur des ignorés") << true << 2 << MainWindow::TEXTE_FILTRES_MODIFIES
                                            << true;
    QTest::newRow("indicateur des ignorés, annulé") << false << 2 << QString() << true;
}

// Replaces the dialog's exclusions with three entries, sets the depth and validates or cancels.
// Then it checks the window's filters, the status bar and the saved file against each other.
void TstMainWindowDialogues::filtres()
{
    QFETCH(bool, valider);
    QFETCH(int, profondeur);
    QFETCH(QString, statut);
    QFETCH(bool, par_indicateur);

    QTemporaryDir app;
    Fenetre f(app.path());
    // Adopting a report with hidden caches makes lbl_ignores appear. The window must be exposed so
    // the label is visible and can take the mouse press.
    if (par_indicateur) {
        ScanReport rapport;
        rapport.ignores_caches = 4;
        f.analyse().adopter(u"/r"_qs, {}, rapport);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.lbl_ignores->isVisible());
    }
    const QString donnees = QDir(app.path()).filePath(NOM_DOSSIER_DONNEES);
    const QString fichier = QDir(donnees).filePath(Filtres::FICHIER);
    const QString avant = f.status->currentMessage();
    // Kept to prove a cancel leaves the filters exactly as they were.
    const Filtres initiaux = f.filtres;

    auto ouvert = au_prochain<DialogueFiltres>([&](DialogueFiltres* d) {
        d->liste->clear();
        d->liste->addItems({u"a"_qs, u"b"_qs, u"c"_qs});
        d->spin_profondeur->setValue(profondeur);
        if (par_indicateur) {
            d->radio_disque->click();
            d->chk_systeme->click();
        }
        (valider ? d->btn_valider : d->btn_annuler)->click();
    });
    if (par_indicateur) {
        // The label opens a menu rather than the dialog; the entry is picked by its text, and vu
        // confirms the menu was shown.
        const auto menu = repondre_au_menu(u"⚙  Filtres…"_qs);
        QTest::mousePress(f.lbl_ignores, Qt::LeftButton);
        QVERIFY(menu->vu);
    } else
        f.btn_filtres->click();
    QVERIFY(*ouvert);

    if (!valider) {
        QCOMPARE(f.status->currentMessage(), avant);
        QCOMPARE(f.filtres, initiaux);
        QVERIFY(!QFile::exists(fichier));
        return;
    }
    // The cache setting comes from the initial filters because the dialog never touches it. The
    // disk and file-system flags follow the clicks that only the indicator rows make.
    Filtres attendus(QStringList{u"a"_qs, u"b"_qs, u"c"_qs}, initiaux.ignorer_caches, profondeur);
    attendus.taille_disque = par_indicateur;
    attendus.meme_systeme = par_indicateur;
    QCOMPARE(f.filtres, attendus);
    QCOMPARE(f.status->currentMessage(), statut);
    QVERIFY(QFile::exists(fichier));
    // Reloading from the data folder proves the file holds what the window holds.
    QCOMPARE(Filtres::charger(donnees), attendus);
}

// After an analysis, filters validated with a change leave the tree out of date until the next
// analysis: said in the status bar, and in the path label's tooltip, which stays; filters
// validated unchanged change nothing; a snapshot's tree was never scanned with them.
void TstMainWindowDialogues::filtres_modifies_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("instantane");
    QTest::newRow("changés") << true << false;
    QTest::newRow("inchangés") << false << false;
    QTest::newRow("changés, instantané ouvert") << true << true;
}

// Runs a real analysis of a one-file tree, optionally opens a snapshot over it, then validates the
// filters dialog with or without a depth change.
void TstMainWindowDialogues::filtres_modifies()
{
    QFETCH(bool, change);
    QFETCH(bool, instantane);
    ArbreTemporaire t;
    t.fichier("R/a/b.txt", 3);
    const QString racine = t.chemin("R");
    QTemporaryDir app;
    Fenetre f(app.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QSignalSpy finie(&f.analyse(), &Analyse::terminee);
    f.analyser_au_demarrage(racine);
    // The spy is created before the analysis starts, so the finished signal cannot be missed; it
    // is reused for the reanalysis below.
    QVERIFY(finie.wait());
    if (instantane) {
        const QString fichier = t.chemin("instantane.json");
        // A minimal ncdu export with one root entry, so the window shows a snapshot rather than
        // the scanned tree.
        QVERIFY(ecrire_octets(fichier, "[1,2,{\"progname\":\"ncdu\",\"progver\":\"1.18\","
                                       "\"timestamp\":1700000000},[{\"name\":\"/x\"}]]"));
        QSignalSpy lue(&f, &MainWindow::lecture_finie);
        f.ouvrir_instantane(fichier);
        QVERIFY(lue.wait());
    }
    const QString libelle = f.path_label->text();
    // Before any filter change the tooltip is just the label's text; the note is appended to this
    // value.
    QCOMPARE(f.path_label->toolTip(), libelle);

    auto ouvert = au_prochain<DialogueFiltres>([&](DialogueFiltres* d) {
        if (change)
            d->spin_profondeur->setValue(d->spin_profondeur->value() + 3);
        d->btn_valider->click();
    });
    f.btn_filtres->click();
    QVERIFY(*ouvert);
    // Only a changed filter on a scanned tree is reported out of date. In the snapshot row, change
    // is true but perime is false, and neither the status nor the tooltip changes.
    const bool perime = change && !instantane;
    QCOMPARE(f.status->currentMessage() == MainWindow::TEXTE_FILTRES_MODIFIES, perime);
    QCOMPARE(f.path_label->text(), libelle);
    const QString note = u"\n"_qs + MainWindow::TEXTE_FILTRES_MODIFIES;
    QCOMPARE(f.path_label->toolTip(), perime ? libelle + note : libelle);
    if (instantane)
        return;

    // The status bar moves on; the tooltip keeps saying it, until the next analysis.
    f.champ_recherche->setText(u"b"_qs);
    QVERIFY(f.status->currentMessage().startsWith(u"🔍"_qs));
    QCOMPARE(f.path_label->toolTip(), perime ? libelle + note : libelle);
    f.activateWindow(); // back from the dialog
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // A fresh analysis drops the note: the tooltip becomes the root path alone.
    QTest::keySequence(&f, MainWindow::TOUCHES_REANALYSER);
    QVERIFY(finie.wait());
    QCOMPARE(f.path_label->toolTip(), racine);
    QVERIFY(f.status->currentMessage().startsWith(u"✅ Analyse terminée"_qs));
}

void TstMainWindowDialogues::refuses_data()
{
    QTest::addColumn<Qt::MouseButton>("bouton");
    QTest::newRow("gauche") << Qt::LeftButton;
    QTest::newRow("droit") << Qt::RightButton;
    QTest::newRow("milieu") << Qt::MiddleButton;
}

// Every mouse button on the refused-folders label opens the same dialog, listing the report's
// folders in order.
void TstMainWindowDialogues::refuses()
{
    QFETCH(Qt::MouseButton, bouton);
    QTemporaryDir app;
    Fenetre f(app.path());
    ScanReport rapport;
    rapport.refuses = QStringList{u"/a"_qs, u"/b/c"_qs};
    f.analyse().adopter(u"/r"_qs, {}, rapport);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(f.lbl_refuses->isVisible());

    // Shared so the callback can capture it by value and its content is still readable after the
    // dialog closes.
    auto lu = std::make_shared<QStringList>();
    auto ouvert = au_prochain<DialogueRefuses>([lu](DialogueRefuses* d) {
        *lu << d->titre->text();
        // Each item's tooltip holds the full path, compared here against the report's list.
        for (int i = 0; i < d->liste->count(); ++i)
            *lu << d->liste->item(i)->toolTip();
        d->accept();
    });
    QTest::mousePress(f.lbl_refuses, bouton);
    QVERIFY(*ouvert);
    QCOMPARE(*lu,
             (QStringList{u"2 dossier(s) n'ont pas pu être analysés :"_qs, u"/a"_qs, u"/b/c"_qs}));
}

void TstMainWindowDialogues::refuses_sans_dossier()
{
    // Without refused folders the command opens nothing.
    QTemporaryDir app;
    Fenetre f(app.path());
    // The signal is emitted directly because the label is never shown here. processEvents gives
    // any queued opening a chance to run before asserting that none happened.
    auto ouvert = au_prochain<DialogueRefuses>([](DialogueRefuses* d) { d->accept(); });
    emit f.lbl_refuses->clique();
    QCoreApplication::processEvents();
    QVERIFY(!*ouvert);
}

void TstMainWindowDialogues::a_propos_data()
{
    QTest::addColumn<Qt::MouseButton>("bouton");
    QTest::newRow("gauche") << Qt::LeftButton;
    QTest::newRow("droit") << Qt::RightButton;
}

// Reads the about dialog's title, texts, gradient colours, border colour, parent and style into
// one list. This lets a single comparison cover them all, with booleans written as "1".
void TstMainWindowDialogues::a_propos()
{
    QFETCH(Qt::MouseButton, bouton);
    QTemporaryDir app;
    Fenetre f(app.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    auto lu = std::make_shared<QStringList>();
    auto ouvert = au_prochain<AProposDialog>([lu, &f](AProposDialog* d) {
        *lu << d->windowTitle() << d->titre->texte() << d->lbl_auteur->text()
            << d->lbl_copyright->text() << d->titre->couleur_haut().name()
            << d->titre->couleur_milieu().value_or(QColor()).name()
            << QString::number(d->titre->couleur_bas().rgba(), 16) << d->couleur_bordure()
            << QString::number(d->parentWidget() == &f) << QString::number(d->lbl_logo != nullptr)
            << QString::number(d->styleSheet().contains(u"background: #2b2b2b"_qs));
        // Rejecting closes the dialog so the click in the test returns.
        d->reject();
    });
    QTest::mousePress(f.lbl_apropos, bouton);
    QVERIFY(*ouvert);
    QCOMPARE(*lu, (QStringList{u"Au sujet de Virlane"_qs, u"VIRLANE"_qs,
                               u"Le Verquin  /  Version "_qs + VERSION_VIRLANE,
                               u"© 2026 Le Verquin"_qs, u"#4ee08a"_qs, u"#2e9c63"_qs, u"2e9c63"_qs,
                               u"#454545"_qs, u"1"_qs, u"1"_qs, u"1"_qs}));
}

// The cancelled row clicks CSV in the dialog but expects the HTML label, which shows the discarded
// choice is never applied.
void TstMainWindowDialogues::options_data()
{
    QTest::addColumn<QString>("format"); // empty: cancelled
    QTest::addColumn<QString>("libelle");
    QTest::newRow("Markdown") << "markdown"
                              << "Markdown";
    QTest::newRow("Word") << "docx"
                          << "Word (.docx)";
    QTest::newRow("ASCII") << "ascii"
                           << "Arbre ASCII (presse-papier)";
    QTest::newRow("annulé") << ""
                            << "HTML";
}

void TstMainWindowDialogues::options()
{
    QFETCH(QString, format);
    QFETCH(QString, libelle);
    QTemporaryDir app;
    QTemporaryDir icones;
    Fenetre f(app.path());
    const QString donnees = QDir(app.path()).filePath(NOM_DOSSIER_DONNEES);
    const QString avant = f.status->currentMessage();

    auto ouvert = au_prochain<DialogueOptions>([&](DialogueOptions* d) {
        QCOMPARE(d->parentWidget(), &f);
        // Buttons are looked up by format key; a cancel still changes the choice first, so the
        // cancel has something to discard.
        d->boutons_format.value(format.isEmpty() ? u"csv"_qs : format)->click();
        d->champ_icones->setText(icones.path());
        (format.isEmpty() ? d->btn_annuler : d->btn_valider)->click();
    });
    f.btn_options->click();
    QVERIFY(*ouvert);

    // Checked on both paths: after a cancel the tooltip keeps the default format's label.
    QCOMPARE(f.btn_export_defaut->toolTip(),
             u"Exporter directement au format défini dans Options : "_qs + libelle +
                 u" (Ctrl+E)"_qs);
    if (format.isEmpty()) {
        QCOMPARE(f.status->currentMessage(), avant);
        QCOMPARE(f.reglages.format_export_defaut, FORMAT_DEFAUT);
        QVERIFY(f.panneau_favoris->dossier_icones().isEmpty());
        // A cancel writes no settings file at all.
        QVERIFY(!QFile::exists(QDir(donnees).filePath(Reglages::FICHIER)));
        return;
    }
    QCOMPARE(f.status->currentMessage(),
             u"⚙ Options enregistrées — export par défaut : "_qs + libelle + u'.');
    QCOMPARE(f.panneau_favoris->dossier_icones(), icones.path());
    // The saved settings carry both the chosen format and the icon folder.
    const Reglages lus = Reglages::charger(donnees);
    QCOMPARE(lus.format_export_defaut, format);
    QCOMPARE(lus.dossier_icones, icones.path());
}

// Imports a backup through the options dialog and checks the outcome: restart requested, the
// window closed later, and the data folder equal to its prior content with the imported files
// replaced.
void TstMainWindowDialogues::options_import()
{
    // The window closes by itself once the dialog has returned, and writes nothing: the data
    // folder holds the imported files, byte for byte, and what the backup lacked, untouched.
    QTemporaryDir racine;
    const QString app = racine.filePath(u"app"_qs);
    const QString donnees = QDir(app).filePath(NOM_DOSSIER_DONNEES);
    const QString sauvegarde = racine.filePath(u"sauvegardes/s1"_qs);
    QVERIFY(QDir().mkpath(donnees) && QDir().mkpath(sauvegarde));
    // The current data holds CSV settings and the backup DOCX settings plus a window file, so an
    // import visibly replaces both.
    Reglages(false, {}, {}, false, u"csv"_qs).sauver(donnees);
    Reglages(true, 300, {}, true, u"docx"_qs).sauver(sauvegarde);
    {
        QFile fenetre(QDir(sauvegarde).filePath(FICHIER_FENETRE));
        QVERIFY(fenetre.open(QIODevice::WriteOnly) && fenetre.write("{}") == 2);
    }

    Fenetre f(app);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Expected result: the data folder as it is now, with the two backup files' bytes put in place
    // of their names.
    auto attendu = photo_dossier(donnees);
    const auto importes = photo_dossier(sauvegarde);
    for (const QString& nom : {Reglages::FICHIER, FICHIER_FENETRE})
        attendu.insert(nom, importes.value(nom));

    // Prepared before the click that opens the options dialog; four steps are expected once the
    // click returns.
    const auto import = importer_par_options(racine.filePath(u"sauvegardes"_qs));
    f.btn_options->click();
    QCOMPARE(import->etapes, 4);
    // The restart flag is already set when the click returns, while the window is still shown.
    QVERIFY(f.relance_demandee());
    // Closed on the next turn of the event loop, not from inside the command.
    QVERIFY(f.isVisible());
    QTRY_VERIFY(!f.isVisible());
    QCOMPARE(photo_dossier(donnees), attendu);
}

// Generates main() running every private slot of the class, each with its data rows.
QTEST_MAIN(TstMainWindowDialogues)
#include "tst_main_window_dialogues.moc"
