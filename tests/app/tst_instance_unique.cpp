// Starts of the real program on one data folder: the first opens the window, a later one
// hands its folder over to it and ends. Each test runs a copy of the executable in a folder
// of its own, so that its data folder (Backup_relatif beside it) is the test's.
#include "app/instance_unique.h"
#include "common/noms_natifs.h"
#include "config/dossier_application.h"
#include "config/reglages.h"
#include "support/fichiers_essai.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The program copied into `dossier`; empty on failure.
QString copier_programme(const QString& dossier)
{
    const QString copie = QDir(dossier).filePath(u"virlane"_qs);
    if (!QDir().mkpath(dossier) || !QFile::copy(QStringLiteral(VIRLANE_EXECUTABLE), copie))
        return QString();
    return copie;
}

// `donnees_utilisateur`, when given, stands for the user's data folder (XDG_DATA_HOME).
QProcessEnvironment environnement(const QString& donnees_utilisateur)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    if (!donnees_utilisateur.isEmpty())
        e.insert(u"XDG_DATA_HOME"_qs, donnees_utilisateur);
    return e;
}

// Starts `programme` in `dossier` with `argument` (bytes kept as they are) when not empty:
// through the shell, since QProcess only passes valid text.
void lancer(QProcess& p, const QString& programme, const QString& dossier,
            const QByteArray& argument, const QString& donnees_utilisateur = QString())
{
    p.setProcessEnvironment(environnement(donnees_utilisateur));
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.setWorkingDirectory(dossier);
    if (argument.isEmpty()) {
        p.start(programme, {});
        return;
    }
    QString octal;
    for (const char c : argument)
        octal += QStringLiteral("\\%1").arg(uint(uchar(c)), 3, 8, QChar(u'0'));
    p.start(u"/bin/sh"_qs,
            {u"-c"_qs, QStringLiteral("exec \"$0\" \"$(printf '%1')\"").arg(octal), programme});
}

