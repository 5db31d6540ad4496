#include "fichier_json.h"
#include "fichier_piege.h"
#include "fichier_regulier.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray lire_octets(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ecrire_octets(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

} // namespace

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
    void valeur_vraie_test_data();
    void valeur_vraie_test();
};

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
    QCOMPARE(texte_json(v, true), crlf);

    // A string that is not valid UTF-8 (a name from an odd file system) must not abort.
    JsonOrdonne bizarre = JsonOrdonne::object();
    bizarre["nom"] = std::string("a\xff"
                                 "b");
    QCOMPARE(texte_json(bizarre, false), QByteArray("{\n  \"nom\": \"a\xef\xbf\xbd"
                                                    "b\"\n}"));
}

void TstFichierJson::ecriture_remplace_sans_reste()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("x.json"));
    ecrire_octets(chemin, "ancien contenu bien plus long que le nouveau");
    QVERIFY(ecrire_json(chemin, JsonOrdonne::array()));
    QCOMPARE(lire_octets(chemin), QByteArray("[]"));
    QCOMPARE(QDir(dossier.path()).entryList(QDir::Files), QStringList{QStringLiteral("x.json")});
}

void TstFichierJson::ecriture_echouee_garde_ancien()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("x.json"));
    ecrire_octets(chemin, "{\"garde\": 1}");

    // The temporary name is taken by a folder: the write cannot start.
    QVERIFY(QDir(dossier.path()).mkdir(QStringLiteral("x.json.tmp")));
    QVERIFY(!ecrire_json(chemin, JsonOrdonne::array()));
    QCOMPARE(lire_octets(chemin), QByteArray("{\"garde\": 1}"));

    // The folder that should hold the file is a regular file.
    const QString fichier = dossier.filePath(QStringLiteral("pas_un_dossier"));
    ecrire_octets(fichier, "x");
    QVERIFY(!ecrire_json(fichier + QStringLiteral("/y.json"), JsonOrdonne::array()));
    QCOMPARE(lire_octets(fichier), QByteArray("x"));
}

namespace {

// `valeur` inside `n` arrays.
QByteArray imbrique(int n, const QByteArray& valeur = QByteArray())
{
    return QByteArray(n, '[') + valeur + QByteArray(n, ']');
}

} // namespace

