/*
 * Tests for the JSON file layer: the text layout produced by texte_json, replacement of a file by
 * ecrire_json, strict parsing by analyser_json and lire_json, size and file-type refusals by
 * lire_fichier_regulier, setting aside of unreadable files by lire_configuration, and the truth
 * test valeur_vraie. Each read case is run both on bytes in memory and through a file in a
 * QTemporaryDir, and the two results must agree. FichierPiege builds pipes, links to /dev/zero and
 * oversized files for the refusal cases. relever_mises_de_cote reports what lire_configuration set
 * aside, and reports it only once.
 */
#include "common/fichier_json.h"
#include "common/fichier_regulier.h"
#include "common/mise_de_cote.h"
#include "support/fichier_piege.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty file look
// the same here; configuration() checks isFile before relying on it.
QByteArray lire_octets(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate makes shorter new content fully replace longer old content. A failed QVERIFY returns
// from this helper only, after recording the failure, and the calling slot keeps running.
void ecrire_octets(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

} // namespace

// Each *_data slot feeds the slot of the same name. Every slot builds its own QTemporaryDir, so no
// files are shared between rows.
class TstFichierJson : public QObject {
    Q_OBJECT
private slots:
    void mise_en_page();
    void ecriture_remplace_sans_reste();
    void ecriture_echouee_garde_ancien();
    void lecture_data();
    void lecture();
    void fichiers_refuses_data();
    void fichiers_refuses();
    void taille_limite();
    void configuration_data();
    void configuration();
    void mise_de_cote_sans_remplacer();
    void mise_de_cote_impossible();
    void valeur_vraie_test_data();
    void valeur_vraie_test();
};

// The expected layout has two-space indentation, members in insertion order (so "zèbre" comes
// before "a"), "[]" for an empty array, non-ASCII text written directly rather than escaped, and
// no final newline.
void TstFichierJson::mise_en_page()
{
    JsonOrdonne v = JsonOrdonne::object();
    v["zèbre"] = "Élan « x »";
    v["liste"] = JsonOrdonne::array({"a", 1});
    v["vide"] = JsonOrdonne::array();
    v["a"] = true;
    v["rien"] = nullptr;
    const QByteArray attendu = "{\n"
                               "  \"zèbre\": \"Élan « x »\",\n"
                               "  \"liste\": [\n"
                               "    \"a\",\n"
                               "    1\n"
                               "  ],\n"
                               "  \"vide\": [],\n"
                               "  \"a\": true,\n"
                               "  \"rien\": null\n"
                               "}";
    QCOMPARE(texte_json(v, false), attendu);
    QByteArray crlf = attendu;
    crlf.replace("\n", "\r\n");
    // A true second argument changes only the line ends, turning each "\n" into "\r\n".
    QCOMPARE(texte_json(v, true), crlf);

    // A string that is not valid UTF-8 (a name from an odd file system) must not abort.
    JsonOrdonne bizarre = JsonOrdonne::object();
    // The literal is split because a \x escape consumes every following hex digit, and "b" is one.
    bizarre["nom"] = std::string("a\xff"
                                 "b");
    // The bad byte is written out as the bytes in this expected string instead of making the call
    // fail; the literal is split for the same hex-digit reason.
    QCOMPARE(texte_json(bizarre, false), QByteArray("{\n  \"nom\": \"a\xef\xbf\xbd"
                                                    "b\"\n}"));
}

// The new content must replace the old one completely, and no temporary file may be left beside
// it.
void TstFichierJson::ecriture_remplace_sans_reste()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("x.json"));
    ecrire_octets(chemin, "ancien contenu bien plus long que le nouveau");
    QVERIFY(ecrire_json(chemin, JsonOrdonne::array()));
    QCOMPARE(lire_octets(chemin), QByteArray("[]"));
    // Only x.json remains in the folder after the write.
    QCOMPARE(QDir(dossier.path()).entryList(QDir::Files), QStringList{QStringLiteral("x.json")});
}

