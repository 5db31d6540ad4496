/*
 * Unit tests for the WordprocessingML builders: each test builds an ElementXml tree with the
 * wordml helpers, applies formatting or mise_en_page_docx::_ligne_horizontale, and compares the
 * names of the children, in order, with an expected list. The anonymous helpers carry this:
 * nom_stable keeps names given as text alive for the elements that point at them, and enfants
 * flattens a node's direct children into names. Data-driven slots pair a _data method, which adds
 * rows, with a test that reads them through QFETCH. The last test checks that texte_xml_valide
 * swaps characters XML cannot carry for U+FFFD and leaves everything else as it is.
 */
#include "export/docx/wordml.h"
#include "export/mise_en_page_docx.h"

#include <QTest>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

// Element names given as text must outlive the elements: keep them here.
QLatin1StringView nom_stable(const QString& nom)
{
    // The static list lives for the whole run, so the returned view still points at live bytes
    // after this call returns. Each name is stored only once.
    static QList<QByteArray> noms;
    const QByteArray latin1 = nom.toLatin1();
    if (!noms.contains(latin1))
        noms.append(latin1);
    // The view is built on the stored copy and not on the local latin1, which dies when the
    // function returns.
    const QByteArray& garde = noms.at(noms.indexOf(latin1));
    return QLatin1StringView(garde.constData(), garde.size());
}

// Returns the names of the direct children only, in document order, so a comparison checks both
// which elements are present and their order.
QStringList enfants(const ElementXml& e)
{
    QStringList liste;
    for (const ElementXml& enfant : e.enfants)
        liste.append(QString(enfant.nom));
    return liste;
}

} // namespace

class TstWordml : public QObject {
    Q_OBJECT
private slots:
    void ligne_horizontale_data();
    void ligne_horizontale();
    void ordre_des_proprietes();
    void texte_hors_xml_data();
    void texte_hors_xml();
};

void TstWordml::ligne_horizontale_data()
{
    QTest::addColumn<QStringList>("avant"); // children of w:pPr; "-" for a paragraph without it
    QTest::addColumn<QStringList>("apres");
    // Each row lists the pPr children before the call and after it. w:pBdr must land just before
    // the first of the following elements it finds (shd, spacing, jc, rPr and the like). If none
    // of them is present, it goes at the end.
    QTest::newRow("no pPr yet") << QStringList{u"-"_s} << QStringList{u"w:pBdr"_s};
    QTest::newRow("empty pPr") << QStringList{} << QStringList{u"w:pBdr"_s};
    QTest::newRow("before spacing")
        << QStringList{u"w:spacing"_s} << QStringList{u"w:pBdr"_s, u"w:spacing"_s};
    QTest::newRow("after keepNext, before jc")
        << QStringList{u"w:keepNext"_s, u"w:jc"_s}
        << QStringList{u"w:keepNext"_s, u"w:pBdr"_s, u"w:jc"_s};
    // w:pStyle comes before w:pBdr, so the border goes between it and w:shd.
    QTest::newRow("before shd, the first of the list")
        << QStringList{u"w:pStyle"_s, u"w:shd"_s, u"w:ind"_s}
        << QStringList{u"w:pStyle"_s, u"w:pBdr"_s, u"w:shd"_s, u"w:ind"_s};
    QTest::newRow("before rPr") << QStringList{u"w:keepNext"_s, u"w:rPr"_s}
                                << QStringList{u"w:keepNext"_s, u"w:pBdr"_s, u"w:rPr"_s};
    QTest::newRow("none of the list: appended")
        << QStringList{u"w:pStyle"_s, u"w:keepNext"_s, u"w:widowControl"_s}
        << QStringList{u"w:pStyle"_s, u"w:keepNext"_s, u"w:widowControl"_s, u"w:pBdr"_s};
}

void TstWordml::ligne_horizontale()
{
    QFETCH(QStringList, avant);
    QFETCH(QStringList, apres);
    ElementXml p = wordml::paragraphe();
    // The "-" row builds a paragraph with no w:pPr at all, so the call under test must create one.
    // Every other row builds a pPr whose children are named by the row.
    if (avant != QStringList{u"-"_s}) {
        ElementXml& pPr = p.ajouter(ElementXml("w:pPr"_L1));
        for (const QString& nom : avant)
            pPr.ajouter(ElementXml(nom_stable(nom)));
    }
    // The run goes after the pPr. The check below then shows that the pPr is reused or created as
    // the first child, and that no second pPr is added.
    wordml::ajouter_run(p, u"texte"_s);

    mise_en_page_docx::_ligne_horizontale(p);

    QCOMPARE(enfants(p), (QStringList{u"w:pPr"_s, u"w:r"_s}));
    const ElementXml& pPr = p.enfants.first();
    QCOMPARE(enfants(pPr), apres);
    const ElementXml* bordure = pPr.enfant("w:pBdr"_L1);
    QVERIFY(bordure);
    QCOMPARE(enfants(*bordure), QStringList{u"w:bottom"_s});
    const ElementXml& bas = bordure->enfants.first();
    // These are the bottom border attributes the horizontal rule must carry, all four of them
    // exactly as written.
    QCOMPARE(bas.attribut("w:val"_L1), u"single"_s);
    QCOMPARE(bas.attribut("w:sz"_L1), u"6"_s);
    QCOMPARE(bas.attribut("w:space"_L1), u"2"_s);
    QCOMPARE(bas.attribut("w:color"_L1), u"c8c8c8"_s);
}

