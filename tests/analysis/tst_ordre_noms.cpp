#include "analysis/ordre_noms.h"

#include <QTest>

class TstOrdreNoms : public QObject {
    Q_OBJECT
private slots:
    void minuscules_data();
    void minuscules();
};

void TstOrdreNoms::minuscules_data()
{
    // Expected values as Unicode's full lower-case mapping gives them (Final_Sigma included).
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("ascii") << u"Node_Modules.TXT"_qs << u"node_modules.txt"_qs;
    QTest::newRow("word") << u"ΦΑΚΕΛΟΣ"_qs << u"φακελος"_qs;
    QTest::newRow("two words") << u"ΟΔΟΣ ΣΟΦΙΑΣ"_qs << u"οδος σοφιας"_qs;
    QTest::newRow("three sigmas") << u"ΣΑΣ"_qs << u"σας"_qs;
    QTest::newRow("alone") << u"Σ"_qs << u"σ"_qs;
    QTest::newRow("at the start") << u"ΣΑ"_qs << u"σα"_qs;
    QTest::newRow("after a digit") << u"1Σ"_qs << u"1σ"_qs;
    QTest::newRow("before a hyphen") << u"ΑΣ-Β"_qs << u"ας-β"_qs;
    QTest::newRow("apostrophe then end") << u"ΑΣ'"_qs << u"ας'"_qs;
    QTest::newRow("apostrophe then letter") << u"ΑΣ'Α"_qs << u"ασ'α"_qs;
    QTest::newRow("apostrophe before") << u"Α'Σ"_qs << u"α'ς"_qs;
    QTest::newRow("full stop then letters") << u"ΑΣ.TXT"_qs << u"ασ.txt"_qs;
    QTest::newRow("combining accent after") << u"ΑΣ\u0301"_qs << u"ας\u0301"_qs;
    QTest::newRow("cased letter outside the BMP before") << u"\U0001D400Σ"_qs << u"\U0001D400ς"_qs;
    QTest::newRow("cased letter outside the BMP after") << u"Σ\U0001D400"_qs << u"σ\U0001D400"_qs;
    QTest::newRow("emoji after") << u"ΑΣ\U0001F600"_qs << u"ας\U0001F600"_qs;
    QTest::newRow("roman numeral before") << u"\u2160Σ"_qs << u"\u2170ς"_qs;
    QTest::newRow("dotted capital I") << u"İ"_qs << u"i\u0307"_qs;
    QTest::newRow("capital sharp s") << u"ẞ"_qs << u"ß"_qs;
    QTest::newRow("title case") << u"ǅ"_qs << u"ǆ"_qs;
    QTest::newRow("empty") << QString() << QString();
}

void TstOrdreNoms::minuscules()
{
    QFETCH(QString, nom);
    QFETCH(QString, attendu);
    QCOMPARE(::minuscules(nom), attendu);
    QCOMPARE(::minuscules(attendu), attendu); // a lower-case name stays as it is
}

QTEST_GUILESS_MAIN(TstOrdreNoms)
#include "tst_ordre_noms.moc"
