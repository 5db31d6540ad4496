// Two trees compared: each entry's state and sizes, matched by exact name in its folder
// (renames, case twins, a file that became a folder, a folder unreadable on one side), totals
// per state, and the shape a tree model reads the result through.
#include "analysis/comparaison.h"
#include "analysis/ordre_arbre.h"

#include <QBuffer>
#include <QTest>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A tree read from the body of a snapshot (the root's array), after its metadata when it
// starts with them ("{…},\n[…]").
Instantane arbre(const QByteArray& contenu, bool disque = false)
{
    QBuffer tampon;
    tampon.setData((contenu.startsWith('{') ? "[1,2," : "[1,2,{},\n") + contenu + "]");
    tampon.open(QIODevice::ReadOnly);
    OptionsInstantane options;
    options.taille_disque = disque;
    Resultat<Instantane> lu = lire_instantane(tampon, u"essai"_s, options);
    if (!lu)
        qFatal("%s", qPrintable(lu.erreur()));
    return std::move(lu).valeur();
}

// One line per entry, as a model would show it: reached only through the entries' numbers
// (premier_enfant + row, parent), each checked against the node it stands for. "name/ état
// avant>après", two spaces per level; " R" for a node that keeps the REFUSE bit, " hv" for one
// kept for the snapshots only.
QString dessin(const Comparaison& c)
{
    QStringList lignes;
    struct Etage {
        quint32 entree;
        const Node* noeud; // nullptr: the root
        qsizetype suivant;
    };
    const auto enfants = [&](const Node* n) -> const QList<Node>& {
        return n ? n->children : c.arbre;
    };
    std::vector<Etage> pile{{0, nullptr, 0}};
    while (!pile.empty()) {
        Etage& e = pile.back();
        const QList<Node>& liste = enfants(e.noeud);
        if (e.suivant == liste.size()) {
            pile.pop_back();
            continue;
        }
        const qsizetype rang = e.suivant++;
        const quint32 i = c.enfant(e.entree, rang);
        const EcartNoeud& ecart = c.ecarts.at(i);
        const Node* n = c.noeuds.at(i);
        if (n != &liste.at(rang) || ecart.parent != e.entree ||
            i - c.ecarts.at(ecart.parent).premier_enfant != quint32(rang))
            return u"<entrée %1 mal placée>"_s.arg(i);
        lignes.append(QString(2 * (pile.size() - 1), u' ') + n->name +
                      (n->is_file ? u""_s : u"/"_s) + u' ' + texte_etat(ecart.etat) +
                      u" %1>%2"_s.arg(ecart.avant).arg(ecart.apres) +
                      ((n->etat & Node::REFUSE) ? u" R"_s : u""_s) +
                      ((n->etat & Node::HORS_VUE) ? u" hv"_s : u""_s));
        if (!n->children.isEmpty())
            pile.push_back({i, n, 0});
    }
    return lignes.join(u'\n');
}

// Per state: folders, files, bytes of files before and after.
QString totaux(const Comparaison& c)
{
    QStringList textes;
    for (int e = 0; e < NB_ETATS_COMPARAISON; ++e) {
        const TotalComparaison& t = c.totaux[std::size_t(e)];
        if (t.dossiers || t.fichiers)
            textes.append(u"%1 %2d %3f %4>%5"_s.arg(texte_etat(EtatComparaison(e)))
                              .arg(t.dossiers)
                              .arg(t.fichiers)
                              .arg(t.avant)
                              .arg(t.apres));
    }
    return textes.join(u", "_s);
}

} // namespace

class TstComparaison : public QObject {
    Q_OBJECT
private slots:
    void comparer_data();
    void comparer();
    void hors_vue_data();
    void hors_vue();
    void extraire_data();
    void extraire();
    void ordre_quelconque();
    void chaine_profonde();
    void tailles_incomparables_data();
    void tailles_incomparables();
};

