#include "common/mise_de_cote.h"
#include "favorites/fichier_favoris.h"
#include "favorites/liste_favoris.h"
#include "favorites/panneau_favoris.h"
#include "support/fichiers_essai.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace favoris;

Q_DECLARE_METATYPE(StyleChemin)
Q_DECLARE_METATYPE(favoris::Entree)

namespace {

// The application folder that stored paths are relative to in these tests.
const QString APP = QStringLiteral("/app");

// One line per entry: what the panel would use of it.
QString dessin(const Entree& e)
{
    if (type_entree(e) == TYPE_ESPACE)
        return QStringLiteral("espace %1").arg(e.hauteur);
    if (type_entree(e) == TYPE_LIGNE)
        return QStringLiteral("ligne %1 %2").arg(e.epaisseur).arg(e.couleur);
    QString ligne = e.chemin + QStringLiteral(" | ") + e.nom;
    if (!e.dossier_export.isEmpty())
        ligne += QStringLiteral(" | export ") + e.dossier_export;
    if (!e.apparence.vide())
        ligne += QStringLiteral(" | ") + QString::fromStdString(e.apparence.membres.dump());
    return ligne;
}

QStringList dessin(const QList<Entree>& entrees)
{
    QStringList lignes;
    for (const Entree& e : entrees)
        lignes << dessin(e);
    return lignes;
}

QByteArray octets_ecrits(const QList<Entree>& entrees)
{
    return texte_json(favoris_a_enregistrer(entrees, APP), false);
}

QByteArray lire_fichier(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

} // namespace

class TstFichierFavoris : public QObject {
    Q_OBJECT

private slots:
    void lecture_data();
    void lecture();
    void fichier_illisible_data();
    void fichier_illisible();
    void ecriture_data();
    void ecriture();
    void aller_retour_data();
    void aller_retour();
    void ordre_export_apparence();
    void dossier_application_deplace();
    void entier_data();
    void entier();
    void cle_data();
    void cle();
    void nom_par_defaut_data();
    void nom_par_defaut();
    void hauteur_entree();
    void apparence_mal_typee_data();
    void apparence_mal_typee();
};

void TstFichierFavoris::lecture_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("attendu");

