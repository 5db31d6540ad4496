/*
 * Data-driven Qt tests fix the behaviour of the path helpers from common/chemins.h under the
 * Windows and Posix path styles. Each test slot has a matching _data slot that declares named
 * columns and adds rows. QTest runs the test slot once per row, and the slot reads the columns
 * back with QFETCH and compares one helper's result with the expected column. The rows show that
 * the Windows style accepts both slash kinds as separators and knows drive letters and
 * \\server\share prefixes, while the Posix style treats a backslash as an ordinary character. Most
 * rows sit on roots, trailing or repeated separators and empty input, where the helpers differ
 * from one another.
 */
#include "common/chemins.h"

#include <QTest>

// StyleChemin must be registered as a metatype before it can serve as a QTest column type through
// addColumn<StyleChemin> and QFETCH; without this line those calls do not compile.
Q_DECLARE_METATYPE(StyleChemin)

namespace {
// Short aliases keep each data row on one line next to its input and expected value.
constexpr auto W = StyleChemin::Windows;
constexpr auto P = StyleChemin::Posix;
} // namespace

// Slots under private slots are run by QTest in declaration order, and each slot named X_data
// supplies the rows for the slot named X.
class TstChemins : public QObject {
    Q_OBJECT
private slots:
    void joindre_data();
    void joindre();
    void racine_data();
    void racine();
    void racine_sans_separateur_final_data();
    void racine_sans_separateur_final();
    void racine_export_data();
    void racine_export();
    void sans_separateur_data();
    void sans_separateur();
    void normaliser_data();
    void normaliser();
    void absolu_data();
    void absolu();
    void acces_long_data();
    void acces_long();
    void parent_data();
    void parent();
    void relatif_data();
    void relatif();
};

// Rows for joindre_chemin: exactly one separator goes between parent and name. A parent that
// already ends in a separator is not given a second one, so "/" plus "etc" gives "/etc" and "C:\"
// plus "Site" gives "C:\Site".
void TstChemins::joindre_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("posix") << P << "/home/a"
                           << "b"
                           << "/home/a/b";
    QTest::newRow("posix root") << P << "/"
                                << "etc"
                                << "/etc";
    // With a trailing separator the parent is used as it is, and the name is appended straight
    // after it.
    QTest::newRow("posix trailing slash kept once") << P << "/data/"
                                                    << "x"
                                                    << "/data/x";
    // Under Posix the trailing backslash is part of the last name, so a "/" is still added: "/a\"
    // plus "b" gives "/a\/b".
    QTest::newRow("posix backslash is a character") << P << "/a\\"
                                                    << "b"
                                                    << "/a\\/b";
    QTest::newRow("windows") << W << "C:\\Projets"
                             << "Site"
                             << "C:\\Projets\\Site";
    QTest::newRow("windows drive root") << W << "C:\\"
                                        << "Site"
                                        << "C:\\Site";
    // A Windows parent that ends in a forward slash keeps it; a backslash is added only when the
    // parent does not already end in a separator.
    QTest::newRow("windows forward slash end") << W << "C:/Projets/"
                                               << "a"
                                               << "C:/Projets/a";
    QTest::newRow("windows share") << W << "\\\\srv\\part"
                                   << "d"
                                   << "\\\\srv\\part\\d";
    // An empty parent adds no separator, so the result is the name alone.
    QTest::newRow("empty parent") << P << ""
                                  << "x"
                                  << "x";
}

void TstChemins::joindre()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, parent);
    QFETCH(QString, nom);
    QFETCH(QString, attendu);
    QCOMPARE(joindre_chemin(parent, nom, style), attendu);
}

