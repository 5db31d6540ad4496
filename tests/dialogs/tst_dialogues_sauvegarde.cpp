/*
 * Tests two backup dialogs: one asks for a name and a destination folder before saving, the other
 * lists the backups found in a folder and lets the user import one or browse for another.
 * initTestCase builds a single fixture under a temporary root that every test then reads. Message
 * boxes and the folder chooser are answered by helpers from the support headers. Each helper must
 * be armed before the click that opens its window, and afterwards reports whether the window
 * opened and what it showed.
 */
#include "dialogs/dialogue_choix_sauvegarde.h"
#include "dialogs/dialogue_nom_sauvegarde.h"
#include "support/attente_modale.h"
#include "support/choix_dossier.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Proposed name passed to the name dialog; it is expected both as the placeholder and as the
// field's initial, fully selected text.
const QString PROPOSE = QStringLiteral("Virlane_sauvegarde_03-11-2025_09h05");
// Info text expected whenever the choice dialog finds no backup to list.
const QString AUCUNE = QStringLiteral("Aucune sauvegarde dans le dossier de sauvegarde — "
                                      "utilisez « Parcourir… » pour en désigner une.");

// Succeeds only if the file opens and every byte is written; the default "{}" makes a minimal JSON
// file.
bool ecrire(const QString& chemin, const QByteArray& octets = "{}")
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

// A folder `nom` of `parent` holding the files `fichiers`, modified `age` seconds ago.
bool creer_dossier(const QString& parent, const QString& nom, const QStringList& fichiers, int age)
{
    const QString chemin = QDir(parent).filePath(nom);
    if (!QDir().mkpath(chemin))
        return false;
    for (const QString& f : fichiers) {
        if (!ecrire(QDir(chemin).filePath(f)))
            return false;
    }
    // The modification time is set after the files are written, because adding entries to a folder
    // updates its time; ages in seconds give the listing order, e.g. 100 is newer than 300.
    std::error_code erreur;
    // The error_code overload reports failure through the return value instead of throwing.
    fs::last_write_time(chemin.toStdString(),
                        fs::file_time_type::clock::now() - std::chrono::seconds(age), erreur);
    return !erreur;
}

// What the next message box said ("title|text"), answered with `reponse`.
struct Boite {
    std::shared_ptr<Attente> ouverte;
    // Shared so that the callback, which holds a copy of the pointer, writes into the same string
    // the test reads after the box is closed.
    std::shared_ptr<QString> texte = std::make_shared<QString>();
};
Boite attendre_boite(QMessageBox::StandardButton reponse = QMessageBox::Ok)
{
    Boite b;
    const auto texte = b.texte;
    // Records "title|text", then clicks the requested button; if the box has no such button, for
    // example when QMessageBox::Escape is passed, the box is rejected instead.
    b.ouverte = au_prochain<QMessageBox>([texte, reponse](QMessageBox* boite) {
        *texte = boite->windowTitle() + u'|' + boite->text();
        if (QAbstractButton* bouton = boite->button(reponse))
            bouton->click();
        else
            boite->reject();
    });
    return b;
}

QStringList textes(const QListWidget* liste)
{
    QStringList l;
    for (int i = 0; i < liste->count(); ++i)
        l << liste->item(i)->text();
    return l;
}

} // namespace

class TstDialoguesSauvegarde : public QObject {
    Q_OBJECT
    QTemporaryDir _racine;

    // Joins a relative name onto the temporary root.
    QString chemin(const QString& nom) const { return _racine.filePath(nom); }

private slots:
    void initTestCase();
    void nom_ouverture();
    void nom_resultats_data();
    void nom_resultats();
    void nom_refus_data();
    void nom_refus();
    void nom_parcourir_data();
    void nom_parcourir();
    void choix_liste();
    void choix_vide_data();
    void choix_vide();
    void choix_valider();
    void choix_parcourir_data();
    void choix_parcourir();
};

