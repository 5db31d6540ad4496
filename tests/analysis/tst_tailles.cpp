/*
 * Tests for the size helpers. format_taille turns a byte count into o, Ko, Mo, Go or To with one
 * decimal and a comma. texte_taille adds a file count for folders. count_nodes counts folders, or
 * every node when asked. somme_saturee adds and clamps at the qint64 limits. Fixed rows pin
 * rounding and unit edges, and a seeded run of 200,000 values compares format_taille with a
 * floating-point reference.
 */
#include "analysis/tailles.h"
#include "support/noeuds_essai.h"

#include <QRandomGenerator>
#include <QTest>
#include <charconv>

class TstTailles : public QObject {
    Q_OBJECT
private slots:
    void format_data();
    void format();
    void format_comme_en_flottant();
    void texte_data();
    void texte();
    void comptage();
    void comptage_profond();
    void somme_saturee_data();
    void somme_saturee();
};

void TstTailles::format_data()
{
    QTest::addColumn<qint64>("octets");
    QTest::addColumn<QString>("texte");
    QTest::newRow("zero") << qint64(0) << "0 o";
    QTest::newRow("340") << qint64(340) << "340 o";
    QTest::newRow("1023") << qint64(1023) << "1023 o";
    QTest::newRow("1024") << qint64(1024) << "1,0 Ko";
    // 1280 is exactly 1.25 Ko; the tie goes to the even tenth, giving 1,2 rather than 1,3.
    QTest::newRow("1280 tie to even") << qint64(1280) << "1,2 Ko";
    QTest::newRow("1331 rounds up") << qint64(1331) << "1,3 Ko";
    QTest::newRow("1792 tie to even up") << qint64(1792) << "1,8 Ko"; // 1.75 exactly
    QTest::newRow("1536") << qint64(1536) << "1,5 Ko";
    // One byte short of a Mo stays in Ko: 1023.999 rounds to 1024,0 and is not moved up to the
    // next unit.
    QTest::newRow("1 Mo minus one") << qint64(1048575) << "1024,0 Ko";
    QTest::newRow("1 Mo") << qint64(1048576) << "1,0 Mo";
    QTest::newRow("4,5 Mo") << qint64(4718592) << "4,5 Mo";
    // To is the last unit, so larger values keep growing in To: 3 × 1024⁵ bytes is 3072 To.
    QTest::newRow("3 x 1024^5") << qint64(3) * 1024 * 1024 * 1024 * 1024 * 1024 << "3072,0 To";
    // 2^63 − 1 bytes is just under 2^23 To, so it rounds to 8388608,0.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "8388608,0 To";
}

void TstTailles::format()
{
    QFETCH(qint64, octets);
    QFETCH(QString, texte);
    QCOMPARE(format_taille(octets), texte);
}

// Sizes are formatted in integer arithmetic; the result must be what the plain definition
// gives: the value divided by 1024 per unit as a double, rounded to one decimal.
void TstTailles::format_comme_en_flottant()
{
    const auto reference = [](qint64 n) {
        static const char* const unites[] = {"o", "Ko", "Mo", "Go", "To"};
        double v = static_cast<double>(n);
        int u = 0;
        // The reference divides while the value is at least 1024, stopping at index 4 (To), just
        // as the fixed rows expect.
        while (u < 4 && !(v < 1024.0)) {
            v /= 1024.0;
            ++u;
        }
        if (u == 0)
            return QString::number(static_cast<qint64>(v)) + u" o"_qs;
        char t[64];
        // Fixed notation with precision 1 rounds the exact binary value of v like printf's %.1f,
        // so an exact half such as 1.25 goes to the even tenth.
        const auto r = std::to_chars(t, t + sizeof t, v, std::chars_format::fixed, 1);
        return QString::fromLatin1(t, r.ptr - t).replace(u'.', u',') + u' ' +
               QLatin1StringView(unites[u]);
    };
    // The fixed seed makes every run use the same numbers, so a failure reproduces.
    QRandomGenerator alea(20240611);
    for (int i = 0; i < 200000; ++i) {
        // bits cycles through 1..62, so the values span every magnitude from a few bytes to 2^62,
        // which covers each unit.
        const int bits = 1 + i % 62;
        qint64 n = static_cast<qint64>(alea.generate64() >> (64 - bits));
        if (i % 5 == 0) {
            // An odd multiple of a quarter of a unit: its tenths end in an exact half.
            const int u = 1 + (i / 5) % 4;
            // An odd factor shifted by 10u − 2 is an odd count of quarters of 1024^u. For example,
            // u = 1 with factor 5 gives 5 << 8 = 1280, which is 1.25 Ko, an exact tie.
            n = static_cast<qint64>((alea.generate() % 100000) | 1) << (10 * u - 2);
        }
        QCOMPARE(format_taille(n), reference(n));
    }
}