// Rows for nom_racine: the part after the last separator, taken without stripping anything first.
// When the path ends in a separator, or has none, the whole input comes back unchanged.
void TstChemins::racine_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("posix") << P << "/home/moi/Photos"
                           << "Photos";
    QTest::newRow("posix root") << P << "/"
                                << "/";
    // Unlike nom_racine_sans_separateur_final, a trailing separator is not dropped: "/home/moi/"
    // comes back whole instead of giving "moi".
    QTest::newRow("posix trailing slash") << P << "/home/moi/"
                                          << "/home/moi/";
    QTest::newRow("posix backslash is not a separator") << P << "/x/a\\b"
                                                        << "a\\b";
    QTest::newRow("windows") << W << "C:\\Projets\\Site"
                             << "Site";
    QTest::newRow("windows slash") << W << "C:/Projets/Site"
                                   << "Site";
    // With mixed separators the last one of either kind counts: "C:\Projets/Site\Doc" gives "Doc".
    QTest::newRow("windows mixed") << W << "C:\\Projets/Site\\Doc"
                                   << "Doc";
    QTest::newRow("windows drive root") << W << "C:\\"
                                        << "C:\\";
    QTest::newRow("windows share") << W << "\\\\srv\\part\\Equipe"
                                   << "Equipe";
    QTest::newRow("no separator") << W << "Documents"
                                  << "Documents";
}

void TstChemins::racine()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, chemin);
    QFETCH(QString, attendu);
    QCOMPARE(nom_racine(chemin, style), attendu);
}

// Rows for nom_racine_sans_separateur_final: trailing separators are dropped first and then the
// last part is taken. Roots ("/", "//", "C:\", "D:", a share root) come back as they are.
void TstChemins::racine_sans_separateur_final_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("posix") << P << "/home/moi/Photos"
                           << "Photos";
    QTest::newRow("posix trailing slash") << P << "/home/moi/Photos/"
                                          << "Photos";
    // Even under Posix the trailing backslash is dropped together with the slashes, while a
    // backslash inside a name stays part of that name (see the row "posix backslash inside is a
    // character").
    QTest::newRow("posix several trailing") << P << "/home/moi/Photos//\\"
                                            << "Photos";
    QTest::newRow("posix root") << P << "/"
                                << "/";
    // A doubled root is not collapsed to a single "/"; it comes back exactly as given.
    QTest::newRow("posix root doubled") << P << "//"
                                        << "//";
    QTest::newRow("posix backslash inside is a character") << P << "/a/b\\c"
                                                           << "b\\c";
    QTest::newRow("relative") << P << "Photos/"
                              << "Photos";
    QTest::newRow("windows") << W << "C:\\Users\\moi\\"
                             << "moi";
    QTest::newRow("windows forward slash") << W << "C:/Users/moi/"
                                           << "moi";
    QTest::newRow("windows drive root") << W << "C:\\"
                                        << "C:\\";
    QTest::newRow("windows drive alone") << W << "D:"
                                         << "D:";
    QTest::newRow("windows share root") << W << "\\\\srv\\part\\"
                                        << "\\\\srv\\part\\";
    // Below a share root the folder name is returned: "\\srv\part\Docs\" gives "Docs".
    QTest::newRow("windows share folder") << W << "\\\\srv\\part\\Docs\\"
                                          << "Docs";
    QTest::newRow("empty") << P << ""
                           << "";
}

void TstChemins::racine_sans_separateur_final()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, chemin);
    QFETCH(QString, attendu);
    QCOMPARE(nom_racine_sans_separateur_final(chemin, style), attendu);
}

void TstChemins::racine_export_data()
{
    // The name every export shows for its root.
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("posix") << P << "/home/moi/Photos"
                           << "Photos";
    QTest::newRow("posix trailing slashes") << P << "/home/moi/Photos//"
                                            << "Photos";
    // The export name keeps a trailing backslash under Posix, where
    // nom_racine_sans_separateur_final would drop it.
    QTest::newRow("posix backslash is a character") << P << "/x/a\\"
                                                    << "a\\";
    QTest::newRow("posix root") << P << "/"
                                << "/";
    QTest::newRow("windows trailing separator") << W << "C:\\Users\\moi\\"
                                                << "moi";
    // A drive root keeps whichever separator it was written with, here a forward slash.
    QTest::newRow("windows drive root") << W << "E:/"
                                        << "E:/";
    QTest::newRow("windows share root") << W << "\\\\srv\\part\\"
                                        << "\\\\srv\\part\\";
    QTest::newRow("relative") << P << "Photos"
                              << "Photos";
}

void TstChemins::racine_export()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, chemin);
    QFETCH(QString, attendu);
    QCOMPARE(nom_racine_export(chemin, style), attendu);
}

