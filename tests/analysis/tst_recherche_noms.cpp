// The flat numbering of a tree (parents, ranges of children, counts) and the search among its
// names, both checked against the plain way of working them out, on trees drawn at random and
// on names that test the letter case.
#include "analysis/index_arbre.h"
#include "analysis/recherche_noms.h"

#include <QRandomGenerator>
#include <QTest>
#include <functional>

namespace {

using Id = IndexArbre::Id;

// A tree of about `n` nodes drawn at random (the same for one seed), names made of a few
// syllables in mixed case.
QList<Node> arbre_au_hasard(quint32 graine, int n)
{
    QRandomGenerator hasard(graine);
    const QStringList syllabes = {u"do"_qs, u"SS"_qs, u"ß"_qs, u"É"_qs, u"é"_qs, u"Σ"_qs,
                                  u"ς"_qs, u"\u212A"_qs, u"k"_qs, u"😀"_qs, u"x"_qs, u"."_qs};
    const auto nom = [&] {
        QString s;
        for (int i = 0, k = 1 + hasard.bounded(4); i < k; ++i)
            s += syllabes.at(hasard.bounded(int(syllabes.size())));
        return s;
    };
    // Built level after level from the bottom: a pool of subtrees, grouped under new folders.
    QList<Node> pool;
    for (int i = 0; i < n / 2; ++i) {
        Node f;
        f.name = nom();
        f.is_file = hasard.bounded(3) != 0;
        pool << f;
    }
    while (pool.size() > 5) {
        QList<Node> suivant;
        for (qsizetype i = 0; i < pool.size();) {
            Node d;
            d.name = nom();
            for (int k = 0, m = hasard.bounded(6); k < m && i < pool.size(); ++k, ++i)
                d.children << pool.at(i);
            if (d.children.isEmpty())
                d.children << pool.at(i++);
            suivant << d;
        }
        pool = suivant;
    }
    return pool;
}

// Every node with its parent, in an order where parents come first (the root is null).
struct Plat {
    std::vector<const Node*> noeuds{nullptr};
    std::vector<int> parents{-1};
    explicit Plat(const QList<Node>& arbre)
    {
        for (std::size_t i = 0; i < noeuds.size(); ++i) {
            for (const Node& e : noeuds[i] ? noeuds[i]->children : arbre) {
                noeuds.push_back(&e);
                parents.push_back(int(i));
            }
        }
    }
};

} // namespace

class TstRechercheNoms : public QObject {
    Q_OBJECT
private slots:
    void index_data();
    void index();
    void chaine_profonde();
    void recherche_data();
    void recherche();
    void au_hasard_data();
    void au_hasard();
};

void TstRechercheNoms::index_data()
{
    QTest::addColumn<quint32>("graine");
    QTest::addColumn<int>("taille");
    QTest::newRow("vide") << 1u << 0;
    QTest::newRow("petit") << 2u << 20;
    QTest::newRow("moyen") << 3u << 3000;
    QTest::newRow("autre") << 4u << 3000;
}

void TstRechercheNoms::index()
{
    QFETCH(quint32, graine);
    QFETCH(int, taille);
    const QList<Node> arbre = taille ? arbre_au_hasard(graine, taille) : QList<Node>();
    const Plat plat(arbre);
    for (const qsizetype prevu : {qsizetype(0), qsizetype(plat.noeuds.size() - 1)}) {
        const IndexArbre index = [&] {
            IndexArbre i;
            i.construire(arbre, prevu);
            return i;
        }();
        QCOMPARE(index.taille(), qsizetype(plat.noeuds.size()));
        qsizetype dossiers = 0;
        for (Id id = 0; id < Id(index.taille()); ++id) {
            const Node* n = index.noeud(id);
            dossiers += n && !n->is_file;
            const QList<Node>& enfants = n ? n->children : arbre;
            QCOMPARE(index.nb_enfants(id), int(enfants.size()));
            for (int k = 0; k < index.nb_enfants(id); ++k) {
                const Id e = index.premier_enfant(id) + Id(k);
                QCOMPARE(index.noeud(e), &enfants.at(k));
                QCOMPARE(index.parent(e), id);
                QCOMPARE(index.rang(e), k);
            }
        }
        QCOMPARE(index.nb_dossiers(), dossiers);
    }
}

// A chain 100,000 folders deep: numbered without a call per level.
void TstRechercheNoms::chaine_profonde()
{
    constexpr int PROFONDEUR = 100'000;
    Node bas;
    bas.name = u"fond"_qs;
    for (int i = PROFONDEUR - 1; i >= 0; --i) {
        Node d;
        d.name = QStringLiteral("n%1").arg(i);
        d.children << std::move(bas);
        bas = std::move(d);
    }
    const QList<Node> arbre{std::move(bas)};
    IndexArbre index(arbre);
    QCOMPARE(index.taille(), qsizetype(PROFONDEUR + 2));
    QCOMPARE(index.parent(Id(PROFONDEUR + 1)), Id(PROFONDEUR));
    QCOMPARE(index.noeud(Id(PROFONDEUR + 1))->name, u"fond"_qs);
    RechercheNoms recherche;
    recherche.construire(index, u"r"_qs);
    QCOMPARE(recherche.chercher(u"fond"_qs), std::vector<Id>{Id(PROFONDEUR + 1)});
    QCOMPARE(recherche.chercher(u"n99999"_qs), std::vector<Id>{Id(PROFONDEUR)});
}