void TstFichierJson::ecriture_echouee_garde_ancien()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("x.json"));
    ecrire_octets(chemin, "{\"garde\": 1}");

    // The temporary name is taken by a folder: the write cannot start.
    QVERIFY(QDir(dossier.path()).mkdir(QStringLiteral("x.json.tmp")));
    // The write is refused and the existing bytes stay exactly as they were.
    QVERIFY(!ecrire_json(chemin, JsonOrdonne::array()));
    QCOMPARE(lire_octets(chemin), QByteArray("{\"garde\": 1}"));

    // The folder that should hold the file is a regular file.
    const QString fichier = dossier.filePath(QStringLiteral("pas_un_dossier"));
    ecrire_octets(fichier, "x");
    // Writing below a regular file must fail, and that file must stay unchanged.
    QVERIFY(!ecrire_json(fichier + QStringLiteral("/y.json"), JsonOrdonne::array()));
    QCOMPARE(lire_octets(fichier), QByteArray("x"));
}

namespace {

// `valeur` inside `n` arrays.
QByteArray imbrique(int n, const QByteArray& valeur = QByteArray())
{
    // The value is wrapped in n arrays: imbrique(2, "7") is "[[7]]", and with no value it gives n
    // nested empty arrays.
    return QByteArray(n, '[') + valeur + QByteArray(n, ']');
}

} // namespace