// Rows for sans_separateur_final: trailing separators are removed, but never past a root. "///"
// keeps one "/", "C:\\" keeps "C:\", and a share root keeps its final backslash.
void TstChemins::sans_separateur_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("posix") << P << "/home/moi/"
                           << "/home/moi";
    QTest::newRow("posix several") << P << "/home/moi///"
                                   << "/home/moi";
    QTest::newRow("posix none") << P << "/home/moi"
                                << "/home/moi";
    QTest::newRow("posix root") << P << "/"
                                << "/";
    QTest::newRow("posix root repeated") << P << "///"
                                         << "/";
    QTest::newRow("posix relative") << P << "docs/"
                                    << "docs";
    // Under Posix a trailing backslash is not a separator, so nothing is removed.
    QTest::newRow("posix backslash is a character") << P << "/a\\"
                                                    << "/a\\";
    QTest::newRow("empty") << P << ""
                           << "";
    QTest::newRow("windows") << W << "C:\\Projets\\"
                             << "C:\\Projets";
    QTest::newRow("windows mixed") << W << "C:\\Projets/\\"
                                   << "C:\\Projets";
    QTest::newRow("windows drive root") << W << "C:\\"
                                        << "C:\\";
    // A doubled separator after a drive is cut back to the single separator that makes it a root.
    QTest::newRow("windows drive root repeated") << W << "C:\\\\"
                                                 << "C:\\";
    QTest::newRow("windows drive root slash") << W << "D:/"
                                              << "D:/";
    // "C:" without a separator is not a rooted drive, so the backslash after "a" is removed like
    // any other trailing separator.
    QTest::newRow("windows drive relative") << W << "C:a\\"
                                            << "C:a";
    QTest::newRow("windows share root") << W << "\\\\srv\\part\\"
                                        << "\\\\srv\\part\\";
    QTest::newRow("windows share folder") << W << "\\\\srv\\part\\d\\"
                                          << "\\\\srv\\part\\d";
    // A share root written without a separator is left as given; nothing is added.
    QTest::newRow("windows share root without separator") << W << "\\\\srv\\part"
                                                          << "\\\\srv\\part";
    // Separators are never converted by this helper: forward slashes stay as they are.
    QTest::newRow("windows as a URL gives it") << W << "C:/Users/moi/"
                                               << "C:/Users/moi";
    // After a drive the first separator is kept whatever its kind, and only the extra one is
    // removed: "C:/\" gives "C:/".
    QTest::newRow("windows drive root mixed") << W << "C:/\\"
                                              << "C:/";
}

void TstChemins::sans_separateur()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, chemin);
    QFETCH(QString, attendu);
    QCOMPARE(sans_separateur_final(chemin, style), attendu);
}

// Rows for normaliser_chemin: doubled separators and "." parts disappear, ".." removes the part
// before it, and a trailing separator is dropped. Windows results always come out with
// backslashes.
void TstChemins::normaliser_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("posix doubles and dots") << P << "/a//b/./c/"
                                            << "/a/b/c";
    QTest::newRow("posix dotdot") << P << "/a/b/../c"
                                  << "/a/c";
    // On an absolute path a ".." at the root has nothing to remove and is dropped: "/../../x"
    // gives "/x".
    QTest::newRow("posix dotdot above root") << P << "/../../x"
                                             << "/x";
    // On a relative path a ".." that cannot cancel a name is kept. Traced: ".." is kept, "a" is
    // added, the next ".." removes "a", the following ".." is kept because only a ".." comes
    // before it, and "b" is added, which gives "../../b".
    QTest::newRow("posix relative dotdot kept") << P << "../a/../../b"
                                                << "../../b";
    // Exactly two leading slashes are kept as a distinct root, while three or more collapse to
    // one.
    QTest::newRow("posix two leading slashes kept") << P << "//srv/x"
                                                    << "//srv/x";
    QTest::newRow("posix three leading slashes") << P << "///x"
                                                 << "/x";
    // An empty path, or one whose parts all cancel out, normalises to ".".
    QTest::newRow("posix empty") << P << ""
                                 << ".";
    QTest::newRow("posix only dots") << P << "a/.."
                                     << ".";
    QTest::newRow("windows slashes") << W << "C:/Apps/Arbo/"
                                     << "C:\\Apps\\Arbo";
    QTest::newRow("windows dotdot") << W << "C:\\Apps\\Arbo\\..\\X"
                                    << "C:\\Apps\\X";
    QTest::newRow("windows dotdot above root") << W << "C:\\..\\X"
                                               << "C:\\X";
    QTest::newRow("windows drive root") << W << "E:\\"
                                        << "E:\\";
    // A drive-relative path keeps its drive without a separator: "C:a\..\b" gives "C:b".
    QTest::newRow("windows drive relative") << W << "C:a\\..\\b"
                                            << "C:b";
    QTest::newRow("windows share") << W << "\\\\srv\\part\\d\\..\\e"
                                   << "\\\\srv\\part\\e";
    // The server and share act as the root, so ".." cannot climb above them, and forward slashes
    // are turned into backslashes.
    QTest::newRow("windows share dotdot stays in share") << W << "//srv/part/../x"
                                                         << "\\\\srv\\part\\x";
    // Paths with the "\\?\" prefix come back untouched, ".." included.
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