// The window has set its signal handling up: its start-up is over.
bool signaux_prets(qint64 pid)
{
    QFile etat(QStringLiteral("/proc/%1/status").arg(pid));
    if (!etat.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& ligne : etat.readAll().split('\n')) {
        if (ligne.startsWith("SigCgt:"))
            return (ligne.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

// Closes the window as a session's end does; it then saves its settings.
bool fermer(QProcess& p)
{
    return ::kill(pid_t(p.processId()), SIGTERM) == 0 && p.waitForFinished(60000) &&
           p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A socket file on `chemin` that nothing listens on, as a process killed outright leaves.
bool socket_abandonne(const QString& chemin)
{
    const QByteArray natif = QFile::encodeName(chemin);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    if (size_t(natif.size()) >= sizeof adresse.sun_path)
        return false;
    std::memcpy(adresse.sun_path, natif.constData(), size_t(natif.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool lie =
        fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0;
    if (fd >= 0)
        ::close(fd);
    return lie;
}

} // namespace

class TstInstanceUnique : public QObject {
    Q_OBJECT
private slots:
    void seconde_fenetre_data();
    void seconde_fenetre();
    void premiere_fenetre_muette();
};

void TstInstanceUnique::seconde_fenetre_data()
{
    QTest::addColumn<QByteArray>("dossier"); // given to the second start, relative; "": none
    QTest::addColumn<bool>("abandonne");     // a crashed window left its socket behind
    // Installed (bin/virlane beside share/virlane): the data folder is the user's.
    QTest::addColumn<bool>("installe");
    QTest::newRow("dossier relatif") << QByteArray("arbre/./sous/..") << false << false;
    QTest::newRow("nom non UTF-8") << QByteArray("caf\xE9") << false << false;
    QTest::newRow("sans dossier") << QByteArray() << false << false;
    QTest::newRow("après un arrêt brutal") << QByteArray("arbre") << true << false;
    QTest::newRow("programme installé") << QByteArray("arbre") << false << true;
}

// The second start ends at once with code 0, and the first window has analysed its folder:
// the folder it remembers when closing.
void TstInstanceUnique::seconde_fenetre()
{
    QFETCH(QByteArray, dossier);
    QFETCH(bool, abandonne);
    QFETCH(bool, installe);
    QTemporaryDir racine;
    const QString programme = copier_programme(racine.filePath(installe ? u"bin"_qs : u"app"_qs));
    QVERIFY(!programme.isEmpty());
    const QString utilisateur = installe ? racine.filePath(u"utilisateur"_qs) : QString();
    const QString donnees = installe ? utilisateur + u"/Virlane/Virlane/"_qs + NOM_DOSSIER_DONNEES
                                     : racine.filePath(u"app/"_qs + NOM_DOSSIER_DONNEES);
    QVERIFY(QDir().mkpath(donnees));
    if (installe)
        QVERIFY(QDir().mkpath(racine.filePath(u"share/virlane"_qs)));
    const QString travail = racine.filePath(u"travail"_qs);
    QVERIFY(QDir().mkpath(travail + u"/arbre/sous"_qs));
    const QByteArray travail_natif = QFile::encodeName(travail);
    // QTemporaryDir cannot remove a name that is not valid UTF-8: the test does.
    const QByteArray cafe = travail_natif + "/caf\xE9";
    QCOMPARE(::mkdir(cafe.constData(), 0700), 0);
    const auto nettoyage = qScopeGuard([&cafe] { ::rmdir(cafe.constData()); });
    const QString serveur = QDir(QDir::tempPath()).filePath(nom_instance(donnees));
    if (abandonne)
        QVERIFY(socket_abandonne(serveur));

    QProcess premiere;
    lancer(premiere, programme, racine.path(), {}, utilisateur);
    QVERIFY(premiere.waitForStarted());
    const auto joignable = [&serveur] {
        QLocalSocket s;
        s.connectToServer(serveur);
        return s.waitForConnected(1000);
    };
    QTRY_VERIFY_WITH_TIMEOUT(joignable(), 30000);

    QProcess seconde;
    lancer(seconde, programme, travail, dossier, utilisateur);
    QVERIFY(seconde.waitForFinished(30000));
    QCOMPARE(seconde.exitStatus(), QProcess::NormalExit);
    QCOMPARE(seconde.exitCode(), 0);
    QCOMPARE(premiere.state(), QProcess::Running);

    QVERIFY(fermer(premiere));
    const QString attendu =
        dossier.isEmpty() ? QString() : nom_visible(chemin_natif_absolu(dossier, travail_natif));
    QCOMPARE(Reglages::charger(donnees).dernier_dossier, attendu);
    QVERIFY(!QFileInfo::exists(serveur)); // released on closing
    if (installe)                         // no other data folder made on the way
        QCOMPARE(contenu(utilisateur), QStringList{u"Virlane"_qs});
}

// A server that takes the folder but never answers: the second start gives up after a few
// seconds and opens its own window on its folder.
void TstInstanceUnique::premiere_fenetre_muette()
{
    QTemporaryDir racine;
    const QString programme = copier_programme(racine.filePath(u"app"_qs));
    QVERIFY(!programme.isEmpty());
    const QString donnees = racine.filePath(u"app/"_qs + NOM_DOSSIER_DONNEES);
    QVERIFY(QDir().mkpath(donnees) && QDir().mkpath(racine.filePath(u"arbre"_qs)));
    QLocalServer muet;
    QVERIFY(muet.listen(nom_instance(donnees)));

    QProcess seule;
    lancer(seule, programme, racine.path(), "arbre");
    QVERIFY(seule.waitForStarted());
    QVERIFY(muet.waitForNewConnection(30000));
    QTRY_VERIFY_WITH_TIMEOUT(signaux_prets(seule.processId()), 30000);
    QCOMPARE(seule.state(), QProcess::Running);
    QVERIFY(fermer(seule));
    QCOMPARE(Reglages::charger(donnees).dernier_dossier, racine.filePath(u"arbre"_qs));
}

QTEST_GUILESS_MAIN(TstInstanceUnique)
#include "tst_instance_unique.moc"