void TstTailles::texte_data()
{
    QTest::addColumn<bool>("est_fichier");
    QTest::addColumn<qint64>("taille");
    QTest::addColumn<qint64>("nb");
    QTest::addColumn<QString>("texte");
    // Folder rows write « fichier » for 0 and 1 and « fichiers » from 2. The file row expects the
    // size alone.
    QTest::newRow("empty folder") << false << qint64(0) << qint64(0) << "0 o · 0 fichier";
    QTest::newRow("one file") << false << qint64(340) << qint64(1) << "340 o · 1 fichier";
    QTest::newRow("two files") << false << qint64(2048) << qint64(2) << "2,0 Ko · 2 fichiers";
    QTest::newRow("file node") << true << qint64(2048) << qint64(0) << "2,0 Ko";
}

void TstTailles::texte()
{
    QFETCH(bool, est_fichier);
    QFETCH(qint64, taille);
    QFETCH(qint64, nb);
    QFETCH(QString, texte);
    Node n = est_fichier ? fichier(u"x"_qs) : dossier(u"x"_qs);
    n.size = taille;
    n.nb_files = nb;
    QCOMPARE(texte_taille(n), texte);
}

void TstTailles::comptage()
{
    const QList<Node> arbre = {
        dossier(u"docs"_qs, {dossier(u"img"_qs), fichier(u"a.txt"_qs)}),
        dossier(u"src"_qs),
        fichier(u"README.md"_qs),
    };
    // Without the flag only folders count: docs, img and src make 3. With it, a.txt and README.md
    // add 2 more.
    QCOMPARE(count_nodes(arbre), qint64(3));
    QCOMPARE(count_nodes(arbre, true), qint64(5));
    QCOMPARE(count_nodes({}), qint64(0));
}

void TstTailles::comptage_profond()
{
    // A chain of 2,000 folders, built from the bottom up.
    QList<Node> arbre;
    // Each pass makes the previous chain the only child of a new folder, so the nesting ends 2000
    // levels deep.
    for (int i = 0; i < 2000; ++i)
        arbre = {dossier(QString::number(i), arbre)};
    QCOMPARE(count_nodes(arbre), qint64(2000));
    const QList<Node> copie = arbre; // shared, not duplicated
    QCOMPARE(count_nodes(copie, true), qint64(2000));
}

void TstTailles::somme_saturee_data()
{
    constexpr qint64 maxi = std::numeric_limits<qint64>::max();
    constexpr qint64 mini = std::numeric_limits<qint64>::min();
    constexpr qint64 p62 = qint64(1) << 62;
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<qint64>("somme");
    QTest::newRow("small") << qint64(3) << qint64(4) << qint64(7);
    QTest::newRow("zero") << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("just fits") << maxi - 1 << qint64(1) << maxi;
    QTest::newRow("one past") << maxi << qint64(1) << maxi;
    // 2^62 + 2^62 is 2^63, one past the maximum, so it clamps. The next row is one less, which is
    // exactly the maximum.
    QTest::newRow("2^62 + 2^62") << p62 << p62 << maxi;
    QTest::newRow("2^62 + 2^62 - 1") << p62 << p62 - 1 << maxi;
    QTest::newRow("max + max") << maxi << maxi << maxi;
    QTest::newRow("max + 0") << maxi << qint64(0) << maxi;
    QTest::newRow("negative in range") << qint64(-5) << qint64(3) << qint64(-2);
    // Opposite signs cannot overflow: max + min is exactly −1.
    QTest::newRow("max + min") << maxi << mini << qint64(-1);
    // A sum below the range clamps to the minimum.
    QTest::newRow("below the range") << mini << qint64(-1) << mini;
}

void TstTailles::somme_saturee()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(qint64, somme);
    QCOMPARE(::somme_saturee(a, b), somme);
    // Each row is checked in both orders, so the result must not depend on argument order.
    QCOMPARE(::somme_saturee(b, a), somme);
}

QTEST_GUILESS_MAIN(TstTailles)
#include "tst_tailles.moc"