// Each row checks two things: whether est_chemin_absolu calls the path absolute, and what
// chemin_absolu makes of it against the current folder courant. Results come out normalised.
void TstChemins::absolu_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("courant");
    QTest::addColumn<bool>("est_absolu");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("posix absolute") << P << "/a/./b"
                                    << "/cwd" << true << "/a/b";
    QTest::newRow("posix relative") << P << "x/../y"
                                    << "/cwd" << false << "/cwd/y";
    QTest::newRow("windows drive") << W << "D:\\Photos"
                                   << "C:\\cwd" << true << "D:\\Photos";
    // Forward slashes are converted, but the lowercase drive letter is kept.
    QTest::newRow("windows drive slash") << W << "d:/Photos"
                                         << "C:\\cwd" << true << "d:\\Photos";
    QTest::newRow("windows share") << W << "\\\\srv\\part"
                                   << "C:\\cwd" << true << "\\\\srv\\part";
    // A server with no share is not absolute. It is treated as rooted on the drive of courant,
    // which gives "C:\srv".
    QTest::newRow("windows server without share") << W << "\\\\srv\\"
                                                  << "C:\\cwd" << false << "C:\\srv";
    QTest::newRow("windows relative") << W << "a\\b"
                                      << "C:\\cwd" << false << "C:\\cwd\\a\\b";
    // A path rooted without a drive takes the drive of courant and starts at its root instead of
    // at courant.
    QTest::newRow("windows rooted without drive") << W << "\\x"
                                                  << "C:\\cwd" << false << "C:\\x";
    // "C:x" names the same drive as courant, so x is joined to courant itself.
    QTest::newRow("windows drive without root") << W << "C:x"
                                                << "C:\\cwd" << false << "C:\\cwd\\x";
    // For a drive other than that of courant, the relative part is placed at the root of that
    // drive.
    QTest::newRow("windows other drive without root") << W << "D:x"
                                                      << "C:\\cwd" << false << "D:\\x";
    // A bare drive letter matching courant resolves to courant.
    QTest::newRow("windows bare drive") << W << "C:"
                                        << "C:\\cwd" << false << "C:\\cwd";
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

// Rows for chemin_acces_long: Windows paths are made absolute, normalised and given the "\\?\"
// prefix. A share becomes "\\?\UNC\server\share...".
void TstChemins::acces_long_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("drive path") << W << "C:\\Projets\\Site"
                                << "\\\\?\\C:\\Projets\\Site";
    QTest::newRow("drive root") << W << "C:\\"
                                << "\\\\?\\C:\\";
    QTest::newRow("slashes normalised") << W << "C:/a//b/./c"
                                        << "\\\\?\\C:\\a\\b\\c";
    // The expected value follows from the current folder "C:\Travail" that acces_long passes for
    // every row.
    QTest::newRow("relative made absolute") << W << "sous\\dossier"
                                            << "\\\\?\\C:\\Travail\\sous\\dossier";
    QTest::newRow("network share") << W << "\\\\serveur\\partage\\Equipe"
                                   << "\\\\?\\UNC\\serveur\\partage\\Equipe";
    // A path that already has the prefix is returned as is; its ".." is not resolved.
    QTest::newRow("already extended") << W << "\\\\?\\C:\\x\\..\\y"
                                      << "\\\\?\\C:\\x\\..\\y";
    QTest::newRow("already extended share") << W << "\\\\?\\UNC\\s\\p"
                                            << "\\\\?\\UNC\\s\\p";
    // Under Posix the input comes back unchanged, even when it is relative or contains "..".
    QTest::newRow("posix unchanged") << P << "rel/../x"
                                     << "rel/../x";
}