    QTest::newRow("texte nu") << QByteArray(R"(["/data/Photos", "", "projets/site"])")
                              << QStringList{"/data/Photos | Photos", "/app/projets/site | site"};
    QTest::newRow("espaces hors bornes")
        << QByteArray(R"([{"type": "espace", "hauteur": 0}, {"type": "espace", "hauteur": 500},
                          {"type": "espace", "hauteur": "30"}, {"type": "espace", "hauteur": "abc"},
                          {"type": "espace", "hauteur": null}, {"type": "espace"},
                          {"type": "espace", "hauteur": 7, "couleur": "red", "chemin": "/x"}])")
        << QStringList{"espace 2",  "espace 80", "espace 30", "espace 12",
                       "espace 12", "espace 12", "espace 7"};
    QTest::newRow("lignes")
        << QByteArray(R"([{"type": "ligne", "epaisseur": 0}, {"type": "ligne", "epaisseur": 25},
                          {"type": "ligne", "epaisseur": 2.9, "couleur": "red"},
                          {"type": "ligne", "couleur": "pasunecouleur"},
                          {"type": "ligne", "couleur": 12}, {"type": "ligne", "couleur": "#A0B1C2"}])")
        << QStringList{"ligne 1 #454545", "ligne 20 #454545", "ligne 2 red",
                       "ligne 1 #454545", "ligne 1 #454545",  "ligne 1 #A0B1C2"};
    QTest::newRow("type favori ou inconnu")
        << QByteArray(R"([{"type": "favori", "chemin": "/a", "nom": "A"},
                          {"type": "dossier", "chemin": "/b", "nom": "B"},
                          {"type": "Espace", "chemin": "/c"}])")
        << QStringList{"/a | A", "/b | B", "/c | c"};
    QTest::newRow("éléments sans favori")
        << QByteArray(R"([3, null, true, [], ["/x"], {}, {"nom": "sans chemin"}, {"chemin": ""},
                          {"chemin": 42, "nom": "chemin pas texte"}, {"type": "ligne"}])")
        << QStringList{"ligne 1 #454545"};
    QTest::newRow("nom absent, vide ou pas texte")
        << QByteArray(R"([{"chemin": "/data/Photos/"}, {"chemin": "/data/Musique", "nom": ""},
                          {"chemin": "/data/Films", "nom": 7}, {"chemin": "/", "nom": ""},
                          {"chemin": "/data/x", "nom": " "}])")
        << QStringList{"/data/Photos | Photos", "/data/Musique | Musique", "/data/Films | Films",
                       "/ | /", "/data/x |  "};
    QTest::newRow("chemins normalisés et relatifs")
        << QByteArray(
               R"([{"chemin": "/data//a/./b/../c/", "nom": "c"}, {"chemin": ".", "nom": "app"},
                          {"chemin": "sous/dossier", "nom": "s"}])")
        << QStringList{"/data/a/c | c", "/app | app", "/app/sous/dossier | s"};
    QTest::newRow("export") << QByteArray(R"([{"chemin": "/a", "nom": "A", "export": "sorties"},
                          {"chemin": "/b", "nom": "B", "export": "  "},
                          {"chemin": "/c", "nom": "C", "export": 5},
                          {"chemin": "/d", "nom": "D", "export": "/srv/exports/"}])")
                            << QStringList{"/a | A | export /app/sorties", "/b | B", "/c | C",
                                           "/d | D | export /srv/exports"};
    QTest::newRow("apparence")
        << QByteArray(R"([{"chemin": "/a", "nom": "A", "apparence": {}},
                          {"chemin": "/b", "nom": "B", "apparence": []},
                          {"chemin": "/c", "nom": "C",
                           "apparence": {"ombre": 2, "icone": "icones/c.png", "taille": 14}},
                          {"chemin": "/d", "nom": "D", "apparence": {"icone": ""}},
                          {"chemin": "/e", "nom": "E", "apparence": {"icone": ["x"]}}])")
        << QStringList{"/a | A", "/b | B",
                       R"(/c | C | {"ombre":2,"icone":"/app/icones/c.png","taille":14})",
                       R"(/d | D | {"icone":""})", R"(/e | E | {"icone":["x"]})"};
    QTest::newRow("même dossier deux fois")
        << QByteArray(
               R"([{"chemin": "/data/a", "nom": "Un"}, "/data/a/", {"chemin": "/data/a", "nom": "Deux"}])")
        << QStringList{"/data/a | Un", "/data/a | a", "/data/a | Deux"};
    QTest::newRow("dossier absent gardé")
        << QByteArray(R"([{"chemin": "/nulle/part/xyz", "nom": "Disparu"}])")
        << QStringList{"/nulle/part/xyz | Disparu"};
    QTest::newRow("marque d'ordre des octets")
        << QByteArray("\xEF\xBB\xBF[{\"chemin\": \"/a\", \"nom\": \"A\"}]")
        << QStringList{"/a | A"};
    // A member the reader cannot hold goes alone; the favourite keeps the others.
    const QByteArray profond = QByteArray(LecteurJson::PROFONDEUR_MAX, '[') + "1" +
                               QByteArray(LecteurJson::PROFONDEUR_MAX, ']');
    QTest::newRow("membre illisible d'un favori")
        << (R"([{"chemin": "/a", "nom": 1e400, "export": "/srv/x"},
                {"chemin": "/b", "nom": "B", "apparence": {"couleur": "red", "taille": 1e400}},
                {"chemin": "/c", "nom": "C", "export": "/srv/c", "apparence": )" +
            profond + R"(}, {"chemin": 1e400, "nom": "sans chemin"}, 2e400, "/d"])")
        << QStringList{"/a | a | export /srv/x", "/b | B", "/c | C | export /srv/c", "/d | d"};
}

