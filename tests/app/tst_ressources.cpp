/*
 * Tests resource lookup and the application icon against files the test creates beside its
 * executable. creer makes a file, with its parent folders, and records its path in _crees. cleanup
 * runs after every test function: it deletes those files and the now-empty folders, so each test
 * starts from a bare directory. recherche adds candidates from lowest to highest priority and
 * checks after each one that chemin_ressource returns the newest winner.
 */
#include "app/ressources.h"
#include "common/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTest>
#include <algorithm>

// Files this test puts beside its executable, removed at the end.
class TstRessources : public QObject {
    Q_OBJECT
    QDir _dossier;
    // Every path creer made or a test copied, emptied by cleanup after each test function.
    QStringList _crees;

    void creer(const QString& relatif)
    {
        // The folders above the file come first; a failing QVERIFY here only returns from creer,
        // yet still marks the test failed.
        QVERIFY(_dossier.mkpath(QFileInfo(_dossier.filePath(relatif)).path()));
        QFile f(_dossier.filePath(relatif));
        QVERIFY(f.open(QIODevice::WriteOnly));
        _crees << _dossier.filePath(relatif);
    }

private slots:
    void initTestCase() { _dossier = QDir(QCoreApplication::applicationDirPath()); }
    void cleanup()
    {
        for (const QString& f : std::as_const(_crees))
            QFile::remove(f);
        _crees.clear();
        // rmdir and rmpath remove only empty folders, so they succeed once the files are gone;
        // rmpath also drops the emptied parents of DONNEES_INSTALLEES.
        _dossier.rmdir(QStringLiteral("_internal"));
        _dossier.rmpath(DONNEES_INSTALLEES);
    }

    void icone_livree()
    {
        // Every size the desktop asks for, square, with transparent corners.
        QImageReader lecteur(QStringLiteral(ICONE_SOURCE));
        QList<int> tailles;
        // The first image is read before any jump, so a file holding a single image is still
        // checked.
        do {
            const QImage image = lecteur.read();
            QVERIFY2(!image.isNull(), qPrintable(lecteur.errorString()));
            QCOMPARE(image.width(), image.height());
            QVERIFY(image.hasAlphaChannel());
            QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
            QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2).alpha(), 255);
            tailles << image.width();
        } while (lecteur.jumpToNextImage());
        // Sorted, since the images need not be stored by size.
        std::sort(tailles.begin(), tailles.end());
        QCOMPARE(tailles, (QList<int>{16, 24, 32, 48, 64, 128, 256}));
    }

    void recherche()
    {
        const QString nom = QStringLiteral("ressource_essai.bin");
        // Nowhere: the path beside the executable all the same.
        QCOMPARE(chemin_ressource(nom), QDir::toNativeSeparators(_dossier.filePath(nom)));
        // Installed: bin/virlane finds share/virlane/NAME.
        creer(DONNEES_INSTALLEES + u'/' + nom);
        // The expected path is cleaned and made native because the comparison is between strings.
        QCOMPARE(chemin_ressource(nom), QDir::toNativeSeparators(QDir::cleanPath(
                                            _dossier.filePath(DONNEES_INSTALLEES + u'/' + nom))));
        // The installed file is still present, so _internal wins over it.
        creer(QStringLiteral("_internal/") + nom);
        QCOMPARE(chemin_ressource(nom),
                 QDir::toNativeSeparators(_dossier.filePath(QStringLiteral("_internal/") + nom)));
        creer(nom); // beside the executable comes first
        QCOMPARE(chemin_ressource(nom), QDir::toNativeSeparators(_dossier.filePath(nom)));
    }

    void icone_application_absente_puis_presente()
    {
        // Precondition: no icon beside the executable, or the null check proves nothing.
        QVERIFY(!QFile::exists(_dossier.filePath(NOM_ICONE)));
        QVERIFY(icone_application().isNull());
        QVERIFY(QFile::copy(QStringLiteral(ICONE_SOURCE), _dossier.filePath(NOM_ICONE)));
        // Recorded so cleanup deletes the copy.
        _crees << _dossier.filePath(NOM_ICONE);
        const QIcon icone = icone_application();
        QVERIFY(!icone.isNull());
        QVERIFY(icone.availableSizes().contains(QSize(256, 256)));
    }
};

QTEST_MAIN(TstRessources)
#include "tst_ressources.moc"