void TstDialoguesSauvegarde::initTestCase()
{
    QVERIFY(_racine.isValid());
    // cible: where the backups go, with one name already taken.
    QVERIFY(QDir().mkpath(chemin(u"cible/Déjà là"_qs)));
    // sauvegardes: a folder of backups, newest first: avant_import, perso, horodatée, then a
    // lower-case one that is no safety copy, then one whose name holds placeholders of Qt's
    // arg(); "vide" holds no configuration file.
    const QString s = chemin(u"sauvegardes"_qs);
    QVERIFY(creer_dossier(s, u"Virlane_sauvegarde_01-01-2026_10h00"_qs,
                          {u"filtres.json"_qs, u"reglages.json"_qs}, 300));
    QVERIFY(
        creer_dossier(s, u"Virlane_avant_import_02-01-2026_11h00"_qs, {u"favoris.json"_qs}, 100));
    QVERIFY(creer_dossier(s, u"perso"_qs,
                          {u"a.json"_qs, u"B.JSON"_qs, u"c.json"_qs, u"notes.txt"_qs}, 200));
    QVERIFY(creer_dossier(s, u"virlane_avant_import_vieux"_qs, {u"x.json"_qs}, 400));
    // Checks that a folder name holding %1 and %2 is shown literally, not substituted.
    QVERIFY(creer_dossier(s, u"sauvegarde %1 %2"_qs, {u"y.json"_qs, u"z.json"_qs}, 500));
    // "vide" is the newest folder but holds no .json file, and "seul.json" is a file, so neither
    // appears in the list of five.
    QVERIFY(creer_dossier(s, u"vide"_qs, {u"notes.txt"_qs}, 50));
    QVERIFY(ecrire(QDir(s).filePath(u"seul.json"_qs)));
    // "sans" holds only a folder without any .json file; it serves as a backups folder with
    // nothing to list, and "sans/rien" as a browsed folder that is no backup.
    QVERIFY(creer_dossier(chemin(u"sans"_qs), u"rien"_qs, {u"lisez-moi.txt"_qs}, 10));
}

void TstDialoguesSauvegarde::nom_ouverture()
{
    const QString cible = chemin(u"cible"_qs);
    DialogueNomSauvegarde d(nullptr, cible, PROPOSE);
    QCOMPARE(d.windowTitle(), u"Sauvegarder maintenant"_qs);
    QCOMPARE(d.champ_nom->placeholderText(), PROPOSE);
    QCOMPARE(d.champ_dossier->text(), cible);
    d.show();
    // Waiting for an active window, not just an exposed one, is needed before checking keyboard
    // focus.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // The proposed name has the focus and is selected whole: Return validates it at once.
    QCOMPARE(QApplication::focusWidget(), d.champ_nom);
    QCOMPARE(d.champ_nom->selectedText(), PROPOSE);
    // Return in the name field triggers the dialog's default button and accepts with the proposed
    // name.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.nom(), PROPOSE);
    QCOMPARE(d.dossier(), cible);

    // Typing replaces the proposed name.
    DialogueNomSauvegarde autre(nullptr, cible, PROPOSE);
    autre.show();
    QVERIFY(QTest::qWaitForWindowActive(&autre));
    // Since the whole proposed name is selected, the typed text replaces it instead of being
    // appended.
    QTest::keyClicks(QApplication::focusWidget(), u"Avant la migration"_qs);
    QCOMPARE(autre.nom(), u"Avant la migration"_qs);
}

void TstDialoguesSauvegarde::nom_resultats_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("dossier");
    QTest::addColumn<QString>("nom_attendu");
    QTest::addColumn<QString>("dossier_attendu");
    QTest::newRow("tel quel") << "Mon nom"
                              << "/srv/sauvegardes"
                              << "Mon nom"
                              << "/srv/sauvegardes";
    // Expects the name trimmed and the folder trimmed and cleaned: "/srv//x/../sauvegardes/"
    // becomes "/srv/sauvegardes".
    QTest::newRow("blancs retirés, chemin normalisé") << "  Mon nom \t"
                                                      << "  /srv//x/../sauvegardes/  "
                                                      << "Mon nom"
                                                      << "/srv/sauvegardes";
    // A blank folder must yield an empty string.
    QTest::newRow("dossier blanc") << "n"
                                   << "   "
                                   << "n"
                                   << "";
}

void TstDialoguesSauvegarde::nom_resultats()
{
    QFETCH(QString, nom);
    QFETCH(QString, dossier);
    DialogueNomSauvegarde d(nullptr, QString(), PROPOSE);
    d.champ_nom->setText(nom);
    d.champ_dossier->setText(dossier);
    QTEST(d.nom(), "nom_attendu");
    QTEST(d.dossier(), "dossier_attendu");
}