void TstFichierFavoris::lecture()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, attendu);
    const std::optional<JsonOrdonne> document = analyser_json(json);
    QVERIFY(document);
    QCOMPARE(dessin(lire_favoris(document, APP)), attendu);
}

void TstFichierFavoris::fichier_illisible_data()
{
    QTest::addColumn<QByteArray>("octets"); // "<absent>": no file at all
    QTest::addColumn<bool>("mis_de_cote");

    QTest::newRow("absent") << QByteArray("<absent>") << false;
    QTest::newRow("vide") << QByteArray("") << false;
    QTest::newRow("tableau vide") << QByteArray("[]") << false;
    QTest::newRow("objet") << QByteArray("{}") << true;
    QTest::newRow("objet avec chemin") << QByteArray(R"({"chemin": "/a"})") << true;
    QTest::newRow("nombre") << QByteArray("3") << true;
    QTest::newRow("texte") << QByteArray(R"("/a")") << true;
    QTest::newRow("json invalide") << QByteArray(R"([{"chemin": "/a"})") << true;
    QTest::newRow("virgule finale") << QByteArray(R"([{"chemin": "/a"},])") << true;
    QTest::newRow("utf-8 invalide") << QByteArray("[\"/d\xe9j\xe0\"]") << true;
    QTest::newRow("demi-paire d'échappement") << QByteArray(R"(["/a\ud83d"])") << true;
}

// Reading writes nothing; a file that is there but cannot be read is set aside, so that the
// next change writes a new file beside it instead of destroying it.
void TstFichierFavoris::fichier_illisible()
{
    QFETCH(QByteArray, octets);
    QFETCH(bool, mis_de_cote);
    QTemporaryDir donnees;
    const QString fichier = donnees.filePath(FICHIER_FAVORIS);
    if (octets != "<absent>")
        QVERIFY(ecrire_octets(fichier, octets));
    // An earlier file set aside, and the names the next seconds would take.
    QMap<QString, QByteArray> anciens;
    const QDateTime maintenant = QDateTime::currentDateTime();
    for (int s : {-86400, 0, 1, 2}) {
        const QString nom = nom_mis_de_cote(FICHIER_FAVORIS, maintenant.addSecs(s));
        anciens.insert(nom, "ancien " + nom.toUtf8());
        QVERIFY(ecrire_octets(donnees.filePath(nom), anciens.value(nom)));
    }

    PanneauFavoris panneau(donnees.path(), nullptr, APP);
    QVERIFY(panneau.entrees().isEmpty());
    const QList<MiseDeCote> mises = relever_mises_de_cote(donnees.path());
    QStringList noms = QDir(donnees.path()).entryList(QDir::Files);
    for (auto it = anciens.cbegin(); it != anciens.cend(); ++it) {
        QCOMPARE(lire_fichier(donnees.filePath(it.key())), it.value());
        noms.removeOne(it.key());
    }
    if (!mis_de_cote) {
        QCOMPARE(mises.size(), 0);
        QCOMPARE(lire_fichier(fichier), octets);
        return;
    }
    QCOMPARE(mises.size(), 1);
    QCOMPARE(noms.size(), 1);
    QVERIFY2(
        QRegularExpression(QStringLiteral("^favoris\\.json\\.illisible-\\d{8}-\\d{6}(-\\d+)?$"))
            .match(noms.at(0))
            .hasMatch(),
        qPrintable(noms.at(0)));
    QVERIFY2(mises.at(0).nouveau, qPrintable(mises.at(0).nouveau.erreur()));
    QCOMPARE(*mises.at(0).nouveau, donnees.filePath(noms.at(0)));
    QCOMPARE(lire_fichier(*mises.at(0).nouveau), octets);

    // The next change writes a new file with its one entry; the old bytes stay aside.
    const auto ajoute = panneau.ajouter(QStringLiteral("/data/a"));
    QVERIFY2(ajoute, qPrintable(ajoute.erreur()));
    QCOMPARE(*ajoute, PanneauFavoris::Ajout::Ajoute);
    QCOMPARE(dessin(lire_favoris(lire_json(fichier), APP)), QStringList{"/data/a | a"});
    QCOMPARE(lire_fichier(*mises.at(0).nouveau), octets);
}

