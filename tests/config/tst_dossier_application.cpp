#include "common/installation.h"
#include "config/dossier_application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <unistd.h>

Q_DECLARE_METATYPE(StyleChemin)

namespace {
constexpr auto W = StyleChemin::Windows;
constexpr auto P = StyleChemin::Posix;

void creer_fichier(const QString& chemin)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Everything inside `dossier`, hidden entries included.
QStringList contenu(const QString& dossier)
{
    return QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                   QDir::NoDotAndDotDot);
}
void ecrire_texte(const QString& chemin, const QByteArray& texte)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(texte), texte.size());
}

// Each file of `dossier` with its content, "name=content", sorted.
QStringList fichiers_et_contenus(const QString& dossier)
{
    QStringList liste;
    for (const QString& nom : contenu(dossier)) {
        QFile f(QDir(dossier).filePath(nom));
        liste.append(nom + u'=' + (f.open(QIODevice::ReadOnly) ? f.readAll() : "<unreadable>"));
    }
    return liste;
}

constexpr QFile::Permissions LECTURE_SEULE = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
constexpr QFile::Permissions OUVERT = LECTURE_SEULE | QFile::WriteOwner;

// Runs sonde_donnees (copied to `sonde`), as an unprivileged user when the tests run as root:
// root writes into read-only folders whatever their permission bits say.
QString donnees_sans_privileges(const QString& sonde, const QString& app, const QString& repli)
{
    QProcess probe;
    probe.setChildProcessModifier([] {
        if (::geteuid() != 0)
            return;
        const gid_t personne = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(personne, personne, personne) != 0 ||
            ::setresuid(personne, personne, personne) != 0)
            ::_exit(97);
    });
    probe.start(sonde, {app, repli});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        qWarning() << "sonde_donnees:" << probe.exitCode() << probe.readAllStandardError();
        return QStringLiteral("<failed>");
    }
    return QString::fromLocal8Bit(probe.readAllStandardOutput());
}

} // namespace

class TstDossierApplication : public QObject {
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void lecture_data();
    void lecture();
    void suit_le_dossier_deplace_data();
    void suit_le_dossier_deplace();
    void forme_native();
    void donnees_a_cote_de_l_executable();
    void donnees_repli_data();
    void donnees_repli();
    void donnees_en_lecture_seule_data();
    void donnees_en_lecture_seule();
    void donnees_par_defaut();
};

