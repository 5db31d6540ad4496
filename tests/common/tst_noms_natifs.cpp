#include "common/noms_natifs.h"

#include <QSet>
#include <QTest>

class TstNomsNatifs : public QObject {
    Q_OBJECT
private slots:
    void nom_visible_data();
    void nom_visible();
    void jamais_deux_fois_le_meme();
    void chemin_natif_absolu_data();
    void chemin_natif_absolu();
};

void TstNomsNatifs::nom_visible_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ascii") << QByteArray("rapport 2024.txt") << u"rapport 2024.txt"_qs;
    QTest::newRow("two bytes") << QByteArray("\xC3\xA9t\xC3\xA9") << u"été"_qs;
    QTest::newRow("three bytes") << QByteArray("\xE2\x82\xAC") << u"€"_qs;
    QTest::newRow("four bytes, emoji") << QByteArray("\xF0\x9F\x98\x80") << u"\U0001F600"_qs;
    QTest::newRow("highest code point") << QByteArray("\xF4\x8F\xBF\xBF") << u"\U0010FFFF"_qs;
    QTest::newRow("replacement character itself") << QByteArray("\xEF\xBF\xBD") << u"\uFFFD"_qs;
    QTest::newRow("FF") << QByteArray("bad\xFF") << u"bad\\xFF"_qs;
    QTest::newRow("FE") << QByteArray("bad\xFE") << u"bad\\xFE"_qs;
    QTest::newRow("80 alone") << QByteArray("\x80") << u"\\x80"_qs;
    QTest::newRow("latin-1 word") << QByteArray("caf\xE9.txt") << u"caf\\xE9.txt"_qs;
    QTest::newRow("truncated at the end") << QByteArray("a\xC3") << u"a\\xC3"_qs;
    QTest::newRow("truncated before ascii") << QByteArray("\xE2\x82"
                                                          "A")
                                            << u"\\xE2\\x82A"_qs;
    QTest::newRow("truncated four bytes") << QByteArray("\xF0\x9F\x98") << u"\\xF0\\x9F\\x98"_qs;
    QTest::newRow("truncated then valid") << QByteArray("\xE2\xE2\x82\xAC") << u"\\xE2€"_qs;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << u"\\xC0\\xAF"_qs;
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << u"\\xE0\\x80\\xAF"_qs;
    QTest::newRow("overlong four bytes")
        << QByteArray("\xF0\x82\x82\xAC") << u"\\xF0\\x82\\x82\\xAC"_qs;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << u"\\xED\\xA0\\x80"_qs;
    QTest::newRow("surrogate pair, each encoded")
        << QByteArray("\xED\xA0\xBD\xED\xB8\x80") << u"\\xED\\xA0\\xBD\\xED\\xB8\\x80"_qs;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << u"\\xF4\\x90\\x80\\x80"_qs;
    QTest::newRow("F5 lead byte") << QByteArray("\xF5\x80\x80\x80") << u"\\xF5\\x80\\x80\\x80"_qs;
    QTest::newRow("backslash") << QByteArray("a\\b") << u"a\\b"_qs;
    QTest::newRow("backslash and x") << QByteArray("\\x") << u"\\x"_qs;
    QTest::newRow("lower-case hex spelt out") << QByteArray("\\xff") << u"\\xff"_qs;
    QTest::newRow("escape spelt out in ascii") << QByteArray("bad\\xFF") << u"bad\\x5CxFF"_qs;
    QTest::newRow("escape spelt out, valid utf-8 around")
        << QByteArray("\xC3\xA9\\x41") << u"é\\x5Cx41"_qs;
    QTest::newRow("backslash then invalid byte") << QByteArray("\\\xFF") << u"\\\\xFF"_qs;
}

void TstNomsNatifs::nom_visible()
{
    QFETCH(QByteArray, octets);
    QFETCH(QString, attendu);
    QCOMPARE(::nom_visible(octets), attendu);
    // And back to the same bytes.
    QCOMPARE(octets_natifs(attendu), octets);
}

void TstNomsNatifs::jamais_deux_fois_le_meme()
{
    // Every string of up to five bytes over an alphabet mixing the escape's own characters,
    // bytes of valid sequences and invalid bytes: no two show the same, and each goes back to
    // its bytes.
    const char alphabet[] = {'\\', 'x', 'F', 'A', '\xFF', '\xC3', '\xA9', '\x80'};
    QSet<QString> vus;
    qsizetype total = 0;
    QList<QByteArray> niveau = {QByteArray()};
    for (int longueur = 1; longueur <= 5; ++longueur) {
        QList<QByteArray> suivant;
        for (const QByteArray& debut : niveau) {
            for (const char c : alphabet) {
                const QByteArray octets = debut + c;
                suivant.append(octets);
                const QString visible = ::nom_visible(octets);
                vus.insert(visible);
                ++total;
                if (octets_natifs(visible) != octets)
                    QFAIL(qPrintable(u"not back to its bytes: "_qs + visible));
            }
        }
        niveau = suivant;
    }
    QCOMPARE(vus.size(), total);
}

void TstNomsNatifs::chemin_natif_absolu_data()
{
    QTest::addColumn<QByteArray>("chemin");
    QTest::addColumn<QByteArray>("attendu"); // against the current folder /home/\xE9t\xE9
    QTest::newRow("relative") << QByteArray("a/b") << QByteArray("/home/\xE9t\xE9/a/b");
    QTest::newRow("dot") << QByteArray(".") << QByteArray("/home/\xE9t\xE9");
    QTest::newRow("dot segments") << QByteArray("./a/../b/.") << QByteArray("/home/\xE9t\xE9/b");
    QTest::newRow("above the current folder") << QByteArray("../../../x") << QByteArray("/x");
    QTest::newRow("repeated and final separators")
        << QByteArray("a//b/") << QByteArray("/home/\xE9t\xE9/a/b");
    QTest::newRow("absolute, bytes kept")
        << QByteArray("/tmp/caf\xE9/\xFF\xFE/..") << QByteArray("/tmp/caf\xE9");
    QTest::newRow("root") << QByteArray("/") << QByteArray("/");
    QTest::newRow("names that only start with dots")
        << QByteArray("..a/.b/...") << QByteArray("/home/\xE9t\xE9/..a/.b/...");
}

void TstNomsNatifs::chemin_natif_absolu()
{
    QFETCH(QByteArray, chemin);
    QFETCH(QByteArray, attendu);
    QCOMPARE(::chemin_natif_absolu(chemin, "/home/\xE9t\xE9"), attendu);
}

QTEST_GUILESS_MAIN(TstNomsNatifs)
#include "tst_noms_natifs.moc"