void TstChemins::acces_long()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, chemin);
    QFETCH(QString, attendu);
    // The current folder is fixed here, so only the relative row depends on it.
    QCOMPARE(chemin_acces_long(chemin, QStringLiteral("C:\\Travail"), style), attendu);
}

// Rows for dossier_parent: the last part is removed. A root is its own parent, and a bare name has
// an empty parent.
void TstChemins::parent_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("posix") << P << "/home/moi/Photos"
                           << "/home/moi";
    QTest::newRow("posix below root") << P << "/home"
                                      << "/";
    QTest::newRow("posix root is its own parent") << P << "/"
                                                  << "/";
    // Both separators of a doubled pair go with the removed part: "/a//b" gives "/a".
    QTest::newRow("posix doubled separators") << P << "/a//b"
                                              << "/a";
    // With a trailing separator only that separator is removed, giving "/a/b" rather than "/a".
    QTest::newRow("posix trailing separator") << P << "/a/b/"
                                              << "/a/b";
    // Under Posix "a\b" is a single name directly under the root, so its parent is "/".
    QTest::newRow("posix backslash is a character") << P << "/a\\b"
                                                    << "/";
    QTest::newRow("posix bare name") << P << "Photos"
                                     << "";
    QTest::newRow("windows") << W << "C:\\Projets\\Site"
                             << "C:\\Projets";
    // Directly under a drive the parent keeps the root separator, giving "C:\" rather than "C:".
    QTest::newRow("windows below drive root") << W << "C:\\Projets"
                                              << "C:\\";
    QTest::newRow("windows drive root") << W << "C:\\"
                                        << "C:\\";
    QTest::newRow("windows forward slashes") << W << "C:/Projets/Site"
                                             << "C:/Projets";
    // The parent of a folder directly in a share is the share root with its trailing backslash.
    QTest::newRow("windows share") << W << "\\\\srv\\part\\Equipe"
                                   << "\\\\srv\\part\\";
    QTest::newRow("windows share root") << W << "\\\\srv\\part\\"
                                        << "\\\\srv\\part\\";
}

void TstChemins::parent()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, chemin);
    QFETCH(QString, attendu);
    QCOMPARE(dossier_parent(chemin, style), attendu);
}