// Queries typed one after the other on a few names: each answer is that of the last query
// alone, whatever came before (a refined query only rechecks the previous matches).
void TstRechercheNoms::recherche_data()
{
    QTest::addColumn<QStringList>("frappes");
    QTest::addColumn<QList<int>>("trouves"); // ids of the last query's matches
    // 0 the root "Racine"; then the names below, in order.
    // 1 "ReadMe.MD", 2 "readme.md", 3 "ÉTÉ", 4 "été", 5 "ΟΔΟΣ", 6 "οδος", 7 "\u212Aelvin",
    // 8 "Straße", 9 "x😀y", 10 "\\xFF.bin", 11 "aaa"
    QTest::newRow("jumeaux de casse") << QStringList{u"README"_qs} << QList<int>{1, 2};
    QTest::newRow("accents") << QStringList{u"ÉT"_qs} << QList<int>{3, 4};
    QTest::newRow("sans repli des accents") << QStringList{u"ete"_qs} << QList<int>{};
    QTest::newRow("sigma") << QStringList{u"οδοσ"_qs} << QList<int>{5};
    QTest::newRow("sigma final") << QStringList{u"ος"_qs} << QList<int>{6};
    QTest::newRow("kelvin") << QStringList{u"KEL"_qs} << QList<int>{7};
    QTest::newRow("ß") << QStringList{u"SS"_qs} << QList<int>{};
    QTest::newRow("hors du plan de base") << QStringList{u"😀"_qs} << QList<int>{9};
    QTest::newRow("autour") << QStringList{u"x😀Y"_qs} << QList<int>{9};
    QTest::newRow("échappement") << QStringList{u"\\xff"_qs} << QList<int>{10};
    QTest::newRow("racine") << QStringList{u"cin"_qs} << QList<int>{0};
    QTest::newRow("plusieurs fois dans un nom") << QStringList{u"a"_qs}
                                                << QList<int>{0, 1, 2, 8, 11};
    QTest::newRow("moitié d'une paire") << QStringList{QString(QChar(0xD83D))} << QList<int>{9};
    QTest::newRow("pas à cheval sur deux noms") << QStringList{u"mdé"_qs} << QList<int>{};
    QTest::newRow("zéro") << QStringList{QString(QChar(0))} << QList<int>{};
    QTest::newRow("vide") << QStringList{QString()} << QList<int>{};
    QTest::newRow("affinée") << QStringList{u"e"_qs, u"ea"_qs, u"eadme.m"_qs} << QList<int>{1, 2};
    QTest::newRow("affinée au milieu") << QStringList{u"dm"_qs, u"adme"_qs} << QList<int>{1, 2};
    QTest::newRow("élargie") << QStringList{u"readme.md"_qs, u"e"_qs}
                             << QList<int>{0, 1, 2, 7, 8};
    QTest::newRow("rien puis plus") << QStringList{u"zz"_qs, u"zzz"_qs, u"aa"_qs}
                                    << QList<int>{11};
    QTest::newRow("vide puis reprise") << QStringList{u"ad"_qs, QString(), u"adm"_qs}
                                       << QList<int>{1, 2};
}

void TstRechercheNoms::recherche()
{
    QFETCH(QStringList, frappes);
    QFETCH(QList<int>, trouves);
    QList<Node> arbre;
    for (const QString& n : {u"ReadMe.MD"_qs, u"readme.md"_qs, u"ÉTÉ"_qs, u"été"_qs, u"ΟΔΟΣ"_qs,
                             u"οδος"_qs, u"\u212Aelvin"_qs, u"Straße"_qs, u"x😀y"_qs,
                             u"\\xFF.bin"_qs, u"aaa"_qs}) {
        Node f;
        f.name = n;
        f.is_file = true;
        arbre << f;
    }
    const IndexArbre index(arbre);
    RechercheNoms recherche;
    recherche.construire(index, u"Racine"_qs);
    std::vector<Id> resultat;
    for (const QString& f : frappes)
        resultat = recherche.chercher(f.toLower());
    QCOMPARE(QList<int>(resultat.begin(), resultat.end()), trouves);
}

// On random trees and random query sequences, every answer is the plain one: the names whose
// lower case contains the query's.
void TstRechercheNoms::au_hasard_data()
{
    QTest::addColumn<quint32>("graine");
    for (quint32 g = 10; g < 16; ++g)
        QTest::addRow("graine %u", g) << g;
}

void TstRechercheNoms::au_hasard()
{
    QFETCH(quint32, graine);
    const QList<Node> arbre = arbre_au_hasard(graine, 2000);
    const IndexArbre index(arbre);
    RechercheNoms recherche;
    recherche.construire(index, u"Racine"_qs);
    QRandomGenerator hasard(graine);
    const QStringList morceaux = {u"d"_qs, u"o"_qs, u"ss"_qs, u"ß"_qs, u"é"_qs, u"É"_qs,
                                  u"σ"_qs, u"ς"_qs, u"k"_qs, u"😀"_qs, u"x."_qs, u"dO"_qs};
    QString requete;
    for (int essai = 0; essai < 300; ++essai) {
        // Most often one more piece (a refined query), sometimes one less, or a new start.
        const int choix = hasard.bounded(10);
        if (choix < 6 || requete.isEmpty())
            requete += morceaux.at(hasard.bounded(int(morceaux.size())));
        else if (choix < 8)
            requete.chop(1);
        else
            requete.clear();
        const QString q = requete.toLower();
        std::vector<Id> attendus;
        for (Id id = 0; id < Id(index.taille()); ++id) {
            if (!q.isEmpty() && index.nom(id, u"Racine"_qs).toLower().contains(q))
                attendus.push_back(id);
        }
        QCOMPARE(recherche.chercher(q), attendus);
    }
}

QTEST_MAIN(TstRechercheNoms)
#include "tst_recherche_noms.moc"
