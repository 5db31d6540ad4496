/*
 * Tests the dialog that lists folders which could not be analysed. It checks what each row shows,
 * what the copy button puts on the clipboard and its state before and after, and that the window
 * size is saved to and restored from a data folder when one is given. Every test builds its own
 * dialog with a list of paths, optionally shown and driven through QTest. The clipboard tests need
 * a real X11 display, so the run stops at once on any other platform.
 */
#include "dialogs/dialogue_refuses.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Initial label of the copy button; tests compare against it to show the button is in, or back in,
// its first state.
const QString COPIER = QStringLiteral("📋  Copier la liste");

// Builds "/srv" followed by 40 long segments, well over a thousand characters, to check that a
// very long path is kept whole in the row text, tooltip and data.
QString chemin_long()
{
    QString c = QStringLiteral("/srv");
    for (int i = 0; i < 40; ++i)
        c += QStringLiteral("/un dossier au nom assez long n°%1").arg(i);
    return c;
}

// Clicks the copy button and waits until the clipboard holds `attendu`.
bool copier_et_attendre(DialogueRefuses& d, const QString& attendu)
{
    QClipboard* presse_papiers = QGuiApplication::clipboard();
    d.btn_copier->click();
    // The clipboard may update only after events are processed, so this polls with event
    // processing until the text matches or the default timeout of five seconds runs out.
    return QTest::qWaitFor([&] { return presse_papiers->text() == attendu; });
}

} // namespace

class TstDialogueRefuses : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lignes_data();
    void lignes();
    void copie_data();
    void copie();
    void sans_chemin();
    void geometrie();
};

void TstDialogueRefuses::initTestCase()
{
    // Any platform plugin other than xcb fails the whole run here, before any clipboard test can
    // give a misleading result.
    QVERIFY2(QGuiApplication::platformName() == u"xcb",
             "the clipboard needs a real display (run under xvfb-run)");
}

void TstDialogueRefuses::lignes_data()
{
    QTest::addColumn<QStringList>("chemins");
    QTest::newRow("aucun") << QStringList{};
    QTest::newRow("un") << QStringList{u"/var/lib/secret"_qs};
    // Shows that input order and duplicates are kept: "/" is listed, "/b" appears twice and "/a"
    // stays after the first "/b".
    QTest::newRow("racine refusée et doublons gardés")
        << QStringList{u"/"_qs, u"/b"_qs, u"/a"_qs, u"/b"_qs};
    // A Windows-style path checks that backslashes are shown as given, with no separator
    // conversion.
    QTest::newRow("chemin long") << QStringList{chemin_long(), u"C:\\Windows\\CSC"_qs};
}

void TstDialogueRefuses::lignes()
{
    QFETCH(QStringList, chemins);
    DialogueRefuses d(nullptr, chemins);
    QCOMPARE(d.windowTitle(), u"Dossiers inaccessibles"_qs);
    QCOMPARE(d.titre->text(),
             QStringLiteral("%1 dossier(s) n'ont pas pu être analysés :").arg(chemins.size()));
    QCOMPARE(d.liste->count(), chemins.size());
    for (int i = 0; i < chemins.size(); ++i) {
        const QListWidgetItem* item = d.liste->item(i);
        // Each row shows a prefix and the path, and keeps the bare path as its tooltip and as its
        // Qt::UserRole data.
        QCOMPARE(item->text(), QStringLiteral("🚫  ") + chemins[i]);
        QCOMPARE(item->toolTip(), chemins[i]);
        QCOMPARE(item->data(Qt::UserRole).toString(), chemins[i]);
    }
    QCOMPARE(d.btn_copier->text(), COPIER);
    // The copy button is disabled exactly when the list is empty.
    QCOMPARE(d.btn_copier->isEnabled(), !chemins.isEmpty());
}

