/*
 * Table-driven checks of texte_statut_final, the one-line status shown after a scan. Each row sets
 * whether the scan was interrupted, whether files are shown, whether sizes were taken and how many
 * folders were refused, and gives the exact text expected for the fixed tree from arbre(). texte()
 * builds a ScanReport from the row and compares the result. It also checks an empty tree with a
 * default report, with files on.
 */
#include "analysis/statut_analyse.h"
#include "support/noeuds_essai.h"

#include <QTest>

namespace {

// Three folders (one of them nested) and two files.
QList<Node> arbre()
{
    // The boolean marks a file. b and f1 sit under a, so the counts must reach into children to
    // find 3 folders and 2 files.
    return {noeud(u"a"_qs, false, {noeud(u"b"_qs, false), noeud(u"f1"_qs, true)}),
            noeud(u"c"_qs, false), noeud(u"f2"_qs, true)};
}

} // namespace

class TstStatutAnalyse : public QObject {
    Q_OBJECT
private slots:
    void texte_data();
    void texte();
};

void TstStatutAnalyse::texte_data()
{
    QTest::addColumn<bool>("interrompu");
    QTest::addColumn<bool>("fichiers");
    QTest::addColumn<bool>("tailles");
    QTest::addColumn<int>("refuses");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("folders only") << false << false << false << 0
                                  << u"✅ Analyse terminée — 3 dossier(s)."_qs;
    QTest::newRow("with files") << false << true << false << 0
                                << u"✅ Analyse terminée — 3 dossier(s), 2 fichier(s)."_qs;
    // With files off and sizes on, the size part still appears, and its file count is the report's
    // own 40, not the tree's 2.
    QTest::newRow("files off, sizes on")
        << false << false << true << 0
        << u"✅ Analyse terminée — 3 dossier(s) — 1,5 Mo · 40 fichier(s)."_qs;
    QTest::newRow("everything")
        << false << true << true << 2
        << u"✅ Analyse terminée — 3 dossier(s), 2 fichier(s) — 1,5 Mo · 40 fichier(s) — "
           "2 dossier(s) inaccessible(s)."_qs;
    QTest::newRow("interrupted") << true << false << false << 1
                                 << u"⛔ Analyse interrompue — 3 dossier(s) — 1 dossier(s) "
                                    "inaccessible(s)."_qs;
}

void TstStatutAnalyse::texte()
{
    QFETCH(bool, interrompu);
    QFETCH(bool, fichiers);
    QFETCH(bool, tailles);
    QFETCH(int, refuses);
    QFETCH(QString, attendu);
    ScanReport rapport;
    rapport.interrompu = interrompu;
    rapport.avec_tailles = tailles;
    // 1572864 is 1.5 × 1024², which the expected rows write as « 1,5 Mo ».
    rapport.taille_totale = tailles ? 1572864 : 0;
    rapport.nb_fichiers_total = tailles ? 40 : 0;
    // Only the number of refused paths shows in the text, so the paths just need to differ.
    for (int i = 0; i < refuses; ++i)
        rapport.refuses.append(u"/r/x"_qs + QString::number(i));
    QCOMPARE(texte_statut_final(arbre(), rapport, fichiers), attendu);
    // This runs in every row: an empty tree still reports 0 folders and, with files on, 0 files.
    QCOMPARE(texte_statut_final({}, ScanReport(), true),
             u"✅ Analyse terminée — 0 dossier(s), 0 fichier(s)."_qs);
}

QTEST_GUILESS_MAIN(TstStatutAnalyse)
#include "tst_statut_analyse.moc"
