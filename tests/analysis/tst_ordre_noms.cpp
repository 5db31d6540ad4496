/*
 * Tests name lowering, the quick name comparison, reading an order from its name, and tree
 * sorting. Each data-driven slot is paired with its `_data` table, and the helpers `noeud` and
 * `noms` build one node and flatten a level's names. Sorting is checked on one flat level, on
 * nested levels (every level sorted, a copy left untouched), and on a 100,000-level chain sorted
 * and freed on threads with small stacks.
 */
#include "analysis/ordre_arbre.h"
#include "analysis/ordre_noms.h"

#include <QTest>
#include <QThread>

#include <memory>

namespace {

// Every node built here has has_sizes set, so rows that leave out the figures get real zeros, not
// missing sizes.
Node noeud(const QString& nom, bool fichier, qint64 taille = 0, qint64 nombre = 0, qint64 date = 0)
{
    Node n;
    n.name = nom;
    n.is_file = fichier;
    n.size = taille;
    n.nb_files = nombre;
    n.mtime = date;
    n.has_sizes = true;
    return n;
}

// Only the given level's names, in their current order; children are not visited.
QStringList noms(const QList<Node>& niveau)
{
    QStringList liste;
    for (const Node& n : niveau)
        liste.append(n.name);
    return liste;
}

} // namespace

class TstOrdreNoms : public QObject {
    Q_OBJECT
private slots:
    void minuscules_data();
    void minuscules();
    void comparer_noms();
    void ordre_depuis_nom_data();
    void ordre_depuis_nom();
    void trier_niveau_data();
    void trier_niveau();
    void trier_sous_niveaux();
    void trier_chaine_profonde();
};

void TstOrdreNoms::minuscules_data()
{
    // Expected values as Unicode's full lower-case mapping gives them (Final_Sigma included).
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("ascii") << u"Node_Modules.TXT"_qs << u"node_modules.txt"_qs;
    // Final sigma: a capital sigma ending a word after a cased letter lowers to ς, anywhere else
    // to σ. So ΦΑΚΕΛΟΣ gives φακελος.
    QTest::newRow("word") << u"ΦΑΚΕΛΟΣ"_qs << u"φακελος"_qs;
    QTest::newRow("two words") << u"ΟΔΟΣ ΣΟΦΙΑΣ"_qs << u"οδος σοφιας"_qs;
    QTest::newRow("three sigmas") << u"ΣΑΣ"_qs << u"σας"_qs;
    QTest::newRow("alone") << u"Σ"_qs << u"σ"_qs;
    QTest::newRow("at the start") << u"ΣΑ"_qs << u"σα"_qs;
    // A digit is not cased, so a sigma after it stays σ; the row after shows that a hyphen ends
    // the word.
    QTest::newRow("after a digit") << u"1Σ"_qs << u"1σ"_qs;
    QTest::newRow("before a hyphen") << u"ΑΣ-Β"_qs << u"ας-β"_qs;
    QTest::newRow("apostrophe then end") << u"ΑΣ'"_qs << u"ας'"_qs;
    // An apostrophe is skipped when looking around the sigma, so the letter after it keeps σ. With
    // nothing after it, as in the row above, the sigma takes ς.
    QTest::newRow("apostrophe then letter") << u"ΑΣ'Α"_qs << u"ασ'α"_qs;
    QTest::newRow("apostrophe before") << u"Α'Σ"_qs << u"α'ς"_qs;
    QTest::newRow("full stop then letters") << u"ΑΣ.TXT"_qs << u"ασ.txt"_qs;
    QTest::newRow("combining accent after") << u"ΑΣ\u0301"_qs << u"ας\u0301"_qs;
    QTest::newRow("cased letter outside the BMP before") << u"\U0001D400Σ"_qs << u"\U0001D400ς"_qs;
    QTest::newRow("cased letter outside the BMP after") << u"Σ\U0001D400"_qs << u"σ\U0001D400"_qs;
    QTest::newRow("emoji after") << u"ΑΣ\U0001F600"_qs << u"ας\U0001F600"_qs;
    // The Roman numeral counts as cased: it lowers to U+2170 and the sigma after it ends a word.
    QTest::newRow("roman numeral before") << u"\u2160Σ"_qs << u"\u2170ς"_qs;
    // The lowered name can be longer than the original: one code point becomes i plus a combining
    // dot.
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
    // Lowering twice must give the same as lowering once.
    QCOMPARE(::minuscules(attendu), attendu); // a lower-case name stays as it is
}

