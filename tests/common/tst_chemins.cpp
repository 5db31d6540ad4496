#include "chemins.h"

#include <QTest>

Q_DECLARE_METATYPE(StyleChemin)

namespace {
constexpr auto W = StyleChemin::Windows;
constexpr auto P = StyleChemin::Posix;
} // namespace

class TstChemins : public QObject {
    Q_OBJECT
private slots:
    void joindre_data();
    void joindre();
    void racine_data();
    void racine();
    void racine_sans_separateur_final_data();
    void racine_sans_separateur_final();
    void sans_separateur_data();
    void sans_separateur();
    void normaliser_data();
    void normaliser();
    void absolu_data();
    void absolu();
    void acces_long_data();
    void acces_long();
};

void TstChemins::joindre_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("posix") << P << "/home/a" << "b" << "/home/a/b";
    QTest::newRow("posix root") << P << "/" << "etc" << "/etc";
    QTest::newRow("posix trailing slash kept once") << P << "/data/" << "x" << "/data/x";
    QTest::newRow("posix backslash is a character") << P << "/a\\" << "b" << "/a\\/b";
    QTest::newRow("windows") << W << "C:\\Projets" << "Site" << "C:\\Projets\\Site";
    QTest::newRow("windows drive root") << W << "C:\\" << "Site" << "C:\\Site";
    QTest::newRow("windows forward slash end") << W << "C:/Projets/" << "a" << "C:/Projets/a";
    QTest::newRow("windows share") << W << "\\\\srv\\part" << "d" << "\\\\srv\\part\\d";
    QTest::newRow("empty parent") << P << "" << "x" << "x";
}

void TstChemins::joindre()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, parent);
    QFETCH(QString, nom);
    QFETCH(QString, attendu);
    QCOMPARE(joindre_chemin(parent, nom, style), attendu);
}

void TstChemins::racine_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("posix") << P << "/home/moi/Photos" << "Photos";
    QTest::newRow("posix root") << P << "/" << "/";
    QTest::newRow("posix trailing slash") << P << "/home/moi/" << "/home/moi/";
    QTest::newRow("posix backslash is not a separator") << P << "/x/a\\b" << "a\\b";
    QTest::newRow("windows") << W << "C:\\Projets\\Site" << "Site";
    QTest::newRow("windows slash") << W << "C:/Projets/Site" << "Site";
    QTest::newRow("windows mixed") << W << "C:\\Projets/Site\\Doc" << "Doc";
    QTest::newRow("windows drive root") << W << "C:\\" << "C:\\";
    QTest::newRow("windows share") << W << "\\\\srv\\part\\Equipe" << "Equipe";
    QTest::newRow("no separator") << W << "Documents" << "Documents";
}

void TstChemins::racine()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, chemin);
    QFETCH(QString, attendu);
    QCOMPARE(nom_racine(chemin, style), attendu);
}

void TstChemins::racine_sans_separateur_final_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("posix") << P << "/home/moi/Photos" << "Photos";
    QTest::newRow("posix trailing slash") << P << "/home/moi/Photos/" << "Photos";
    QTest::newRow("posix several trailing") << P << "/home/moi/Photos//\\" << "Photos";
    QTest::newRow("posix root") << P << "/" << "/";
    QTest::newRow("posix root doubled") << P << "//" << "//";
    QTest::newRow("posix backslash inside is a character") << P << "/a/b\\c" << "b\\c";
    QTest::newRow("relative") << P << "Photos/" << "Photos";
    QTest::newRow("windows") << W << "C:\\Users\\moi\\" << "moi";
    QTest::newRow("windows forward slash") << W << "C:/Users/moi/" << "moi";
    QTest::newRow("windows drive root") << W << "C:\\" << "C:\\";
    QTest::newRow("windows drive alone") << W << "D:" << "D:";
    QTest::newRow("windows share root") << W << "\\\\srv\\part\\" << "\\\\srv\\part\\";
    QTest::newRow("windows share folder") << W << "\\\\srv\\part\\Docs\\" << "Docs";
    QTest::newRow("empty") << P << "" << "";
}

void TstChemins::racine_sans_separateur_final()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, chemin);
    QFETCH(QString, attendu);
    QCOMPARE(nom_racine_sans_separateur_final(chemin, style), attendu);
}

void TstChemins::sans_separateur_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("posix") << P << "/home/moi/" << "/home/moi";
    QTest::newRow("posix several") << P << "/home/moi///" << "/home/moi";
    QTest::newRow("posix none") << P << "/home/moi" << "/home/moi";
    QTest::newRow("posix root") << P << "/" << "/";
    QTest::newRow("posix root repeated") << P << "///" << "/";
    QTest::newRow("posix relative") << P << "docs/" << "docs";
    QTest::newRow("posix backslash is a character") << P << "/a\\" << "/a\\";
    QTest::newRow("empty") << P << "" << "";
    QTest::newRow("windows") << W << "C:\\Projets\\" << "C:\\Projets";
    QTest::newRow("windows mixed") << W << "C:\\Projets/\\" << "C:\\Projets";
    QTest::newRow("windows drive root") << W << "C:\\" << "C:\\";
    QTest::newRow("windows drive root repeated") << W << "C:\\\\" << "C:\\";
    QTest::newRow("windows drive root slash") << W << "D:/" << "D:/";
    QTest::newRow("windows drive relative") << W << "C:a\\" << "C:a";
    QTest::newRow("windows share root") << W << "\\\\srv\\part\\" << "\\\\srv\\part\\";
    QTest::newRow("windows share folder") << W << "\\\\srv\\part\\d\\" << "\\\\srv\\part\\d";
}