void TstFichierFavoris::ecriture_data()
{
    QTest::addColumn<QList<Entree>>("entrees");
    QTest::addColumn<QByteArray>("attendu");

    QTest::newRow("vide") << QList<Entree>{} << QByteArray("[]");

    Entree site = Entree::favori(QStringLiteral("/app/projets/site"), QStringLiteral("Été « 1 »"));
    site.definir_export(QStringLiteral("/srv/sorties"));
    Apparence a;
    a.membres = JsonOrdonne::parse(R"({"police": "DejaVu Sans", "taille": 14,
        "couleur": "#ff0000", "icone": "/app/icones/a.png", "taille_icone": 24, "ombre": true})");
    site.definir_apparence(a);
    QTest::newRow("les trois formes")
        << QList<Entree>{site, Entree::espace(30), Entree::ligne(3, QStringLiteral("red"))}
        << QByteArray(R"([
  {
    "chemin": "projets/site",
    "nom": "Été « 1 »",
    "export": "/srv/sorties",
    "apparence": {
      "police": "DejaVu Sans",
      "taille": 14,
      "couleur": "#ff0000",
      "icone": "icones/a.png",
      "taille_icone": 24,
      "ombre": true
    }
  },
  {
    "type": "espace",
    "hauteur": 30
  },
  {
    "type": "ligne",
    "epaisseur": 3,
    "couleur": "red"
  }
])");
    QTest::newRow("dossier de l'application, voisin et racine")
        << QList<Entree>{Entree::favori(QStringLiteral("/app"), QStringLiteral("app")),
                         Entree::favori(QStringLiteral("/app2/x"), QStringLiteral("x")),
                         Entree::favori(QStringLiteral("/"), QStringLiteral("/"))}
        << QByteArray(R"([
  {
    "chemin": ".",
    "nom": "app"
  },
  {
    "chemin": "/app2/x",
    "nom": "x"
  },
  {
    "chemin": "/",
    "nom": "/"
  }
])");
}

void TstFichierFavoris::ecriture()
{
    QFETCH(QList<Entree>, entrees);
    QFETCH(QByteArray, attendu);
    const QList<Entree> avant = entrees;
    QCOMPARE(octets_ecrits(entrees), attendu);
    QCOMPARE(entrees, avant); // the in-memory paths stay absolute

    // Through the panel: the same bytes (LF here), no ".tmp" left beside the file.
    QTemporaryDir donnees;
    PanneauFavoris panneau(donnees.path(), nullptr, APP);
    for (const Entree& e : entrees) {
        if (type_entree(e) == TYPE_FAVORI)
            (void)panneau.ajouter(e.chemin, e.nom);
    }
    if (entrees.isEmpty()) {
        (void)panneau.ajouter(QStringLiteral("/tmp"));
        panneau.liste->setCurrentRow(0);
        panneau.btn_retirer->click();
        QCOMPARE(lire_fichier(donnees.filePath(FICHIER_FAVORIS)), attendu);
    }
    QCOMPARE(QDir(donnees.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{FICHIER_FAVORIS});
}

void TstFichierFavoris::aller_retour_data()
{
    QTest::addColumn<QByteArray>("lu");
    QTest::addColumn<QByteArray>("ecrit");

    QTest::newRow("texte nu et type favori")
        << QByteArray(R"(["/data/a", {"type": "favori", "chemin": "/data/b", "nom": "B", "x": 1}])")
        << QByteArray(R"([
  {
    "chemin": "/data/a",
    "nom": "a"
  },
  {
    "chemin": "/data/b",
    "nom": "B"
  }
])");
    QTest::newRow("apparence inconnue et mal typée gardée")
        << QByteArray(
               R"([{"apparence": {"ombre": {"x": [1, 2]}, "taille": "grand", "icone": "i.png"},
                           "nom": "A", "chemin": "/data/a", "export": "e"}])")
        << QByteArray(R"([
  {
    "chemin": "/data/a",
    "nom": "A",
    "export": "e",
    "apparence": {
      "ombre": {
        "x": [
          1,
          2
        ]
      },
      "taille": "grand",
      "icone": "i.png"
    }
  }
])");
    QTest::newRow("apparence vide retirée")
        << QByteArray(R"([{"chemin": "/data/a", "nom": "A", "apparence": {}}])")
        << QByteArray("[\n  {\n    \"chemin\": \"/data/a\",\n    \"nom\": \"A\"\n  }\n]");
}

