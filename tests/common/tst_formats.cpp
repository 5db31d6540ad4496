#include "common/formats.h"

#include <QTest>

class TstFormats : public QObject {
    Q_OBJECT
private slots:
    void table();
    void libelle_data();
    void libelle();
};

void TstFormats::table()
{
    QStringList cles;
    for (const FormatExport& f : FORMATS)
        cles.append(f.cle);
    QCOMPARE(cles, (QStringList{u"html"_qs, u"ascii"_qs, u"markdown"_qs, u"csv"_qs, u"docx"_qs,
                                  u"json"_qs}));
    QCOMPARE(FORMAT_DEFAUT, u"html"_qs);
}

void TstFormats::libelle_data()
{
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QString>("libelle");
    QTest::newRow("docx") << "docx"
                          << "Word (.docx)";
    QTest::newRow("markdown") << "markdown"
                              << "Markdown";
    QTest::newRow("json") << "json"
                          << "JSON (ncdu)";
    QTest::newRow("ascii") << "ascii"
                           << "Arbre ASCII (presse-papier)";
    QTest::newRow("unknown") << "pdf"
                             << "HTML";
    QTest::newRow("empty") << ""
                           << "HTML";
    QTest::newRow("capitals") << "HTML"
                              << "HTML";
    QTest::newRow("capital CSV is not csv") << "CSV"
                                            << "HTML";
}

void TstFormats::libelle()
{
    QFETCH(QString, cle);
    QFETCH(QString, libelle);
    QCOMPARE(libelle_format(cle), libelle);
}

QTEST_GUILESS_MAIN(TstFormats)
#include "tst_formats.moc"
