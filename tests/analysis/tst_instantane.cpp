// Reading snapshots: the tree, its order, sizes and report as a scan makes them, from the
// shapes other tools write; every kind of broken or hostile file refused with its place, never
// a crash; nesting as deep as the file allows.
#include "analysis/filtres.h"
#include "analysis/instantane.h"
#include "common/noms_natifs.h"
#include "support/arbre_temporaire.h"
#include "support/fichiers_essai.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A snapshot made of `contenu`, the root directory array, as the tools write it; or of
// metadata and that array when `contenu` starts with the metadata ("{…},\n[…]").
QByteArray document(const QByteArray& contenu)
{
    // When the argument already begins with the metadata object, only the format header is
    // prepended; "liens du nôtre" passes {"progname":"virlane"},\n[…] and gets
    // [1,2,{"progname":"virlane"},\n[…]].
    if (contenu.startsWith('{'))
        return "[1,2," + contenu + "]";
    return "[1,2,{\"progname\":\"essai\",\"progver\":\"0.1\",\"timestamp\":1700000000},\n" +
           contenu + "]";
}

// Reads bytes held in memory through a QBuffer under the name s.json, so every error message
// checked below begins with « s.json ».
Resultat<Instantane> lire(const QByteArray& octets, const OptionsInstantane& options = {})
{
    // The buffer is filled and opened read-only before the reader sees it.
    QBuffer tampon;
    tampon.setData(octets);
    tampon.open(QIODevice::ReadOnly);
    return lire_instantane(tampon, u"s.json"_s, options);
}

// A chain of `profondeur` folders named d under the root, as one line of JSON.
QByteArray chaine_de_dossiers(int profondeur)
{
    // Example for profondeur 2:
    // [{"name":"/r"},[{"name":"d"},[{"name":"d"},{"name":"f","asize":3}]]], then document() adds
    // its own closing bracket. Each d therefore holds one nested d, and the deepest holds only f.
    QByteArray contenu = "[{\"name\":\"/r\"}";
    for (int i = 0; i < profondeur; ++i)
        contenu += ",[{\"name\":\"d\"}";
    contenu += ",{\"name\":\"f\",\"asize\":3}";
    // One bracket closes each of the profondeur d arrays, and one more closes the root array.
    contenu += QByteArray(profondeur + 1, ']');
    return document(contenu);
}

} // namespace

// QTest runs each private slot as a test; a slot named x_data fills the table of rows that x then
// runs once per row.
class TstInstantane : public QObject {
    Q_OBJECT
private slots:
    void lecture_data();
    void lecture();
    void rapport_data();
    void rapport();
    void filtres_data();
    void filtres();
    // Tests the root's own figures and the metadata members that are read; metadata of other
    // shapes is passed over.
    void metadonnees();
    void noms_data();
    void noms();
    void hostiles_data();
    void hostiles();
    // Tests huge texts and nesting: values that are not kept cost nothing, and names that would be
    // kept are refused.
    void valeurs_enormes();
    // Tests a chain of 100,000 nested folders, both read whole and truncated.
    void imbrication_profonde();
    // Tests reading from real files, including a name whose bytes are not UTF-8, a missing file
    // and a directory.
    void fichiers_du_systeme();
};