void TstChemins::sans_separateur()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, chemin);
    QFETCH(QString, attendu);
    QCOMPARE(sans_separateur_final(chemin, style), attendu);
}

void TstChemins::normaliser_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("posix doubles and dots") << P << "/a//b/./c/" << "/a/b/c";
    QTest::newRow("posix dotdot") << P << "/a/b/../c" << "/a/c";
    QTest::newRow("posix dotdot above root") << P << "/../../x" << "/x";
    QTest::newRow("posix relative dotdot kept") << P << "../a/../../b" << "../../b";
    QTest::newRow("posix two leading slashes kept") << P << "//srv/x" << "//srv/x";
    QTest::newRow("posix three leading slashes") << P << "///x" << "/x";
    QTest::newRow("posix empty") << P << "" << ".";
    QTest::newRow("posix only dots") << P << "a/.." << ".";
    QTest::newRow("windows slashes") << W << "C:/Apps/Arbo/" << "C:\\Apps\\Arbo";
    QTest::newRow("windows dotdot") << W << "C:\\Apps\\Arbo\\..\\X" << "C:\\Apps\\X";
    QTest::newRow("windows dotdot above root") << W << "C:\\..\\X" << "C:\\X";
    QTest::newRow("windows drive root") << W << "E:\\" << "E:\\";
    QTest::newRow("windows drive relative") << W << "C:a\\..\\b" << "C:b";
    QTest::newRow("windows share") << W << "\\\\srv\\part\\d\\..\\e" << "\\\\srv\\part\\e";
    QTest::newRow("windows share dotdot stays in share") << W << "//srv/part/../x"
                                                         << "\\\\srv\\part\\x";
    QTest::newRow("windows extended form untouched") << W << "\\\\?\\C:\\a\\..\\b"
                                                     << "\\\\?\\C:\\a\\..\\b";
}

void TstChemins::normaliser()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, chemin);
    QFETCH(QString, attendu);
    QCOMPARE(normaliser_chemin(chemin, style), attendu);
}

void TstChemins::absolu_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("courant");
    QTest::addColumn<bool>("est_absolu");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("posix absolute") << P << "/a/./b" << "/cwd" << true << "/a/b";
    QTest::newRow("posix relative") << P << "x/../y" << "/cwd" << false << "/cwd/y";
    QTest::newRow("windows drive") << W << "D:\\Photos" << "C:\\cwd" << true << "D:\\Photos";
    QTest::newRow("windows drive slash") << W << "d:/Photos" << "C:\\cwd" << true << "d:\\Photos";
    QTest::newRow("windows share") << W << "\\\\srv\\part" << "C:\\cwd" << true << "\\\\srv\\part";
    QTest::newRow("windows relative") << W << "a\\b" << "C:\\cwd" << false << "C:\\cwd\\a\\b";
    QTest::newRow("windows rooted without drive") << W << "\\x" << "C:\\cwd" << false << "C:\\x";
    QTest::newRow("windows drive without root") << W << "C:x" << "C:\\cwd" << false
                                                << "C:\\cwd\\x";
    QTest::newRow("windows other drive without root") << W << "D:x" << "C:\\cwd" << false
                                                      << "D:\\x";
    QTest::newRow("windows bare drive") << W << "C:" << "C:\\cwd" << false << "C:\\cwd";
}

void TstChemins::absolu()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, chemin);
    QFETCH(QString, courant);
    QFETCH(bool, est_absolu);
    QFETCH(QString, attendu);
    QCOMPARE(est_chemin_absolu(chemin, style), est_absolu);
    QCOMPARE(chemin_absolu(chemin, courant, style), attendu);
}

void TstChemins::acces_long_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("drive path") << W << "C:\\Projets\\Site" << "\\\\?\\C:\\Projets\\Site";
    QTest::newRow("drive root") << W << "C:\\" << "\\\\?\\C:\\";
    QTest::newRow("slashes normalised") << W << "C:/a//b/./c" << "\\\\?\\C:\\a\\b\\c";
    QTest::newRow("relative made absolute") << W << "sous\\dossier"
                                            << "\\\\?\\C:\\Travail\\sous\\dossier";
    QTest::newRow("network share") << W << "\\\\serveur\\partage\\Equipe"
                                   << "\\\\?\\UNC\\serveur\\partage\\Equipe";
    QTest::newRow("already extended") << W << "\\\\?\\C:\\x\\..\\y" << "\\\\?\\C:\\x\\..\\y";
    QTest::newRow("already extended share") << W << "\\\\?\\UNC\\s\\p" << "\\\\?\\UNC\\s\\p";
    QTest::newRow("posix unchanged") << P << "rel/../x" << "rel/../x";
}

void TstChemins::acces_long()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, chemin);
    QFETCH(QString, attendu);
    QCOMPARE(chemin_acces_long(chemin, QStringLiteral("C:\\Travail"), style), attendu);
}

QTEST_GUILESS_MAIN(TstChemins)
#include "tst_chemins.moc"