void TstDialoguesSauvegarde::nom_refus_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("dossier"); // relative to the fixture unless blank
    QTest::addColumn<int>("reponse");
    QTest::addColumn<QString>("boite");
    QTest::addColumn<bool>("accepte");

    // Stored as int because the column is int; nom_refus casts it back to a StandardButton.
    const auto yes = int(QMessageBox::Yes);
    const auto no = int(QMessageBox::No);
    const auto ok = int(QMessageBox::Ok);
    // Each row appends a relative path; nom_refus swaps it for the full path inside the expected
    // text.
    const QString introuvable = u"Dossier introuvable|Ce dossier n'existe pas :\n\n"_qs;
    const QString pris = u"Nom déjà pris|Un dossier « Déjà là » existe déjà ici.\n\nVirlane "
                         "ajoutera un suffixe (_2, _3…) pour ne rien écraser.\nContinuer ?"_qs;

    // Rows named "avant" fix the order of checks: a name error is reported even when the folder is
    // also blank or missing.
    QTest::newRow("nom blanc, avant le dossier blanc")
        << "   "
        << "" << ok << "Nom impossible|Donnez un nom au dossier de sauvegarde." << false;
    QTest::newRow("caractères interdits, avant le dossier introuvable")
        << "a/b:c"
        << "absent" << ok << "Nom impossible|Un nom de dossier ne peut pas contenir : / :" << false;
    QTest::newRow("point final") << "fin."
                                 << "cible" << ok
                                 << "Nom impossible|Un nom de dossier ne peut pas se terminer "
                                    "par un point ou une espace."
                                 << false;
    QTest::newRow("dossier blanc, avant le reste")
        << "Déjà là"
        << "" << ok << "Sauvegarder maintenant|Choisissez le dossier qui recevra cette sauvegarde."
        << false;
    QTest::newRow("dossier introuvable") << "Déjà là"
                                         << "absent" << ok << introuvable + u"absent"_qs << false;
    // An existing file in place of a folder is reported the same way as a missing folder.
    QTest::newRow("un fichier n'est pas un dossier")
        << "x"
        << "sauvegardes/seul.json" << ok << introuvable + u"sauvegardes/seul.json"_qs << false;
    QTest::newRow("nom pris, Non") << "Déjà là"
                                   << "cible" << no << pris << false;
    // Surrounding spaces are trimmed before the clash test, so this still matches the existing
    // "Déjà là" folder.
    QTest::newRow("nom pris, Oui") << "  Déjà là "
                                   << "cible" << yes << pris << true;
    // The box has no Escape button, so the helper rejects it, and the dialog stays open as with
    // No.
    QTest::newRow("nom pris, boîte fermée") << "Déjà là"
                                            << "cible" << int(QMessageBox::Escape) << pris << false;
    // An empty expected text means no box may open.
    QTest::newRow("nom libre") << "Nouveau"
                               << "cible" << ok << "" << true;
}

void TstDialoguesSauvegarde::nom_refus()
{
    QFETCH(QString, nom);
    QFETCH(QString, dossier);
    QFETCH(int, reponse);
    QFETCH(QString, boite);
    QFETCH(bool, accepte);
    // A blank folder stays empty; otherwise the relative path becomes a full one, e.g. "absent"
    // becomes the root joined with "absent", in both the field and the expected box text.
    const QString complet = dossier.isEmpty() ? QString() : chemin(dossier);
    if (!dossier.isEmpty())
        boite.replace(dossier, complet);

    DialogueNomSauvegarde d(nullptr, complet, PROPOSE);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.champ_nom->setText(nom);
    // Moves focus off the name field, so the focus check below shows the dialog puts focus back on
    // the name after a name error.
    d.champ_dossier->setFocus();
    // Armed before the click, because the modal box opens during the click.
    const Boite b = attendre_boite(QMessageBox::StandardButton(reponse));
    d.btn_sauvegarder->click();
    QCOMPARE(bool(*b.ouverte), !boite.isEmpty());
    QCOMPARE(*b.texte, boite);
    QCOMPARE(d.isVisible(), !accepte);
    // 0 is QDialog::Rejected: a refused save leaves the dialog open with no result.
    QCOMPARE(d.result(), accepte ? int(QDialog::Accepted) : 0);
    if (boite.startsWith(u"Nom impossible"))
        QCOMPARE(d.focusWidget(), d.champ_nom);
}