// What the reader makes of the bytes: the value written compactly, or "<none>".
void TstFichierJson::lecture_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QByteArray>("attendu");
    // Marker used for rows where the reader returns no value.
    const QByteArray aucune = "<none>";
    QTest::newRow("object") << QByteArray("{\"a\": [1, \"é\"]}") << QByteArray("{\"a\":[1,\"é\"]}");
    QTest::newRow("array") << QByteArray("[]") << QByteArray("[]");
    // A scalar is accepted as a whole document, and the white space around it is ignored.
    QTest::newRow("scalar") << QByteArray(" 12 ") << QByteArray("12");
    QTest::newRow("empty") << QByteArray() << aucune;
    QTest::newRow("white space only") << QByteArray(" \n") << aucune;
    // One byte order mark at the very start is skipped. Alone, doubled, placed after white space
    // or cut short, it makes the document unreadable.
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBF{\"a\": 1}") << QByteArray("{\"a\":1}");
    QTest::newRow("byte order mark alone") << QByteArray("\xEF\xBB\xBF") << aucune;
    QTest::newRow("two byte order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF{}") << aucune;
    QTest::newRow("byte order mark after white space") << QByteArray(" \xEF\xBB\xBF{}") << aucune;
    QTest::newRow("byte order mark cut short") << QByteArray("\xEF\xBB{}") << aucune;
    // Strings must be valid UTF-8: a lone Latin-1 byte, an overlong form and an encoded surrogate
    // are all refused.
    QTest::newRow("latin-1 in a string") << QByteArray("{\"a\": \"\xe9\"}") << aucune;
    QTest::newRow("overlong utf-8") << QByteArray("[\"\xc0\xaf\"]") << aucune;
    QTest::newRow("surrogate in utf-8") << QByteArray("[\"\xed\xa0\x80\"]") << aucune;
    QTest::newRow("truncated") << QByteArray("{\"a\": ") << aucune;
    QTest::newRow("trailing garbage") << QByteArray("{} x") << aucune;
    QTest::newRow("trailing comma") << QByteArray("[1,]") << aucune;
    QTest::newRow("comment") << QByteArray("{} // note") << aucune;
    // The explicit size keeps the NUL byte, which would otherwise end the literal. A NUL byte
    // anywhere, even after the value, is refused.
    QTest::newRow("nul byte") << QByteArray("{\"a\":\0 1}", 9) << aucune;
    QTest::newRow("nul byte after the value") << QByteArray("{}\0", 3) << aucune;
    QTest::newRow("control character in a string") << QByteArray("[\"a\tb\"]") << aucune;
    QTest::newRow("leading zero") << QByteArray("[01]") << aucune;
    QTest::newRow("escapes") << QByteArray("[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\"]")
                             << QByteArray("[\"\\\"\\\\/\\b\\f\\n\\r\\té\xf0\x9f\x98\x80\"]");
    QTest::newRow("lone high surrogate") << QByteArray("[\"\\ud83d\"]") << aucune;
    QTest::newRow("lone low surrogate") << QByteArray("[\"\\ude00\"]") << aucune;
    QTest::newRow("unknown escape") << QByteArray("[\"\\x41\"]") << aucune;
    // -0 as an integer prints 0. The largest 64-bit unsigned value stays an integer, while one
    // more, or a value below the signed 64-bit minimum, becomes a double. 2e2 is a double printed
    // as 200.0, -0.0 keeps its sign, and 1e-400 becomes 0.0 instead of being refused.
    QTest::newRow("number kinds")
        << QByteArray("[-0, 0, 18446744073709551615, 18446744073709551616, -9223372036854775809, "
                      "2.5, 2e2, -0.0, 1e-400]")
        << QByteArray("[0,0,18446744073709551615,1.8446744073709552e+19,"
                      "-9.223372036854776e+18,2.5,200.0,-0.0,0.0]");
    // A repeated key keeps the position of its first occurrence and the value of its last.
    QTest::newRow("repeated key: first place, last value")
        << QByteArray("{\"a\": 1, \"b\": 2, \"a\": 3}") << QByteArray("{\"a\":3,\"b\":2}");

    // Out of a double's range: that member alone is left out.
    QTest::newRow("1e400 in one member") << QByteArray("{\"a\": 1, \"b\": 1e400, \"c\": \"x\"}")
                                         << QByteArray("{\"a\":1,\"c\":\"x\"}");
    QTest::newRow("-1e400 in one member")
        << QByteArray("{\"a\": -1e400, \"b\": [2]}") << QByteArray("{\"b\":[2]}");
    QTest::newRow("1e400 deep in a member")
        << QByteArray("{\"a\": [1, {\"x\": 1E+400}], \"b\": true}") << QByteArray("{\"b\":true}");
    // 0.1e310 is 1e309, beyond a double, so the member is dropped, while 0.1e309 is 1e308, which
    // fits and is kept.
    QTest::newRow("0.1e310 in one member")
        << QByteArray("{\"a\": 0.1e310, \"b\": 0.1e309}") << QByteArray("{\"b\":1e+308}");
    // The key keeps the first position even though its first value was out of range, and the later
    // valid value fills it.
    QTest::newRow("out of range, then the same key valid")
        << QByteArray("{\"a\": 1e400, \"b\": 1, \"a\": 2}") << QByteArray("{\"a\":2,\"b\":1}");
    // An out-of-range last occurrence removes the member altogether, including its earlier valid
    // value.
    QTest::newRow("valid, then the same key out of range")
        << QByteArray("{\"a\": 1, \"a\": 1e400}") << QByteArray("{}");
    QTest::newRow("1e400 as an element of the top array")
        << QByteArray("[1e400, 2]") << QByteArray("[2]");
    // When the whole document is the out-of-range value, nothing remains to keep, so there is no
    // result.
    QTest::newRow("1e400 as the whole document") << QByteArray("1e400") << aucune;
    // Inside the top array, an out-of-range value drops the member of an object entry. In the
    // second entry that member is "b" itself, which leaves an empty object.
    QTest::newRow("1e400 in a member of an entry of the top array")
        << QByteArray("[{\"a\": 1, \"b\": 1e400, \"c\": 2}, {\"b\": [1e400]}, 3]")
        << QByteArray("[{\"a\":1,\"c\":2},{},3]");
    // An array entry of the top array that holds an out-of-range value is dropped whole, and so is
    // a member holding one at any depth.
    QTest::newRow("1e400 in an array in the top array")
        << QByteArray("[[1, 1e400], {\"a\": [{\"b\": 1e400}], \"c\": 1}]")
        << QByteArray("[{\"c\":1}]");
    // The whole top-level member "a" goes, not just its inner member "b".
    QTest::newRow("1e400 two objects down the top object")
        << QByteArray("{\"a\": {\"b\": 1e400, \"c\": 1}, \"d\": 2}") << QByteArray("{\"d\":2}");
    // Dropping applies only when the rest is valid JSON; any syntax error still refuses the
    // document.
    QTest::newRow("1e400, but not JSON further on")
        << QByteArray("{\"a\": 1e400, \"b\": x}") << aucune;

    // Nesting: a member whose values go deeper than the limit is left out alone.
    const int limite = LecteurJson::PROFONDEUR_MAX;
    // The enclosing object plus limite - 1 arrays lands exactly on the limit, so the member is
    // kept; one more array in the next row drops it.
    QTest::newRow("nested to the limit") << "{\"a\": " + imbrique(limite - 1, "7") + ", \"b\": 1}"
                                         << "{\"a\":" + imbrique(limite - 1, "7") + ",\"b\":1}";
    QTest::newRow("one level too deep")
        << "{\"a\": " + imbrique(limite, "7") + ", \"b\": 1}" << QByteArray("{\"b\":1}");
    // Nested empty arrays are also measured against the limit, so the member is dropped even
    // though it holds no value.
    QTest::newRow("empty array one level too deep")
        << "{\"a\": " + imbrique(limite + 1) + ", \"b\": 1}" << QByteArray("{\"b\":1}");
    // A member nested 100000 levels deep is skipped, and the members on both sides of it survive.
    QTest::newRow("member nested far too deep")
        << "{\"a\": 1, \"b\": " + imbrique(100000) + ", \"c\": 2}"
        << QByteArray("{\"a\":1,\"c\":2}");
    QTest::newRow("objects nested far too deep")
        << "{\"a\": " + QByteArray("{\"k\": ").repeated(5000) + "null" + QByteArray(5000, '}') + "}"
        << QByteArray("{}");
    // A too-deep top array keeps its outer level and loses the entry that goes too deep, leaving
    // "[]".
    QTest::newRow("top array nested far too deep") << imbrique(5000) << QByteArray("[]");
    // Inside an object entry of the top array the allowance is one level lower. With the top array
    // and the object around it, limite - 1 arrays are too deep while limite - 2 are kept.
    QTest::newRow("member of an entry nested too deep")
        << "[{\"a\": 1, \"b\": " + imbrique(limite - 1, "7") + ", \"c\": 2}, " +
               "{\"b\": " + imbrique(limite - 2, "7") + "}]"
        << "[{\"a\":1,\"c\":2},{\"b\":" + imbrique(limite - 2, "7") + "}]";
    QTest::newRow("member of an entry nested far too deep")
        << "[{\"a\": " + QByteArray("{\"k\": ").repeated(5000) + "null" + QByteArray(5000, '}') +
               ", \"b\": true}]"
        << QByteArray("[{\"b\":true}]");
    // A member that is skipped for depth is still checked for syntax, encoding and bracket
    // balance; any fault there refuses the whole document.
    QTest::newRow("too deep and not JSON in there")
        << "{\"a\": " + imbrique(300, "tru") + "}" << aucune;
    QTest::newRow("too deep and latin-1 in there")
        << "{\"a\": " + imbrique(300, "\"\xe9\"") + "}" << aucune;
    QTest::newRow("too deep and unbalanced")
        << "{\"a\": " + QByteArray(300, '[') + QByteArray(299, ']') + "}" << aucune;
    QTest::newRow("too deep and mismatched")
        << "{\"a\": " + QByteArray(300, '[') + "}" + QByteArray(299, ']') + "}" << aucune;
}

