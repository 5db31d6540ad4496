#include "fichier_json.h"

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

void TstFichierJson::lecture_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<bool>("valide");
    QTest::newRow("object") << QByteArray("{\"a\": [1, \"é\"]}") << true;
    QTest::newRow("array") << QByteArray("[]") << true;
    QTest::newRow("scalar") << QByteArray(" 12 ") << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("white space only") << QByteArray(" \n") << false;
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{}") << false;
    QTest::newRow("latin-1 in a string") << QByteArray("{\"a\": \"\xe9\"}") << false;
    QTest::newRow("truncated") << QByteArray("{\"a\": ") << false;
    QTest::newRow("trailing garbage") << QByteArray("{} x") << false;
    QTest::newRow("comment") << QByteArray("{} // note") << false;
    QTest::newRow("nul byte") << QByteArray("{\"a\":\0 1}", 9) << false;
    QTest::newRow("nested too deep") << QByteArray(5000, '[') + QByteArray(5000, ']') << false;
    QTest::newRow("nested moderately") << QByteArray(50, '[') + QByteArray(50, ']') << true;
}

void TstFichierJson::lecture()
{
    QFETCH(QByteArray, octets);
    QFETCH(bool, valide);
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("x.json"));
    ecrire_octets(chemin, octets);
    QCOMPARE(lire_json(chemin).has_value(), valide);
    QVERIFY(!lire_json(dossier.filePath(QStringLiteral("absent.json"))).has_value());
    QVERIFY(!lire_json(dossier.path()).has_value()); // a folder is not a file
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
