// The map of sizes: a click names its node, a double click or the menu goes into a folder and
// every way back up works, the outline follows the node asked for, tooltips, resizing while
// the map is drawn elsewhere, a tree let go mid-drawing, the PNG image; then in the main
// window: its button, a tile clicked revealing its node in the tree, the tree's menu, the image
// saved through the save dialog, the setting kept only while on.
#include "analysis/tailles.h"
#include "app/main_window.h"
#include "app/vue_arbre.h"
#include "app/peinture_carte.h"
#include "app/vue_carte.h"
#include "reponse_menu.h"
#include "support/fichiers_essai.h"
#include "support/noeuds_essai.h"
#include "theme/couleurs_theme.h"
#include "theme/feuilles_style.h"
#include "theme/palette_sombre.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <set>

using namespace Qt::StringLiterals;

namespace {

using Id = VueCarte::Id;
constexpr int DELAI = 30000;



// /r:
//   docs/ (rapport.pdf, notes.txt)
//   photos/ (vacances/ (plage.jpg, mer.jpg), portrait.png)
//   film.mkv
//   m0.bin … m299.bin, 5 bytes each: too small for a tile, gathered into the root's remainder
QList<Node> arbre_essai()
{
    QList<Node> a{
        dossier_mesure(u"docs"_s, {fichier_mesure(u"rapport.pdf"_s, 300'000), fichier_mesure(u"notes.txt"_s, 100'000)}),
        dossier_mesure(u"photos"_s, {dossier_mesure(u"vacances"_s, {fichier_mesure(u"plage.jpg"_s, 250'000),
                                                      fichier_mesure(u"mer.jpg"_s, 150'000)}),
                              fichier_mesure(u"portrait.png"_s, 200'000)}),
        fichier_mesure(u"film.mkv"_s, 500'000)};
    for (int i = 0; i < 300; ++i)
        a << fichier_mesure(u"m%1.bin"_s.arg(i), 5);
    return a;
}

ScanReport rapport_de(const QList<Node>& arbre, bool tailles = true)
{
    ScanReport r;
    r.dossiers = count_nodes(arbre);
    r.fichiers = count_nodes(arbre, true) - r.dossiers;
    r.avec_tailles = tailles;
    for (const Node& n : arbre) {
        r.taille_totale += tailles ? n.size : 0;
        r.nb_fichiers_total += tailles ? (n.is_file ? 1 : n.nb_files) : 0;
    }
    return r;
}

// The first node named `nom` in `index`.
Id id_nomme(const IndexArbre& index, const QString& nom)
{
    for (Id id = 1; id < Id(index.taille()); ++id)
        if (index.noeud(id)->name == nom)
            return id;
    qFatal("aucun nœud « %s »", qPrintable(nom));
}

// A map of `arbre` under /r, shown at 400×300.
struct CarteEssai {
    QList<Node> arbre;
    ScanReport rapport;
    ModeleArbre modele;
    VueCarte carte;
    explicit CarteEssai(QList<Node> a = arbre_essai(), bool tailles = true)
        : arbre(std::move(a))
        , rapport(rapport_de(arbre, tailles))
    {
        modele.afficher(u"/r"_s, arbre, rapport);
        carte.resize(400, 300);
        carte.afficher(&modele, rapport);
        carte.show();
    }
    Id id(const QString& nom) const { return id_nomme(modele.index_arbre(), nom); }
    // The tile of `id` (or of what holds it) on the map as received.
    const TuileCarte& tuile(Id id) const
    {
        const int k = carte.carte()->carte.tuile_de(modele.index_arbre(), id);
        return carte.carte()->carte.tuiles().at(std::size_t(k));
    }
    QPoint centre(Id id) const { return tuile(id).rect.center(); }
    bool attendre() const
    {
        return QTest::qWaitFor([this] { return carte.a_jour(); }, DELAI);
    }
};

void menu_contextuel(QWidget* cible, QPoint position)
{
    QContextMenuEvent evenement(QContextMenuEvent::Mouse, position, cible->mapToGlobal(position));
    QCoreApplication::sendEvent(cible, &evenement);
}

bool est_png(const QString& chemin, QSize taille)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly) || !f.read(8).startsWith("\x89PNG\r\n\x1a\n"))
        return false;
    const QImage image(chemin, "PNG");
    return !image.isNull() && image.size() == taille;
}

class Fenetre : public MainWindow {
public:
    explicit Fenetre(const QString& dossier_app)
        : MainWindow(dossier_app)
    {}
    using MainWindow::_demander_fichier;
    using MainWindow::_menu_contextuel_arbre;
};

} // namespace

class TstVueCarte : public QObject {
    Q_OBJECT
    QTemporaryDir _maison;
    QTemporaryDir _app;
    QString donnees() const { return QDir(_app.path()).filePath(u"Backup_relatif"_s); }

private slots:
    void initTestCase();
    void init();
    void sans_tailles();
    void clic();
    void entrer_data();
    void entrer();
    void remonter_data();
    void remonter();
    void surlignage();
    void infobulles();
    void redimensionner();
    void legende_entiere_data();
    void legende_entiere();
    void arbre_lache_pendant_le_dessin();
    void image_png();
    void fenetre_bouton_et_reglage();
    void fenetre_clic_revele();
    void fenetre_menu_de_l_arbre();
    void fenetre_enregistrer_image();
};

void TstVueCarte::initTestCase()
{
    QVERIFY(_maison.isValid() && _app.isValid());
    qputenv("HOME", QFile::encodeName(_maison.path()));
    apply_dark_palette(*qApp);
    qApp->setStyleSheet(STYLESHEET);
}

void TstVueCarte::init()
{
    QDir(donnees()).removeRecursively();
}

// A tree without sizes has no map, only the text saying how to get one.
void TstVueCarte::sans_tailles()
{
    CarteEssai e(arbre_essai(), false);
    QVERIFY(QTest::qWaitForWindowExposed(&e.carte));
    QVERIFY(!e.carte.montre_un_arbre());
    QCOMPARE(e.carte.texte_vide(), u"Cochez « Calculer les tailles » pour voir la carte"_s);
    QVERIFY(!e.carte.carte());
    QVERIFY(!e.carte.noeud_en(QPoint(200, 150)));
    QVERIFY(!e.carte.enregistrer_png(QDir(_maison.path()).filePath(u"x.png"_s)));
}

// A click on a tile names its node (a remainder its folder) and outlines it.
void TstVueCarte::clic()
{
    CarteEssai e;
    QVERIFY(e.attendre());
    QSignalSpy choisis(&e.carte, &VueCarte::noeud_choisi);
    for (const QString& nom : {u"plage.jpg"_s, u"film.mkv"_s, u"m7.bin"_s}) {
        QTest::mouseClick(&e.carte, Qt::LeftButton, {}, e.centre(e.id(nom)));
        const Id attendu = nom == u"m7.bin" ? IndexArbre::RACINE : e.id(nom);
        QCOMPARE(choisis.count(), 1);
        QCOMPARE(choisis.takeFirst().at(0).value<Id>(), attendu);
        QCOMPARE(e.carte.surligne(), std::optional<Id>(attendu));
    }
    QCOMPARE(e.tuile(e.id(u"m7.bin"_s)).genre, GenreTuile::reste);
}

// Into a folder: a double click on it, on a file (its folder), on a remainder (its folder),
// the menu, Return on the node outlined.
void TstVueCarte::entrer_data()
{
    QTest::addColumn<QString>("cible");   // the tile acted on
    QTest::addColumn<QString>("geste");   // "double", "menu", "entrée"
    QTest::addColumn<QString>("dossier"); // the new root ("" none: the root stays)
    QTest::newRow("double clic sur un dossier") << u"docs"_s << u"double"_s << u"docs"_s;
    QTest::newRow("double clic sur un fichier") << u"mer.jpg"_s << u"double"_s << u"vacances"_s;
    QTest::newRow("double clic, fichier à la racine") << u"film.mkv"_s << u"double"_s << QString();
    QTest::newRow("menu sur un dossier") << u"photos"_s << u"menu"_s << u"photos"_s;
    QTest::newRow("entrée") << u"photos"_s << u"entrée"_s << u"photos"_s;
}

void TstVueCarte::entrer()
{
    QFETCH(QString, cible);
    QFETCH(QString, geste);
    QFETCH(QString, dossier);
    CarteEssai e;
    QVERIFY(e.attendre());
    QSignalSpy racines(&e.carte, &VueCarte::racine_changee);
    // A folder's name strip: inside its tile, away from its children.
    const QPoint point = e.tuile(e.id(cible)).rect.topLeft() + QPoint(6, 6);
    if (geste == u"double") {
        QTest::mouseDClick(&e.carte, Qt::LeftButton, {}, point);
    } else if (geste == u"menu") {
        auto lu = repondre_au_menu(VueCarte::TEXTE_ZOOMER);
        menu_contextuel(&e.carte, point);
        QVERIFY(lu->vu);
        QCOMPARE(lu->entrees,
                 (QStringList{VueCarte::TEXTE_ZOOMER, VueCarte::TEXTE_REMONTER + "|0",
                              VueCarte::TEXTE_RACINE + "|0", "-", VueCarte::TEXTE_ENREGISTRER}));
    } else {
        QTest::mouseClick(&e.carte, Qt::LeftButton, {}, point);
        QTest::keyClick(&e.carte, Qt::Key_Return);
    }
    if (dossier.isEmpty()) {
        QCOMPARE(racines.count(), 0);
        QCOMPARE(e.carte.racine(), IndexArbre::RACINE);
        return;
    }
    QCOMPARE(racines.count(), 1);
    QCOMPARE(racines.at(0).at(0).value<Id>(), e.id(dossier));
    QCOMPARE(e.carte.racine(), e.id(dossier));
    QVERIFY(e.attendre());
    const std::vector<TuileCarte>& tuiles = e.carte.carte()->carte.tuiles();
    QCOMPARE(tuiles.front().id, e.id(dossier));
    // Only what the folder holds.
    for (const TuileCarte& t : tuiles)
        if (t.genre != GenreTuile::reste && t.id != e.id(dossier))
            QVERIFY(e.modele.chemin_id(t.id).startsWith(e.modele.chemin_id(e.id(dossier)) + u'/'));
    QVERIFY(e.carte.findChild<QToolButton*>()->isVisible());
}

// Back up from /r/photos/vacances: one level by Backspace, Alt+Up, the "⬆" button or the menu,
// or to the top by the menu and Home.
void TstVueCarte::remonter_data()
{
    QTest::addColumn<QString>("geste");
    QTest::addColumn<QString>("arrivee"); // "" the root
    QTest::newRow("retour arrière") << u"retour"_s << u"photos"_s;
    QTest::newRow("alt+haut") << u"alt+haut"_s << u"photos"_s;
    QTest::newRow("bouton") << u"bouton"_s << u"photos"_s;
    QTest::newRow("menu") << VueCarte::TEXTE_REMONTER << u"photos"_s;
    QTest::newRow("menu, racine") << VueCarte::TEXTE_RACINE << QString();
    QTest::newRow("début") << u"début"_s << QString();
}

void TstVueCarte::remonter()
{
    QFETCH(QString, geste);
    QFETCH(QString, arrivee);
    CarteEssai e;
    e.carte.definir_racine(e.id(u"vacances"_s));
    QVERIFY(e.attendre());
    e.carte.setFocus();
    if (geste == u"retour") {
        QTest::keyClick(&e.carte, Qt::Key_Backspace);
    } else if (geste == u"alt+haut") {
        QTest::keyClick(&e.carte, Qt::Key_Up, Qt::AltModifier);
    } else if (geste == u"bouton") {
        QToolButton* haut = e.carte.findChild<QToolButton*>();
        QVERIFY(haut->isVisible());
        haut->click();
    } else if (geste == u"début") {
        QTest::keyClick(&e.carte, Qt::Key_Home);
    } else {
        auto lu = repondre_au_menu(geste);
        menu_contextuel(&e.carte, QPoint(200, 150));
        QVERIFY(lu->vu);
    }
    const Id attendu = arrivee.isEmpty() ? IndexArbre::RACINE : e.id(arrivee);
    QCOMPARE(e.carte.racine(), attendu);
    QVERIFY(e.attendre());
    QCOMPARE(e.carte.carte()->carte.tuiles().front().id, attendu);
    QCOMPARE(e.carte.findChild<QToolButton*>()->isVisible(), !arrivee.isEmpty());
}

// The outline is painted around the node's tile, or around the remainder or folder that
// holds it; it moves with the map when the map is made again.
void TstVueCarte::surlignage()
{
    CarteEssai e;
    QVERIFY(e.attendre());
    // The outline's colour on both sides of the tile's middle row, at its edge or a few pixels
    // out for a small tile.
    const auto contour = [&](const QRect& r) {
        const QImage image = e.carte.grab().toImage();
        const auto vert = [&](int depuis, int pas) {
            for (int x = depuis; x != depuis + 6 * pas; x += pas)
                if (image.pixelColor(x, r.center().y()) == QColor(VERT_VIF))
                    return true;
            return false;
        };
        return vert(r.left() - 3, 1) && vert(r.right() + 3, -1);
    };
    e.carte.surligner(e.id(u"portrait.png"_s));
    QVERIFY(contour(e.tuile(e.id(u"portrait.png"_s)).rect));
    QVERIFY(!contour(e.tuile(e.id(u"film.mkv"_s)).rect));

    e.carte.surligner(e.id(u"m42.bin"_s));
    QCOMPARE(e.tuile(e.id(u"m42.bin"_s)).genre, GenreTuile::reste);
    QVERIFY(contour(e.tuile(e.id(u"m42.bin"_s)).rect));
    QVERIFY(!contour(e.tuile(e.id(u"portrait.png"_s)).rect));

    // Under a root elsewhere, the node is off the map: nothing is outlined.
    e.carte.surligner(e.id(u"plage.jpg"_s));
    e.carte.definir_racine(e.id(u"docs"_s));
    QVERIFY(e.attendre());
    QCOMPARE(e.carte.carte()->carte.tuile_de(e.modele.index_arbre(), e.id(u"plage.jpg"_s)), -1);
    e.carte.definir_racine(e.id(u"photos"_s));
    QVERIFY(e.attendre());
    QVERIFY(contour(e.tuile(e.id(u"plage.jpg"_s)).rect));
}

void TstVueCarte::infobulles()
{
    CarteEssai e;
    QVERIFY(e.attendre());
    QCOMPARE(e.carte.infobulle_en(e.centre(e.id(u"plage.jpg"_s))),
             u"/r/photos/vacances/plage.jpg — 244,1 Ko"_s);
    QCOMPARE(e.carte.infobulle_en(e.tuile(e.id(u"docs"_s)).rect.topLeft() + QPoint(4, 4)),
             u"/r/docs — 390,6 Ko · 2 fichiers"_s);
    QCOMPARE(e.carte.infobulle_en(e.centre(e.id(u"m0.bin"_s))),
             u"/r — 300 élément(s) regroupé(s) — 1,5 Ko"_s);
    QCOMPARE(e.carte.infobulle_en(QPoint(3, 3)), u"/r — 1,4 Mo"_s);
    QCOMPARE(e.carte.infobulle_en(QPoint(3, e.carte.height() - 3)), QString()); // the legend
}

// Whatever the map's width, its legend names every family of files it shows: its lines wrap
// under the map rather than leave entries out.
void TstVueCarte::legende_entiere_data()
{
    QTest::addColumn<int>("largeur");
    QTest::newRow("large") << 600;
    QTest::newRow("moyenne") << 260;
    QTest::newRow("étroite") << 150;
}

void TstVueCarte::legende_entiere()
{
    QFETCH(int, largeur);
    QList<Node> arbre = arbre_essai();
    // One file of each further family: code, archive, audio, program.
    for (const QString& nom : {u"main.cpp"_s, u"sauvegarde.zip"_s, u"chanson.mp3"_s,
                               u"outil.exe"_s})
        arbre << fichier_mesure(nom, 120'000);
    CarteEssai e(arbre);
    e.carte.resize(largeur, 420);
    QVERIFY(e.attendre());
    const ImageCarte& carte = *e.carte.carte();
    std::set<int> familles;
    int bas = 0;
    for (const TuileCarte& t : carte.carte.tuiles()) {
        bas = std::max(bas, t.rect.bottom());
        if (t.genre == GenreTuile::fichier)
            familles.insert(int(famille_fichier(e.modele.index_arbre().noeud(t.id)->name)));
    }
    QVERIFY(familles.size() >= 6);
    // The legend's squares, in the strip under the tiles.
    const QImage& image = carte.image;
    const qreal ratio = carte.image.devicePixelRatio();
    const auto dans_la_legende = [&](const QColor& couleur) {
        for (int y = int((bas + 1) * ratio); y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == couleur)
                    return true;
        return false;
    };
    for (const int f : familles)
        QVERIFY2(dans_la_legende(couleur_famille(FamilleFichier(f))),
                 qPrintable(nom_famille(FamilleFichier(f))));
    // The map keeps most of its height.
    QVERIFY2(bas > 420 * 2 / 3 - 2, qPrintable(QString::number(bas)));
}

// The map is made again for each size, elsewhere: meanwhile the last one is shown stretched,
// and a map for a size already left behind never comes.
void TstVueCarte::redimensionner()
{
    CarteEssai e;
    QVERIFY(e.attendre());
    QSignalSpy pretes(&e.carte, &VueCarte::carte_prete);
    e.carte.resize(300, 200);
    e.carte.resize(520, 360);
    QVERIFY(!e.carte.a_jour());
    QCOMPARE(e.carte.carte()->image.deviceIndependentSize().toSize(), QSize(400, 300));
    // The old map answers for the pointer, at the new scale.
    const QPoint film = e.centre(e.id(u"film.mkv"_s));
    QCOMPARE(e.carte.noeud_en(QPoint(film.x() * 13 / 10, film.y() * 12 / 10)),
             std::optional<Id>(e.id(u"film.mkv"_s)));
    QVERIFY(e.attendre());
    QCOMPARE(e.carte.carte()->image.deviceIndependentSize().toSize(), QSize(520, 360));
    QCOMPARE(e.carte.carte()->carte.tuiles().front().rect.width(), 520);
    QCoreApplication::processEvents();
    QCOMPARE(pretes.count(), 1);
}

// The model reset while a large map is drawn: the map lets the tree go at once, and shows
// nothing more of it.
void TstVueCarte::arbre_lache_pendant_le_dessin()
{
    QList<Node> grand;
    for (int d = 0; d < 200; ++d) {
        QList<Node> f;
        for (int i = 0; i < 1000; ++i)
            f << fichier_mesure(u"f%1.txt"_s.arg(i), 1000 + i);
        grand << dossier_mesure(u"d%1"_s.arg(d), f);
    }
    auto e = std::make_unique<CarteEssai>(grand);
    e->carte.resize(1600, 1200);
    e->modele.vider();
    QVERIFY(!e->carte.montre_un_arbre());
    QVERIFY(!e->carte.carte());
    e->arbre.clear();
    QSignalSpy pretes(&e->carte, &VueCarte::carte_prete);
    QCoreApplication::processEvents();
    QVERIFY(!e->carte.carte());
    QCOMPARE(pretes.count(), 0);
}

// The image as shown, into a PNG file through the safe writer; a folder that does not exist
// is reported.
void TstVueCarte::image_png()
{
    CarteEssai e;
    QVERIFY(e.attendre());
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"carte.png"_s);
    QVERIFY(e.carte.enregistrer_png(chemin));
    QVERIFY(est_png(chemin, e.carte.carte()->image.size()));
    QCOMPARE(contenu(dossier.path()), QStringList{"carte.png"});

    // Resized and not drawn again yet: the image is made at the new size.
    e.carte.resize(240, 180);
    QVERIFY(e.carte.enregistrer_png(chemin));
    QVERIFY(est_png(chemin, QSize(240, 180) * e.carte.devicePixelRatio()));

    const Resultat<> echec = e.carte.enregistrer_png(dossier.filePath(u"absent/carte.png"_s));
    QVERIFY(!echec);
    QVERIFY(!echec.erreur().isEmpty());
}

// The button: disabled without a tree with sizes, the map beside the tree while checked; the
// setting reaches the file only while on, and an older file without it opens without the map.
void TstVueCarte::fenetre_bouton_et_reglage()
{
    const QString fichier_reglages = QDir(donnees()).filePath(u"reglages.json"_s);
    {
        Fenetre f(_app.path());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(!f.btn_carte->isEnabled() && !f.btn_carte->isChecked());
        QVERIFY(f.carte->isHidden());
        const QList<Node> arbre = arbre_essai();
        f.analyse().adopter(u"/r"_s, arbre, rapport_de(arbre, false), OptionsAnalyse{});
        QVERIFY(!f.btn_carte->isEnabled());
        f.analyse().adopter(u"/r"_s, arbre, rapport_de(arbre), OptionsAnalyse{.tailles = true});
        QVERIFY(f.btn_carte->isEnabled());
        f.close();
    }
    QVERIFY(!lire_octets(fichier_reglages).contains("carte"));
    {
        Fenetre f(_app.path());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QList<Node> arbre = arbre_essai();
        f.analyse().adopter(u"/r"_s, arbre, rapport_de(arbre), OptionsAnalyse{.tailles = true});
        f.btn_carte->click();
        QVERIFY(f.carte->isVisible());
        QCOMPARE(f.split_carte->widget(1), f.carte);
        QVERIFY(f.split_carte->sizes().at(1) > 0);
        QTRY_VERIFY_WITH_TIMEOUT(f.carte->a_jour(), DELAI);
        // A tree without sizes: the map says so, and can still be put away.
        f.analyse().adopter(u"/r"_s, arbre, rapport_de(arbre, false), OptionsAnalyse{});
        QVERIFY(!f.carte->montre_un_arbre());
        QCOMPARE(f.carte->texte_vide(), VueCarte::TEXTE_SANS_TAILLES);
        QVERIFY(f.btn_carte->isEnabled());
        f.close();
    }
    QVERIFY(lire_octets(fichier_reglages).contains("\"carte\": true"));
    {
        Fenetre f(_app.path());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.btn_carte->isChecked() && f.carte->isVisible());
        // Put back at start, the map takes two fifths of the width, as when opened later.
        const QList<int> au_demarrage = f.split_carte->sizes();
        QCOMPARE(au_demarrage.at(1), (au_demarrage.at(0) + au_demarrage.at(1)) * 2 / 5);
        f.btn_carte->click();
        QVERIFY(f.carte->isHidden());
        f.btn_carte->click();
        QCOMPARE(f.split_carte->sizes(), au_demarrage);
        f.btn_carte->click();
        QVERIFY(f.carte->isHidden());
        f.close();
    }
    QVERIFY(!lire_octets(fichier_reglages).contains("carte"));
}

// A tile clicked selects its node in the tree, its ancestors expanded, even when the search
// had left it out; the tree's current row is outlined on the map. A new tree starts again from
// its root.
void TstVueCarte::fenetre_clic_revele()
{
    Fenetre f(_app.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QList<Node> arbre = arbre_essai();
    f.analyse().adopter(u"/r"_s, arbre, rapport_de(arbre),
                        OptionsAnalyse{.fichiers = true, .tailles = true});
    f.btn_carte->click();
    QTRY_VERIFY_WITH_TIMEOUT(f.carte->a_jour(), DELAI);
    ModeleArbre* modele = f.tree->modele();
    const Id plage = id_nomme(modele->index_arbre(), u"plage.jpg"_s);
    QCOMPARE(modele->ligne_de(plage), -1);
    f.champ_recherche->setText(u"film"_s);

    const ImageCarte* c = f.carte->carte();
    const int k = c->carte.tuile_de(modele->index_arbre(), plage);
    QTest::mouseClick(f.carte, Qt::LeftButton, {},
                      c->carte.tuiles().at(std::size_t(k)).rect.center());
    QVERIFY(f.champ_recherche->text().isEmpty());
    QVERIFY(f.tree->currentIndex().isValid());
    QCOMPARE(modele->id(f.tree->currentIndex().row()), plage);
    QVERIFY(f.tree->selectionModel()->isRowSelected(f.tree->currentIndex().row()));
    QVERIFY(f.tree->viewport()->rect().intersects(f.tree->visualRect(f.tree->currentIndex())));

    const Id docs = id_nomme(modele->index_arbre(), u"docs"_s);
    f.tree->setCurrentIndex(modele->index(modele->ligne_de(docs), 0));
    QCOMPARE(f.carte->surligne(), std::optional<Id>(docs));

    f.carte->definir_racine(docs);
    f.analyse().adopter(u"/r"_s, arbre, rapport_de(arbre),
                        OptionsAnalyse{.fichiers = true, .tailles = true});
    QCOMPARE(f.carte->racine(), IndexArbre::RACINE);
    QTRY_VERIFY_WITH_TIMEOUT(f.carte->a_jour(), DELAI);
}

// "🗺  Afficher dans la carte" on a folder of the tree, only while the map shows.
void TstVueCarte::fenetre_menu_de_l_arbre()
{
    const QString entree = u"🗺  Afficher dans la carte"_s;
    Fenetre f(_app.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QList<Node> arbre = arbre_essai();
    f.analyse().adopter(u"/r"_s, arbre, rapport_de(arbre),
                        OptionsAnalyse{.fichiers = true, .tailles = true});
    ModeleArbre* modele = f.tree->modele();
    const Id photos = id_nomme(modele->index_arbre(), u"photos"_s);
    const QPoint ligne_photos =
        f.tree->visualRect(modele->index(modele->ligne_de(photos), 0)).center();

    auto lu = repondre_au_menu(QString());
    f._menu_contextuel_arbre(ligne_photos);
    QVERIFY(lu->vu && !lu->entrees.contains(entree));

    f.btn_carte->click();
    const Id film = id_nomme(modele->index_arbre(), u"film.mkv"_s);
    lu = repondre_au_menu(QString());
    f._menu_contextuel_arbre(f.tree->visualRect(modele->index(modele->ligne_de(film), 0)).center());
    QVERIFY(lu->vu && !lu->entrees.contains(entree));

    lu = repondre_au_menu(entree);
    f._menu_contextuel_arbre(ligne_photos);
    QVERIFY(lu->entrees.contains(entree));
    QCOMPARE(f.carte->racine(), photos);
    QTRY_VERIFY_WITH_TIMEOUT(f.carte->a_jour(), DELAI);
}

// The map's "Enregistrer l'image…" asks where through the save dialog, then writes the PNG
// and says so; cancelling writes nothing.
void TstVueCarte::fenetre_enregistrer_image()
{
    Fenetre f(_app.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QList<Node> arbre = arbre_essai();
    f.analyse().adopter(u"/r"_s, arbre, rapport_de(arbre), OptionsAnalyse{.tailles = true});
    f.btn_carte->click();
    QTRY_VERIFY_WITH_TIMEOUT(f.carte->a_jour(), DELAI);

    const QString chemin = QDir(_maison.path()).filePath(u"vue.png"_s);
    QString reponse, titre, selection;
    f._demander_fichier = [&](QWidget*, const QString& t, const QString& s, const QString&) {
        titre = t;
        selection = s;
        return reponse;
    };
    auto lu = repondre_au_menu(VueCarte::TEXTE_ENREGISTRER);
    menu_contextuel(f.carte, QPoint(20, 20));
    QVERIFY(lu->vu);
    QCOMPARE(titre, u"Enregistrer l'image de la carte"_s);
    QCOMPARE(selection, QDir(_maison.path()).filePath(u"carte_r.png"_s));
    QVERIFY(!QFile::exists(chemin));

    reponse = chemin;
    lu = repondre_au_menu(VueCarte::TEXTE_ENREGISTRER);
    menu_contextuel(f.carte, QPoint(20, 20));
    QVERIFY(est_png(chemin, f.carte->size() * f.carte->devicePixelRatio()));
    QCOMPARE(f.status->currentMessage(), u"✅ Image de la carte enregistrée : "_s + chemin);
}

QTEST_MAIN(TstVueCarte)
#include "tst_vue_carte.moc"