void TstWordml::ordre_des_proprietes()
{
    // Formatting set in any order lands in schema order, and setting it again replaces it.
    ElementXml p = wordml::paragraphe();
    // Properties are set in the order jc, ind, spacing with keepNext, then ind again. The expected
    // result is keepNext, spacing, ind, jc, whatever the order of the calls.
    wordml::formater_paragraphe(p, {.alignement = wordml::Alignement::Centre});
    wordml::formater_paragraphe(p, {.retrait_gauche_cm = 1.0});
    wordml::formater_paragraphe(p, {.apres_points = 2, .garder_avec_suivant = true});
    wordml::formater_paragraphe(p, {.retrait_gauche_cm = 2.0});
    QCOMPARE(enfants(p.enfants.first()),
             (QStringList{u"w:keepNext"_s, u"w:spacing"_s, u"w:ind"_s, u"w:jc"_s}));
    // The second indent of 2.0 cm replaced the first one. 2 cm is 2 / 2.54 × 1440 ≈ 1133.9
    // twentieths of a point, rounded to 1134.
    QCOMPARE(p.enfants.first().enfant("w:ind"_L1)->attribut("w:left"_L1), u"1134"_s);

    ElementXml r = wordml::run(u"x"_s);
    wordml::formater_run(r, {.taille_points = 8});
    wordml::formater_run(r, {.couleur = wordml::Couleur{1, 2, 255}});
    wordml::formater_run(r, {.gras = true, .italique = true, .police = u"Segoe UI"_s});
    QCOMPARE(enfants(r), (QStringList{u"w:rPr"_s, u"w:t"_s}));
    QCOMPARE(enfants(r.enfants.first()),
             (QStringList{u"w:rFonts"_s, u"w:b"_s, u"w:i"_s, u"w:color"_s, u"w:sz"_s}));
    // Each component becomes two uppercase hex digits: 1 → 01, 2 → 02, 255 → FF.
    QCOMPARE(r.enfants.first().enfant("w:color"_L1)->attribut("w:val"_L1), u"0102FF"_s);
    // w:sz counts half-points, so 8 points is written as 16.
    QCOMPARE(r.enfants.first().enfant("w:sz"_L1)->attribut("w:val"_L1), u"16"_s);
}

void TstWordml::texte_hors_xml_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");
    // Taken alone, each half of the pair is invalid. The rows below pair them correctly, leave
    // them lone, or misorder them.
    const QChar haut(0xD83D), bas(0xDCC1); // 📁 as a surrogate pair
    QTest::newRow("plain") << u"a < b & c"_s << u"a < b & c"_s;
    QTest::newRow("tab, line feed, return kept") << u"a\tb\nc\rd"_s << u"a\tb\nc\rd"_s;
    // Only tab, line feed and carriage return survive among the C0 controls. 0x01 and 0x1F each
    // become U+FFFD.
    QTest::newRow("control characters")
        << (u"a"_s + QChar(0x01) + QChar(0x1F)) << u"a\uFFFD\uFFFD"_s;
    QTest::newRow("pair kept") << (QString(haut) + bas) << (QString(haut) + bas);
    QTest::newRow("lone high surrogate at the end") << (u"x"_s + haut) << u"x\uFFFD"_s;
    QTest::newRow("lone low surrogate") << (QString(bas) + u"x"_s) << u"\uFFFDx"_s;
    // The first high surrogate is followed by another high, so it is replaced. The second high is
    // followed by a low, so the pair is kept.
    QTest::newRow("two highs then a low")
        << (QString(haut) + haut + bas) << (u"\uFFFD"_s + haut + bas);
    QTest::newRow("non-characters") << u"\uFFFE\uFFFF"_s << u"\uFFFD\uFFFD"_s;
}

void TstWordml::texte_hors_xml()
{
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    QCOMPARE(texte_xml_valide(texte), attendu);
}

QTEST_GUILESS_MAIN(TstWordml)
#include "tst_wordml.moc"
