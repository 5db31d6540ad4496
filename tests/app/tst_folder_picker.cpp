#include "app/folder_picker_dialog.h"
#include "app/label_chemin.h"
#include "support/arbre_temporaire.h"
#include "theme/feuilles_style.h"
#include "theme/palette_sombre.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList textes(const QListWidget* liste)
{
    QStringList t;
    for (int i = 0; i < liste->count(); ++i)
        t << liste->item(i)->text();
    return t;
}

QListWidgetItem* item_nomme(const QListWidget* liste, const QString& nom)
{
    const QList<QListWidgetItem*> trouves =
        liste->findItems(QStringLiteral("📁  ") + nom, Qt::MatchExactly);
    return trouves.isEmpty() ? nullptr : trouves.front();
}

void cliquer(QListWidget* liste, QListWidgetItem* item, bool double_clic = false)
{
    // A real double click starts with a click.
    const QPoint centre = liste->visualItemRect(item).center();
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, centre);
    if (double_clic)
        QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, centre);
}

// Types `texte` into the path bar and presses Return.
void taper(FolderPickerDialog& d, const QString& texte)
{
    d.breadcrumb->setText(texte);
    QTest::keyClick(d.breadcrumb, Qt::Key_Return);
}

const QStringList CONTENU = {"📁  A", "📁  b", "📁  C"};

} // namespace

class TstFolderPicker : public QObject {
    Q_OBJECT
    QTemporaryDir _maison;
    ArbreTemporaire _t;
    QString _dossier;

private slots:
    void initTestCase();
    void liste();
    void bouton_parent_data();
    void bouton_parent();
    void remonter();
    void clic_simple_puis_confirmation();
    void double_clic();
    void clavier_data();
    void clavier();
    void chemin_tape_data();
    void chemin_tape();
    void depart_data();
    void depart();
    void annulation();
};

void TstFolderPicker::initTestCase()
{
    apply_dark_palette(*qApp);
    qApp->setStyleSheet(STYLESHEET);
    QVERIFY(_maison.isValid());
    qputenv("HOME", QFile::encodeName(_maison.path()));
    // The working folder holds a "b" too: a relative path must never be read against it.
    QVERIFY(QDir(_maison.path()).mkdir(QStringLiteral("b")));
    QVERIFY(QDir::setCurrent(_maison.path()));

    // Only A, b and C are visible folders: hidden folders, links and files never show.
    _t.dossier("dossier/b/dedans");
    _t.dossier("dossier/.git");
    _t.dossier("dossier/A");
    _t.dossier("dossier/C");
    _t.fichier("dossier/x.txt", 4);
    _t.lien("dossier/lien_dossier", _t.chemin("dossier/A"));
    _t.lien("dossier/lien_fichier", _t.chemin("dossier/x.txt"));
    _t.lien("dossier/lien_casse", _t.chemin("dossier/nulle_part"));
    _dossier = _t.chemin("dossier");
}

void TstFolderPicker::liste()
{
    FolderPickerDialog d(nullptr, _dossier);
    QCOMPARE(d.windowTitle(), QStringLiteral("Sélectionner un dossier"));
    QCOMPARE(textes(d.list_widget), CONTENU);
    for (int i = 0; i < d.list_widget->count(); ++i) {
        const QListWidgetItem* item = d.list_widget->item(i);
        QCOMPARE(item->data(Qt::UserRole).toString(), _dossier + u'/' + item->text().mid(4));
        QCOMPARE(item->foreground().color(), QColor(0xd0, 0xd0, 0xd0));
    }
    QCOMPARE(d.breadcrumb->text(), _dossier);
    QCOMPARE(d.lbl_selection->text(), _dossier);
    QCOMPARE(d.lbl_selection->toolTip(), _dossier); // whole, however narrow the label
    QVERIFY(d.btn_parent->isEnabled());
    QVERIFY(d.boutons_lecteurs.isEmpty()); // drives exist on Windows only
    QVERIFY(d.selected_path.isEmpty());
}

void TstFolderPicker::bouton_parent_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<bool>("actif");
    QTest::newRow("racine du système") << "/" << false;
    QTest::newRow("un niveau dessous") << "/tmp" << true;
}

void TstFolderPicker::bouton_parent()
{
    QFETCH(QString, chemin);
    QFETCH(bool, actif);
    // Entering a folder sets the button, whatever its state before.
    FolderPickerDialog d(nullptr, actif ? QStringLiteral("/") : _dossier);
    taper(d, chemin);
    QCOMPARE(d.breadcrumb->text(), chemin);
    QCOMPARE(d.btn_parent->isEnabled(), actif);
    d.btn_parent->click();
    QCOMPARE(d.breadcrumb->text(), QStringLiteral("/"));
}