// Each row gives the root array, whether sizes on disk are counted, whether file nodes are kept,
// and the expected drawing. In the drawing, a name is followed by its counted size and file count.
// The bracket holds asize, dsize and mtime as the file gave them: in the disk row, "creux 8192:0
// [1000000 8192 0]" becomes "creux 1000000:0 […]" in the apparent row.
void TstInstantane::lecture_data()
{
    QTest::addColumn<QByteArray>("contenu"); // the root's array
    QTest::addColumn<bool>("disque");
    QTest::addColumn<bool>("fichiers");
    QTest::addColumn<QString>("dessin");

    // Listed in the order a folder gives its entries: read in the scanner's order, folders
    // first, then lower-cased names by code point, twins that differ in case in file order.
    const QByteArray desordre = "[{\"name\":\"/r\"},{\"name\":\"b\",\"asize\":2},"
                                "[{\"name\":\"Z\"}],{\"name\":\"B\",\"asize\":3},"
                                "{\"name\":\"a\",\"asize\":1},[{\"name\":\"é\"}],"
                                "[{\"name\":\"y\"},{\"name\":\"c\",\"asize\":4}]]";
    // Folders y, Z and é come first. Lower-cased they are y, z and é, and é (U+00E9) sorts after
    // z. Files a, b and B follow; b and B both lower to b, so they keep file order. y/ shows 4:1
    // from its one file c.
    QTest::newRow("ordre du scanner")
        << desordre << false << true
        << u"y/ 4:1\n  c 4:0 [4 0 0]\nZ/ 0:0\né/ 0:0\na 1:0 [1 0 0]\nb 2:0 [2 0 0]\n"
           "B 3:0 [3 0 0]"_s;
    // The same tree without file nodes: y/ still shows 4:1 although c is no longer listed.
    QTest::newRow("sans fichiers, comptés quand même")
        << desordre << false << false << u"y/ 4:1\nZ/ 0:0\né/ 0:0"_s;

    // Sizes on disk, a file of several links counted once in totals, where it first comes in
    // the tree's order (here under a/, although b/ comes first in the file).
    const QByteArray liens =
        "[{\"name\":\"/r\",\"asize\":4096,\"dsize\":4096,\"dev\":7},"
        "[{\"name\":\"b\"},{\"name\":\"l2\",\"asize\":10,\"dsize\":4096,\"ino\":9,\"hlnkc\":true,"
        "\"nlink\":2}],"
        "[{\"name\":\"a\"},{\"name\":\"l1\",\"asize\":10,\"dsize\":4096,\"ino\":9,\"hlnkc\":true,"
        "\"nlink\":2},{\"name\":\"creux\",\"asize\":1000000,\"dsize\":8192}]]";
    // With disk sizes on, a/ = 8192 (creux) + 4096 (l1) = 12288. a/ sorts before b/, so l1 is the
    // first sight of dev 7 ino 9. l2 adds nothing, leaving b/ at 0, yet b/ still counts one file.
    QTest::newRow("sur le disque, liens durs une fois")
        << liens << true << true
        << u"a/ 12288:2\n  creux 8192:0 [1000000 8192 0]\n"
           "  l1 4096:0 [10 4096 0] #1{dev 7 ino 9 nlink 2}\n"
           "b/ 0:1\n  l2 4096:0 [10 4096 0] DEJA_COMPTE #2{dev 7 ino 9 nlink 2}"_s;
    // With apparent sizes, every link counts: a/ = 1000000 + 10 = 1000010, and b/ = 10.
    QTest::newRow("apparente, chaque lien compté")
        << liens << false << true
        << u"a/ 1000010:2\n  creux 1000000:0 [1000000 8192 0]\n"
           "  l1 10:0 [10 4096 0] #1{dev 7 ino 9 nlink 2}\n"
           "b/ 10:1\n  l2 10:0 [10 4096 0] #2{dev 7 ino 9 nlink 2}"_s;

    // The first link comes after a folder is complete: that folder's totals are not counted
    // twice, and without file nodes its files still count.
    const QByteArray lien_tardif =
        "[{\"name\":\"/r\"},[{\"name\":\"p\"},{\"name\":\"x\",\"asize\":1,\"dsize\":512}],"
        "[{\"name\":\"q\"},{\"name\":\"l1\",\"asize\":1,\"dsize\":4096,\"ino\":5,"
        "\"hlnkc\":true}],[{\"name\":\"s\"},{\"name\":\"l2\",\"asize\":1,\"dsize\":4096,"
        "\"ino\":5,\"hlnkc\":true}]]";
    // p/ is complete before the first link is met, and its 512 stays. q/ takes l1's 4096, and s/
    // gets 0 with l2 marked as already counted. The root gives no dev and the entries give no
    // nlink, hence dev 0 and nlink 0.
    QTest::newRow("sur le disque, un lien après un dossier fini")
        << lien_tardif << true << true
        << u"p/ 512:1\n  x 512:0 [1 512 0]\nq/ 4096:1\n  l1 4096:0 [1 4096 0] #1{dev 0 ino 5 nlink 0}\n"
           "s/ 0:1\n  l2 4096:0 [1 4096 0] DEJA_COMPTE #2{dev 0 ino 5 nlink 0}"_s;
    // Without file nodes, the folder totals are the same as in the row before.
    QTest::newRow("sur le disque sans fichiers, un lien après un dossier fini")
        << lien_tardif << true << false << u"p/ 512:1\nq/ 4096:1\ns/ 0:1"_s;
    // The links' facts leave with their files: a folder's come first in the report.
    QTest::newRow("sur le disque sans fichiers, un appareil après un lien")
        << QByteArray("[{\"name\":\"/r\",\"dev\":7},[{\"name\":\"a\"},{\"name\":\"l\",\"asize\":1,"
                      "\"dsize\":4096,\"ino\":9,\"nlink\":2}],[{\"name\":\"m\",\"dev\":8}]]")
        << true << false << u"a/ 4096:1\nm/ 0:0 #1{dev 8 ino 0 nlink 0}"_s;

    // What a scan leaves out is left out; another file system is listed, not entered.
    QTest::newRow("exclusions")
        << QByteArray("[{\"name\":\"/r\",\"dev\":7},{\"name\":\"node_modules\",\"dev\":0,"
                      "\"excluded\":\"pattern\"},[{\"name\":\"x\",\"excluded\":\"pattern\"},"
                      "{\"name\":\"dedans\",\"asize\":5}],"
                      "[{\"name\":\"proc\",\"dev\":20,\"excluded\":\"othfs\"}],"
                      "{\"name\":\"mnt\",\"dev\":21,\"excluded\":\"otherfs\"},"
                      "[{\"name\":\"sys\",\"dev\":22,\"excluded\":\"kernfs\"}],"
                      "{\"name\":\"f\",\"asize\":1,\"excluded\":\"avenir\"}]")
        << false << true
        << u"mnt/ 0:0 AUTRE_FS #1{dev 21 ino 0 nlink 0}\n"
           "proc/ 0:0 AUTRE_FS #2{dev 20 ino 0 nlink 0}\n"
           "sys/ 0:0 AUTRE_FS #3{dev 22 ino 0 nlink 0}"_s;

    // "notreg": a link has the length of its target, a device, a pipe or a socket none; the
    // extended mode says which it is. A special entry counts in no total.
    QTest::newRow("entrées spéciales")
        << QByteArray("[{\"name\":\"/r\"},{\"name\":\"lien\",\"asize\":7,\"notreg\":true},"
                      "{\"name\":\"tube\",\"notreg\":true},"
                      "{\"name\":\"lien_mode\",\"asize\":3,\"mode\":41471,\"notreg\":true},"
                      "{\"name\":\"prise\",\"asize\":3,\"mode\":49645,\"notreg\":true},"
                      "{\"name\":\"ordinaire\",\"asize\":3,\"notreg\":false}]")
        << false << true
        << u"lien 7:0 [7 0 0]\nlien_mode 3:0 [3 0 0]\nordinaire 3:0 [3 0 0]\n"
           "prise 0:0 [3 0 0] SPECIAL\ntube 0:0 SPECIAL"_s;
    // Ours writes a link to a file as the file: a link in it leads to no file, and counts in
    // no total, as its scan recorded it.
    QTest::newRow("liens du nôtre")
        << QByteArray("{\"progname\":\"virlane\"},\n[{\"name\":\"/r\"},[{\"name\":\"d\"},"
                      "{\"name\":\"casse\",\"asize\":9,\"notreg\":true}],{\"name\":\"tube\","
                      "\"notreg\":true},{\"name\":\"f\",\"asize\":3}]")
        << false << true << u"d/ 0:0\n  casse 0:0 [9 0 0] LIEN\nf 3:0 [3 0 0]\ntube 0:0 SPECIAL"_s;

    // A device that changes below the root is kept, the same device is not repeated; dates.
    QTest::newRow("appareils et dates")
        << QByteArray("[{\"name\":\"/r\",\"dev\":7,\"mtime\":5},"
                      "[{\"name\":\"m\",\"dev\":8,\"asize\":4096,\"mtime\":6},"
                      "[{\"name\":\"n\",\"dev\":8}]],[{\"name\":\"p\",\"dev\":7}]]")
        << false << true << u"m/ 0:0 [4096 0 6] #1{dev 8 ino 0 nlink 0}\n  n/ 0:0\np/ 0:0"_s;

    // gdu gives a folder no figures and the first of several links no inode.
    QTest::newRow("à la manière de gdu")
        << QByteArray("[{\"name\":\"/r\",\"mtime\":9},\n[{\"name\":\"a\",\"mtime\":9},\n"
                      "{\"name\":\"f\",\"asize\":6,\"dsize\":4096,\"mtime\":9},\n"
                      "{\"name\":\"g\",\"asize\":6,\"dsize\":4096,\"mtime\":9,\"ino\":3,"
                      "\"hlnkc\":true}],\n[{\"name\":\"vide\",\"mtime\":9}\n]]")
        << true << true
        << u"a/ 8192:2 [0 0 9]\n  f 4096:0 [6 4096 9]\n"
           "  g 4096:0 [6 4096 9] #1{dev 0 ino 3 nlink 0}\nvide/ 0:0 [0 0 9]"_s;

    // Blanks anywhere JSON allows them, members in any order, unknown ones passed over
    // whatever they hold.
    QTest::newRow("blancs et membres inconnus")
        << QByteArray(
               " [ { \"uid\" : 0 , \"name\" : \"\\/r\" , \"extra\" : {\"a\":[1,{\"b\":null}]}"
               " } ,\r\n\t[ {\"gid\":1,\"name\":\"d\",\"x\":-1.5e-3} , { \"mode\" : 33188 ,"
               " \"name\" : \"f\" , \"asize\" : 0 , \"y\" : \"\\u00e9\\\\\" } ] ] ")
        << false << true << u"d/ 0:1\n  f 0:0"_s;
}

