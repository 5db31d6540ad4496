#include "analysis/ouverture_sans_lien.h"
#include "support/arbre_temporaire.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(ResolutionSansLien)

namespace {

int descripteurs_ouverts()
{
    return int(QDir(u"/proc/self/fd"_qs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

} // namespace

class TstOuvertureSansLien : public QObject {
    Q_OBJECT
private slots:
    void ouvrir_data();
    void ouvrir();
};

void TstOuvertureSansLien::ouvrir_data()
{
    QTest::addColumn<ResolutionSansLien>("resolution");
    QTest::addColumn<QByteArray>("chemin");
    QTest::addColumn<QString>("attendu"); // the folder opened, empty when the open must fail
    const struct {
        const char* nom;
        ResolutionSansLien r;
    } modes[] = {{"openat2", ResolutionSansLien::Automatique},
                 {"by component", ResolutionSansLien::ParComposant}};
    for (const auto& m : modes) {
        const auto ligne = [&](const char* cas) {
            return &QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(m.nom, cas)));
        };
        *ligne("one level") << m.r << QByteArray("a") << "a";
        *ligne("three levels") << m.r << QByteArray("a/b/c") << "a/b/c";
        *ligne("link on the way") << m.r << QByteArray("a/lien/c") << "";
        *ligne("link back to the top on the way") << m.r << QByteArray("a/haut/a/b") << "";
        *ligne("link at the end") << m.r << QByteArray("a/b/lien_fin") << "";
        *ligne("link alone") << m.r << QByteArray("vers_a") << "";
        *ligne("a file") << m.r << QByteArray("a/b/f.txt") << "";
        *ligne("a file on the way") << m.r << QByteArray("a/b/f.txt/x") << "";
        *ligne("missing") << m.r << QByteArray("a/absent/c") << "";
    }
}

void TstOuvertureSansLien::ouvrir()
{
    QFETCH(ResolutionSansLien, resolution);
    QFETCH(QByteArray, chemin);
    QFETCH(QString, attendu);
    ArbreTemporaire t;
    t.dossier(u"a/b/c"_qs);
    t.fichier(u"a/b/f.txt"_qs);
    t.lien(u"a/lien"_qs, t.chemin(u"a/b"_qs));
    t.lien(u"a/haut"_qs, t.racine());
    t.lien(u"a/b/lien_fin"_qs, u"c"_qs);
    t.lien(u"vers_a"_qs, u"a"_qs);

    const int ancre = ::open(QFile::encodeName(t.racine()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(ancre >= 0);
    const int avant = descripteurs_ouverts();
    const int fd = ouvrir_dossier_sans_lien(ancre, chemin.constData(), resolution);
    if (attendu.isEmpty()) {
        QCOMPARE(fd, -1);
        QVERIFY(errno != 0);
    } else {
        QVERIFY(fd >= 0);
        struct stat obtenu, voulu;
        QVERIFY(::fstat(fd, &obtenu) == 0);
        QVERIFY(::stat(QFile::encodeName(t.chemin(attendu)).constData(), &voulu) == 0);
        QCOMPARE(obtenu.st_ino, voulu.st_ino);
        QVERIFY(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        ::close(fd);
    }
    // No folder crossed on the way stays open, and the anchor is left open.
    QCOMPARE(descripteurs_ouverts(), avant);
    QVERIFY(::fcntl(ancre, F_GETFD) >= 0);
    ::close(ancre);
}

QTEST_GUILESS_MAIN(TstOuvertureSansLien)
#include "tst_ouverture_sans_lien.moc"