void TstFolderPicker::remonter()
{
    FolderPickerDialog d(nullptr, _t.chemin("dossier/b"));
    QCOMPARE(textes(d.list_widget), QStringList{"📁  dedans"});
    d.btn_parent->click();
    QCOMPARE(d.breadcrumb->text(), _dossier);
    QCOMPARE(textes(d.list_widget), CONTENU);

    // After a single click on a sub-folder, going up lists the folder shown again.
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    cliquer(d.list_widget, item_nomme(d.list_widget, "A"));
    QCOMPARE(d.lbl_selection->text(), _t.chemin("dossier/A"));
    d.btn_parent->click();
    QCOMPARE(d.breadcrumb->text(), _dossier);
    QCOMPARE(d.lbl_selection->text(), _dossier);
    QCOMPARE(textes(d.list_widget), CONTENU);
}

void TstFolderPicker::clic_simple_puis_confirmation()
{
    FolderPickerDialog d(nullptr, _dossier);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    cliquer(d.list_widget, item_nomme(d.list_widget, "A"));

    // Picked, not entered.
    QCOMPARE(d.lbl_selection->text(), _t.chemin("dossier/A"));
    QCOMPARE(d.breadcrumb->text(), _dossier);
    QCOMPARE(textes(d.list_widget), CONTENU);

    d.btn_ok->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.selected_path, _t.chemin("dossier/A"));
}

void TstFolderPicker::double_clic()
{
    FolderPickerDialog d(nullptr, _dossier);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    cliquer(d.list_widget, item_nomme(d.list_widget, "b"), true);

    QCOMPARE(d.breadcrumb->text(), _t.chemin("dossier/b"));
    QCOMPARE(d.lbl_selection->text(), _t.chemin("dossier/b"));
    QCOMPARE(textes(d.list_widget), QStringList{"📁  dedans"});
    QVERIFY(d.btn_parent->isEnabled());
    QVERIFY(d.isVisible());

    d.btn_ok->click();
    QCOMPARE(d.selected_path, _t.chemin("dossier/b"));
}

void TstFolderPicker::clavier_data()
{
    QTest::addColumn<QString>("clic"); // the row clicked first; empty: none
    QTest::addColumn<QList<int>>("touches");
    QTest::addColumn<QString>("choisi"); // relative to the folder shown; "": that folder
    QTest::newRow("clic puis flèche bas") << "A" << QList<int>{Qt::Key_Down} << "b";
    QTest::newRow("clic puis flèche haut") << "C" << QList<int>{Qt::Key_Up} << "b";
    QTest::newRow("clic puis Fin") << "A" << QList<int>{Qt::Key_End} << "C";
    // Focus makes the first row current without highlighting it; Down moves on from there.
    QTest::newRow("clavier seul") << "" << QList<int>{Qt::Key_Down} << "b";
    QTest::newRow("Début") << "C" << QList<int>{Qt::Key_Home} << "A";
    QTest::newRow("surlignage ôté") << "b" << QList<int>{Qt::Key_Space} << "";
}

void TstFolderPicker::clavier()
{
    QFETCH(QString, clic);
    QFETCH(QList<int>, touches);
    QFETCH(QString, choisi);
    FolderPickerDialog d(nullptr, _dossier);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.activateWindow();
    if (!clic.isEmpty())
        cliquer(d.list_widget, item_nomme(d.list_widget, clic));
    d.list_widget->setFocus(Qt::TabFocusReason);
    for (const int touche : touches)
        QTest::keyClick(d.list_widget, Qt::Key(touche),
                        touche == Qt::Key_Space ? Qt::ControlModifier : Qt::NoModifier);

    // The highlighted row is the one shown and the one Return confirms.
    const QString attendu = choisi.isEmpty() ? _dossier : _dossier + u'/' + choisi;
    const QList<QListWidgetItem*> surlignes = d.list_widget->selectedItems();
    QCOMPARE(surlignes.isEmpty() ? _dossier : surlignes.front()->data(Qt::UserRole).toString(),
             attendu);
    QCOMPARE(d.lbl_selection->text(), attendu);
    QCOMPARE(d.breadcrumb->text(), _dossier);
    QTest::keyClick(d.list_widget, Qt::Key_Return);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.selected_path, attendu);
}