// What the reader makes of the bytes: the value written compactly, or "<none>".
void TstFichierJson::lecture_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QByteArray>("attendu");
    const QByteArray aucune = "<none>";
    QTest::newRow("object") << QByteArray("{\"a\": [1, \"é\"]}") << QByteArray("{\"a\":[1,\"é\"]}");
    QTest::newRow("array") << QByteArray("[]") << QByteArray("[]");
    QTest::newRow("scalar") << QByteArray(" 12 ") << QByteArray("12");
    QTest::newRow("empty") << QByteArray() << aucune;
    QTest::newRow("white space only") << QByteArray(" \n") << aucune;
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{}") << aucune;
    QTest::newRow("latin-1 in a string") << QByteArray("{\"a\": \"\xe9\"}") << aucune;
    QTest::newRow("overlong utf-8") << QByteArray("[\"\xc0\xaf\"]") << aucune;
    QTest::newRow("surrogate in utf-8") << QByteArray("[\"\xed\xa0\x80\"]") << aucune;
    QTest::newRow("truncated") << QByteArray("{\"a\": ") << aucune;
    QTest::newRow("trailing garbage") << QByteArray("{} x") << aucune;
    QTest::newRow("trailing comma") << QByteArray("[1,]") << aucune;
    QTest::newRow("comment") << QByteArray("{} // note") << aucune;
    QTest::newRow("nul byte") << QByteArray("{\"a\":\0 1}", 9) << aucune;
    QTest::newRow("nul byte after the value") << QByteArray("{}\0", 3) << aucune;
    QTest::newRow("control character in a string") << QByteArray("[\"a\tb\"]") << aucune;
    QTest::newRow("leading zero") << QByteArray("[01]") << aucune;
    QTest::newRow("escapes") << QByteArray("[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\"]")
                             << QByteArray("[\"\\\"\\\\/\\b\\f\\n\\r\\té\xf0\x9f\x98\x80\"]");
    QTest::newRow("lone high surrogate") << QByteArray("[\"\\ud83d\"]") << aucune;
    QTest::newRow("lone low surrogate") << QByteArray("[\"\\ude00\"]") << aucune;
    QTest::newRow("unknown escape") << QByteArray("[\"\\x41\"]") << aucune;
    QTest::newRow("number kinds")
        << QByteArray("[-0, 0, 18446744073709551615, 18446744073709551616, -9223372036854775809, "
                      "2.5, 2e2, -0.0, 1e-400]")
        << QByteArray("[0,0,18446744073709551615,1.8446744073709552e+19,"
                      "-9.223372036854776e+18,2.5,200.0,-0.0,0.0]");
    QTest::newRow("repeated key: first place, last value")
        << QByteArray("{\"a\": 1, \"b\": 2, \"a\": 3}") << QByteArray("{\"a\":3,\"b\":2}");

    // Out of a double's range: that member alone is left out.
    QTest::newRow("1e400 in one member") << QByteArray("{\"a\": 1, \"b\": 1e400, \"c\": \"x\"}")
                                         << QByteArray("{\"a\":1,\"c\":\"x\"}");
    QTest::newRow("-1e400 in one member")
        << QByteArray("{\"a\": -1e400, \"b\": [2]}") << QByteArray("{\"b\":[2]}");
    QTest::newRow("1e400 deep in a member")
        << QByteArray("{\"a\": [1, {\"x\": 1E+400}], \"b\": true}") << QByteArray("{\"b\":true}");
    QTest::newRow("0.1e310 in one member")
        << QByteArray("{\"a\": 0.1e310, \"b\": 0.1e309}") << QByteArray("{\"b\":1e+308}");
    QTest::newRow("out of range, then the same key valid")
        << QByteArray("{\"a\": 1e400, \"b\": 1, \"a\": 2}") << QByteArray("{\"a\":2,\"b\":1}");
    QTest::newRow("valid, then the same key out of range")
        << QByteArray("{\"a\": 1, \"a\": 1e400}") << QByteArray("{}");
    QTest::newRow("1e400 as an element of the top array")
        << QByteArray("[1e400, 2]") << QByteArray("[2]");
    QTest::newRow("1e400 as the whole document") << QByteArray("1e400") << aucune;
    QTest::newRow("1e400, but not JSON further on")
        << QByteArray("{\"a\": 1e400, \"b\": x}") << aucune;

    // Nesting: a member whose values go deeper than the limit is left out alone.
    const int limite = LecteurJson::PROFONDEUR_MAX;
    QTest::newRow("nested to the limit") << "{\"a\": " + imbrique(limite - 1, "7") + ", \"b\": 1}"
                                         << "{\"a\":" + imbrique(limite - 1, "7") + ",\"b\":1}";
    QTest::newRow("one level too deep")
        << "{\"a\": " + imbrique(limite, "7") + ", \"b\": 1}" << QByteArray("{\"b\":1}");
    QTest::newRow("empty array one level too deep")
        << "{\"a\": " + imbrique(limite + 1) + ", \"b\": 1}" << QByteArray("{\"b\":1}");
    QTest::newRow("member nested far too deep")
        << "{\"a\": 1, \"b\": " + imbrique(100000) + ", \"c\": 2}"
        << QByteArray("{\"a\":1,\"c\":2}");
    QTest::newRow("objects nested far too deep")
        << "{\"a\": " + QByteArray("{\"k\": ").repeated(5000) + "null" + QByteArray(5000, '}') + "}"
        << QByteArray("{}");
    QTest::newRow("top array nested far too deep") << imbrique(5000) << QByteArray("[]");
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
    QCOMPARE(analyse ? QByteArray::fromStdString(analyse->dump()) : QByteArray("<none>"), attendu);

    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("x.json"));
    ecrire_octets(chemin, octets);
    const std::optional<JsonOrdonne> lu = lire_json(chemin);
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
    std::optional<FichierPiege> piege;
    if (sorte == -1)
        QVERIFY(QDir(dossier.path()).mkdir(QStringLiteral("x.json")));
    else if (sorte >= 0)
        QVERIFY(piege.emplace(chemin, FichierPiege::Sorte(sorte), "{\"lu\": true}").pret());
    QVERIFY(!lire_json(chemin).has_value());
    QVERIFY(!lire_fichier_regulier(chemin).has_value());
}

// The limit itself is accepted; one byte more is not.
void TstFichierJson::taille_limite()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("x.json"));
    const QByteArray document = "{\"lu\": true}";
    ecrire_octets(chemin, document + QByteArray(TAILLE_MAX_CONFIGURATION - document.size(), ' '));
    const std::optional<JsonOrdonne> lu = lire_json(chemin);
    QVERIFY(lu.has_value());
    QCOMPARE(lu->dump(), std::string("{\"lu\":true}"));
    QCOMPARE(lire_fichier_regulier(chemin, 5), std::nullopt);
    QCOMPARE(lire_fichier_regulier(chemin, TAILLE_MAX_CONFIGURATION)->size(),
             TAILLE_MAX_CONFIGURATION);

    ecrire_octets(chemin, "[1]\n");
    QCOMPARE(lire_fichier_regulier(chemin, 4), std::optional<QByteArray>("[1]\n"));
    QCOMPARE(lire_fichier_regulier(chemin, 3), std::nullopt);
    ecrire_octets(chemin, QByteArray());
    QCOMPARE(lire_fichier_regulier(chemin, 0), std::optional<QByteArray>(QByteArray()));
}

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
    QVERIFY(v.has_value());
    QCOMPARE(valeur_vraie(*v), vrai);
}

QTEST_GUILESS_MAIN(TstFichierJson)
#include "tst_fichier_json.moc"