void TstComparaison::comparer_data()
{
    QTest::addColumn<QByteArray>("avant");
    QTest::addColumn<QByteArray>("apres");
    QTest::addColumn<QString>("dessin");
    QTest::addColumn<QString>("totaux");

    const QByteArray base = "[{\"name\":\"/r\"},[{\"name\":\"d\"},{\"name\":\"f\",\"asize\":10}],"
                            "{\"name\":\"g\",\"asize\":20}]";
    QTest::newRow("identiques") << base << base
                                << u"d/ identique 10>10\n  f identique 10>10\n"
                                   "g identique 20>20"_s
                                << u"identique 1d 2f 30>30"_s;
    QTest::newRow("agrandi, réduit, jusqu'au dossier")
        << base
        << QByteArray("[{\"name\":\"/r\"},[{\"name\":\"d\"},{\"name\":\"f\",\"asize\":15}],"
                      "{\"name\":\"g\",\"asize\":2}]")
        << u"d/ agrandi 10>15\n  f agrandi 10>15\ng réduit 20>2"_s
        << u"agrandi 1d 1f 10>15, réduit 0d 1f 20>2"_s;
    QTest::newRow("ajouts et suppressions, sous-arbres entiers")
        << QByteArray("[{\"name\":\"/r\"},[{\"name\":\"vieux\"},[{\"name\":\"v\"},"
                      "{\"name\":\"x\",\"asize\":1}]],{\"name\":\"g\",\"asize\":20},"
                      "{\"name\":\"h\",\"asize\":3}]")
        << QByteArray("[{\"name\":\"/r\"},[{\"name\":\"neuf\"},[{\"name\":\"n\"},"
                      "{\"name\":\"y\",\"asize\":4}],{\"name\":\"z\",\"asize\":5}],"
                      "{\"name\":\"g\",\"asize\":20}]")
        << u"neuf/ ajouté 0>9\n  n/ ajouté 0>4\n    y ajouté 0>4\n  z ajouté 0>5\n"
           "vieux/ supprimé 1>0\n  v/ supprimé 1>0\n    x supprimé 1>0\n"
           "g identique 20>20\nh supprimé 3>0"_s
        << u"identique 0d 1f 20>20, ajouté 2d 2f 0>9, supprimé 2d 2f 4>0"_s;
    QTest::newRow("renommé : supprimé et ajouté")
        << QByteArray("[{\"name\":\"/r\"},{\"name\":\"a.txt\",\"asize\":7}]")
        << QByteArray("[{\"name\":\"/r\"},{\"name\":\"b.txt\",\"asize\":7}]")
        << u"a.txt supprimé 7>0\nb.txt ajouté 0>7"_s << u"ajouté 0d 1f 0>7, supprimé 0d 1f 7>0"_s;
    // Names equal but for case are different entries; among them, exact names pair.
    QTest::newRow("jumeaux de casse")
        << QByteArray("[{\"name\":\"/r\"},{\"name\":\"README\",\"asize\":1},"
                      "{\"name\":\"readme\",\"asize\":2},{\"name\":\"Zeta\",\"asize\":3}]")
        << QByteArray("[{\"name\":\"/r\"},{\"name\":\"README\",\"asize\":1},"
                      "{\"name\":\"Readme\",\"asize\":2},{\"name\":\"ZETA\",\"asize\":3}]")
        << u"README identique 1>1\nReadme ajouté 0>2\nreadme supprimé 2>0\n"
           "ZETA ajouté 0>3\nZeta supprimé 3>0"_s
        << u"identique 0d 1f 1>1, ajouté 0d 2f 0>5, supprimé 0d 2f 5>0"_s;
    QTest::newRow("un fichier devenu dossier")
        << QByteArray("[{\"name\":\"/r\"},{\"name\":\"x\",\"asize\":5},[{\"name\":\"y\"},"
                      "{\"name\":\"k\",\"asize\":1}]]")
        << QByteArray("[{\"name\":\"/r\"},[{\"name\":\"x\"},{\"name\":\"dedans\",\"asize\":6}],"
                      "{\"name\":\"y\",\"asize\":1}]")
        << u"x/ ajouté 0>6\n  dedans ajouté 0>6\ny/ supprimé 1>0\n  k supprimé 1>0\n"
           "x supprimé 5>0\ny ajouté 0>1"_s
        << u"ajouté 1d 2f 0>7, supprimé 1d 2f 6>0"_s;
    // Unreadable on one side: compared as the empty folder that side holds; the merged folder
    // says it could not be read.
    QTest::newRow("dossier illisible avant")
        << QByteArray("[{\"name\":\"/r\"},[{\"name\":\"d\",\"read_error\":true}]]")
        << QByteArray("[{\"name\":\"/r\"},[{\"name\":\"d\"},{\"name\":\"f\",\"asize\":4}]]")
        << u"d/ agrandi 0>4 R\n  f ajouté 0>4"_s << u"ajouté 0d 1f 0>4, agrandi 1d 0f 0>0"_s;
    QTest::newRow("dossier illisible après")
        << QByteArray("[{\"name\":\"/r\"},[{\"name\":\"d\"},{\"name\":\"f\",\"asize\":4}]]")
        << QByteArray("[{\"name\":\"/r\"},[{\"name\":\"d\",\"read_error\":true}]]")
        << u"d/ réduit 4>0 R\n  f supprimé 4>0"_s << u"supprimé 0d 1f 4>0, réduit 1d 0f 0>0"_s;
    // The same size, another date: modified, where both sides have the date; the folder's
    // total has not changed.
    QTest::newRow("même taille, autre date")
        << QByteArray("[{\"name\":\"/r\"},[{\"name\":\"d\"},{\"name\":\"f\",\"asize\":10,"
                      "\"mtime\":1000},{\"name\":\"g\",\"asize\":1,\"mtime\":5}],"
                      "{\"name\":\"h\",\"asize\":2,\"mtime\":7}]")
        << QByteArray("[{\"name\":\"/r\"},[{\"name\":\"d\"},{\"name\":\"f\",\"asize\":10,"
                      "\"mtime\":2000},{\"name\":\"g\",\"asize\":1,\"mtime\":5}],"
                      "{\"name\":\"h\",\"asize\":3,\"mtime\":8}]")
        << u"d/ identique 11>11\n  f modifié 10>10\n  g identique 1>1\nh agrandi 2>3"_s
        << u"identique 1d 1f 1>1, agrandi 0d 1f 2>3, modifié 0d 1f 10>10"_s;
    QTest::newRow("une date manquante : identique")
        << QByteArray("[{\"name\":\"/r\"},{\"name\":\"f\",\"asize\":10}]")
        << QByteArray("[{\"name\":\"/r\"},{\"name\":\"f\",\"asize\":10,\"mtime\":2000}]")
        << u"f identique 10>10"_s << u"identique 0d 1f 10>10"_s;
    QTest::newRow("deux arbres vides")
        << QByteArray("[{\"name\":\"/r\"}]") << QByteArray("[{\"name\":\"/s\"}]") << QString()
        << QString();
}

