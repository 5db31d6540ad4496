// The whole import sequence as the program runs it: the main window on the event loop, an
// import through the options dialog, the window closing without writing, the loop ending and
// the program started again with the same arguments. A probe stands in for the program, so
// that the test never starts itself.
#include "dossier_application.h"
#include "executer_virlane.h"
#include "geometrie.h"
#include "import_par_options.h"
#include "lancement_simule.h"
#include "main_window.h"
#include "relancer.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TstRelanceImport : public QObject {
    Q_OBJECT
private slots:
    void relance_apres_import();
};

namespace {
// The command line this process pretends to have received.
const QStringList ARGUMENTS = {"-platform", "offscreen", "deux mots", "é", "", "--x=1"};

} // namespace

void TstRelanceImport::relance_apres_import()
{
    QTemporaryDir racine;
    const QString app = racine.filePath(u"app"_qs);
    const QString donnees = QDir(app).filePath(NOM_DOSSIER_DONNEES);
    const QString sauvegarde = racine.filePath(u"sauvegardes/s1"_qs);
    QVERIFY(QDir().mkpath(donnees) && QDir().mkpath(sauvegarde));
    Reglages(false, {}, {}, false, u"csv"_qs).sauver(donnees);
    QVERIFY(ecrire_octets(QDir(donnees).filePath(u"favoris.json"_qs), "[]"));
    Reglages(true, 300, {}, true, u"docx"_qs).sauver(sauvegarde);
    QVERIFY(ecrire_octets(QDir(sauvegarde).filePath(FICHIER_FENETRE), "{}"));
    auto attendu = photo_dossier(donnees);
    const auto importes = photo_dossier(sauvegarde);
    for (const QString& nom : {Reglages::FICHIER, FICHIER_FENETRE})
        attendu.insert(nom, importes.value(nom));

    const QString sortie = racine.filePath(u"sortie"_qs);
    qputenv("VIRLANE_SONDE_SORTIE", QFile::encodeName(sortie));

    // Once the loop runs: the options button of the window, then the import.
    const auto import = importer_par_options(racine.filePath(u"sauvegardes"_qs));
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

    const int code = executer_virlane(app, QStringLiteral(SONDE_RELANCE));
    garde.stop();
    QVERIFY(clique);
    QCOMPARE(import->etapes, 4);
    QCOMPARE(code, 0);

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

int main(int argc, char* argv[])
{
    return executer_avec_arguments<TstRelanceImport>(argc, argv, ARGUMENTS);
}

#include "tst_relance_import.moc"