void TstFolderPicker::chemin_tape_data()
{
    QTest::addColumn<QString>("tape");
    // {d}: the folder shown, {m}: the home folder; empty: nothing changes.
    QTest::addColumn<QString>("attendu");
    QTest::newRow("normalisé") << "  {d}//b/./dedans/../  "
                               << "{d}/b";
    QTest::newRow("absent") << "{d}/absent"
                            << "";
    QTest::newRow("un fichier") << "{d}/x.txt"
                                << "";
    QTest::newRow("vide") << "   "
                          << "";
    // Relative paths start from the folder shown, never from the working folder (which also
    // holds a "b" here).
    QTest::newRow("relatif") << "b"
                             << "{d}/b";
    QTest::newRow("relatif profond") << " b/dedans/ "
                                     << "{d}/b/dedans";
    QTest::newRow("relatif vers le haut") << "../dossier/./A"
                                          << "{d}/A";
    QTest::newRow("point") << "."
                           << "{d}";
    QTest::newRow("relatif absent") << "absent"
                                    << "";
    QTest::newRow("tilde") << "~"
                           << "{m}";
    QTest::newRow("tilde et sous-dossier") << "~/b"
                                           << "{m}/b";
    QTest::newRow("tilde collé à un nom") << "~b"
                                          << "";
}

void TstFolderPicker::chemin_tape()
{
    QFETCH(QString, tape);
    QFETCH(QString, attendu);
    FolderPickerDialog d(nullptr, _dossier);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));

    taper(d, tape.replace(QStringLiteral("{d}"), _dossier));

    // Return navigates and nothing else: the dialog stays open.
    QVERIFY(d.isVisible());
    QCOMPARE(d.result(), 0);
    if (attendu.isEmpty()) {
        QCOMPARE(d.breadcrumb->text(), tape);
        QCOMPARE(d.lbl_selection->text(), _dossier);
        QCOMPARE(textes(d.list_widget), CONTENU);
        d.btn_ok->click();
        QCOMPARE(d.selected_path, _dossier);
        return;
    }
    attendu.replace(QStringLiteral("{d}"), _dossier).replace(QStringLiteral("{m}"), _maison.path());
    QCOMPARE(d.breadcrumb->text(), attendu);
    QCOMPARE(d.lbl_selection->text(), attendu);
    // Held as an absolute path: going up works and the list names absolute paths.
    for (int i = 0; i < d.list_widget->count(); ++i)
        QVERIFY(QDir::isAbsolutePath(d.list_widget->item(i)->data(Qt::UserRole).toString()));
    d.btn_parent->click();
    QCOMPARE(d.breadcrumb->text(), QFileInfo(attendu).path());
    d.btn_ok->click();
    QCOMPARE(d.selected_path, QFileInfo(attendu).path());
}

void TstFolderPicker::depart_data()
{
    QTest::addColumn<QString>("depart");
    QTest::newRow("vide: le dossier personnel") << "";
    QTest::newRow("inexistant") << "absent";
}

void TstFolderPicker::depart()
{
    QFETCH(QString, depart);
    const QString chemin = depart.isEmpty() ? QString() : _t.chemin(depart);
    FolderPickerDialog d(nullptr, chemin);
    if (depart.isEmpty()) {
        QCOMPARE(d.breadcrumb->text(), _maison.path());
        d.btn_ok->click();
        QCOMPARE(d.selected_path, _maison.path());
        return;
    }
    // Nothing shown; a confirmation returns the start unchanged.
    QVERIFY(d.breadcrumb->text().isEmpty());
    QCOMPARE(d.lbl_selection->text(), QStringLiteral("Aucun dossier selectionne"));
    QCOMPARE(d.list_widget->count(), 0);
    {
        FolderPickerDialog d2(nullptr, chemin);
        // With no folder shown, a relative path starts from the home folder.
        taper(d2, QStringLiteral("b"));
        QCOMPARE(d2.breadcrumb->text(), _maison.path() + QStringLiteral("/b"));
    }
    d.btn_ok->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.selected_path, chemin);
}

void TstFolderPicker::annulation()
{
    for (const bool echap : {false, true}) {
        FolderPickerDialog d(nullptr, _dossier);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        cliquer(d.list_widget, item_nomme(d.list_widget, "C"));
        if (echap)
            QTest::keyClick(d.list_widget, Qt::Key_Escape);
        else
            d.btn_annuler->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(d.selected_path.isEmpty());
    }
}

QTEST_MAIN(TstFolderPicker)
#include "tst_folder_picker.moc"