void TstComparaison::comparer()
{
    QFETCH(QByteArray, avant);
    QFETCH(QByteArray, apres);
    const Instantane a = arbre(avant);
    const Instantane b = arbre(apres);
    const Resultat<Comparaison> c = ::comparer(a, b);
    QVERIFY2(c.ok(), qPrintable(c.erreur()));
    QTEST(dessin(*c), "dessin");
    QTEST(totaux(*c), "totaux");
    // The root: the trees' totals.
    QCOMPARE(c->ecarts.front().avant, a.rapport.taille_totale);
    QCOMPARE(c->ecarts.front().apres, b.rapport.taille_totale);
    QCOMPARE(c->racine_avant, a.racine);
    QCOMPARE(c->racine_apres, b.racine);
    QCOMPARE(c->ecarts.size(), c->noeuds.size());
    // Copied, the result reads the same.
    const Comparaison copie = *c;
    QCOMPARE(dessin(copie), dessin(*c));
}

void TstComparaison::hors_vue_data()
{
    QTest::addColumn<QByteArray>("avant");
    QTest::addColumn<QByteArray>("apres");
    QTest::addColumn<QString>("dessin");
    QTest::addColumn<QString>("totaux");
    QTest::addColumn<QString>("racine");

    // ncdu lists every link as a file with its own length and counts it; a pipe as an entry
    // without size. Ours holds the links that lead to no file as such (counted nowhere).
    const QByteArray ncdu =
        "[{\"name\":\"/r\"},[{\"name\":\"d\"},{\"name\":\"lien\",\"asize\":4,\"notreg\":true},"
        "{\"name\":\"f\",\"asize\":10}],{\"name\":\"tube\",\"notreg\":true},"
        "{\"name\":\"casse\",\"asize\":9,\"notreg\":true}]";
    const QByteArray notre = "{\"progname\":\"virlane\"},\n" + ncdu;
    const QString pareils = u"d/ identique 10>10\n  f identique 10>10\n  lien identique 0>0 hv\n"
                            "casse identique 0>0 hv\ntube identique 0>0 hv"_s;
    QTest::newRow("ncdu puis le nôtre")
        << ncdu << notre << pareils << u"identique 1d 1f 10>10"_s << u"identique 10>10"_s;
    QTest::newRow("le nôtre puis ncdu")
        << notre << ncdu << pareils << u"identique 1d 1f 10>10"_s << u"identique 10>10"_s;
    // gdu writes a pipe as an empty file.
    QTest::newRow("tube de gdu")
        << QByteArray("[{\"name\":\"/r\"},{\"name\":\"tube\"},{\"name\":\"f\",\"asize\":1}]")
        << QByteArray("{\"progname\":\"virlane\"},\n[{\"name\":\"/r\"},{\"name\":\"tube\","
                      "\"notreg\":true},{\"name\":\"f\",\"asize\":1}]")
        << u"f identique 1>1\ntube identique 0>0 hv"_s << u"identique 0d 1f 1>1"_s
        << u"identique 1>1"_s;
    // On one side only (a snapshot from before such links were kept): no change either.
    QTest::newRow("d'un seul côté")
        << QByteArray("[{\"name\":\"/r\"},{\"name\":\"f\",\"asize\":1}]")
        << QByteArray("{\"progname\":\"virlane\"},\n[{\"name\":\"/r\"},{\"name\":\"casse\","
                      "\"asize\":9,\"notreg\":true},{\"name\":\"f\",\"asize\":1}]")
        << u"casse identique 0>0 hv\nf identique 1>1"_s << u"identique 0d 1f 1>1"_s
        << u"identique 1>1"_s;
    // A real change beside a link: the folder's totals without the link say it grew (with the
    // link's 4 bytes on ncdu's side it would seem to shrink, 14 > 12).
    QTest::newRow("un vrai changement à côté d'un lien")
        << ncdu
        << QByteArray("{\"progname\":\"virlane\"},\n[{\"name\":\"/r\"},[{\"name\":\"d\"},"
                      "{\"name\":\"lien\",\"asize\":4,\"notreg\":true},"
                      "{\"name\":\"f\",\"asize\":12}]]")
        << u"d/ agrandi 10>12\n  f agrandi 10>12\n  lien identique 0>0 hv\n"
           "casse supprimé 9>0\ntube identique 0>0 hv"_s
        << u"supprimé 0d 1f 9>0, agrandi 1d 1f 10>12"_s << u"réduit 19>12"_s;
}