// Runs one lecture row: options come from the row, the snapshot is read, and the detailed drawing
// of tree and report is compared.
void TstInstantane::lecture()
{
    QFETCH(QByteArray, contenu);
    QFETCH(bool, disque);
    QFETCH(bool, fichiers);
    // Only taille_disque and fichiers are set; every other option keeps its default.
    OptionsInstantane options;
    options.taille_disque = disque;
    options.fichiers = fichiers;
    const Resultat<Instantane> lu = lire(document(contenu), options);
    // On failure, the reader's message is printed with the test failure.
    QVERIFY2(lu.ok(), qPrintable(lu.erreur()));
    QTEST(dessin_detaille(lu->arbre, lu->rapport), "dessin");
    // The root's name comes back in racine, while the tree holds the root's entries, as the
    // drawings show.
    QCOMPARE(lu->racine, u"/r"_s);
}

// Each row gives the root array, whether file nodes and sizes are kept, the refused paths expected
// in order, and five report figures.
void TstInstantane::rapport_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<bool>("fichiers");
    QTest::addColumn<bool>("tailles");
    QTest::addColumn<QStringList>("refuses");
    // dossiers, fichiers, total, nombre total, ignorés pour leur nom
    QTest::addColumn<QList<qint64>>("chiffres");

    // Refused folders in the order of the tree, with their paths; the root first when it
    // could not be read itself.
    const QByteArray refus =
        "[{\"name\":\"/r\",\"read_error\":true},[{\"name\":\"z\",\"read_error\":true}],"
        "[{\"name\":\"a\"},[{\"name\":\"b\",\"read_error\":true},{\"name\":\"f\",\"asize\":5}],"
        "{\"name\":\"g\",\"asize\":6,\"read_error\":true}]]";
    // The root, z and a/b all carry read_error. The root comes first, then tree order, where a/
    // precedes z, so /r/a/b precedes /r/z. The figures are 3 folders (z, a, b) and 2 files (f, and
    // g despite its read_error). The total is 5 + 6 = 11 over 2 files.
    QTest::newRow("refus") << refus << true << true << QStringList{u"/r"_s, u"/r/a/b"_s, u"/r/z"_s}
                           << QList<qint64>{3, 2, 11, 2, 0};
    // Without file nodes, the file count drops to 0, but the total 11 and the count 2 remain.
    QTest::newRow("sans fichiers")
        << refus << false << true << QStringList{u"/r"_s, u"/r/a/b"_s, u"/r/z"_s}
        << QList<qint64>{3, 0, 11, 2, 0};
    // Without sizes, the total and the file count are 0; folders, files and refusals are still
    // counted.
    QTest::newRow("sans tailles") << refus << true << false
                                  << QStringList{u"/r"_s, u"/r/a/b"_s, u"/r/z"_s}
                                  << QList<qint64>{3, 2, 0, 0, 0};
    // A root with no entries yields zeros and no refusals.
    QTest::newRow("racine vide") << QByteArray("[{\"name\":\"/\"}]") << true << true
                                 << QStringList() << QList<qint64>{0, 0, 0, 0, 0};
    // Entries left out for their name count, not what an excluded folder holds.
    QTest::newRow("exclusions comptées")
        << QByteArray("[{\"name\":\"/r\"},{\"name\":\"x\",\"excluded\":\"pattern\"},"
                      "[{\"name\":\"d\",\"excluded\":\"pattern\"},"
                      "{\"name\":\"in\",\"excluded\":\"pattern\"}],{\"name\":\"f\",\"asize\":1}]")
        << true << true << QStringList() << QList<qint64>{0, 1, 1, 1, 2};
}

// Runs one rapport row and checks the report's lists, figures and flags against the options given.
void TstInstantane::rapport()
{
    QFETCH(QByteArray, contenu);
    QFETCH(bool, fichiers);
    QFETCH(bool, tailles);
    QFETCH(QList<qint64>, chiffres);
    OptionsInstantane options;
    options.fichiers = fichiers;
    options.tailles = tailles;
    const Resultat<Instantane> lu = lire(document(contenu), options);
    QVERIFY2(lu.ok(), qPrintable(lu.erreur()));
    // A reference into the result, used only while lu is alive.
    const ScanReport& r = lu->rapport;
    QTEST(r.refuses, "refuses");
    QCOMPARE((QList<qint64>{r.dossiers, r.fichiers, r.taille_totale, r.nb_fichiers_total,
                            r.ignores_exclus}),
             chiffres);
    // No filters are given here, so nothing is left out as hidden.
    QCOMPARE(r.ignores_caches, 0);
    QCOMPARE(r.avec_tailles, tailles);
    // These rows set neither interruption, memory shortage nor disk sizes, and the report shows
    // none of them.
    QVERIFY(!r.interrompu && !r.memoire_insuffisante && !r.taille_disque);
    // Every node says whether it carries sizes, as the report does.
    for (const Node& n : lu->arbre)
        QCOMPARE(n.has_sizes, tailles);
}