// Rows for chemin_relatif: the path is expressed relative to base, or nullopt is returned when it
// is not inside base. Equal paths give ".". Matching is done on whole parts, so "Arbo2" is not
// inside "Arbo".
void TstChemins::relatif_data()
{
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("attendu"); // "<dehors>": not inside the base
    // This is the same marker that relatif() substitutes for an empty result, so rows for paths
    // outside base compare equal.
    const QString dehors = QStringLiteral("<dehors>");
    QTest::newRow("windows inside") << W << "C:\\Apps\\Arbo\\Backup_relatif\\logo.png"
                                    << "C:\\Apps\\Arbo"
                                    << "Backup_relatif\\logo.png";
    QTest::newRow("windows same folder") << W << "C:\\Apps\\Arbo"
                                         << "C:\\Apps\\Arbo"
                                         << ".";
    QTest::newRow("windows sibling with longer name") << W << "C:\\Apps\\Arbo2\\x"
                                                      << "C:\\Apps\\Arbo" << dehors;
    QTest::newRow("windows parent") << W << "C:\\Apps"
                                    << "C:\\Apps\\Arbo" << dehors;
    QTest::newRow("windows other drive") << W << "D:\\Photos"
                                         << "C:\\Apps\\Arbo" << dehors;
    QTest::newRow("windows same path other drive") << W << "D:\\Apps\\Arbo\\x"
                                                   << "C:\\Apps\\Arbo" << dehors;
    // Windows comparison ignores case, but the remaining part keeps the case of chemin.
    QTest::newRow("windows case ignored, own case kept") << W << "c:\\apps\\ARBO\\Sub"
                                                         << "C:\\Apps\\Arbo"
                                                         << "Sub";
    QTest::newRow("windows drive letter case") << W << "c:\\x\\Y"
                                               << "C:\\X"
                                               << "Y";
    // A drive root as base works even though it already ends in a separator; no extra separator is
    // expected in the result.
    QTest::newRow("windows drive root base") << W << "E:\\Photos\\Été"
                                             << "E:\\"
                                             << "Photos\\Été";
    QTest::newRow("windows drive root itself") << W << "E:\\"
                                               << "E:\\"
                                               << ".";
    QTest::newRow("windows drive root other drive") << W << "F:\\Photos"
                                                    << "E:\\" << dehors;
    // Server and share names are compared without regard to case as well.
    QTest::newRow("windows share inside") << W << "\\\\srv\\part\\Arbo\\x"
                                          << "\\\\SRV\\Part\\Arbo"
                                          << "x";
    QTest::newRow("windows share root base") << W << "\\\\srv\\part\\x"
                                             << "\\\\srv\\part"
                                             << "x";
    QTest::newRow("windows other share") << W << "\\\\srv\\autre\\Arbo\\x"
                                         << "\\\\srv\\part\\Arbo" << dehors;
    QTest::newRow("windows share against drive") << W << "\\\\srv\\part\\x"
                                                 << "C:\\" << dehors;
    // Paths with the "\\?\" or "\\.\" prefix never count as inside base, even when both sides
    // share the exact prefix.
    QTest::newRow("windows extended form never compared") << W << "\\\\?\\C:\\Apps\\Arbo\\x"
                                                          << "\\\\?\\C:\\Apps\\Arbo" << dehors;
    QTest::newRow("windows device form never compared") << W << "\\\\.\\pipe\\x"
                                                        << "\\\\.\\pipe" << dehors;
    QTest::newRow("posix inside") << P << "/opt/arbo/Backup_relatif/a b"
                                  << "/opt/arbo"
                                  << "Backup_relatif/a b";
    QTest::newRow("posix same folder") << P << "/opt/arbo"
                                       << "/opt/arbo"
                                       << ".";
    QTest::newRow("posix sibling with longer name") << P << "/opt/arbo2/x"
                                                    << "/opt/arbo" << dehors;
    // Posix comparison is case sensitive.
    QTest::newRow("posix case counts") << P << "/opt/ARBO/x"
                                       << "/opt/arbo" << dehors;
    QTest::newRow("posix root base") << P << "/home/moi"
                                     << "/"
                                     << "home/moi";
    QTest::newRow("posix root itself") << P << "/"
                                       << "/"
                                       << ".";
    // A leading "//" is a different root from "/", so the path is not inside "/opt/arbo".
    QTest::newRow("posix double slash root differs") << P << "//opt/arbo/x"
                                                     << "/opt/arbo" << dehors;
    QTest::newRow("posix backslash is a character") << P << "/opt/arbo\\x"
                                                    << "/opt/arbo" << dehors;
}

void TstChemins::relatif()
{
    QFETCH(StyleChemin, style);
    QFETCH(QString, chemin);
    QFETCH(QString, base);
    QFETCH(QString, attendu);
    const std::optional<QString> obtenu = chemin_relatif(chemin, base, style);
    // value_or turns nullopt into the marker, so one comparison covers both outcomes, and a "."
    // result stays distinct from "outside".
    QCOMPARE(obtenu.value_or(QStringLiteral("<dehors>")), attendu);
}

// This builds a main() on QCoreApplication with no GUI. The .moc include is needed because the
// Q_OBJECT class lives in a .cpp file, so the moc output has to be compiled here.
QTEST_GUILESS_MAIN(TstChemins)
#include "tst_chemins.moc"