void TstFichierFavoris::aller_retour()
{
    QFETCH(QByteArray, lu);
    QFETCH(QByteArray, ecrit);
    const QList<Entree> entrees = lire_favoris(analyser_json(lu), APP);
    QCOMPARE(octets_ecrits(entrees), ecrit);
    // Written once more, the file does not change.
    QCOMPARE(octets_ecrits(lire_favoris(analyser_json(ecrit), APP)), ecrit);
}

void TstFichierFavoris::ordre_export_apparence()
{
    // A member first given while the program runs is written after the others; once read
    // back, export comes first again.
    Entree e = Entree::favori(QStringLiteral("/data/a"), QStringLiteral("A"));
    Apparence a;
    a.membres["couleur"] = "#ff0000";
    e.definir_apparence(a);
    e.definir_export(QStringLiteral("/data/sortie"));
    const QByteArray ecrit = octets_ecrits({e});
    QVERIFY(ecrit.indexOf("\"apparence\"") < ecrit.indexOf("\"export\""));
    const QList<Entree> relu = lire_favoris(analyser_json(ecrit), APP);
    const QByteArray reecrit = octets_ecrits(relu);
    QVERIFY(reecrit.indexOf("\"export\"") < reecrit.indexOf("\"apparence\""));

    // Replacing an appearance keeps its place; removing and giving it again moves it last.
    Entree f = relu.front();
    a.membres["couleur"] = "#00ff00";
    f.definir_apparence(a);
    QVERIFY(octets_ecrits({f}).indexOf("\"export\"") < octets_ecrits({f}).indexOf("\"apparence\""));
    f.definir_export(QString());
    f.definir_export(QStringLiteral("/data/autre"));
    QVERIFY(octets_ecrits({f}).indexOf("\"apparence\"") < octets_ecrits({f}).indexOf("\"export\""));
}

void TstFichierFavoris::dossier_application_deplace()
{
    QTemporaryDir racine;
    const QString avant = racine.filePath(QStringLiteral("Virlane"));
    const QString apres = racine.filePath(QStringLiteral("Ailleurs/Virlane"));
    QVERIFY(QDir().mkpath(avant + QStringLiteral("/Backup_relatif")));
    QVERIFY(QDir().mkpath(avant + QStringLiteral("/projets/site")));
    QVERIFY(QDir().mkpath(QFileInfo(apres).path()));
    const QString exterieur = racine.filePath(QStringLiteral("dehors"));
    {
        PanneauFavoris panneau(avant + QStringLiteral("/Backup_relatif"), nullptr, avant);
        (void)panneau.ajouter(avant + QStringLiteral("/projets/site"));
        (void)panneau.ajouter(exterieur);
    }
    const QByteArray ecrit = lire_fichier(avant + QStringLiteral("/Backup_relatif/favoris.json"));
    QVERIFY2(ecrit.contains("\"chemin\": \"projets/site\""), ecrit.constData());
    QVERIFY2(ecrit.contains(("\"chemin\": \"" + exterieur + "\"").toUtf8()), ecrit.constData());

    QVERIFY(QDir().rename(avant, apres));
    PanneauFavoris deplace(apres + QStringLiteral("/Backup_relatif"), nullptr, apres);
    QCOMPARE(deplace.entrees().size(), 2);
    QCOMPARE(deplace.entrees().at(0).chemin, apres + QStringLiteral("/projets/site"));
    QCOMPARE(deplace.entrees().at(1).chemin, exterieur);
    // The moved favourite's folder is found, so it is not shown as missing.
    QCOMPARE(deplace.liste->item(0)->foreground().color(), QColor(COULEUR_TEXTE_DEFAUT));
}

