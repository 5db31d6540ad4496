// The whole import sequence as the program runs it: the main window on the event loop, an
// import through the options dialog, the window closing without writing, the loop ending and
// the program started again with the same arguments. A probe stands in for the program, so
// that the test never starts itself.
#include "app/executer_virlane.h"
#include "app/main_window.h"
#include "config/dossier_application.h"
#include "config/geometrie.h"
#include "config/relancer.h"
#include "import_par_options.h"
#include "support/lancement_simule.h"

#include "app/instance_unique.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

class TstRelanceImport : public QObject {
    Q_OBJECT
private slots:
    void relance_apres_import();
    void signal_pendant_la_boite_de_resultat_data();
    void signal_pendant_la_boite_de_resultat();
};

namespace {
// The command line this process pretends to have received.
const QStringList ARGUMENTS = {"-platform", "offscreen", "deux mots", "é", "", "--x=1"};

// A data folder `donnees` and, under `racine`/sauvegardes, one backup of other settings; gives
// what the data folder must hold once that backup is imported.
QMap<QString, QByteArray> preparer_import(const QTemporaryDir& racine, const QString& donnees)
{
    const QString sauvegarde = racine.filePath(u"sauvegardes/s1"_qs);
    if (!QDir().mkpath(donnees) || !QDir().mkpath(sauvegarde)) {
        QTest::qFail("dossiers non créés", __FILE__, __LINE__);
        return {};
    }
    Reglages(false, {}, {}, false, u"csv"_qs).sauver(donnees);
    Reglages(true, 300, {}, true, u"docx"_qs).sauver(sauvegarde);
    if (!ecrire_octets(QDir(donnees).filePath(u"favoris.json"_qs), "[]") ||
        !ecrire_octets(QDir(sauvegarde).filePath(FICHIER_FENETRE), "{}")) {
        QTest::qFail("fichiers non écrits", __FILE__, __LINE__);
        return {};
    }
    auto attendu = photo_dossier(donnees);
    const auto importes = photo_dossier(sauvegarde);
    for (const QString& nom : {Reglages::FICHIER, FICHIER_FENETRE})
        attendu.insert(nom, importes.value(nom));
    return attendu;
}

} // namespace

void TstRelanceImport::relance_apres_import()
{
    QTemporaryDir racine;
    const QString app = racine.filePath(u"app"_qs);
    const QString donnees = QDir(app).filePath(NOM_DOSSIER_DONNEES);
    const auto attendu = preparer_import(racine, donnees);
    if (QTest::currentTestFailed())
        return;

    const QString sortie = racine.filePath(u"sortie"_qs);
    qputenv("VIRLANE_SONDE_SORTIE", QFile::encodeName(sortie));

    // Later starts on this data folder reach the window until the import is done, never
    // after: the program started again must not hand its folder to this one.
    InstanceUnique instance(nom_instance(donnees));
    QVERIFY(instance.ecouter());
    bool ecoute_pendant_le_resultat = true;

    // Once the loop runs: the options button of the window, then the import.
    const auto import =
        importer_par_options(racine.filePath(u"sauvegardes"_qs), [&](QMessageBox* r) {
            ecoute_pendant_le_resultat = instance.ecoute();
            r->accept();
        });
    bool clique = false;
    QTimer::singleShot(0, qApp, [&clique] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* f = qobject_cast<MainWindow*>(w); f && f->isVisible()) {
                clique = true;
                f->btn_options->click();
            }
        }
    });
    // Should the window stay open, the loop is ended rather than left hanging.
    QTimer garde;
    garde.setSingleShot(true);
    connect(&garde, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    garde.start(60000);

    const int code = executer_virlane(app, QStringLiteral(SONDE_RELANCE), {}, &instance);
    garde.stop();
    QVERIFY(clique);
    QCOMPARE(import->etapes, 4);
    QCOMPARE(code, 0);
    QVERIFY(!ecoute_pendant_le_resultat);
    QVERIFY(!instance.ecoute());

    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sortie), 10000);
    QByteArrayList champs = lire_octets(sortie).split('\0');
    QCOMPARE(champs.takeLast(), QByteArray());
    QVERIFY(champs.size() >= 5);
    QStringList recus;
    for (qsizetype i = 4; i < champs.size(); ++i)
        recus.append(QString::fromUtf8(champs.at(i)));
    QCOMPARE(recus, QStringList{QStringLiteral(SONDE_RELANCE)} + ARGUMENTS);

    // Nothing was written over the imported files, before or after the loop ended.
    QCOMPARE(photo_dossier(donnees), attendu);
}

void TstRelanceImport::signal_pendant_la_boite_de_resultat_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// A signal that closes the window while the box reporting the import is open: the import is
// already final, so nothing is written over the imported files, and the program starts again.
void TstRelanceImport::signal_pendant_la_boite_de_resultat()
{
    QFETCH(int, signal);
    QTemporaryDir racine;
    const QString app = racine.filePath(u"app"_qs);
    const QString donnees = QDir(app).filePath(NOM_DOSSIER_DONNEES);
    const auto attendu = preparer_import(racine, donnees);
    if (QTest::currentTestFailed())
        return;

    const QString sortie = racine.filePath(u"sortie"_qs);
    QProcess sonde;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    environnement.insert(u"VIRLANE_SONDE_SORTIE"_qs, sortie);
    sonde.setProcessEnvironment(environnement);
    sonde.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sonde.start(QStringLiteral(SONDE_IMPORT_SIGNAL), {app, racine.filePath(u"sauvegardes"_qs)});
    QVERIFY(sonde.waitForStarted());
    QByteArray lu;
    while (!lu.contains("boite\n") && sonde.waitForReadyRead(60000))
        lu += sonde.readAllStandardOutput();
    QVERIFY2(lu.contains("boite\n"), lu.constData());

    QCOMPARE(::kill(pid_t(sonde.processId()), signal), 0);
    QVERIFY(sonde.waitForFinished(60000));
    QCOMPARE(sonde.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sonde.exitCode(), 0);
    QCOMPARE(photo_dossier(donnees), attendu);
    // Started again all the same.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sortie), 10000);
}

int main(int argc, char* argv[])
{
    return executer_avec_arguments<TstRelanceImport>(argc, argv, ARGUMENTS);
}

#include "tst_relance_import.moc"