// Each row gives whether file nodes are kept, the depth limit, the drawing, and six figures ending
// with hidden and excluded counts.
void TstInstantane::filtres_data()
{
    QTest::addColumn<bool>("fichiers");
    QTest::addColumn<int>("profondeur");
    QTest::addColumn<QString>("dessin");
    // dossiers, fichiers, total, nombre total, cachés, exclus
    QTest::addColumn<QList<qint64>>("chiffres");

    // Left out are .git, .a.c.swp and .cache as hidden (3), and node_modules as excluded (1).
    // .git's HEAD is not counted at all. What remains is 2 folders (src, sous) and 2 files (a.c,
    // f), with 3 + 1 = 4 over 2 files. Depth 0 keeps every level, since sous/ is listed.
    QTest::newRow("exclusions et entrées cachées")
        << true << 0 << u"src/ 3:1\n  sous/ 0:0\n  a.c 3:0 [3 0 0]\nf 1:0 [1 0 0]"_s
        << QList<qint64>{2, 2, 4, 2, 3, 1};
    // Without file nodes, a hidden file still does not count.
    QTest::newRow("sans fichiers")
        << false << 0 << u"src/ 3:1\n  sous/ 0:0"_s << QList<qint64>{2, 0, 4, 2, 3, 1};
    // At the depth limit a folder keeps its total, not its children.
    QTest::newRow("profondeur 1") << true << 1 << u"src/ 3:1 LIMITE\nf 1:0 [1 0 0]"_s
                                  << QList<qint64>{1, 1, 4, 2, 3, 1};
}

// The rules of an analysis applied to a snapshot, as its scan applies them: hidden entries and
// excluded names left out (and counted), folders at the depth limit without children.
void TstInstantane::filtres()
{
    // The tree is the same for every row; only the options and limit change.
    QFETCH(bool, fichiers);
    QFETCH(int, profondeur);
    QFETCH(QList<qint64>, chiffres);
    const QByteArray contenu =
        "[{\"name\":\"/r\"},[{\"name\":\".git\"},{\"name\":\"HEAD\",\"asize\":40}],"
        "[{\"name\":\"src\"},{\"name\":\"a.c\",\"asize\":3},{\"name\":\".a.c.swp\",\"asize\":5},"
        "[{\"name\":\"sous\"},[{\"name\":\"node_modules\"},{\"name\":\"i.js\",\"asize\":7}]]],"
        "{\"name\":\"f\",\"asize\":1},{\"name\":\".cache\",\"asize\":2}]";
    // The rules are built per row with the row's depth limit. options keeps only their address, so
    // regles must live until the read returns.
    Filtres regles(std::nullopt, true, profondeur);
    OptionsInstantane options;
    options.fichiers = fichiers;
    // Through this pointer the reader applies the same rules a scan would.
    options.filtres = &regles;
    const Resultat<Instantane> lu = lire(document(contenu), options);
    QVERIFY2(lu.ok(), qPrintable(lu.erreur()));
    QTEST(dessin_detaille(lu->arbre, lu->rapport), "dessin");
    const ScanReport& r = lu->rapport;
    QCOMPARE((QList<qint64>{r.dossiers, r.fichiers, r.taille_totale, r.nb_fichiers_total,
                            r.ignores_caches, r.ignores_exclus}),
             chiffres);
    // Without the rules, everything is there.
    options.filtres = nullptr;
    // Without filters, every file counts: 40 + 3 + 5 + 7 + 1 + 2 = 58.
    QCOMPARE(lire(document(contenu), options)->rapport.taille_totale, qint64(58));
}

// Reads a root with its own figures and checks them, together with the metadata document() writes.
void TstInstantane::metadonnees()
{
    // The root's own figures and the metadata; metadata of other shapes are passed over.
    Resultat<Instantane> lu =
        lire(document("[{\"name\":\"/srv/d\",\"asize\":4096,\"dsize\":8192,\"dev\":2049,"
                      "\"mtime\":1600000000}]"));
    QVERIFY2(lu.ok(), qPrintable(lu.erreur()));
    // The root path is kept as written, with its slash.
    QCOMPARE(lu->racine, u"/srv/d"_s);
    QCOMPARE(lu->horodatage, 1700000000);
    QCOMPARE(lu->programme, u"essai"_s);
    QCOMPARE(lu->version, u"0.1"_s);
    const ScanReport& r = lu->rapport;
    // The root's own asize, dsize, dev and mtime go into the report rather than into any folder
    // total.
    QCOMPARE(r.taille_propre_racine, 4096);
    QCOMPARE(r.disque_propre_racine, 8192);
    QCOMPARE(r.dev_racine, 2049u);
    QCOMPARE(r.mtime_racine, 1600000000);

    // Minor version 0 is accepted. A progname that is not text, a negative timestamp and an
    // unknown member are tolerated and leave the timestamp 0 and the program empty, not an error.
    lu = lire("[1,0,{\"progname\":[\"x\"],\"timestamp\":-5,\"autre\":{}},[{\"name\":\"/\"}]]");
    QVERIFY2(lu.ok(), qPrintable(lu.erreur()));
    QCOMPARE(lu->horodatage, 0);
    QVERIFY(lu->programme.isEmpty());
    // A byte order mark, as an editor may leave one.
    QVERIFY(lire("\xEF\xBB\xBF" + document("[{\"name\":\"/\"}]")).ok());
}