void TstFichierJson::lecture()
{
    QFETCH(QByteArray, octets);
    QFETCH(QByteArray, attendu);
    const std::optional<JsonOrdonne> analyse = analyser_json(octets);
    // dump() with no indent gives the compact text the expected column uses.
    QCOMPARE(analyse ? QByteArray::fromStdString(analyse->dump()) : QByteArray("<none>"), attendu);

    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("x.json"));
    ecrire_octets(chemin, octets);
    const std::optional<JsonOrdonne> lu = lire_json(chemin);
    // Reading through a file must succeed or fail exactly when parsing the same bytes in memory
    // does.
    QCOMPARE(lu.has_value(), analyse.has_value());
    if (lu)
        QCOMPARE(lu->dump(), analyse->dump());
}

// Files that are not configuration files are refused without being read through.
void TstFichierJson::fichiers_refuses_data()
{
    QTest::addColumn<int>("sorte"); // a FichierPiege::Sorte, or -1 for a folder, -2 for nothing
    QTest::newRow("missing") << -2;
    QTest::newRow("folder") << -1;
    QTest::newRow("pipe without a writer") << int(FichierPiege::Tube);
    QTest::newRow("/dev/zero") << int(FichierPiege::Zero);
    QTest::newRow("17 MB") << int(FichierPiege::Gros);
}