// A path held in memory → its stored form → read back with the same base.
void TstDossierApplication::conversions_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("stocke");
    QTest::addColumn<QString>("relu");
    const QString arbo = QStringLiteral("C:\\Apps\\Arbo");
    QTest::newRow("windows empty") << W << arbo << ""
                                   << ""
                                   << "";
    QTest::newRow("windows inside") << W << arbo << "C:\\Apps\\Arbo\\Backup_relatif\\logo.png"
                                    << "Backup_relatif\\logo.png"
                                    << "C:\\Apps\\Arbo\\Backup_relatif\\logo.png";
    QTest::newRow("windows the folder itself") << W << arbo << arbo << "." << arbo;
    QTest::newRow("windows sibling starting with the name") << W << arbo << "C:\\Apps\\Arbo2\\x"
                                                            << "C:\\Apps\\Arbo2\\x"
                                                            << "C:\\Apps\\Arbo2\\x";
    QTest::newRow("windows other drive") << W << arbo << "D:\\Photos"
                                         << "D:\\Photos"
                                         << "D:\\Photos";
    QTest::newRow("windows network share") << W << arbo << "\\\\serveur\\partage\\Equipe"
                                           << "\\\\serveur\\partage\\Equipe"
                                           << "\\\\serveur\\partage\\Equipe";
    QTest::newRow("windows letter case ignored") << W << arbo << "c:\\apps\\ARBO\\Sub"
                                                 << "Sub"
                                                 << "C:\\Apps\\Arbo\\Sub";
    QTest::newRow("windows forward slashes") << W << arbo << "C:/Apps/Arbo/a/b"
                                             << "a\\b"
                                             << "C:\\Apps\\Arbo\\a\\b";
    QTest::newRow("windows dotdot resolving inside") << W << arbo << "C:\\Apps\\Arbo\\x\\..\\y"
                                                     << "y"
                                                     << "C:\\Apps\\Arbo\\y";
    QTest::newRow("windows dotdot resolving outside") << W << arbo << "C:\\Apps\\Arbo\\..\\Autre"
                                                      << "C:\\Apps\\Autre"
                                                      << "C:\\Apps\\Autre";
    QTest::newRow("windows base with trailing separator") << W << "C:\\Apps\\Arbo\\"
                                                          << "C:\\Apps\\Arbo\\x"
                                                          << "x"
                                                          << "C:\\Apps\\Arbo\\x";
    QTest::newRow("windows drive root base") << W << "E:\\"
                                             << "E:\\Photos\\Été"
                                             << "Photos\\Été"
                                             << "E:\\Photos\\Été";
    QTest::newRow("windows drive root itself") << W << "E:\\"
                                               << "E:\\"
                                               << "."
                                               << "E:\\";
    QTest::newRow("windows drive root, other drive") << W << "E:\\"
                                                     << "F:\\Photos"
                                                     << "F:\\Photos"
                                                     << "F:\\Photos";
    QTest::newRow("windows base on a share") << W << "\\\\srv\\part\\Arbo"
                                             << "\\\\srv\\part\\Arbo\\Backup_relatif"
                                             << "Backup_relatif"
                                             << "\\\\srv\\part\\Arbo\\Backup_relatif";
    QTest::newRow("windows first component that reads as a drive")
        << W << arbo << "C:\\Apps\\Arbo\\d:\\x"
        << "C:\\Apps\\Arbo\\d:\\x"
        << "C:\\Apps\\Arbo\\d:\\x";
    QTest::newRow("windows relative input resolved against the current folder")
        << W << "C:\\Travail"
        << "sous\\x"
        << "sous\\x"
        << "C:\\Travail\\sous\\x";

    const QString opt = QStringLiteral("/opt/arbo");
    QTest::newRow("posix empty") << P << opt << ""
                                 << ""
                                 << "";
    QTest::newRow("posix inside") << P << opt << "/opt/arbo/Backup_relatif/logo.png"
                                  << "Backup_relatif/logo.png"
                                  << "/opt/arbo/Backup_relatif/logo.png";
    QTest::newRow("posix the folder itself") << P << opt << "/opt/arbo/"
                                             << "." << opt;
    QTest::newRow("posix sibling starting with the name") << P << opt << "/opt/arbo2/x"
                                                          << "/opt/arbo2/x"
                                                          << "/opt/arbo2/x";
    QTest::newRow("posix letter case counts") << P << opt << "/opt/Arbo/x"
                                              << "/opt/Arbo/x"
                                              << "/opt/Arbo/x";
    QTest::newRow("posix dotdot resolving inside") << P << opt << "/opt/arbo/x/../y//z"
                                                   << "y/z"
                                                   << "/opt/arbo/y/z";
    QTest::newRow("posix dotdot resolving outside") << P << opt << "/opt/arbo/../autre"
                                                    << "/opt/autre"
                                                    << "/opt/autre";
    QTest::newRow("posix root base") << P << "/"
                                     << "/home/moi"
                                     << "home/moi"
                                     << "/home/moi";
    QTest::newRow("posix home stays absolute") << P << opt << "/home/moi/Été"
                                               << "/home/moi/Été"
                                               << "/home/moi/Été";
    QTest::newRow("posix relative base") << P << "arbo"
                                         << "/travail/arbo/x"
                                         << "x"
                                         << "/travail/arbo/x";
}

void TstDossierApplication::conversions()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, base);
    QFETCH(QString, chemin);
    QFETCH(QString, stocke);
    QFETCH(QString, relu);
    const QString courant = style == W ? QStringLiteral("C:\\Travail") : QStringLiteral("/travail");
    QCOMPARE(vers_relatif(chemin, base, courant, style), stocke);
    QCOMPARE(vers_absolu(stocke, base, courant, style), relu);
}