void TstDialoguesSauvegarde::nom_parcourir_data()
{
    QTest::addColumn<QString>("champ");
    QTest::addColumn<QString>("choix");
    QTest::addColumn<QString>("depart");
    QTest::addColumn<QString>("apres");
    const QString cible = chemin(u"cible"_qs);
    const QString autre = chemin(u"sauvegardes/perso"_qs);
    QTest::newRow("depuis le dossier") << cible << autre << cible << autre;
    // When the field names a missing folder, the chooser is expected to start in the home folder.
    QTest::newRow("dossier absent: la maison")
        << chemin(u"absent"_qs) << autre << QDir::homePath() << autre;
    // An empty choice cancels the chooser, and the field keeps its text.
    QTest::newRow("annulé: rien ne change") << cible << "" << cible << cible;
}

void TstDialoguesSauvegarde::nom_parcourir()
{
    QFETCH(QString, champ);
    QFETCH(QString, choix);
    DialogueNomSauvegarde d(nullptr, champ, PROPOSE);
    // Armed before the click that opens the chooser; afterwards it tells whether the chooser
    // opened, its title and its start folder.
    const Choix c = choisir_dossier(choix);
    d.btn_parcourir->click();
    QVERIFY(*c.ouvert);
    QCOMPARE(*c.titre, u"Où déposer cette sauvegarde ?"_qs);
    QTEST(*c.depart, "depart");
    QTEST(d.champ_dossier->text(), "apres");
}

void TstDialoguesSauvegarde::choix_liste()
{
    const QString s = chemin(u"sauvegardes"_qs);
    DialogueChoixSauvegarde d(nullptr, s);
    QCOMPARE(d.windowTitle(), u"Importer une sauvegarde"_qs);
    // Rows are ordered newest first by folder time (ages 100, 200, 300, 400, 500). Only the
    // capitalised avant_import name gets the "↩" marker; the lower-case one does not.
    QCOMPARE(textes(d.liste),
             (QStringList{
                 u"Virlane_avant_import_02-01-2026_11h00    —    1 fichier(s)    ↩ état d'avant "
                 "un import"_qs,
                 u"perso    —    3 fichier(s)"_qs,
                 u"Virlane_sauvegarde_01-01-2026_10h00    —    2 fichier(s)"_qs,
                 u"virlane_avant_import_vieux    —    1 fichier(s)"_qs,
                 u"sauvegarde %1 %2    —    2 fichier(s)"_qs,
             }));
    const QStringList noms{u"Virlane_avant_import_02-01-2026_11h00"_qs, u"perso"_qs,
                           u"Virlane_sauvegarde_01-01-2026_10h00"_qs,
                           u"virlane_avant_import_vieux"_qs, u"sauvegarde %1 %2"_qs};
    for (int i = 0; i < noms.size(); ++i) {
        const QString attendu = QDir(s).filePath(noms[i]);
        QCOMPARE(d.liste->item(i)->data(Qt::UserRole).toString(), attendu);
        QCOMPARE(d.liste->item(i)->toolTip(), attendu);
    }
    // The first row is current, so Importer works at once; choix() stays empty until the dialog is
    // accepted.
    QCOMPARE(d.liste->currentRow(), 0);
    QCOMPARE(d.info->text(), u"5 sauvegarde(s) dans : "_qs + s);
    QVERIFY(d.btn_importer->isEnabled());
    QVERIFY(d.btn_importer->isDefault() && !d.btn_parcourir->isDefault());
    QVERIFY(d.choix().isEmpty());
}

void TstDialoguesSauvegarde::choix_vide_data()
{
    QTest::addColumn<QString>("dossier");
    QTest::newRow("blanc") << "";
    QTest::newRow("espaces") << "   ";
    QTest::newRow("absent") << chemin(u"absent"_qs);
    QTest::newRow("sans sauvegarde") << chemin(u"sans"_qs);
    // "perso" is a backup in its own right; it holds no backup folders, so the list is empty.
    QTest::newRow("une sauvegarde, pas un dossier de sauvegardes")
        << chemin(u"sauvegardes/perso"_qs);
}

void TstDialoguesSauvegarde::choix_vide()
{
    QFETCH(QString, dossier);
    DialogueChoixSauvegarde d(nullptr, dossier);
    QCOMPARE(d.liste->count(), 0);
    QCOMPARE(d.info->text(), AUCUNE);
    QVERIFY(!d.btn_importer->isEnabled());
    // Browsing still works, and takes Return.
    QVERIFY(d.btn_parcourir->isDefault() && !d.btn_importer->isDefault());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QString perso = chemin(u"sauvegardes/perso"_qs);
    const Choix c = choisir_dossier(perso);
    d.btn_parcourir->click();
    QVERIFY(*c.ouvert);
    // Browsing to a valid backup accepts the dialog directly with that folder.
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.choix(), perso);
}