// What one side cannot hold (links that lead to no file, special entries) is no change and
// counts in no folder's total.
void TstComparaison::hors_vue()
{
    QFETCH(QByteArray, avant);
    QFETCH(QByteArray, apres);
    const Resultat<Comparaison> c = ::comparer(arbre(avant), arbre(apres));
    QVERIFY2(c.ok(), qPrintable(c.erreur()));
    QTEST(dessin(*c), "dessin");
    QTEST(totaux(*c), "totaux");
    const EcartNoeud& racine = c->ecarts.front();
    QTEST(u"%1 %2>%3"_s.arg(texte_etat(racine.etat)).arg(racine.avant).arg(racine.apres), "racine");
}

void TstComparaison::extraire_data()
{
    QTest::addColumn<bool>("differences");
    QTest::addColumn<int>("tri");
    QTest::addColumn<QString>("dessin");

    QTest::newRow("tout, par nom")
        << false << int(OrdreArbre::nom)
        << u"a/ identique 3>3\n  x identique 3>3\nb/ identique 17>17\n  m/ agrandi 7>9\n"
           "    p agrandi 7>9\n  n réduit 10>8\nc modifié 5>5\nz ajouté 0>7"_s;
    // Only what changed and the folders on the way to it, even one whose total did not.
    QTest::newRow("différences seulement")
        << true << int(OrdreArbre::nom)
        << u"b/ identique 17>17\n  m/ agrandi 7>9\n    p agrandi 7>9\n  n réduit 10>8\n"
           "c modifié 5>5\nz ajouté 0>7"_s;
    QTest::newRow("différences, par taille")
        << true << int(OrdreArbre::taille)
        << u"b/ identique 17>17\n  m/ agrandi 7>9\n    p agrandi 7>9\n  n réduit 10>8\n"
           "z ajouté 0>7\nc modifié 5>5"_s;
}