// Stored forms that this program does not write itself: older files, hand edits.
void TstDossierApplication::lecture_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("stocke");
    QTest::addColumn<QString>("relu");
    QTest::newRow("windows older absolute path kept, not re-based")
        << W << "C:/Anciens/Arbo//Backup_relatif/x.png"
        << "C:\\Anciens\\Arbo\\Backup_relatif\\x.png";
    QTest::newRow("windows slashes accepted") << W << "Backup_relatif/logo.png"
                                              << "C:\\Apps\\Arbo\\Backup_relatif\\logo.png";
    QTest::newRow("windows dot") << W << "."
                                 << "C:\\Apps\\Arbo";
    QTest::newRow("windows dotdot") << W << "..\\Voisin"
                                    << "C:\\Apps\\Voisin";
    QTest::newRow("windows share") << W << "//srv/part/x"
                                   << "\\\\srv\\part\\x";
    QTest::newRow("posix older absolute path") << P << "/anciens/arbo/./x/"
                                               << "/anciens/arbo/x";
    QTest::newRow("posix dot") << P << "."
                               << "/opt/arbo";
    QTest::newRow("posix backslash is a character") << P << "a\\b"
                                                    << "/opt/arbo/a\\b";
    QTest::newRow("posix dotdot") << P << "../voisin"
                                  << "/opt/voisin";
}

void TstDossierApplication::lecture()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, stocke);
    QFETCH(QString, relu);
    const QString base =
        style == W ? QStringLiteral("C:\\Apps\\Arbo") : QStringLiteral("/opt/arbo");
    QCOMPARE(vers_absolu(stocke, base, QStringLiteral("C:\\Ailleurs"), style), relu);
}

// The whole application folder copied to another drive or place: what lay inside follows it,
// what lay outside stays where it was.
void TstDossierApplication::suit_le_dossier_deplace_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("ancien");
    QTest::addColumn<QString>("nouveau");
    QTest::addColumn<QStringList>("avant");
    QTest::addColumn<QStringList>("apres");
    QTest::newRow("windows to another drive letter")
        << W << "C:\\Apps\\Arbo"
        << "F:\\Arbo"
        << QStringList{"C:\\Apps\\Arbo", "C:\\Apps\\Arbo\\Icônes\\a.png", "D:\\Photos"}
        << QStringList{"F:\\Arbo", "F:\\Arbo\\Icônes\\a.png", "D:\\Photos"};
    QTest::newRow("windows from a key's root") << W << "E:\\"
                                               << "G:\\" << QStringList{"E:\\Projets", "C:\\Temp"}
                                               << QStringList{"G:\\Projets", "C:\\Temp"};
    QTest::newRow("posix to another mount point")
        << P << "/media/cle/arbo"
        << "/mnt/arbo" << QStringList{"/media/cle/arbo/Backup_relatif", "/home/moi"}
        << QStringList{"/mnt/arbo/Backup_relatif", "/home/moi"};
}

void TstDossierApplication::suit_le_dossier_deplace()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, ancien);
    QFETCH(QString, nouveau);
    QFETCH(QStringList, avant);
    QFETCH(QStringList, apres);
    for (qsizetype i = 0; i < avant.size(); ++i) {
        const QString stocke = vers_relatif(avant.at(i), ancien, ancien, style);
        QCOMPARE(vers_absolu(stocke, nouveau, nouveau, style), apres.at(i));
    }
}