// Each row gives a name as JSON text and the raw bytes the reader must keep for it.
void TstInstantane::noms_data()
{
    QTest::addColumn<QByteArray>("json"); // the name as written between quotes
    QTest::addColumn<QByteArray>("octets");

    // UTF-8 is kept byte for byte.
    QTest::newRow("utf-8") << QByteArray("\xC3\xA9t\xC3\xA9") << QByteArray("\xC3\xA9t\xC3\xA9");
    // Bytes that are not UTF-8 are kept as bytes. Only the visible name is converted, and
    // octets_natifs gives the bytes back.
    QTest::newRow("octets qui ne sont pas de l'utf-8")
        << QByteArray("bad\xFF\xFE") << QByteArray("bad\xFF\xFE");
    // Each one-letter escape becomes its control or quote byte.
    QTest::newRow("échappements simples")
        << QByteArray("q\\\"b\\\\sn\\nt\\tr\\rb\\bf\\f") << QByteArray("q\"b\\sn\nt\tr\rb\bf\f");
    // Hex digits in either case are accepted, and each code point is written as UTF-8: U+20AC
    // becomes E2 82 AC.
    QTest::newRow("\\u en minuscules et majuscules")
        << QByteArray("\\u0001\\u007f\\u00E9\\u20ac") << QByteArray("\x01\x7F\xC3\xA9\xE2\x82\xAC");
    // The surrogate pair is joined: ((0xD83D − 0xD800) << 10) + (0xDE00 − 0xDC00) + 0x10000 =
    // 0x1F600, which is F0 9F 98 80 in UTF-8.
    QTest::newRow("paire d'indirection")
        << QByteArray("\\ud83d\\ude00") << QByteArray("\xF0\x9F\x98\x80");
    // The replacement character stays as its own three bytes; it is not turned back into any other
    // byte.
    QTest::newRow("remplacement de gdu")
        << QByteArray("bad\\ufffd") << QByteArray("bad\xEF\xBF\xBD");
    // An escaped backslash followed by xFF gives the four characters \xFF, not a 0xFF byte.
    QTest::newRow("échappement écrit en clair") << QByteArray("a\\\\xFF") << QByteArray("a\\xFF");
}

// Uses the same name both for the root, after a slash, and for the root's only entry. It then
// checks the entry's visible name, the round trip to native bytes, and the root path bytes.
void TstInstantane::noms()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, octets);
    const Resultat<Instantane> lu =
        lire(document("[{\"name\":\"/" + json + "\"},{\"name\":\"" + json + "\"}]"));
    QVERIFY2(lu.ok(), qPrintable(lu.erreur()));
    // Exactly one entry, so the name was neither split nor dropped.
    QCOMPARE(lu->arbre.size(), 1);
    QCOMPARE(lu->arbre.front().name, nom_visible(octets));
    QCOMPARE(octets_natifs(lu->arbre.front().name), octets);
    QCOMPARE(octets_natifs(lu->racine), '/' + octets);
}

