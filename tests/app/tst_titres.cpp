// Window titles as the X server holds them: the platform plugin may add to what windowTitle()
// reports, so the titles are read back from the X windows themselves.
#include "app/folder_picker_dialog.h"
#include "app/main_window.h"
#include "app/preparer_application.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The title of the X window of `fenetre`, read with xprop: the EWMH property (UTF-8) when the
// program set it, else the ICCCM one; "?" when xprop fails.
QString titre_x(const QWidget& fenetre)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(fenetre.winId()),
                 QStringLiteral("_NET_WM_NAME"), QStringLiteral("WM_NAME")});
    if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0)
        return QStringLiteral("?");
    // _NET_WM_NAME(UTF8_STRING) = "Virlane — Arborescence HTML"
    static const QRegularExpression ligne(QStringLiteral(R"re(^(\w+)\([^)]*\) = "(.*)"$)re"),
                                          QRegularExpression::MultilineOption);
    QString net, icccm;
    auto it = ligne.globalMatch(QString::fromUtf8(xprop.readAllStandardOutput()));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        (m.captured(1) == u"_NET_WM_NAME" ? net : icccm) = m.captured(2);
    }
    return !net.isEmpty() ? net : !icccm.isEmpty() ? icccm : QStringLiteral("?");
}

} // namespace

class TstTitres : public QObject {
    Q_OBJECT
    QTemporaryDir _dossier_application;

private slots:
    void initTestCase();
    void titres_data();
    void titres();
};

void TstTitres::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(_dossier_application.isValid());
    // The same preparation as the program's start-up.
    preparer_application(*qApp);
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Virlane"));
    // Qt's own texts are French too.
    QMessageBox question;
    question.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.button(QMessageBox::Yes)->text(), QStringLiteral("&Oui"));
    QCOMPARE(question.button(QMessageBox::No)->text(), QStringLiteral("&Non"));
}

void TstTitres::titres_data()
{
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("titre");
    QTest::newRow("fenêtre principale") << "principale"
                                        << "Virlane — Arborescence HTML";
    QTest::newRow("choix du dossier") << "choix"
                                      << "Sélectionner un dossier";
    // Any dialog or message box to come; the application's own name must not be added either.
    QTest::newRow("boîte de message") << "message"
                                      << "Exportation";
    QTest::newRow("titre du nom de l'application") << "message"
                                                   << "Virlane";
}

void TstTitres::titres()
{
    QFETCH(QString, genre);
    QFETCH(QString, titre);
    std::unique_ptr<QWidget> fenetre;
    if (genre == u"principale")
        fenetre = std::make_unique<MainWindow>(_dossier_application.path());
    else if (genre == u"choix")
        fenetre = std::make_unique<FolderPickerDialog>(nullptr, QDir::tempPath());
    else
        fenetre =
            std::make_unique<QMessageBox>(QMessageBox::Information, titre, QStringLiteral("Texte"));
    fenetre->show();
    QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
    QCOMPARE(fenetre->windowTitle(), titre);
    QTRY_COMPARE_WITH_TIMEOUT(titre_x(*fenetre), titre, 10000);
}

QTEST_MAIN(TstTitres)
#include "tst_titres.moc"