// The short forms work on this system's paths, against the executable's folder.
void TstDossierApplication::forme_native()
{
    const QString app = dossier_application();
    QCOMPARE(app, QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    const QString dedans = joindre_chemin(app, QStringLiteral("Backup_relatif"), style_natif());
    QCOMPARE(vers_relatif(dedans), QStringLiteral("Backup_relatif"));
    QCOMPARE(vers_relatif(app), QStringLiteral("."));
    QCOMPARE(vers_absolu(QStringLiteral("Backup_relatif")), dedans);
    QCOMPARE(vers_absolu(QStringLiteral(".")), app);
    QCOMPARE(vers_relatif(QString()), QString());
    QCOMPARE(vers_absolu(QString()), QString());

    // An explicit base replaces the application folder.
    QTemporaryDir ailleurs;
    const QString base = QDir::toNativeSeparators(ailleurs.path());
    const QString x = joindre_chemin(base, QStringLiteral("x"), style_natif());
    QCOMPARE(vers_relatif(x, base), QStringLiteral("x"));
    QCOMPARE(vers_absolu(QStringLiteral("x"), base), x);
    QCOMPARE(vers_relatif(x), x);
}

void TstDossierApplication::donnees_a_cote_de_l_executable()
{
    QTemporaryDir racine;
    const QString app = racine.filePath(QStringLiteral("cle/Arbo")); // parents missing too
    const QString repli = racine.filePath(QStringLiteral("repli"));
    const QString attendu = joindre_chemin(app, QStringLiteral("Backup_relatif"), style_natif());

    QCOMPARE(dossier_donnees_depuis(app, repli), attendu);
    QVERIFY(QFileInfo(attendu).isDir());
    QVERIFY(contenu(attendu).isEmpty()); // the write probe leaves nothing behind
    QVERIFY(!QFileInfo::exists(repli));

    // An existing folder is not an error; a deleted one is created again.
    creer_fichier(QDir(attendu).filePath(QStringLiteral("reglages.json")));
    QCOMPARE(dossier_donnees_depuis(app, repli), attendu);
    QCOMPARE(contenu(attendu), QStringList{QStringLiteral("reglages.json")});
    QVERIFY(QDir(attendu).removeRecursively());
    QCOMPARE(dossier_donnees_depuis(app, repli), attendu);
    QVERIFY(QFileInfo(attendu).isDir());
}

// Where the folder beside the executable cannot be used. (Root ignores permission bits, so
// the tests make the path itself unusable.)
void TstDossierApplication::donnees_repli_data()
{
    QTest::addColumn<QString>("bloque");     // made a regular file, relative to the test folder
    QTest::addColumn<bool>("repli_donne");   // a fallback folder is given
    QTest::addColumn<bool>("repli_utilise"); // the fallback is the answer
    QTest::newRow("data folder name taken by a file") << "app/Backup_relatif" << true << true;
    QTest::newRow("application folder is a file") << "app" << true << true;
    QTest::newRow("fallback unusable too") << "app|repli" << true << false;
    QTest::newRow("no fallback location") << "app" << false << false;
    // An installed program: bin/ with share/virlane beside it. The folder beside the
    // executable could be written; it is not, nor even created.
    QTest::newRow("installed") << "" << true << true;
    QTest::newRow("installed, no fallback location") << "" << false << false;
}

void TstDossierApplication::donnees_repli()
{
    QFETCH(QString, bloque);
    QFETCH(bool, repli_donne);
    QFETCH(bool, repli_utilise);
    QTemporaryDir racine;
    QDir(racine.path()).mkdir(QStringLiteral("app"));
    if (bloque.isEmpty())
        QVERIFY(QDir(racine.filePath(QStringLiteral("app"))).mkpath(DONNEES_INSTALLEES));
    for (const QString& chemin : bloque.split(u'|', Qt::SkipEmptyParts)) {
        QDir(racine.filePath(chemin)).removeRecursively();
        creer_fichier(racine.filePath(chemin));
    }
    const QString app = QDir::toNativeSeparators(racine.filePath(QStringLiteral("app")));
    const QString repli = QDir::toNativeSeparators(racine.filePath(QStringLiteral("repli")));
    const QString portable = joindre_chemin(app, QStringLiteral("Backup_relatif"), style_natif());
    const QString de_repli = joindre_chemin(repli, QStringLiteral("Backup_relatif"), style_natif());

    const QString obtenu = dossier_donnees_depuis(app, repli_donne ? repli : QString());
    QCOMPARE(obtenu, repli_utilise ? de_repli : portable);
    if (repli_utilise) {
        QVERIFY(QFileInfo(de_repli).isDir());
        QVERIFY(contenu(de_repli).isEmpty());
    }
    if (bloque.isEmpty())
        QVERIFY(!QFileInfo::exists(portable));
}

// A data folder beside the executable that holds settings but cannot be written (a read-only
// medium, a system-wide install): a fallback folder that holds no configuration yet starts
// with a copy of its configuration files; one that does is left as it is.
void TstDossierApplication::donnees_en_lecture_seule_data()
{
    QTest::addColumn<QStringList>("a_cote");  // files beside the executable; "-": no data folder
    QTest::addColumn<QStringList>("repli");   // files already in the fallback; "-": no folder
    QTest::addColumn<QStringList>("attendu"); // the fallback afterwards
    const QStringList tous = {u"favoris.json"_qs, u"fenetre.json"_qs, u"filtres.json"_qs,
                              u"reglages.json"_qs};
    QStringList copies;
    for (const QString& nom : tous)
        copies.append(nom + u"=à côté:"_qs + nom);
    QTest::newRow("every file, new fallback")
        << tous + QStringList{u"autre.json"_qs, u"notes.txt"_qs} << QStringList{u"-"_qs} << copies;
    QTest::newRow("some files, new fallback")
        << QStringList{u"reglages.json"_qs, u"fenetre.json"_qs} << QStringList{u"-"_qs}
        << QStringList{u"fenetre.json=à côté:fenetre.json"_qs,
                       u"reglages.json=à côté:reglages.json"_qs};
    QTest::newRow("empty fallback folder") << QStringList{u"filtres.json"_qs} << QStringList()
                                           << QStringList{u"filtres.json=à côté:filtres.json"_qs};
    QTest::newRow("fallback with settings of its own")
        << tous << QStringList{u"fenetre.json"_qs}
        << QStringList{u"fenetre.json=repli:fenetre.json"_qs};
    QTest::newRow("no data folder beside")
        << QStringList{u"-"_qs} << QStringList{u"-"_qs} << QStringList();
}

void TstDossierApplication::donnees_en_lecture_seule()
{
    QFETCH(QStringList, a_cote);
    QFETCH(QStringList, repli);
    QFETCH(QStringList, attendu);

    // Everything the unprivileged probe needs, in a folder it can reach wherever the checkout
    // lives: the probe itself, the application folder and the user's folder.
    QTemporaryDir racine(u"/tmp/virlane-donnees-XXXXXX"_qs);
    QVERIFY(racine.isValid());
    QVERIFY(QFile::setPermissions(racine.path(), OUVERT));
    const QString sonde = racine.filePath(u"sonde_donnees"_qs);
    QVERIFY(QFile::copy(QStringLiteral(SONDE_DONNEES), sonde));
    QVERIFY(QFile::setPermissions(sonde, OUVERT));
    const QString app = racine.filePath(u"app"_qs);
    const QString portable = racine.filePath(u"app/Backup_relatif"_qs);
    const QString maison = racine.filePath(u"maison"_qs);
    const QString de_repli = racine.filePath(u"maison/Backup_relatif"_qs);
    QVERIFY(QDir().mkpath(app));
    QVERIFY(QDir().mkpath(maison));
    QVERIFY(QFile::setPermissions(maison, QFile::Permissions(0x7777)));
    if (a_cote != QStringList{u"-"_qs}) {
        QVERIFY(QDir().mkpath(portable));
        for (const QString& nom : a_cote)
            ecrire_texte(QDir(portable).filePath(nom), (u"à côté:"_qs + nom).toUtf8());
        QVERIFY(QFile::setPermissions(portable, LECTURE_SEULE));
    }
    if (repli != QStringList{u"-"_qs}) {
        QVERIFY(QDir().mkpath(de_repli));
        QVERIFY(QFile::setPermissions(de_repli, QFile::Permissions(0x7777)));
        for (const QString& nom : repli)
            ecrire_texte(QDir(de_repli).filePath(nom), (u"repli:"_qs + nom).toUtf8());
    }
    QVERIFY(QFile::setPermissions(app, LECTURE_SEULE));
    const QStringList avant = fichiers_et_contenus(portable);

    QCOMPARE(donnees_sans_privileges(sonde, app, maison), de_repli);
    QCOMPARE(fichiers_et_contenus(de_repli), attendu);
    QCOMPARE(fichiers_et_contenus(portable), avant);

    // The next start finds the fallback as it was left (changed since): nothing is copied again.
    if (!attendu.isEmpty()) {
        const QString premier = attendu.front().section(u'=', 0, 0);
        ecrire_texte(QDir(de_repli).filePath(premier), "changé");
        QStringList change = attendu;
        change.front() = premier + u"=changé"_qs;
        QCOMPARE(donnees_sans_privileges(sonde, app, maison), de_repli);
        QCOMPARE(fichiers_et_contenus(de_repli), change);
    }

    QFile::setPermissions(app, OUVERT);
    QFile::setPermissions(portable, OUVERT);
}

void TstDossierApplication::donnees_par_defaut()
{
    const QString attendu =
        joindre_chemin(dossier_application(), QStringLiteral("Backup_relatif"), style_natif());
    const bool existait = QFileInfo::exists(attendu);
    QCOMPARE(dossier_donnees(), attendu);
    QVERIFY(QFileInfo(attendu).isDir());
    if (!existait)
        QDir(attendu).removeRecursively();
}

QTEST_GUILESS_MAIN(TstDossierApplication)
#include "tst_dossier_application.moc"
