// The map of a tree by size: every tile inside its folder's inner room, siblings apart, each
// tile's area its share of the folder's, children too small gathered into one remainder, trees
// of every shape (a chain 100,000 deep among them); finding tiles by point and by node; the
// families of file names.
#include "analysis/carte_arbre.h"
#include "analysis/tailles.h"
#include "support/noeuds_essai.h"

#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Id = IndexArbre::Id;

} // namespace

Q_DECLARE_METATYPE(FamilleFichier)

namespace {



// `nb` files of `taille` bytes, "prefixe0" to "prefixe{nb-1}".
QList<Node> fichiers(const QString& prefixe, int nb, qint64 taille)
{
    QList<Node> l;
    l.reserve(nb);
    for (int i = 0; i < nb; ++i)
        l << fichier_mesure(prefixe + QString::number(i), taille);
    return l;
}

// A chain of `profondeur` folders, the last one holding a file of 1,000 bytes.
QList<Node> chaine(int profondeur)
{
    Node bas = dossier_mesure(u"n%1"_s.arg(profondeur - 1), {fichier_mesure(u"fond"_s, 1000)});
    for (int i = profondeur - 2; i >= 0; --i)
        bas = dossier_mesure(u"n%1"_s.arg(i), {std::move(bas)});
    return {std::move(bas)};
}

qint64 total(const QList<Node>& arbre)
{
    qint64 t = 0;
    for (const Node& n : arbre)
        t += n.size;
    return t;
}

// What the tests compare a folder's tiles with: its children of some size and their sizes,
// and the size their areas are a share of.
struct Contenu {
    qint64 reference = 0;
    qint64 somme = 0;
    int non_vides = 0;
};
Contenu contenu(const IndexArbre& index, Id id, qint64 taille_racine)
{
    Contenu c;
    for (int k = 0; k < index.nb_enfants(id); ++k) {
        const qint64 t = index.noeud(index.premier_enfant(id) + Id(k))->size;
        c.somme += t;
        c.non_vides += t > 0;
    }
    const qint64 propre = id == IndexArbre::RACINE ? taille_racine : index.noeud(id)->size;
    c.reference = std::max(propre, c.somme);
    return c;
}

} // namespace

class TstCarteArbre : public QObject {
    Q_OBJECT
private slots:
    void disposition_data();
    void disposition();
    void tuiles_retrouvees();
    void abandon();
    void familles_data();
    void familles();
};