void TstFichierJson::fichiers_refuses()
{
    QFETCH(int, sorte);
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("x.json"));
    // The optional builds a trap only for trap rows and keeps it alive until the slot ends, so it
    // is still in place during both reads; pret() reports whether it was set up.
    std::optional<FichierPiege> piege;
    if (sorte == -1)
        QVERIFY(QDir(dossier.path()).mkdir(QStringLiteral("x.json")));
    else if (sorte >= 0)
        QVERIFY(piege.emplace(chemin, FichierPiege::Sorte(sorte), "{\"lu\": true}").pret());
    QVERIFY(!lire_json(chemin).has_value());
    // The raw reader must refuse the same files as lire_json.
    QVERIFY(!lire_fichier_regulier(chemin).has_value());
}

// The limit itself is accepted; one byte more is not.
void TstFichierJson::taille_limite()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("x.json"));
    const QByteArray document = "{\"lu\": true}";
    // Spaces pad the document to exactly TAILLE_MAX_CONFIGURATION bytes; trailing white space is
    // still valid JSON.
    ecrire_octets(chemin, document + QByteArray(TAILLE_MAX_CONFIGURATION - document.size(), ' '));
    const std::optional<JsonOrdonne> lu = lire_json(chemin);
    QVERIFY(lu.has_value());
    QCOMPARE(lu->dump(), std::string("{\"lu\":true}"));
    // A limit below the file size gives nullopt rather than a truncated read.
    QCOMPARE(lire_fichier_regulier(chemin, 5), std::nullopt);
    QCOMPARE(lire_fichier_regulier(chemin, TAILLE_MAX_CONFIGURATION)->size(),
             TAILLE_MAX_CONFIGURATION);

    ecrire_octets(chemin, "[1]\n");
    // "[1]\n" is 4 bytes, so a limit of 4 accepts it and a limit of 3 refuses it.
    QCOMPARE(lire_fichier_regulier(chemin, 4), std::optional<QByteArray>("[1]\n"));
    QCOMPARE(lire_fichier_regulier(chemin, 3), std::nullopt);
    ecrire_octets(chemin, QByteArray());
    // An empty file under a zero limit gives an empty array, not nullopt.
    QCOMPARE(lire_fichier_regulier(chemin, 0), std::optional<QByteArray>(QByteArray()));
}

// One of the program's own files: what is read, and whether the file was set aside first.
void TstFichierJson::configuration_data()
{
    QTest::addColumn<QByteArray>("octets"); // "<absent>", "<dossier>", "<tube>", "<zero>", "<gros>"
    QTest::addColumn<bool>("tableau");      // the top level expected: array, else object
    QTest::addColumn<QByteArray>("attendu");
    // Whether the file must be found renamed beside itself after the read.
    QTest::addColumn<bool>("mis_de_cote");
    const QByteArray aucune = "<none>";
    QTest::newRow("object") << QByteArray("{\"a\": 1}") << false << QByteArray("{\"a\":1}")
                            << false;
    QTest::newRow("object after a byte order mark")
        << QByteArray("\xEF\xBB\xBF{\"a\": 1}") << false << QByteArray("{\"a\":1}") << false;
    QTest::newRow("array after a byte order mark")
        << QByteArray("\xEF\xBB\xBF[1]\r\n") << true << QByteArray("[1]") << false;
    QTest::newRow("member unreadable, file kept")
        << QByteArray("{\"a\": 1e400, \"b\": 2}") << false << QByteArray("{\"b\":2}") << false;
    // Missing, empty and blank files, folders, pipes and links to /dev/zero give no value but are
    // left in place. An oversized file, text that is not JSON, the wrong top-level type or an
    // unreadable whole document are set aside.
    QTest::newRow("missing") << QByteArray("<absent>") << false << aucune << false;
    QTest::newRow("empty") << QByteArray() << true << aucune << false;
    QTest::newRow("white space and a byte order mark")
        << QByteArray("\xEF\xBB\xBF \r\n") << false << aucune << false;
    QTest::newRow("folder") << QByteArray("<dossier>") << false << aucune << false;
    QTest::newRow("pipe") << QByteArray("<tube>") << false << aucune << false;
    QTest::newRow("link to /dev/zero") << QByteArray("<zero>") << false << aucune << false;
    QTest::newRow("17 MB") << QByteArray("<gros>") << false << aucune << true;
    QTest::newRow("not JSON") << QByteArray("favoris") << true << aucune << true;
    QTest::newRow("latin-1") << QByteArray("[\"/d\xe9j\xe0\"]") << true << aucune << true;
    QTest::newRow("lone surrogate escape") << QByteArray("[\"\\ud800\"]") << true << aucune << true;
    QTest::newRow("trailing comma") << QByteArray("{\"a\": 1,}") << false << aucune << true;
    QTest::newRow("array for an object") << QByteArray("[]") << false << aucune << true;
    QTest::newRow("object for an array") << QByteArray("{}") << true << aucune << true;
    QTest::newRow("scalar") << QByteArray("3") << false << aucune << true;
    QTest::newRow("unreadable whole document") << QByteArray("1e400") << false << aucune << true;
}