// Each row gives bytes that must be refused, and the message expected after « s.json », including
// line and column.
void TstInstantane::hostiles_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("erreur"); // after « s.json »,

    const QByteArray tete = "[1,2,{},\n";
    QTest::newRow("vide") << QByteArray()
                          << u"ligne 1, colonne 1 : ce n'est pas un instantané : il commence par "
                             "[1, 2, {…}, […]]."_s;
    // Leading blanks are skipped, so the column points at the '{' in column 3.
    QTest::newRow("un objet") << QByteArray("  {\"name\":\"/\"}")
                              << u"ligne 1, colonne 3 : ce n'est pas un instantané : il commence "
                                 "par [1, 2, {…}, […]]."_s;
    // The first element must be a number; column 2 is the text "a".
    QTest::newRow("du texte") << QByteArray("[\"a\"]")
                              << u"ligne 1, colonne 2 : ce n'est pas un instantané : il commence "
                                 "par [1, 2, {…}, […]]."_s;
    // Only major version 1 is read.
    QTest::newRow("version 2")
        << QByteArray("[2,0,{},[{\"name\":\"/\"}]]")
        << u"ligne 1, colonne 2 : version du format non prise en charge (seule la 1 est lue)."_s;
    // 1.0 is refused like 2: the version must be the integer 1.
    QTest::newRow("version 1.0")
        << QByteArray("[1.0,0,{},[{\"name\":\"/\"}]]")
        << u"ligne 1, colonne 2 : version du format non prise en charge (seule la 1 est lue)."_s;
    // A minor version too large for the reader is reported at its first digit.
    QTest::newRow("version mineure démesurée")
        << QByteArray("[1,99999999999999999999999,{},[{\"name\":\"/\"}]]")
        << u"ligne 1, colonne 4 : numéro de version mineure invalide."_s;
    // "[1,2," takes five columns, so column 6 is the '[' standing where the metadata object must
    // be.
    QTest::newRow("métadonnées absentes")
        << QByteArray("[1,2,[{\"name\":\"/\"}]]")
        << u"ligne 1, colonne 6 : caractère inattendu « [ » (« { » attendu)."_s;
    QTest::newRow("tronqué au milieu d'un nom")
        << QByteArray(tete + "[{\"name\":\"/r\"},\n{\"name\":\"fic")
        << u"ligne 3, colonne 13 : fin de fichier inattendue dans un texte."_s;
    QTest::newRow("tronqué entre deux entrées")
        << QByteArray(tete + "[{\"name\":\"/r\"},\n[{\"name\":\"d\"},\n{\"name\":\"f\"}")
        << u"ligne 4, colonne 13 : fin de fichier inattendue : l'instantané est tronqué."_s;
    // [{"name":"/r"}] takes 15 columns and closes the tree, but the snapshot's own bracket is
    // missing at column 16.
    QTest::newRow("tronqué avant le dernier crochet")
        << QByteArray(tete + "[{\"name\":\"/r\"}]")
        << u"ligne 2, colonne 16 : fin de fichier inattendue : l'instantané est tronqué."_s;
    // The digits 12 fill columns 23–24. An end of file inside a number counts as truncation, not
    // as a malformed number.
    QTest::newRow("tronqué dans un nombre")
        << QByteArray(tete + "[{\"name\":\"/r\",\"asize\":12")
        << u"ligne 2, colonne 25 : fin de fichier inattendue : l'instantané est tronqué."_s;
    QTest::newRow("des données après la fin")
        << QByteArray(tete + "[{\"name\":\"/r\"}]]\n\n  x")
        << u"ligne 4, colonne 3 : données après la fin de l'instantané."_s;
    // The second array begins at column 17, right after the snapshot closes.
    QTest::newRow("un second instantané")
        << QByteArray(tete + "[{\"name\":\"/r\"}]][]")
        << u"ligne 2, colonne 17 : données après la fin de l'instantané."_s;
    // The outer array holds exactly four elements, so a comma where ']' belongs is refused.
    QTest::newRow("un cinquième élément")
        << QByteArray(tete + "[{\"name\":\"/r\"}],5]")
        << u"ligne 2, colonne 16 : caractère inattendu « , » (« ] » attendu)."_s;
    // A missing name is reported at the '{' that opens the entry, column 16.
    QTest::newRow("sans nom") << QByteArray(tete + "[{\"name\":\"/r\"},{\"asize\":1}]]")
                              << u"ligne 2, colonne 16 : entrée sans « name »."_s;
    // The root's object is at column 2, right after the tree's '['.
    QTest::newRow("racine sans nom")
        << QByteArray(tete + "[{}]]") << u"ligne 2, colonne 2 : entrée sans « name »."_s;
    // Column 28 is the second "name" key itself: '{' at 16, "a" at 24–26, ',' at 27.
    QTest::newRow("nom en double dans un objet")
        << QByteArray(tete + "[{\"name\":\"/r\"},{\"name\":\"a\",\"name\":\"b\"}]]")
        << u"ligne 2, colonne 28 : membre « name » en double."_s;
    // The repeated asize key begins at column 25, after "asize":1, and is refused even with an
    // equal value.
    QTest::newRow("taille en double")
        << QByteArray(tete + "[{\"name\":\"/r\",\"asize\":1,\"asize\":1}]]")
        << u"ligne 2, colonne 25 : membre « asize » en double."_s;
    // The value of name, at column 24, must be text.
    QTest::newRow("nom qui n'est pas un texte")
        << QByteArray(tete + "[{\"name\":\"/r\"},{\"name\":12}]]")
        << u"ligne 2, colonne 24 : « name » : texte attendu."_s;
    // Sizes must be JSON numbers; quoted digits are refused.
    QTest::newRow("taille en texte")
        << QByteArray(tete + "[{\"name\":\"/r\",\"asize\":\"12\"}]]")
        << u"ligne 2, colonne 23 : « asize » : nombre entier attendu."_s;
    // Any fraction is refused, even where the value would be whole.
    QTest::newRow("taille fractionnaire")
        << QByteArray(tete + "[{\"name\":\"/r\",\"dsize\":1.5}]]")
        << u"ligne 2, colonne 23 : « dsize » : nombre entier attendu."_s;
    // An exponent is refused too, although 1e3 is an integer in value.
    QTest::newRow("taille en notation scientifique")
        << QByteArray(tete + "[{\"name\":\"/r\",\"asize\":1e3}]]")
        << u"ligne 2, colonne 23 : « asize » : nombre entier attendu."_s;
    // Sizes must not be negative.
    QTest::newRow("taille négative") << QByteArray(tete + "[{\"name\":\"/r\",\"asize\":-1}]]")
                                     << u"ligne 2, colonne 23 : « asize » : nombre hors limites."_s;
    // 2^63 is one past the largest signed 64-bit value, so sizes stop at 2^63 − 1.
    QTest::newRow("taille au-delà de 63 bits")
        << QByteArray(tete + "[{\"name\":\"/r\",\"asize\":9223372036854775808}]]")
        << u"ligne 2, colonne 23 : « asize » : nombre hors limites."_s;
    // dev accepts up to 2^64 − 1; 2^64 is refused.
    QTest::newRow("appareil au-delà de 64 bits")
        << QByteArray(tete + "[{\"name\":\"/r\",\"dev\":18446744073709551616}]]")
        << u"ligne 2, colonne 21 : « dev » : nombre hors limites."_s;
    // nlink is limited to 32 bits; 2^32 is refused.
    QTest::newRow("liens au-delà de 32 bits")
        << QByteArray(tete + "[{\"name\":\"/r\"},{\"name\":\"f\",\"nlink\":4294967296}]]")
        << u"ligne 2, colonne 36 : « nlink » : nombre hors limites."_s;
    // 0 is read as a complete number, and the 1 that follows at column 24 is where a separator was
    // expected.
    QTest::newRow("zéro en tête") << QByteArray(tete + "[{\"name\":\"/r\",\"asize\":012}]]")
                                  << u"ligne 2, colonne 24 : « , » ou « } » attendu."_s;
    // A minus sign with no digits after it is a malformed number.
    QTest::newRow("moins seul") << QByteArray(tete + "[{\"name\":\"/r\",\"asize\":-}]]")
                                << u"ligne 2, colonne 23 : nombre mal formé."_s;
    // read_error takes only the literals true and false, not 1.
    QTest::newRow("booléen en nombre")
        << QByteArray(tete + "[{\"name\":\"/r\",\"read_error\":1}]]")
        << u"ligne 2, colonne 28 : « read_error » : true ou false attendu."_s;
    // An unknown member is passed over but must still be valid JSON; nul at column 19 is not.
    QTest::newRow("littéral inconnu") << QByteArray(tete + "[{\"name\":\"/r\",\"x\":nul}]]")
                                      << u"ligne 2, colonne 19 : valeur JSON invalide."_s;
    // excluded must be text, as the reason.
    QTest::newRow("exclusion qui n'est pas un texte")
        << QByteArray(tete + "[{\"name\":\"/r\"},{\"name\":\"a\",\"excluded\":true}]]")
        << u"ligne 2, colonne 39 : « excluded » : texte attendu."_s;
    // A folder array must begin with its own object; [] has none.
    QTest::newRow("dossier sans objet") << QByteArray(tete + "[{\"name\":\"/r\"},[]]]")
                                        << u"ligne 2, colonne 17 : caractère inattendu « ] » "
                                           "(« { » attendu)."_s;
    // An entry is either an array (folder) or an object (file); a string is neither.
    QTest::newRow("entrée qui n'est ni dossier ni fichier")
        << QByteArray(tete + "[{\"name\":\"/r\"},\"f\"]]")
        << u"ligne 2, colonne 16 : dossier « [ » ou fichier « { » attendu."_s;
    // A trailing comma leaves column 16 where an entry was due.
    QTest::newRow("virgule finale")
        << QByteArray(tete + "[{\"name\":\"/r\"},]]")
        << u"ligne 2, colonne 16 : dossier « [ » ou fichier « { » attendu."_s;
    // A trailing comma in an object leaves column 15 where a quoted member name was due.
    QTest::newRow("virgule finale dans un objet")
        << QByteArray(tete + "[{\"name\":\"/r\",}]]")
        << u"ligne 2, colonne 15 : nom de membre entre guillemets attendu."_s;
    // The string at column 10 stands where ':' was due.
    QTest::newRow("deux-points manquant")
        << QByteArray(tete + "[{\"name\" \"/r\"}]]")
        << u"ligne 2, colonne 10 : caractère inattendu « \" » (« : » attendu)."_s;
    // A 0xFF byte between values is refused as a separator error, at its own column.
    QTest::newRow("octet hors de l'ASCII entre deux valeurs")
        << QByteArray(tete + "[{\"name\":\"/r\"}\xFF]]")
        << u"ligne 2, colonne 15 : « , » ou « ] » attendu."_s;
    // The explicit length 17 keeps the NUL byte inside the array, and it is refused like any other
    // stray byte.
    QTest::newRow("octet nul") << tete + QByteArray("[{\"name\":\"/r\"}\0]]", 17)
                               << u"ligne 2, colonne 15 : « , » ou « ] » attendu."_s;
    // Column 26 is the raw tab after "a: '{' at 16, the quote at 24, a at 25.
    QTest::newRow("caractère de contrôle dans un nom")
        << QByteArray(tete + "[{\"name\":\"/r\"},{\"name\":\"a\tb\"}]]")
        << u"ligne 2, colonne 26 : caractère de contrôle non échappé dans un texte."_s;
    QTest::newRow("saut de ligne dans un nom")
        << QByteArray(tete + "[{\"name\":\"/r\"},{\"name\":\"a\nb\"}]]")
        << u"ligne 2, colonne 26 : caractère de contrôle non échappé dans un texte."_s;
    // Only JSON escapes are known; \x is refused at its backslash.
    QTest::newRow("échappement inconnu")
        << QByteArray(tete + "[{\"name\":\"/r\"},{\"name\":\"a\\xFF\"}]]")
        << u"ligne 2, colonne 26 : échappement invalide dans un texte."_s;
    QTest::newRow("\\u trop court")
        << QByteArray(tete + "[{\"name\":\"/r\"},{\"name\":\"a\\u12\"}]]")
        << u"ligne 2, colonne 26 : échappement \\u invalide."_s;
    QTest::newRow("moitié haute seule")
        << QByteArray(tete + "[{\"name\":\"/r\"},{\"name\":\"a\\ud800b\"}]]")
        << u"ligne 2, colonne 26 : moitié haute de paire d'indirection isolée (\\u)."_s;
    // A low surrogate with no high one before it is refused; its backslash is at column 25.
    QTest::newRow("moitié basse seule")
        << QByteArray(tete + "[{\"name\":\"/r\"},{\"name\":\"\\udc00\"}]]")
        << u"ligne 2, colonne 25 : moitié basse de paire d'indirection isolée (\\u)."_s;
    // The empty name is reported at the entry's '{', not at the text.
    QTest::newRow("nom vide") << QByteArray(tete + "[{\"name\":\"/r\"},{\"name\":\"\"}]]")
                              << u"ligne 2, colonne 16 : nom d'entrée vide."_s;
    // A folder named .. is reported at the object inside its array, column 17.
    QTest::newRow("nom point point")
        << QByteArray(tete + "[{\"name\":\"/r\"},[{\"name\":\"..\"}]]]")
        << u"ligne 2, colonne 17 : nom d'entrée invalide : « .. »."_s;
    // A name holding a slash is refused, so no entry can reach outside its folder.
    QTest::newRow("nom qui est un chemin")
        << QByteArray(tete + "[{\"name\":\"/r\"},{\"name\":\"../../etc/passwd\"}]]")
        << u"ligne 2, colonne 16 : nom d'entrée invalide : « ../../etc/passwd »."_s;
    QTest::newRow("nom avec un octet nul")
        << QByteArray(tete + "[{\"name\":\"/r\"},{\"name\":\"a\\u0000b\"}]]")
        << u"ligne 2, colonne 16 : nom d'entrée invalide : « a\u0000b »."_s;
    // The root's name must not be empty.
    QTest::newRow("racine vide") << QByteArray(tete + "[{\"name\":\"\"}]]")
                                 << u"ligne 2, colonne 2 : nom de racine invalide."_s;
    QTest::newRow("deux entrées du même nom")
        << QByteArray(tete + "[{\"name\":\"/r\"},{\"name\":\"a\"},{\"name\":\"A\"},\n"
                             "{\"name\":\"a\"}]]")
        << u"ligne 3, colonne 13 : « a » figure deux fois dans le dossier qui finit ici."_s;
    // A folder and a file sharing a name clash too, across kinds.
    QTest::newRow("un dossier et un fichier du même nom")
        << QByteArray(tete + "[{\"name\":\"/r\"},[{\"name\":\"f\"}],{\"name\":\"e\"},\n"
                             "{\"name\":\"f\"}]]")
        << u"ligne 3, colonne 13 : « f » figure deux fois dans le dossier qui finit ici."_s;
    // The clash between the two x folders is reported at the ']' closing d, column 59, not at the
    // root.
    QTest::newRow("deux dossiers du même nom, plus bas")
        << QByteArray(tete + "[{\"name\":\"/r\"},[{\"name\":\"d\"},[{\"name\":\"x\"}],"
                             "[{\"name\":\"x\"}]]]]")
        << u"ligne 2, colonne 59 : « x » figure deux fois dans le dossier qui finit ici."_s;
}