// A comparison reduced to its differences and put in another order is still one a model can
// read (every entry in its place), with the same states, sizes and totals.
void TstComparaison::extraire()
{
    QFETCH(bool, differences);
    QFETCH(int, tri);
    const Instantane a = arbre(
        "[{\"name\":\"/r\"},[{\"name\":\"a\"},{\"name\":\"x\",\"asize\":3}],[{\"name\":\"b\"},"
        "[{\"name\":\"m\"},{\"name\":\"p\",\"asize\":7}],{\"name\":\"n\",\"asize\":10}],"
        "{\"name\":\"c\",\"asize\":5,\"mtime\":1}]");
    const Instantane b = arbre(
        "[{\"name\":\"/r\"},[{\"name\":\"a\"},{\"name\":\"x\",\"asize\":3}],[{\"name\":\"b\"},"
        "[{\"name\":\"m\"},{\"name\":\"p\",\"asize\":9}],{\"name\":\"n\",\"asize\":8}],"
        "{\"name\":\"c\",\"asize\":5,\"mtime\":2},{\"name\":\"z\",\"asize\":7}]");
    const Resultat<Comparaison> c = ::comparer(a, b);
    QVERIFY2(c.ok(), qPrintable(c.erreur()));
    const std::vector<bool> garder = entrees_vers_les_differences(*c);
    std::function<bool(const Node&, const Node&)> ordre;
    if (OrdreArbre(tri) != OrdreArbre::nom)
        ordre = [tri](const Node& x, const Node& y) {
            return comparer_noeuds(x, y, OrdreArbre(tri)) < 0;
        };
    const Comparaison extrait = extraire_comparaison(*c, differences ? &garder : nullptr, ordre);
    QTEST(dessin(extrait), "dessin");
    QCOMPARE(extrait.ecarts.size(), extrait.noeuds.size());
    QCOMPARE(totaux(extrait), totaux(*c));
    QCOMPARE(extrait.ecarts.front().apres, c->ecarts.front().apres);
}