void TstFichierJson::configuration()
{
    QFETCH(QByteArray, octets);
    QFETCH(bool, tableau);
    QFETCH(QByteArray, attendu);
    QFETCH(bool, mis_de_cote);
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("x.json"));
    // Maps each marker to the kind of trap that FichierPiege builds in place of the file.
    const QMap<QByteArray, FichierPiege::Sorte> pieges = {{"<tube>", FichierPiege::Tube},
                                                          {"<zero>", FichierPiege::Zero},
                                                          {"<gros>", FichierPiege::Gros}};
    std::optional<FichierPiege> piege;
    if (pieges.contains(octets))
        QVERIFY(piege.emplace(chemin, pieges.value(octets), "{\"lu\": true}").pret());
    else if (octets == "<dossier>")
        QVERIFY(QDir(dossier.path()).mkdir(QStringLiteral("x.json")));
    else if (octets != "<absent>")
        ecrire_octets(chemin, octets);
    // The old bytes are read only from a regular file, so trap rows are never read through here.
    const QByteArray avant = QFileInfo(chemin).isFile() ? lire_octets(chemin) : QByteArray();
    // QDir::System makes pipes and special links count in the listing.
    const QStringList presents =
        QDir(dossier.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);

    const std::optional<JsonOrdonne> lu = lire_configuration(
        chemin, tableau ? JsonOrdonne::value_t::array : JsonOrdonne::value_t::object);
    QCOMPARE(lu ? QByteArray::fromStdString(lu->dump()) : QByteArray("<none>"), attendu);

    const QList<MiseDeCote> mises = relever_mises_de_cote(dossier.path());
    const QStringList apres =
        QDir(dossier.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // When nothing is set aside, nothing is reported, the folder listing is unchanged and a
    // regular file keeps its bytes.
    if (!mis_de_cote) {
        QCOMPARE(mises.size(), 0);
        QCOMPARE(apres, presents);
        if (!avant.isEmpty())
            QCOMPARE(lire_octets(chemin), avant);
        return;
    }
    // Renamed beside itself, bytes untouched; the next write makes a new file.
    QCOMPARE(mises.size(), 1);
    QCOMPARE(mises.at(0).chemin, chemin);
    QVERIFY2(mises.at(0).nouveau, qPrintable(mises.at(0).nouveau.erreur()));
    QCOMPARE(apres.size(), 1);
    // The new name is the old one followed by ".illisible-", 8 digits, a dash and 6 digits, the
    // form nom_mis_de_cote produces.
    QVERIFY2(QRegularExpression(QStringLiteral("^x\\.json\\.illisible-\\d{8}-\\d{6}$"))
                 .match(apres.at(0))
                 .hasMatch(),
             qPrintable(apres.at(0)));
    QCOMPARE(*mises.at(0).nouveau, dossier.filePath(apres.at(0)));
    QCOMPARE(lire_octets(*mises.at(0).nouveau), avant);
    // After the rename a write creates a fresh x.json and leaves the set-aside copy as it was.
    QVERIFY(ecrire_json(chemin, JsonOrdonne::object()));
    QCOMPARE(lire_octets(chemin), QByteArray("{}"));
    QCOMPARE(lire_octets(*mises.at(0).nouveau), avant);
    QCOMPARE(relever_mises_de_cote(dossier.path()).size(), 0); // reported once
}