// The quick comparison gives the order of the lowered names, whatever the mix of ASCII and
// other characters, prefixes and lengths.
void TstOrdreNoms::comparer_noms()
{
    const QStringList noms = {
        QString(),
        u"a"_qs,
        u"A"_qs,
        u"ab"_qs,
        u"aB"_qs,
        u"abc"_qs,
        u"Z"_qs,
        u"_"_qs,
        u"["_qs,
        u"~"_qs,
        u"é"_qs,
        u"É"_qs,
        u"e"_qs,
        u"a é"_qs,
        u"a É"_qs,
        u"ae"_qs,
        u"ΣΑΣ"_qs,
        u"σας"_qs,
        u"İ"_qs,
        u"i"_qs,
        u"i\u0307x"_qs,
        u"ẞ"_qs,
        u"ss"_qs,
        u"\U0001F600"_qs,
        u"\uFF40"_qs,
        u"x\U0001D400"_qs,
        u"X\u00A0"_qs,
        u"node_modules"_qs,
        u"Node-Modules"_qs,
    };
    // Only the sign of a comparison is promised, so both results are reduced to -1, 0 or 1 before
    // they are compared.
    const auto signe = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    // Every ordered pair is tried, a name with itself and the empty name included: 29 × 29
    // comparisons.
    for (const QString& a : noms) {
        for (const QString& b : noms) {
            // The reference is slow but plain: lower both names, then compare them by code point.
            const int attendu = signe(comparer_points_de_code(::minuscules(a), ::minuscules(b)));
            if (signe(::comparer_noms(a, b)) != attendu)
                QFAIL(qPrintable(u"« %1 » et « %2 »"_qs.arg(a, b)));
        }
    }
}