// Each hostile row must fail, and its full message must read « s.json », followed by the row's
// text.
void TstInstantane::hostiles()
{
    QFETCH(QByteArray, octets);
    QFETCH(QString, erreur);
    const Resultat<Instantane> lu = lire(octets);
    QVERIFY(!lu.ok());
    QCOMPARE(lu.erreur(), u"« s.json », "_s + erreur);
}

// Texts and nesting as large as the file: what is not kept costs nothing, what would be kept
// is refused with its place.
void TstInstantane::valeurs_enormes()
{
    // 100 MiB, far above the 65536-byte limit on kept text.
    const qsizetype cent_mo = 100 * 1024 * 1024;
    // The metadata member note is unknown and holds 100 MiB of text; it is passed over, not kept.
    QByteArray grand = "[1,2,{\"note\":\"";
    grand.append(QByteArray(cent_mo, 'a'));
    // The root's unknown member x holds 1000 bytes and is passed over as well.
    grand.append("\"},\n[{\"name\":\"/r\",\"x\":\"");
    grand.append(QByteArray(1000, 'b'));
    grand.append("\"},{\"name\":\"f\"}]]");
    Resultat<Instantane> lu = lire(grand);
    QVERIFY2(lu.ok(), qPrintable(lu.erreur()));
    // Only f is kept, so the huge values left no trace.
    QCOMPARE(lu->arbre.size(), 1);

    // A name is kept, so a 100 MiB name is refused at its opening quote, column 24.
    grand = document("[{\"name\":\"/r\"},{\"name\":\"" + QByteArray(cent_mo, 'n') + "\"}]");
    lu = lire(grand);
    QCOMPARE(lu.erreur(), u"« s.json », ligne 2, colonne 24 : texte trop long (plus de 65536 "
                          "octets)."_s);
    // Frees the 100 MiB before the next large buffers are built.
    grand.clear();

    // An unknown member nested 1,000,000 deep, passed over; the same, never closed.
    const int profondeur = 1000000;
    // A million open brackets, reused for both documents below.
    const QByteArray ouverts(profondeur, '[');
    // The balanced nesting is skipped inside the unknown member x, and f is still read afterwards.
    lu = lire(document("[{\"name\":\"/r\",\"x\":" + ouverts + QByteArray(profondeur, ']') +
                       "},{\"name\":\"f\"}]"));
    QVERIFY2(lu.ok(), qPrintable(lu.erreur()));
    // (The document's closing bracket closes the innermost.)
    lu = lire(document("[{\"name\":\"/r\",\"x\":" + ouverts));
    QCOMPARE(lu.erreur(), u"« s.json », ligne 2, colonne 1000020 : fin de fichier inattendue : "
                          "l'instantané est tronqué."_s);
}