// A name already taken is never replaced: the next free one gets a suffix.
void TstFichierJson::mise_de_cote_sans_remplacer()
{
    QTemporaryDir dossier;
    // A fixed moment makes every set-aside name predictable.
    const QDateTime moment(QDate(2026, 12, 17), QTime(10, 15, 0));
    QCOMPARE(nom_mis_de_cote(QStringLiteral("favoris.json"), moment),
             QStringLiteral("favoris.json.illisible-20261217-101500"));
    const QString chemin = dossier.filePath(QStringLiteral("favoris.json"));
    const QString premier =
        dossier.filePath(QStringLiteral("favoris.json.illisible-20261217-101500"));
    // This file takes the first name, so the set-asides below must pick other names.
    ecrire_octets(premier, "plus ancien");
    // The first set-aside gets "-2" and the second gets "-3". Each one removes the original and
    // keeps its bytes.
    for (const QByteArray& contenu : {QByteArray("a"), QByteArray("b")}) {
        ecrire_octets(chemin, contenu);
        const Resultat<QString> nouveau = mettre_de_cote(chemin, moment);
        QVERIFY2(nouveau, qPrintable(nouveau.erreur()));
        QCOMPARE(*nouveau,
                 premier + (contenu == "a" ? QStringLiteral("-2") : QStringLiteral("-3")));
        QCOMPARE(lire_octets(*nouveau), contenu);
        QVERIFY(!QFileInfo::exists(chemin));
    }
    // The file that held the first name was never replaced.
    QCOMPARE(lire_octets(premier), QByteArray("plus ancien"));
}

// A file that cannot be moved (its set-aside name is too long for the file system) stays, and
// no configuration write replaces it afterwards.
void TstFichierJson::mise_de_cote_impossible()
{
    QTemporaryDir dossier;
    // 240 letters plus ".json" is 245 characters, and the set-aside suffix (".illisible-", 8
    // digits, a dash and 6 digits) adds 26 more, for 271.
    const QString chemin = dossier.filePath(QString(240, u'n') + QStringLiteral(".json"));
    ecrire_octets(chemin, "{illisible");
    QVERIFY(!lire_configuration(chemin, JsonOrdonne::value_t::object));
    const QList<MiseDeCote> mises = relever_mises_de_cote(dossier.path());
    QCOMPARE(mises.size(), 1);
    // The report has no new path and instead carries an error message.
    QVERIFY(!mises.at(0).nouveau);
    QVERIFY(!mises.at(0).nouveau.erreur().isEmpty());
    // The file is now marked protected, which is why the write below is refused.
    QVERIFY(ecriture_protegee(chemin));

    // The write returns a failure with a message, and the unreadable bytes stay in place.
    const Resultat<> ecrit = ecrire_json(chemin, JsonOrdonne::object());
    QVERIFY(!ecrit);
    QVERIFY(!ecrit.erreur().isEmpty());
    QCOMPARE(lire_octets(chemin), QByteArray("{illisible"));
    // Read again, it is not tried again nor reported twice.
    QVERIFY(!lire_configuration(chemin, JsonOrdonne::value_t::object));
    QCOMPARE(relever_mises_de_cote(dossier.path()).size(), 0);
    // Only the original file exists: no temporary or set-aside copy was created.
    QCOMPARE(QDir(dossier.path()).entryList(QDir::Files).size(), 1);
}

// Only false, null, numeric zero, the empty string, the empty array and the empty object are
// false. Any non-empty string is true, including "false" and "non".
void TstFichierJson::valeur_vraie_test_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("vrai");
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("null") << QByteArray("null") << false;
    QTest::newRow("zero") << QByteArray("0") << false;
    QTest::newRow("zero float") << QByteArray("0.0") << false;
    QTest::newRow("negative") << QByteArray("-3") << true;
    QTest::newRow("fraction") << QByteArray("0.5") << true;
    QTest::newRow("empty string") << QByteArray("\"\"") << false;
    QTest::newRow("word non") << QByteArray("\"non\"") << true;
    QTest::newRow("string false") << QByteArray("\"false\"") << true;
    QTest::newRow("empty array") << QByteArray("[]") << false;
    QTest::newRow("array") << QByteArray("[0]") << true;
    QTest::newRow("empty object") << QByteArray("{}") << false;
    QTest::newRow("object") << QByteArray("{\"a\":0}") << true;
}

void TstFichierJson::valeur_vraie_test()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, vrai);
    const auto v = analyser_json(json);
    // The text must parse first; a parse failure fails the row before valeur_vraie is called.
    QVERIFY(v.has_value());
    QCOMPARE(valeur_vraie(*v), vrai);
}

// This builds a main() on QCoreApplication with no GUI, and the .moc include compiles the moc
// output for the Q_OBJECT class defined in this .cpp file.
QTEST_GUILESS_MAIN(TstFichierJson)
#include "tst_fichier_json.moc"