void TstCarteArbre::disposition_data()
{
    QTest::addColumn<QList<Node>>("arbre");
    QTest::addColumn<qint64>("taille_racine"); // -1: the sum of the root's children
    QTest::addColumn<QSize>("taille");
    QTest::addColumn<int>("hauteur_titre");
    QTest::addColumn<bool>("reste");     // some folder gathers children into a remainder
    QTest::addColumn<int>("tuiles_max"); // the tiles, at most

    QList<Node> plat;
    for (int i = 1; i <= 12; ++i)
        plat << fichier_mesure(u"f%1.txt"_s.arg(i), 1000 * i);
    QTest::newRow("plat") << plat << qint64(-1) << QSize(400, 300) << 0 << false << 13;

    // Sizes from a gigabyte down by tens, then 200 files too small for a pixel each.
    QList<Node> inegal;
    for (qint64 t = 1'000'000'000; t >= 100'000; t /= 10)
        inegal << fichier_mesure(u"f%1"_s.arg(t), t);
    inegal << dossier_mesure(u"petit"_s, fichiers(u"p"_s, 200, 10'000));
    QTest::newRow("tailles très inégales")
        << inegal << qint64(-1) << QSize(400, 300) << 0 << true << 8;

    // 100,000 files of one byte beside three of a megabyte: the work stays within the pixels.
    QList<Node> poussiere = fichiers(u"gros"_s, 3, 1'000'000);
    poussiere << dossier_mesure(u"poussiere"_s, fichiers(u"d"_s, 100'000, 1));
    QTest::newRow("beaucoup de petits fichiers")
        << poussiere << qint64(-1) << QSize(400, 300) << 0 << true << 10;

    // Empty files and folders, a folder of empty files: none takes room or counts.
    QList<Node> nuls{fichier_mesure(u"vide.txt"_s, 0), dossier_mesure(u"rien"_s, {}),
                     dossier_mesure(u"zeros"_s, fichiers(u"z"_s, 20, 0)), fichier_mesure(u"a.bin"_s, 500),
                     dossier_mesure(u"mixte"_s, {fichier_mesure(u"b"_s, 0), fichier_mesure(u"c"_s, 300)})};
    QTest::newRow("tailles nulles") << nuls << qint64(-1) << QSize(400, 300) << 0 << false << 4;

    // 100,000 nested folders: each frame takes a pixel on each side, and the map stops where
    // the room ends.
    QTest::newRow("chaîne profonde")
        << chaine(100'000) << qint64(-1) << QSize(400, 300) << 0 << false << 160;

    QTest::newRow("un seul enfant")
        << QList<Node>{dossier_mesure(u"seul"_s, {dossier_mesure(u"unique"_s, {fichier_mesure(u"f"_s, 10)})})}
        << qint64(-1) << QSize(400, 300) << 0 << false << 4;

    // Folders whose files the scan left out: their subfolders take their share only, and the
    // root's own files are in the scan's total.
    const QList<Node> sans_fichiers{
        dossier_mesure(u"a"_s, {dossier_mesure(u"a1"_s, {}, 300), dossier_mesure(u"a2"_s, {}, 100)}, 600),
        dossier_mesure(u"b"_s, {}, 2000)};
    QTest::newRow("dossiers plus grands que leurs enfants")
        << sans_fichiers << qint64(4000) << QSize(500, 400) << 0 << false << 5;

    // Name strips over the folders large enough, three levels of folders of mixed files.
    QList<Node> titres;
    for (int d = 0; d < 4; ++d) {
        QList<Node> sous;
        for (int s = 0; s < 3; ++s)
            sous << dossier_mesure(u"s%1"_s.arg(s), fichiers(u"f"_s, 10 + 7 * s, 1000 * (d + 1)));
        titres << dossier_mesure(u"d%1"_s.arg(d), sous);
    }
    QTest::newRow("titres") << titres << qint64(-1) << QSize(1200, 800) << 16 << false << 400;
    QTest::newRow("titres, petite carte")
        << titres << qint64(-1) << QSize(90, 60) << 16 << true << 400;
}

void TstCarteArbre::disposition()
{
    QFETCH(QList<Node>, arbre);
    QFETCH(qint64, taille_racine);
    QFETCH(QSize, taille);
    QFETCH(int, hauteur_titre);
    QFETCH(bool, reste);
    QFETCH(int, tuiles_max);

    const IndexArbre index(arbre);
    OptionsCarte options;
    options.hauteur_titre = hauteur_titre;
    options.taille_racine = taille_racine;
    if (taille_racine < 0)
        taille_racine = total(arbre);
    const QRect cadre(QPoint(0, 0), taille);
    CarteArbre carte;
    carte.disposer(index, IndexArbre::RACINE, cadre, options);
    const std::vector<TuileCarte>& tuiles = carte.tuiles();

    QVERIFY(!tuiles.empty());
    QVERIFY2(int(tuiles.size()) <= tuiles_max, qPrintable(QString::number(tuiles.size())));
    QCOMPARE(tuiles.front().rect, cadre);
    QCOMPARE(tuiles.front().id, IndexArbre::RACINE);

    // Which folder each pixel was last given to, to find siblings that overlap.
    std::vector<int> proprietaire(std::size_t(taille.width() * taille.height()), -1);
    bool reste_vu = false;
    for (std::size_t p = 0; p < tuiles.size(); ++p) {
        const TuileCarte& parent = tuiles[p];
        if (parent.nb == 0)
            continue;
        QCOMPARE(parent.genre, GenreTuile::dossier);
        const QRect dedans = CarteArbre::interieur(parent, options);
        const Contenu c = contenu(index, parent.id, taille_racine);
        const double surface = double(dedans.width()) * double(dedans.height());
        int montres = 0;
        qint64 somme_montree = 0;
        for (quint32 k = parent.premier; k < parent.premier + parent.nb; ++k) {
            const TuileCarte& t = tuiles[k];
            const QString nom =
                t.genre == GenreTuile::reste ? u"reste de %1"_s.arg(t.id) : index.noeud(t.id)->name;
            QVERIFY2(!t.rect.isEmpty(), qPrintable(nom));
            QVERIFY2(dedans.contains(t.rect), qPrintable(nom));
            QCOMPARE(t.profondeur, parent.profondeur + 1);
            for (int y = t.rect.top(); y <= t.rect.bottom(); ++y)
                for (int x = t.rect.left(); x <= t.rect.right(); ++x) {
                    int& qui = proprietaire[std::size_t(y * taille.width() + x)];
                    QVERIFY2(qui != int(p), qPrintable(nom + u" chevauche un voisin"_s));
                    qui = int(p);
                }
            qint64 t_taille;
            if (t.genre == GenreTuile::reste) {
                QCOMPARE(k, parent.premier + parent.nb - 1); // the remainder comes last
                QCOMPARE(t.id, parent.id);
                QVERIFY(t.nb_reste > 0);
                t_taille = t.taille_reste;
                montres += int(t.nb_reste);
                reste_vu = true;
            } else {
                QCOMPARE(index.parent(t.id), parent.id);
                const Node& n = *index.noeud(t.id);
                QVERIFY2(n.size > 0, qPrintable(nom));
                QCOMPARE(t.genre, n.is_file ? GenreTuile::fichier : GenreTuile::dossier);
                t_taille = n.size;
                ++montres;
            }
            somme_montree += t_taille;
            // Its share of the inner room, up to the rounding of each edge to the pixel.
            const double voulu = surface * double(t_taille) / double(c.reference);
            const double obtenu = double(t.rect.width()) * double(t.rect.height());
            QVERIFY2(std::abs(obtenu - voulu) <= t.rect.width() + t.rect.height() + 1,
                     qPrintable(u"%1 : %2 au lieu de %3"_s.arg(nom).arg(obtenu).arg(voulu)));
        }
        // Every child of some size is shown or in the remainder, once; only a remainder too
        // thin for a whole pixel is left out.
        QVERIFY(montres <= c.non_vides);
        if (montres < c.non_vides) {
            const double perdu = surface * double(c.somme - somme_montree) / double(c.reference);
            QVERIFY2(perdu < std::max(dedans.width(), dedans.height()),
                     qPrintable(u"%1 px² sans tuile"_s.arg(perdu)));
        } else {
            QCOMPARE(somme_montree, c.somme);
        }
    }
    QCOMPARE(reste_vu, reste);

    // Nothing is laid out under a tile that has no room inside.
    for (const TuileCarte& t : tuiles) {
        if (t.genre != GenreTuile::dossier || t.nb > 0)
            continue;
        const QRect dedans = CarteArbre::interieur(t, options);
        QVERIFY(index.nb_enfants(t.id) == 0 || contenu(index, t.id, taille_racine).somme == 0 ||
                dedans.width() < options.cote_min || dedans.height() < options.cote_min);
    }
}

// Each tile is found from a point inside it and from its node; a node that does not show
// leads to the remainder holding it, or to its nearest ancestor shown.
void TstCarteArbre::tuiles_retrouvees()
{
    QList<Node> arbre{fichier_mesure(u"gros"_s, 1'000'000), fichier_mesure(u"vide"_s, 0),
                      dossier_mesure(u"d"_s, {fichier_mesure(u"x"_s, 600'000), fichier_mesure(u"y"_s, 400'000)})};
    arbre << fichiers(u"miette"_s, 50, 100);
    const IndexArbre index(arbre);
    CarteArbre carte;
    carte.disposer(index, IndexArbre::RACINE, QRect(10, 20, 300, 200));
    const std::vector<TuileCarte>& tuiles = carte.tuiles();

    for (std::size_t k = 0; k < tuiles.size(); ++k) {
        const TuileCarte& t = tuiles[k];
        if (t.nb == 0)
            QCOMPARE(carte.tuile_en(t.rect.center()), int(k));
        if (t.genre != GenreTuile::reste)
            QCOMPARE(carte.tuile_de(index, t.id), int(k));
    }
    QCOMPARE(carte.tuile_en(QPoint(5, 5)), -1);

    const auto id_de = [&](const QString& nom) {
        for (Id id = 1; id < Id(index.taille()); ++id)
            if (index.noeud(id)->name == nom)
                return id;
        return Id(-1);
    };
    const int reste = carte.tuile_de(index, id_de(u"miette7"_s));
    QVERIFY(reste >= 0);
    QCOMPARE(tuiles[std::size_t(reste)].genre, GenreTuile::reste);
    QCOMPARE(tuiles[std::size_t(reste)].nb_reste, 50u);
    QCOMPARE(carte.tuile_de(index, id_de(u"vide"_s)), 0);

    // From the folder "d": the nodes beside it are not on the map.
    carte.disposer(index, id_de(u"d"_s), QRect(0, 0, 100, 100));
    QCOMPARE(carte.tuiles().front().id, id_de(u"d"_s));
    QCOMPARE(carte.tuile_de(index, id_de(u"gros"_s)), -1);
    QCOMPARE(carte.tuile_de(index, IndexArbre::RACINE), -1);
    QVERIFY(carte.tuile_de(index, id_de(u"y"_s)) > 0);

    // A chain too deep for the map: its bottom leads to the last folder shown.
    const IndexArbre profond(chaine(2000));
    carte.disposer(profond, IndexArbre::RACINE, QRect(0, 0, 60, 40));
    const int bas = carte.tuile_de(profond, Id(profond.taille() - 1));
    QCOMPARE(bas, int(carte.tuiles().size()) - 1);
    QCOMPARE(carte.tuiles()[std::size_t(bas)].nb, 0u);
}

// A request given up stops the work early.
void TstCarteArbre::abandon()
{
    QList<Node> arbre;
    for (int d = 0; d < 100; ++d)
        arbre << dossier_mesure(u"d%1"_s.arg(d), fichiers(u"f"_s, 100, 1000 + d));
    const IndexArbre index(arbre);
    CarteArbre carte;
    carte.disposer(index, IndexArbre::RACINE, QRect(0, 0, 2000, 2000));
    QVERIFY(carte.tuiles().size() > 5000);
    const std::atomic<bool> abandon{true};
    carte.disposer(index, IndexArbre::RACINE, QRect(0, 0, 2000, 2000), {}, &abandon);
    QVERIFY(carte.tuiles().size() <= 1);
}

void TstCarteArbre::familles_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<FamilleFichier>("famille");
    using F = FamilleFichier;
    QTest::newRow("image") << u"vacances.jpg"_s << F::images;
    QTest::newRow("capitales") << u"PHOTO.JPEG"_s << F::images;
    QTest::newRow("casse mêlée") << u"Film.Mkv"_s << F::video;
    QTest::newRow("audio") << u"chanson.flac"_s << F::audio;
    QTest::newRow("dernière extension") << u"sauvegarde.tar.gz"_s << F::archives;
    QTest::newRow("document") << u"rapport final.PDF"_s << F::documents;
    QTest::newRow("code") << u"main.cpp"_s << F::code;
    QTest::newRow("une lettre") << u"lib.h"_s << F::code;
    QTest::newRow("exécutable") << u"setup.exe"_s << F::executables;
    QTest::newRow("bibliothèque versionnée") << u"libQt6Core.so.6.4.2"_s << F::executables;
    QTest::newRow("bibliothèque, capitales") << u"LIBZ.SO.1"_s << F::executables;
    QTest::newRow("pas une bibliothèque") << u"notes.so.txt"_s << F::documents;
    QTest::newRow("version sans .so") << u"paquet.1.2"_s << F::autres;
    QTest::newRow("sans extension") << u"Makefile"_s << F::autres;
    QTest::newRow("caché") << u".bashrc"_s << F::autres;
    QTest::newRow("caché avec extension") << u".config.json"_s << F::code;
    QTest::newRow("point final") << u"bizarre."_s << F::autres;
    QTest::newRow("extension inconnue") << u"donnees.qwz"_s << F::autres;
    QTest::newRow("extension non ASCII") << u"photo.jpé"_s << F::autres;
    QTest::newRow("extension très longue") << u"x.jpgjpgjpgjpgjpgjpg"_s << F::autres;
}

void TstCarteArbre::familles()
{
    QFETCH(QString, nom);
    QFETCH(FamilleFichier, famille);
    QCOMPARE(famille_fichier(nom), famille);
}

QTEST_GUILESS_MAIN(TstCarteArbre)
#include "tst_carte_arbre.moc"