void TstDialogueRefuses::copie_data()
{
    QTest::addColumn<QStringList>("chemins");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("un seul, sans saut de ligne")
        << QStringList{u"/var/lib/secret"_qs} << u"/var/lib/secret"_qs;
    QTest::newRow("plusieurs, dans l'ordre")
        << QStringList{u"/z"_qs, u"/a b/c"_qs, u"C:\\Données"_qs} << u"/z\n/a b/c\nC:\\Données"_qs;
}

void TstDialogueRefuses::copie()
{
    QFETCH(QStringList, chemins);
    QFETCH(QString, attendu);
    // Seeds the clipboard with a known value and waits until it reads back, so the later match
    // proves the copy wrote it.
    QGuiApplication::clipboard()->setText(u"avant"_qs);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), u"avant"_qs);
    {
        DialogueRefuses d(nullptr, chemins);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The selection plays no part: the whole list is copied.
        d.liste->item(0)->setSelected(true);
        // The expected text joins the paths with "\n" and has no trailing newline (see the
        // copie_data rows).
        QVERIFY(copier_et_attendre(d, attendu));
        QCOMPARE(d.btn_copier->text(), u"✓  Copié"_qs);
        QVERIFY(!d.btn_copier->isEnabled());
        // The copied state lasts while the dialog is open.
        QSignalSpy clics(d.btn_copier, &QPushButton::clicked);
        // A click on a disabled button emits no clicked signal, so a count of zero shows the
        // button stayed disabled.
        QTest::mouseClick(d.btn_copier, Qt::LeftButton);
        QCOMPARE(clics.count(), 0);
        QCOMPARE(d.btn_copier->text(), u"✓  Copié"_qs);
        d.accept();
    }
    // A new dialog starts from the copy button's first state.
    DialogueRefuses suivant(nullptr, chemins);
    QCOMPARE(suivant.btn_copier->text(), COPIER);
    QVERIFY(suivant.btn_copier->isEnabled());
}

void TstDialogueRefuses::sans_chemin()
{
    QGuiApplication::clipboard()->setText(u"intact"_qs);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), u"intact"_qs);
    DialogueRefuses d(nullptr, {});
    QVERIFY(!d.btn_copier->isEnabled());
    // Force-enables the button to reach its click path despite the empty list; the label must stay
    // unchanged and the clipboard untouched.
    d.btn_copier->setEnabled(true);
    d.btn_copier->click();
    QCOMPARE(d.btn_copier->text(), COPIER);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"intact"_qs);
}

void TstDialogueRefuses::geometrie()
{
    QTemporaryDir donnees;
    const QString fenetre = donnees.filePath(u"fenetre.json"_qs);
    const QStringList chemins{u"/x"_qs};
    {
        // The third argument is the data folder where the window size is kept.
        DialogueRefuses d(nullptr, chemins, donnees.path());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(d.width() >= 520 && d.height() >= 360);
        d.resize(700, 500);
        // QTRY is used because the resize can be applied asynchronously by the window manager.
        QTRY_COMPARE(d.size(), QSize(700, 500));
        // Resizing alone writes nothing; the file appears only once the dialog closes.
        QVERIFY(!QFile::exists(fenetre));
        // Escape rejects the dialog, and the size is still saved on that path.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
    }
    QFile lu(fenetre);
    QVERIFY(lu.open(QIODevice::ReadOnly));
    // Only the presence of the "refuses" key is checked, not the layout of the file.
    QVERIFY(lu.readAll().contains("\"refuses\""));
    DialogueRefuses suivant(nullptr, chemins, donnees.path());
    // A new dialog with the same data folder takes the saved 700×500 size before it is shown.
    QCOMPARE(suivant.size(), QSize(700, 500));
    // Without a data folder nothing is written.
    QFile::remove(fenetre);
    DialogueRefuses sans(nullptr, chemins);
    sans.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sans));
    sans.accept();
    QVERIFY(!QFile::exists(fenetre));
}

QTEST_MAIN(TstDialogueRefuses)
#include "tst_dialogue_refuses.moc"