// Levels in another order than the scan's (sorted by size for a view) compare the same.
void TstComparaison::ordre_quelconque()
{
    const Instantane a = arbre("[{\"name\":\"/r\"},[{\"name\":\"b\"},{\"name\":\"y\",\"asize\":1},"
                               "{\"name\":\"x\",\"asize\":9}],{\"name\":\"c\",\"asize\":5},"
                               "[{\"name\":\"a\"},{\"name\":\"z\",\"asize\":30}]]");
    Instantane b = arbre("[{\"name\":\"/r\"},[{\"name\":\"b\"},{\"name\":\"y\",\"asize\":2},"
                         "{\"name\":\"x\",\"asize\":9}],{\"name\":\"c\",\"asize\":5},"
                         "[{\"name\":\"a\"},{\"name\":\"z\",\"asize\":30}]]");
    const Resultat<Comparaison> reference = ::comparer(a, b);
    QVERIFY(reference.ok());
    Instantane a_trie = a;
    trier_arbre(a_trie.arbre, OrdreArbre::taille);
    trier_arbre(b.arbre, OrdreArbre::taille);
    QCOMPARE(b.arbre.front().name, u"a"_s);
    const Resultat<Comparaison> c = ::comparer(a_trie, b);
    QVERIFY(c.ok());
    QCOMPARE(dessin(*c), dessin(*reference));
    QCOMPARE(dessin(*c), u"a/ identique 30>30\n  z identique 30>30\nb/ agrandi 10>11\n"
                         "  x identique 9>9\n  y agrandi 1>2\nc identique 5>5"_s);
}

// 100,000 folders one inside the other on both sides, a file changed at the bottom: compared
// without recursion.
void TstComparaison::chaine_profonde()
{
    const int profondeur = 100000;
    const auto chaine = [profondeur](qint64 taille) {
        QByteArray contenu = "[{\"name\":\"/r\"}";
        for (int i = 0; i < profondeur; ++i)
            contenu += ",[{\"name\":\"d\"}";
        contenu += ",{\"name\":\"f\",\"asize\":" + QByteArray::number(taille) + '}';
        contenu += QByteArray(profondeur + 1, ']');
        return arbre(contenu);
    };
    const Resultat<Comparaison> c = ::comparer(chaine(1), chaine(2));
    QVERIFY(c.ok());
    QCOMPARE(c->ecarts.size(), std::size_t(profondeur + 2));
    QCOMPARE(totaux(*c), u"agrandi %1d 1f 1>2"_s.arg(profondeur));
    quint32 e = 0;
    for (int i = 0; i <= profondeur; ++i)
        e = c->enfant(e, 0);
    QCOMPARE(c->noeuds.at(e)->name, u"f"_s);
    QCOMPARE(c->ecarts.at(e).etat, EtatComparaison::agrandi);
}

void TstComparaison::tailles_incomparables_data()
{
    QTest::addColumn<bool>("tailles_avant");
    QTest::addColumn<bool>("disque_avant");
    QTest::addColumn<bool>("tailles_apres");
    QTest::addColumn<bool>("disque_apres");
    QTest::addColumn<QString>("erreur");
    QTest::newRow("tailles d'un côté")
        << true << false << false << false
        << u"un seul des deux arbres a ses tailles : les deux doivent les avoir, ou aucun."_s;
    QTest::newRow("longueurs et octets occupés")
        << true << false << true << true
        << u"les tailles ne sont pas mesurées de la même façon : longueurs d'un côté, octets "
           "occupés sur le disque de l'autre."_s;
    QTest::newRow("sans tailles, le mode ne compte pas")
        << false << false << false << true << QString();
}

void TstComparaison::tailles_incomparables()
{
    QFETCH(bool, tailles_avant);
    QFETCH(bool, disque_avant);
    QFETCH(bool, tailles_apres);
    QFETCH(bool, disque_apres);
    Instantane a = arbre("[{\"name\":\"/r\"},{\"name\":\"f\",\"asize\":1}]");
    Instantane b = a;
    a.rapport.avec_tailles = tailles_avant;
    a.rapport.taille_disque = disque_avant;
    b.rapport.avec_tailles = tailles_apres;
    b.rapport.taille_disque = disque_apres;
    QTEST(::comparer(a, b).erreur(), "erreur");
}

QTEST_GUILESS_MAIN(TstComparaison)
#include "tst_comparaison.moc"