void TstFichierFavoris::entier_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("mini");
    QTest::addColumn<int>("maxi");
    QTest::addColumn<int>("attendu");

    QTest::newRow("zéro borné") << QByteArray("0") << 2 << 80 << 2;
    QTest::newRow("trop grand") << QByteArray("500") << 2 << 80 << 80;
    QTest::newRow("dans les bornes") << QByteArray("40") << 2 << 80 << 40;
    QTest::newRow("fraction tronquée") << QByteArray("2.9") << 1 << 20 << 2;
    QTest::newRow("fraction négative vers zéro") << QByteArray("-2.9") << -10 << 10 << -2;
    QTest::newRow("énorme") << QByteArray("1e300") << 2 << 80 << 80;
    QTest::newRow("énorme négatif") << QByteArray("-1e300") << 2 << 80 << 2;
    QTest::newRow("vrai") << QByteArray("true") << 1 << 20 << 1;
    QTest::newRow("faux borné") << QByteArray("false") << 2 << 80 << 2;
    QTest::newRow("texte") << QByteArray(R"("30")") << 2 << 80 << 30;
    QTest::newRow("texte signé, blancs") << QByteArray(R"(" +45 ")") << 2 << 80 << 45;
    QTest::newRow("texte négatif") << QByteArray(R"("-7")") << 2 << 80 << 2;
    QTest::newRow("texte très long") << QByteArray(R"("99999999999999999999999")") << 2 << 80 << 80;
    QTest::newRow("texte à virgule") << QByteArray(R"("3.5")") << 2 << 80 << 12;
    QTest::newRow("texte lettres") << QByteArray(R"("abc")") << 2 << 80 << 12;
    QTest::newRow("texte signe seul") << QByteArray(R"("-")") << 2 << 80 << 12;
    QTest::newRow("texte vide") << QByteArray(R"("")") << 2 << 80 << 12;
    QTest::newRow("nul, défaut non borné") << QByteArray("null") << 20 << 80 << 12;
    QTest::newRow("tableau") << QByteArray("[5]") << 2 << 80 << 12;
    QTest::newRow("objet") << QByteArray(R"({"v": 5})") << 2 << 80 << 12;
}

void TstFichierFavoris::entier()
{
    QFETCH(QByteArray, json);
    QFETCH(int, mini);
    QFETCH(int, maxi);
    QFETCH(int, attendu);
    const auto valeur = analyser_json(json);
    QVERIFY(valeur);
    QCOMPARE(_entier(*valeur, 12, mini, maxi), attendu);
}

void TstFichierFavoris::cle_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<bool>("memes");

    QTest::newRow("vide") << ""
                          << "" << StyleChemin::Posix << true;
    QTest::newRow("posix séparateur final") << "/data/Photos/"
                                            << "/data/Photos" << StyleChemin::Posix << true;
    QTest::newRow("posix . et ..") << "/data/./x/../Photos"
                                   << "/data//Photos" << StyleChemin::Posix << true;
    QTest::newRow("posix casse distincte") << "/data/photos"
                                           << "/data/Photos" << StyleChemin::Posix << false;
    QTest::newRow("windows casse") << "c:/users/MOI/"
                                   << "C:\\Users\\moi" << StyleChemin::Windows << true;
    QTest::newRow("windows partage") << "\\\\SRV\\Part\\Docs"
                                     << "//srv/part/docs\\" << StyleChemin::Windows << true;
    QTest::newRow("windows lecteurs") << "C:\\a"
                                      << "D:\\a" << StyleChemin::Windows << false;
}