void TstDialoguesSauvegarde::choix_valider()
{
    const QString s = chemin(u"sauvegardes"_qs);
    {
        DialogueChoixSauvegarde d(nullptr, s);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.btn_importer->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.choix(), QDir(s).filePath(u"Virlane_avant_import_02-01-2026_11h00"_qs));
    }
    {
        DialogueChoixSauvegarde d(nullptr, s);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Row 2 is the timestamped backup (age 300); the click selects it and the double-click
        // imports it.
        QListWidgetItem* item = d.liste->item(2);
        const QPoint centre = d.liste->visualItemRect(item).center();
        QTest::mouseClick(d.liste->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(d.liste->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.choix(), QDir(s).filePath(u"Virlane_sauvegarde_01-01-2026_10h00"_qs));
    }
    {
        // Return on the list imports the selected backup; it opens no folder chooser.
        DialogueChoixSauvegarde d(nullptr, s);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.liste->setFocus();
        // Down moves from row 0 to row 1, which is "perso".
        QTest::keyClick(d.liste, Qt::Key_Down);
        // Armed only to detect an unwanted chooser; the test requires that it never opens.
        const Choix c = choisir_dossier(QString());
        QTest::keyClick(d.liste, Qt::Key_Return);
        QVERIFY(!*c.ouvert);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.choix(), QDir(s).filePath(u"perso"_qs));
    }
    {
        DialogueChoixSauvegarde d(nullptr, s);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // With no current row, Importer must show a box and leave the dialog open.
        d.liste->setCurrentItem(nullptr);
        const Boite b = attendre_boite();
        d.btn_importer->click();
        QVERIFY(*b.ouverte);
        QCOMPARE(*b.texte, u"Importer une sauvegarde|Choisissez une sauvegarde dans la liste, ou "
                           "« Parcourir… »."_qs);
        QVERIFY(d.isVisible());
        QVERIFY(d.choix().isEmpty());
    }
}

void TstDialoguesSauvegarde::choix_parcourir_data()
{
    QTest::addColumn<QString>("liste");
    QTest::addColumn<QString>("choix");
    QTest::addColumn<QString>("depart");
    QTest::addColumn<QString>("boite");
    QTest::addColumn<QString>("attendu");
    const QString s = chemin(u"sauvegardes"_qs);
    const QString rien = chemin(u"sans/rien"_qs);
    // A backup chosen outside the listed folder is accepted as is.
    QTest::newRow("une sauvegarde d'ailleurs")
        << s << chemin(u"sauvegardes/perso"_qs) << s << "" << chemin(u"sauvegardes/perso"_qs);
    QTest::newRow("pas une sauvegarde")
        << s << rien << s
        << u"Ce n'est pas une sauvegarde|Ce dossier ne contient aucun fichier de configuration "
           "(.json) :\n\n"_qs +
               rien
        << "";
    // "cible" holds only a subfolder and no .json file, so it is refused; the listed folder is
    // missing, so the chooser starts in the home folder.
    QTest::newRow("un dossier de sauvegardes n'en est pas une")
        << chemin(u"absent"_qs) << chemin(u"cible"_qs) << QDir::homePath()
        << u"Ce n'est pas une sauvegarde|Ce dossier ne contient aucun fichier de configuration "
           "(.json) :\n\n"_qs +
               chemin(u"cible"_qs)
        << "";
    QTest::newRow("annulé") << s << "" << s << ""
                            << "";
}

void TstDialoguesSauvegarde::choix_parcourir()
{
    QFETCH(QString, liste);
    QFETCH(QString, choix);
    QFETCH(QString, boite);
    QFETCH(QString, attendu);
    DialogueChoixSauvegarde d(nullptr, liste);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const Choix c = choisir_dossier(choix);
    const Boite b = attendre_boite();
    d.btn_parcourir->click();
    QVERIFY(*c.ouvert);
    QCOMPARE(*c.titre, u"Choisir le dossier de la sauvegarde à importer"_qs);
    QTEST(*c.depart, "depart");
    QCOMPARE(bool(*b.ouverte), !boite.isEmpty());
    QCOMPARE(*b.texte, boite);
    // The dialog closes only when a folder is accepted, so it stays visible exactly when no result
    // is expected.
    QCOMPARE(d.isVisible(), attendu.isEmpty());
    QCOMPARE(d.choix(), attendu);
}

QTEST_MAIN(TstDialoguesSauvegarde)
#include "tst_dialogues_sauvegarde.moc"
