/*
 * Checks relancer_virlane, which starts a program as a new process with the command line this
 * process received. The probe SONDE_RELANCE writes NUL-separated fields to the file named in an
 * environment variable: its working folder, two markers, its process id and its arguments; each
 * test waits for that file and compares the fields. main runs the tests through
 * executer_avec_arguments so that the process appears to have received ARGUMENTS, and
 * remplacer_argument_retenu swaps one retained argument before a restart.
 */
#include "config/relancer.h"
#include "support/fichiers_essai.h"
#include "support/lancement_simule.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

class TstRelance : public QObject {
    Q_OBJECT
private slots:
    void nouveau_processus_memes_arguments();
    void argument_remplace();
    void echec_data();
    void echec();
};

namespace {
// The command line this process pretends to have received; the toolkit removes its own
// "-platform offscreen" from its arguments, the restart must not.
const QStringList ARGUMENTS = {"-platform", "offscreen", "deux mots", "é", "", "--x=1", "a\nb"};
} // namespace

void TstRelance::nouveau_processus_memes_arguments()
{
    // The toolkit has already taken out "-platform offscreen" and kept everything else, empty and
    // multi-line arguments included.
    QCOMPARE(QCoreApplication::arguments().mid(1),
             (QStringList{"deux mots", "é", "", "--x=1", "a\nb"}));

    QTemporaryDir dossier;
    const QString sortie = dossier.filePath("sortie");
    qputenv("VIRLANE_SONDE_SORTIE", QFile::encodeName(sortie));
    // Opened without close-on-exec; the probe reports on it, and field 2 must read "ferme".
    const int herite = ::open("/dev/null", O_RDONLY); // inheritable: no close-on-exec
    QVERIFY(herite > 2);
    qputenv("VIRLANE_SONDE_FD", QByteArray::number(herite));
    const QString courant = QDir::currentPath();
    QDir::setCurrent(dossier.path()); // the new process must not start here

    const Resultat<> lance = relancer_virlane(QStringLiteral(SONDE_RELANCE));
    // Restored at once, before any check can leave the test early.
    QDir::setCurrent(courant);
    ::close(herite);
    QVERIFY2(lance, qPrintable(lance.erreur()));
    // The new process runs on its own; its output may take up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sortie), 10000);

    // The trailing NUL leaves an empty last piece, removed and checked next; argv starts at field
    // 4.
    QByteArrayList champs = lire_octets(sortie).split('\0');
    QCOMPARE(champs.takeLast(), QByteArray());
    QVERIFY(champs.size() >= 5);
    // The probe runs in the folder holding its own program, not in the temporary folder made
    // current above.
    QCOMPARE(QString::fromUtf8(champs.at(0)), QFileInfo(SONDE_RELANCE).canonicalPath());
    QCOMPARE(champs.at(1), QByteArray("chef"));
    QCOMPARE(champs.at(2), QByteArray("ferme"));
    QVERIFY(champs.at(3).toLongLong() != QCoreApplication::applicationPid()); // not our child
    QStringList recus;
    for (qsizetype i = 4; i < champs.size(); ++i)
        recus.append(QString::fromUtf8(champs.at(i)));
    // argv 0 is the program path, then ARGUMENTS in full, the toolkit's options included.
    QCOMPARE(recus, QStringList{QStringLiteral(SONDE_RELANCE)} + ARGUMENTS);
}

// A folder given relative to the working folder is repeated as start-up made it absolute;
// every other argument as received, in its place.
void TstRelance::argument_remplace()
{
    QTemporaryDir dossier;
    const QString sortie = dossier.filePath("sortie");
    qputenv("VIRLANE_SONDE_SORTIE", QFile::encodeName(sortie));
    // Indexes count the program as 0, so 4 is ARGUMENTS.at(3); the replacement bytes are passed on
    // as given.
    remplacer_argument_retenu(4, "/tmp/caf\xE9");
    // An index past the end and index 0 change nothing, as the expected list shows.
    remplacer_argument_retenu(int(ARGUMENTS.size()) + 1, "hors de la ligne");
    remplacer_argument_retenu(0, "pas le programme");
    const Resultat<> lance = relancer_virlane(QStringLiteral(SONDE_RELANCE));
    // Puts the retained argument back for the tests that follow.
    remplacer_argument_retenu(4, ARGUMENTS.at(3).toUtf8());
    QVERIFY2(lance, qPrintable(lance.erreur()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sortie), 10000);

    QByteArrayList champs = lire_octets(sortie).split('\0');
    QCOMPARE(champs.takeLast(), QByteArray());
    QByteArrayList attendus{QByteArray(SONDE_RELANCE)};
    for (const QString& a : ARGUMENTS)
        attendus.append(a.toUtf8());
    attendus[4] = "/tmp/caf\xE9";
    // Only argv is compared; the first four fields were checked in the previous test.
    QCOMPARE(champs.mid(4), attendus);
}

void TstRelance::echec_data()
{
    QTest::addColumn<QString>("programme");
    QTest::addColumn<QString>("erreur"); // the system's description, from the new process
    QTest::newRow("missing") << "absent"
                             << "No such file or directory";
    QTest::newRow("not executable") << "simple_fichier"
                                    << "Permission denied";
    QTest::newRow("a folder") << "dossier"
                              << "Permission denied";
}

void TstRelance::echec()
{
    QFETCH(QString, programme);
    QFETCH(QString, erreur);
    QTemporaryDir racine;
    // Written without execute permission, so starting it is refused.
    QVERIFY(ecrire_octets(racine.filePath("simple_fichier"), "#!/bin/sh\ntrue\n"));
    QDir(racine.path()).mkdir("dossier");
    // The error is the system's text, passed back from the new process.
    QCOMPARE(relancer_virlane(racine.filePath(programme)).erreur(), erreur);
}

int main(int argc, char* argv[])
{
    // Makes the process start with ARGUMENTS as its command line before QTest runs.
    return executer_avec_arguments<TstRelance>(argc, argv, ARGUMENTS);
}

#include "tst_relance.moc"