// Builds the chain from chaine_de_dossiers, then walks it through first children.
void TstInstantane::imbrication_profonde()
{
    // 100,000 folders one inside the other: read, then freed, without recursion.
    const int profondeur = 100000;
    // The result owns all 100,000 levels until lu is reassigned below.
    Resultat<Instantane> lu = lire(chaine_de_dossiers(profondeur));
    QVERIFY2(lu.ok(), qPrintable(lu.erreur()));
    int niveaux = 0;
    // The tree's first entry is the outermost d; the root itself is not a node.
    const Node* n = &lu->arbre.front();
    for (;;) {
        ++niveaux;
        // Each level holds f's 3 bytes and its one file, so totals run up the whole chain.
        QCOMPARE(n->size, 3);
        QCOMPARE(n->nb_files, 1);
        // The walk stops at the deepest d, whose first child is f.
        if (n->children.front().is_file)
            break;
        n = &n->children.front();
    }
    // One level per d, so the count equals the depth asked for.
    QCOMPARE(niveaux, profondeur);
    QCOMPARE(lu->rapport.dossiers, profondeur);

    // Cut short at the bottom of the chain: refused where it ends.
    QByteArray tronque = chaine_de_dossiers(profondeur);
    // Drops 50,000 of the 100,002 final brackets: profondeur + 1 from the chain and one from
    // document().
    tronque.chop(profondeur / 2);
    lu = lire(tronque);
    QCOMPARE(lu.erreur(),
             u"« s.json », ligne 2, colonne %1 : fin de fichier inattendue : "
             "l'instantané est tronqué."_s.arg(tronque.size() - tronque.indexOf('\n')));
}

// Reads snapshots from disk through lire_instantane rather than from memory.
void TstInstantane::fichiers_du_systeme()
{
    // Removed with everything in it when the test ends.
    QTemporaryDir dossier;
    // A non-ASCII file name given as a QString.
    const QString chemin = dossier.filePath(u"s\u00e9.json"_s);
    QVERIFY(ecrire_octets(chemin, document("[{\"name\":\"/r\"},{\"name\":\"f\"}]")));
    // The reader is given only the path here.
    Resultat<Instantane> lu = lire_instantane(chemin);
    QVERIFY2(lu.ok(), qPrintable(lu.erreur()));
    QCOMPARE(lu->arbre.size(), 1);

    // Named by its bytes, which need not be UTF-8.
    const QByteArray natif = QFile::encodeName(dossier.path()) + "/n\xFF.json";
    {
        // The file is created with POSIX open on the raw bytes, so the name keeps its 0xFF byte.
        QFile f;
        const int fd = ::open(natif.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        // AutoCloseHandle closes fd when f leaves the block, so the data is written out before the
        // read.
        QVERIFY(f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        f.write(document("[{\"name\":\"/n\"}]"));
    }
    // The visible name comes first, and the raw bytes are passed as well; the check on racine
    // shows the content of n\xFF.json was read.
    lu = lire_instantane(nom_visible(natif), {}, natif);
    ::unlink(natif.constData());
    QVERIFY2(lu.ok(), qPrintable(lu.erreur()));
    // Only that file has the root /n.
    QCOMPARE(lu->racine, u"/n"_s);

    // For a missing file, the message is the path and the system's error text, with no line or
    // column.
    lu = lire_instantane(dossier.filePath(u"absent.json"_s));
    QCOMPARE(lu.erreur(),
             u"« %1 » : No such file or directory"_s.arg(dossier.filePath(u"absent.json"_s)));
    lu = lire_instantane(dossier.path());
    QVERIFY2(lu.erreur().startsWith(
                 u"« %1 », ligne 1, colonne 1 : lecture impossible : "_s.arg(dossier.path())),
             qPrintable(lu.erreur()));
}

// Runs the tests with no GUI. The moc include must follow, because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(TstInstantane)
#include "tst_instantane.moc"
