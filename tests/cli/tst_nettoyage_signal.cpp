// A signal that ends virlane-export while it writes its output leaves no temporary file and
// the previous file whole. The writing is stopped at a known point in a child process.

#include "cli/nettoyage_signal.h"
#include "common/ecriture_sure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TstNettoyageSignal : public QObject {
    Q_OBJECT
private slots:
    void signal_pendant_l_ecriture_data();
    void signal_pendant_l_ecriture();
};

void TstNettoyageSignal::signal_pendant_l_ecriture_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGQUIT") << SIGQUIT;
}

void TstNettoyageSignal::signal_pendant_l_ecriture()
{
    QFETCH(int, signal);
    QTemporaryDir dossier;
    const QString cible = dossier.filePath(u"page.html"_s);
    {
        QFile f(cible);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ancien");
    }
    int tube[2];
    QCOMPARE(::pipe(tube), 0);
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        // As virlane-export does: handlers first, then the output opened and watched.
        ::close(tube[0]);
        const rlimit sans_coeur{0, 0}; // SIGQUIT would leave a core file
        ::setrlimit(RLIMIT_CORE, &sans_coeur);
        installer_nettoyage_signaux();
        EcritureSure ecriture(cible);
        differer_signaux();
        const bool ouvert = ecriture.ouvrir().ok();
        if (ouvert)
            surveiller_temporaire(ecriture);
        rendre_signaux();
        const bool ecrit = ouvert && ecriture.ecrire(QByteArray(100000, 'x')).ok();
        const char pret = ecrit ? '1' : '0';
        (void)!::write(tube[1], &pret, 1);
        for (;;)
            ::pause(); // the signal ends the process here, half-way through the export
    }
    ::close(tube[1]);
    char pret = 0;
    QCOMPARE(::read(tube[0], &pret, 1), ssize_t(1));
    ::close(tube[0]);
    QCOMPARE(pret, '1');
    // The temporary file is there, beside the target, while the export is under way.
    QCOMPARE(
        QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        2);

    QCOMPARE(::kill(enfant, signal), 0);
    int etat = 0;
    QCOMPARE(::waitpid(enfant, &etat, 0), enfant);
    QVERIFY(WIFSIGNALED(etat));
    QCOMPARE(WTERMSIG(etat), signal); // ended as the signal ends a process
    QCOMPARE(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"page.html"_s});
    QFile f(cible);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("ancien"));
}

QTEST_GUILESS_MAIN(TstNettoyageSignal)
#include "tst_nettoyage_signal.moc"