void TstFichierFavoris::cle()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(StyleChemin, style);
    QFETCH(bool, memes);
    QCOMPARE(_cle(a, style) == _cle(b, style), memes);
    QCOMPARE(_cle(a, style).isEmpty(), a.isEmpty());
    if (style == StyleChemin::Windows)
        QCOMPARE(_cle(a, style), _cle(a, style).toLower());
}

void TstFichierFavoris::nom_par_defaut_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("nom");

    QTest::newRow("posix") << "/data/Photos" << StyleChemin::Posix << "Photos";
    QTest::newRow("posix séparateurs finaux") << "/data/Photos//" << StyleChemin::Posix << "Photos";
    QTest::newRow("posix racine") << "/" << StyleChemin::Posix << "/";
    QTest::newRow("windows") << "D:\\Projets\\Site\\" << StyleChemin::Windows << "Site";
    QTest::newRow("windows racine d'un lecteur") << "C:\\" << StyleChemin::Windows << "C:\\";
    QTest::newRow("windows partage") << "\\\\srv\\part\\docs" << StyleChemin::Windows << "docs";
}

void TstFichierFavoris::nom_par_defaut()
{
    QFETCH(QString, chemin);
    QFETCH(StyleChemin, style);
    QFETCH(QString, nom);
    QCOMPARE(favoris::nom_par_defaut(chemin, style), nom);
}

void TstFichierFavoris::hauteur_entree()
{
    QCOMPARE(favoris::hauteur_entree(Entree::espace()), 12);
    QCOMPARE(favoris::hauteur_entree(Entree::espace(0)), 12);
    QCOMPARE(favoris::hauteur_entree(Entree::espace(80)), 80);
    QCOMPARE(favoris::hauteur_entree(Entree::ligne()), 13);
    QCOMPARE(favoris::hauteur_entree(Entree::ligne(0)), 13);
    QCOMPARE(favoris::hauteur_entree(Entree::ligne(20)), 32);
}

void TstFichierFavoris::apparence_mal_typee_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("police");
    QTest::addColumn<int>("taille");
    QTest::addColumn<QString>("couleur");
    QTest::addColumn<QString>("icone");
    QTest::addColumn<int>("taille_icone");

    QTest::newRow("bien typée") << QByteArray(R"({"police": "Serif", "taille": 14,
        "couleur": "#ff0000", "icone": "/i.png", "taille_icone": 24})")
                                << "Serif" << 14 << "#ff0000"
                                << "/i.png" << 24;
    QTest::newRow("entiers écrits avec virgule")
        << QByteArray(R"({"taille": 14.0, "taille_icone": 24.0})") << "" << 14 << ""
        << "" << 24;
    QTest::newRow("mauvais types")
        << QByteArray(R"({"police": 5, "taille": "grand", "couleur": 7, "icone": ["x"],
                          "taille_icone": {"a": 1}})")
        << "" << 0 << ""
        << "" << 0;
    QTest::newRow("valeurs absurdes")
        << QByteArray(R"({"taille": -3, "couleur": "pasunecouleur", "taille_icone": 1e9})") << ""
        << 0 << ""
        << "" << 0;
    QTest::newRow("fractions") << QByteArray(R"({"taille": 12.5, "taille_icone": 0.5})") << "" << 0
                               << ""
                               << "" << 0;
}

void TstFichierFavoris::apparence_mal_typee()
{
    QFETCH(QByteArray, json);
    Apparence a;
    a.membres = *analyser_json(json);
    QTEST(a.police(), "police");
    QTEST(a.taille(), "taille");
    QTEST(a.couleur(), "couleur");
    QTEST(a.icone(), "icone");
    QTEST(a.taille_icone(), "taille_icone");
}

QTEST_MAIN(TstFichierFavoris)
#include "tst_fichier_favoris.moc"