void TstOrdreNoms::ordre_depuis_nom_data()
{
    QTest::addColumn<QString>("nom");
    // Only the exact lower-case English words are accepted; capitals, French and empty give none.
    QTest::addColumn<int>("ordre"); // -1: none
    QTest::newRow("name") << u"name"_qs << int(OrdreArbre::nom);
    QTest::newRow("size") << u"size"_qs << int(OrdreArbre::taille);
    QTest::newRow("count") << u"count"_qs << int(OrdreArbre::nombre);
    QTest::newRow("date") << u"date"_qs << int(OrdreArbre::date);
    QTest::newRow("capitals") << u"Size"_qs << -1;
    QTest::newRow("French") << u"taille"_qs << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TstOrdreNoms::ordre_depuis_nom()
{
    QFETCH(QString, nom);
    QFETCH(int, ordre);
    const std::optional<OrdreArbre> lu = ::ordre_depuis_nom(nom);
    QCOMPARE(lu ? int(*lu) : -1, ordre);
}

void TstOrdreNoms::trier_niveau_data()
{
    QTest::addColumn<QList<Node>>("niveau");
    QTest::addColumn<int>("ordre");
    QTest::addColumn<QStringList>("attendu");
    // Traced: by name, folders alpha and Zeta come first, then the files A.txt and b.txt, case
    // ignored. By size the order is 100, 50, 5, 1. By count it is 9, then 2, then the two files
    // with 0, ordered by name. By date it is 40, 30, 20, 10.
    const QList<Node> melange = {
        noeud(u"b.txt"_qs, true, 5, 0, 30), noeud(u"Zeta"_qs, false, 1, 9, 10),
        noeud(u"A.txt"_qs, true, 50, 0, 20), noeud(u"alpha"_qs, false, 100, 2, 40)};
    QTest::newRow("name: folders first, case ignored")
        << melange << int(OrdreArbre::nom)
        << QStringList{u"alpha"_qs, u"Zeta"_qs, u"A.txt"_qs, u"b.txt"_qs};
    // By size and by date files and folders mix: a large file before smaller folders.
    QTest::newRow("size: largest first, files and folders mixed")
        << melange << int(OrdreArbre::taille)
        << QStringList{u"alpha"_qs, u"A.txt"_qs, u"b.txt"_qs, u"Zeta"_qs};
    QTest::newRow("count: most files first, files by name")
        << melange << int(OrdreArbre::nombre)
        << QStringList{u"Zeta"_qs, u"alpha"_qs, u"A.txt"_qs, u"b.txt"_qs};
    QTest::newRow("date: newest first, files and folders mixed")
        << melange << int(OrdreArbre::date)
        << QStringList{u"alpha"_qs, u"b.txt"_qs, u"A.txt"_qs, u"Zeta"_qs};
    // All sizes are 5: the folders b and z come first, by name, then the file.
    QTest::newRow("equal size: the folder first")
        << QList<Node>{noeud(u"a.txt"_qs, true, 5), noeud(u"z"_qs, false, 5),
                       noeud(u"b"_qs, false, 5)}
        << int(OrdreArbre::taille) << QStringList{u"b"_qs, u"z"_qs, u"a.txt"_qs};
    // C (7) leads; A and b tie at 5 and fall back to the lowered names a < b.
    QTest::newRow("equal sizes by name")
        << QList<Node>{noeud(u"b"_qs, false, 5), noeud(u"C"_qs, false, 7), noeud(u"A"_qs, false, 5)}
        << int(OrdreArbre::taille) << QStringList{u"C"_qs, u"A"_qs, u"b"_qs};
    // Names equal once lowered keep the order they came in, whichever it is.
    QTest::newRow("case twins as listed")
        << QList<Node>{noeud(u"dup"_qs, true, 1), noeud(u"Dup"_qs, true, 1),
                       noeud(u"big"_qs, true, 9)}
        << int(OrdreArbre::taille) << QStringList{u"big"_qs, u"dup"_qs, u"Dup"_qs};
    QTest::newRow("case twins the other way")
        << QList<Node>{noeud(u"Dup"_qs, true, 1), noeud(u"dup"_qs, true, 1)} << int(OrdreArbre::nom)
        << QStringList{u"Dup"_qs, u"dup"_qs};
    // Without sizes every figure is 0: the order of names.
    QTest::newRow("sizes absent") << QList<Node>{noeud(u"b"_qs, true), noeud(u"a"_qs, true),
                                                 noeud(u"z"_qs, false)}
                                  << int(OrdreArbre::taille)
                                  << QStringList{u"z"_qs, u"a"_qs, u"b"_qs};
    // A date one day before 1970 is negative and must sort after 0 and 1 when the newest come
    // first.
    QTest::newRow("dates before 1970")
        << QList<Node>{noeud(u"avant"_qs, true, 0, 0, -86400), noeud(u"epoque"_qs, true),
                       noeud(u"apres"_qs, true, 0, 0, 1)}
        << int(OrdreArbre::date) << QStringList{u"apres"_qs, u"epoque"_qs, u"avant"_qs};
    // Names compared by code point once lowered: é after z, U+FF40 before U+1F600.
    QTest::newRow("names by code point")
        << QList<Node>{noeud(u"\U0001F600"_qs, true), noeud(u"Été"_qs, true), noeud(u"z"_qs, true),
                       noeud(u"\uFF40"_qs, true), noeud(u"ete"_qs, true)}
        << int(OrdreArbre::taille)
        << QStringList{u"ete"_qs, u"z"_qs, u"Été"_qs, u"\uFF40"_qs, u"\U0001F600"_qs};
    // Sizes at the very top of qint64 must still order b (max), c (max − 1), then a.
    QTest::newRow("largest sizes")
        << QList<Node>{noeud(u"a"_qs, false, 0),
                       noeud(u"b"_qs, false, std::numeric_limits<qint64>::max()),
                       noeud(u"c"_qs, false, std::numeric_limits<qint64>::max() - 1)}
        << int(OrdreArbre::taille) << QStringList{u"b"_qs, u"c"_qs, u"a"_qs};
}

void TstOrdreNoms::trier_niveau()
{
    QFETCH(QList<Node>, niveau);
    QFETCH(int, ordre);
    // The table carries the order as an int; it is cast back here.
    const OrdreArbre o = OrdreArbre(ordre);
    trier_arbre(niveau, o);
    QTEST(noms(niveau), "attendu");
    // The comparison the window can reuse agrees with the order made.
    for (qsizetype i = 1; i < niveau.size(); ++i)
        QVERIFY2(comparer_noeuds(niveau[i - 1], niveau[i], o) <= 0, qPrintable(niveau[i].name));
    for (qsizetype i = 1; i < niveau.size(); ++i)
        QVERIFY(comparer_noeuds(niveau[i], niveau[i - 1], o) >= 0);
}

void TstOrdreNoms::trier_sous_niveaux()
{
    // Every level is sorted; each node keeps its own children and figures.
    Node a = noeud(u"a"_qs, false, 3, 1);
    a.children = {noeud(u"petit"_qs, true, 1), noeud(u"gros"_qs, true, 2)};
    Node b = noeud(u"b"_qs, false, 30, 3);
    Node c = noeud(u"c"_qs, false, 20, 2);
    c.children = {noeud(u"x"_qs, true, 10), noeud(u"y"_qs, true, 10)};
    b.children = {c, noeud(u"d"_qs, false, 0), noeud(u"e"_qs, true, 10)};
    b.children[1].children = {noeud(u"vide"_qs, false)};
    QList<Node> arbre = {a, b};
    const QList<Node> avant = arbre;
    // Traced: b (30) comes before a (3). Inside b come c (20), e (10), d (0). c's x and y tie at
    // 10 and go by name. Inside a, gros (2) comes before petit (1).
    trier_arbre(arbre, OrdreArbre::taille);
    QCOMPARE(noms(arbre), (QStringList{u"b"_qs, u"a"_qs}));
    QCOMPARE(noms(arbre[0].children), (QStringList{u"c"_qs, u"e"_qs, u"d"_qs}));
    QCOMPARE(noms(arbre[0].children[0].children), (QStringList{u"x"_qs, u"y"_qs}));
    QCOMPARE(noms(arbre[0].children[2].children), QStringList{u"vide"_qs});
    QCOMPARE(noms(arbre[1].children), (QStringList{u"gros"_qs, u"petit"_qs}));
    QCOMPARE(arbre[0].size, qint64(30));
    // A tree shared with another is left as it was.
    QCOMPARE(noms(avant), (QStringList{u"a"_qs, u"b"_qs}));
    QCOMPARE(noms(avant[0].children), (QStringList{u"petit"_qs, u"gros"_qs}));
    // The name order gives the scan's order back.
    trier_arbre(arbre, OrdreArbre::nom);
    QCOMPARE(noms(arbre), (QStringList{u"a"_qs, u"b"_qs}));
    QCOMPARE(noms(arbre[0].children), (QStringList{u"gros"_qs, u"petit"_qs}));
}

void TstOrdreNoms::trier_chaine_profonde()
{
    // 100,000 levels, each a folder holding a file, then the next folder: sorted on a thread
    // of 256 Kio (going down the stack once per level would take far more), every folder comes
    // before its file.
    constexpr int PROFONDEUR = 100000;
    QList<Node> arbre;
    // Built from the inside out: each new folder holds f first, then the whole chain so far. The
    // innermost folder holds only f, since appending the empty list adds nothing.
    for (int i = 0; i < PROFONDEUR; ++i) {
        Node dossier = noeud(u"d"_qs, false, i);
        dossier.children = {noeud(u"f"_qs, true, i + 1)};
        dossier.children.append(std::move(arbre));
        arbre = {std::move(dossier)};
    }
    // The sort runs on a 256 KiB stack: one stack frame per level, over 100,000 levels, would
    // overflow it.
    std::unique_ptr<QThread> tri(
        QThread::create([&arbre] { trier_arbre(arbre, OrdreArbre::nom); }));
    tri->setStackSize(256 * 1024);
    tri->start();
    QVERIFY(tri->wait());
    int niveaux = 0;
    int desordres = 0;
    // Goes down through the first child. After sorting, that child should be the folder, not f.
    // The walk stops at the innermost folder, which has a single child.
    for (const QList<Node>* niveau = &arbre;; ++niveaux) {
        const QList<Node>& enfants = niveau->first().children;
        if (enfants.size() < 2)
            break;
        if (enfants[0].is_file) {
            ++desordres;
            break;
        }
        niveau = &enfants;
    }
    QCOMPARE(desordres, 0);
    // Every folder but the innermost has two children, so the walk crosses PROFONDEUR − 1 levels.
    QCOMPARE(niveaux, PROFONDEUR - 1);
    // Freeing also runs on a small stack, so destroying the chain must not take stack for each
    // level either.
    std::unique_ptr<QThread> liberation(QThread::create([&arbre] { arbre = QList<Node>(); }));
    liberation->setStackSize(256 * 1024);
    liberation->start();
    QVERIFY(liberation->wait());
}

QTEST_GUILESS_MAIN(TstOrdreNoms)
#include "tst_ordre_noms.moc"
