// The analysis state on its own: what a scan that is still running becomes when it is stopped,
// abandoned, replaced by another or by an adopted tree, and what each leaves behind.
#include "analysis/analyse.h"
#include "analysis/tailles.h"
#include "support/arbre_temporaire.h"
#include "support/retenue.h"

#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int DELAI = 30000;

// A tree built elsewhere: one folder holding one file.
QList<Node> arbre_adopte()
{
    Node fichier;
    fichier.name = QStringLiteral("lu.txt");
    fichier.is_file = true;
    Node dossier;
    dossier.name = QStringLiteral("instantane");
    dossier.children << fichier;
    return {dossier};
}

// Whatever is still posted, delivered: the late signals of a scanner, if any got through.
void livrer()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

class TstAnalyse : public QObject {
    Q_OBJECT
private slots:
    void scan_en_cours_remplace_data();
    void scan_en_cours_remplace();
    void options_du_dernier_arbre();
};

void TstAnalyse::scan_en_cours_remplace_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("terminees");  // `terminee` signals after the action
    QTest::addColumn<QString>("racine"); // relative to the fixture
    QTest::addColumn<QString>("arbre");  // "avant": the previous tree; "partiel": part of grande
    QTest::addColumn<bool>("interrompu");

    QTest::newRow("arrêt") << "arreter" << 1 << "grande"
                           << "partiel" << true;
    QTest::newRow("abandon") << "abandonner" << 0 << "grande"
                             << "avant" << false;
    QTest::newRow("nouvelle analyse") << "lancer" << 1 << "autre"
                                      << "x/" << false;
    QTest::newRow("arbre adopté") << "adopter" << 1 << "ailleurs"
                                  << "instantane/\n  lu.txt" << false;
}

void TstAnalyse::scan_en_cours_remplace()
{
    QFETCH(QString, action);
    QFETCH(int, terminees);
    QFETCH(QString, racine);
    QFETCH(QString, arbre);
    QFETCH(bool, interrompu);

    ArbreTemporaire t;
    t.dossier("petite/a/b");
    t.fichier("autre/x/f.txt", 5);
    // Three folders of 50: a stop at the 100th folder still finds some of them listed (a
    // folder never listed is left out of a stopped scan's tree).
    for (int i = 0; i < 150; ++i)
        t.dossier(QStringLiteral("grande/g%1/d%2").arg(i % 3).arg(i));

    Analyse analyse;
    QSignalSpy fins(&analyse, &Analyse::terminee);
    analyse.lancer(t.chemin("petite"), {}, OptionsAnalyse());
    QVERIFY(fins.wait(DELAI));
    QCOMPARE(dessin(analyse.arbre()), QStringLiteral("a/\n  b/"));

    // The next scan is held at its 100th folder; its first progress text is on its way.
    const std::shared_ptr<Retenue> retenue = retenir_prochaine(analyse);
    analyse.lancer(t.chemin("grande"), {}, OptionsAnalyse());
    QVERIFY(analyse.en_cours());
    QCOMPARE(analyse.racine(), t.chemin("grande"));
    QVERIFY(retenue->arrivee.tryAcquire(1, DELAI));
    QSignalSpy progressions(&analyse, &Analyse::progression);
    QStringList remplaces; // the tree each `avant_remplacement` still sees
    connect(&analyse, &Analyse::avant_remplacement, &analyse,
            [&] { remplaces << dessin(analyse.arbre()); });
    fins.clear();

    if (action == u"arreter") {
        analyse.arreter();
        QVERIFY(analyse.arret_demande());
    } else if (action == u"abandonner") {
        analyse.abandonner();
        QVERIFY(!analyse.en_cours());
    } else if (action == u"lancer") {
        analyse.lancer(t.chemin("autre"), {}, OptionsAnalyse());
    } else {
        analyse.adopter(t.chemin("ailleurs"), arbre_adopte(), ScanReport());
    }
    if (fins.count() < terminees)
        QVERIFY(fins.wait(DELAI));
    livrer();

    QCOMPARE(fins.count(), terminees);
    QCOMPARE(progressions.count(), 0); // the held scan's text came after the action
    QVERIFY(!analyse.en_cours() && !analyse.arret_demande());
    QCOMPARE(analyse.racine(), t.chemin(racine));
    QCOMPARE(analyse.rapport().interrompu, interrompu);
    QCOMPARE(remplaces, terminees ? QStringList{u"a/\n  b/"_qs} : QStringList());
    if (arbre == u"avant") {
        QCOMPARE(dessin(analyse.arbre()), QStringLiteral("a/\n  b/"));
    } else if (arbre == u"partiel") {
        const qint64 vus = count_nodes(analyse.arbre());
        QVERIFY2(vus > 0 && vus < 150, qPrintable(QString::number(vus)));
    } else {
        QCOMPARE(dessin(analyse.arbre()), arbre);
    }
}

// arbre(), rapport() and options() belong to the last finished tree, also while the next scan
// runs; the scan reads the filters it was given.
void TstAnalyse::options_du_dernier_arbre()
{
    ArbreTemporaire t;
    t.fichier("racine/a/f.bin", 3000);
    t.fichier("racine/exclu/g.bin", 10);
    // Three folders of 50: a stop at the 100th folder still finds some of them listed (a
    // folder never listed is left out of a stopped scan's tree).
    for (int i = 0; i < 150; ++i)
        t.dossier(QStringLiteral("grande/g%1/d%2").arg(i % 3).arg(i));

    Analyse analyse;
    QSignalSpy fins(&analyse, &Analyse::terminee);
    OptionsAnalyse options;
    options.fichiers = true;
    options.tailles = true;
    options.filtres = Filtres(QStringList{u"exclu"_qs});
    const OptionsAnalyse donnees = options;
    analyse.lancer(t.chemin("racine"), {}, options);
    options.filtres = Filtres(QStringList{u"a"_qs}); // the caller's: too late for the scan
    QVERIFY(fins.wait(DELAI));
    const QString attendu = QStringLiteral("a/ 3000:1\n  f.bin 3000:0");
    QCOMPARE(dessin(analyse.arbre()), attendu);
    QVERIFY(analyse.rapport().avec_tailles);
    QCOMPARE(analyse.rapport().taille_totale, 3000);
    QCOMPARE(analyse.options(), donnees);

    const std::shared_ptr<Retenue> retenue = retenir_prochaine(analyse);
    analyse.lancer(t.chemin("grande"), {}, OptionsAnalyse());
    QVERIFY(retenue->arrivee.tryAcquire(1, DELAI));
    QCOMPARE(dessin(analyse.arbre()), attendu);
    QVERIFY(analyse.rapport().avec_tailles);
    QCOMPARE(analyse.options(), donnees);

    retenue->relacher();
    QVERIFY(fins.wait(DELAI));
    QCOMPARE(count_nodes(analyse.arbre(), true), 3 + 150);
    QVERIFY(!analyse.rapport().avec_tailles);
    QCOMPARE(analyse.options(), OptionsAnalyse());
}

QTEST_GUILESS_MAIN(TstAnalyse)
#include "tst_analyse.moc"
