/*
 * Tests for the favourites panel. They cover building rows from the JSON file, the context menus
 * for each row kind, each command's effect on entries, file, current row, rebuilding and signals,
 * adding folders with normalised paths, the export-folder lookup, opening favourites, tolerant
 * reading of appearance records, and a save that cannot be written. The derived `Panneau` exposes
 * the protected menu builders and helpers. A dialog is answered by the callback given to
 * `au_prochain` before the action that opens it, and the returned `Attente` is tested afterwards.
 * Command tests write a known starting file, mark every row with `ROLE_TEMOIN`, then compare the
 * entries drawn as short strings, the bytes on disk against a fresh serialisation, and whether the
 * markers survived.
 */
#include "favorites/dialogue_apparence.h"
#include "favorites/dialogue_dossier_export.h"
#include "favorites/dialogue_separateur.h"
#include "favorites/fichier_favoris.h"
#include "favorites/liste_favoris.h"
#include "favorites/panneau_favoris.h"
#include "support/attente_modale.h"
#include "support/fichiers_essai.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace favoris;

namespace {

// Opens the panel's internals to the tests.
class Panneau : public PanneauFavoris {
public:
    using PanneauFavoris::_index_par_chemin;
    using PanneauFavoris::_menu_contextuel;
    using PanneauFavoris::_menu_favori;
    using PanneauFavoris::_menu_separateur;
    using PanneauFavoris::_menu_zone_vide;
    using PanneauFavoris::_rafraichir;
    using PanneauFavoris::_regler_separateur;
    using PanneauFavoris::_reordonner;
    using PanneauFavoris::PanneauFavoris;
};

// A row's data, set before a change: still there afterwards means the rows were not rebuilt.
constexpr int ROLE_TEMOIN = Qt::UserRole + 50;

// The texts of a menu, "-" for a separator, "Titre>" followed by "  entry" lines for a
// sub-menu.
QStringList textes(const QMenu* menu)
{
    // Recursive: each level of sub-menu adds two more leading spaces, so "Insérer>" is followed by
    // "  Ligne après" and a deeper level would get four spaces.
    QStringList t;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            t << QStringLiteral("-");
        } else if (a->menu()) {
            t << a->text() + u'>';
            for (const QString& s : textes(a->menu()))
                t << QStringLiteral("  ") + s;
        } else {
            t << a->text();
        }
    }
    return t;
}

// The action reached through `chemin` ("Insérer/Ligne après").
QAction* action(QMenu* menu, const QString& chemin)
{
    // The first part of the path is matched against this menu's action texts and the rest is
    // looked up recursively; the first matching action wins, and a path that continues past an
    // action with no sub-menu gives null.
    const QStringList parties = chemin.split(u'/');
    for (QAction* a : menu->actions()) {
        if (a->text() != parties.front())
            continue;
        if (parties.size() == 1)
            return a;
        return a->menu() ? action(a->menu(), parties.mid(1).join(u'/')) : nullptr;
    }
    return nullptr;
}

// Triggers the entry `chemin` of a menu built for `rang`, as a click on it would.
bool declencher(QMenu* menu, const QString& chemin)
{
    // Takes ownership so the menu is deleted on every return, including when the entry is not
    // found.
    std::unique_ptr<QMenu> garde(menu);
    QAction* a = action(menu, chemin);
    if (!a)
        return false;
    a->trigger();
    return true;
}

// Draws an entry as one comparable string: "espace H", "ligne E C", or the name followed by " > "
// and the export folder's last component, then the appearance as compact JSON; for example B
// exported to …/sortie gives "B > sortie".
QString dessin(const Entree& e)
{
    if (type_entree(e) == TYPE_ESPACE)
        return QStringLiteral("espace %1").arg(e.hauteur);
    if (type_entree(e) == TYPE_LIGNE)
        return QStringLiteral("ligne %1 %2").arg(e.epaisseur).arg(e.couleur);
    QString ligne = e.nom;
    if (!e.dossier_export.isEmpty())
        ligne += QStringLiteral(" > ") + QFileInfo(e.dossier_export).fileName();
    if (!e.apparence.vide())
        ligne += QStringLiteral(" ") + QString::fromStdString(e.apparence.membres.dump());
    return ligne;
}

QStringList dessin(const QList<Entree>& entrees)
{
    QStringList lignes;
    for (const Entree& e : entrees)
        lignes << dessin(e);
    return lignes;
}

// Writes a small PNG of `cote` pixels.
QString image(const QString& chemin, int cote)
{
    // Returns an empty string when saving fails, so a caller's JSON then points at no file.
    QPixmap p(cote, cote);
    p.fill(Qt::green);
    return p.save(chemin, "PNG") ? chemin : QString();
}

} // namespace

class TstPanneauFavoris : public QObject {
    Q_OBJECT
    QTemporaryDir _arbre; // folders a, b, c and sortie
    QTemporaryDir _donnees;

    QString dossier(const QString& nom) const { return _arbre.filePath(nom); }
    QString fichier() const { return _donnees.filePath(FICHIER_FAVORIS); }
    // A, a gap, B (exported to "sortie"), a line, the missing M.
    void fichier_de_depart();
    // Answers the dialog that `commande` ("entry:answer") opens for `entree`, and checks that
    // it opened on that entry's values; null when the entry opens none.
    std::shared_ptr<Attente> repondre(const QString& commande, const Entree& entree);

private slots:
    void initTestCase();
    void init();
    void construction();
    void lignes();
    void dossier_reapparu();
    void menus_data();
    void menus();
    void changements_data();
    void changements();
    void menu_contextuel_data();
    void menu_contextuel();
    void doublons_data();
    void doublons();
    void ajouter_data();
    void ajouter();
    void dossier_export();
    void double_clic();
    void apparence_mal_typee();
    void ecriture_impossible();
};

void TstPanneauFavoris::initTestCase()
{
    // Creates the shared folders once for the whole class; "manquant" and "disparu" are never
    // created, so entries pointing there stay missing.
    for (const char* nom : {"a", "b", "c", "sortie", "autre"})
        QVERIFY(QDir().mkpath(dossier(QString::fromLatin1(nom))));
}

void TstPanneauFavoris::init()
{
    // Each test starts with no favourites file, so the panel's construction reads nothing left
    // over from an earlier test.
    QFile::remove(fichier());
    QFile::remove(_donnees.filePath(QStringLiteral("fenetre.json")));
}

std::shared_ptr<Attente> TstPanneauFavoris::repondre(const QString& commande, const Entree& entree)
{
    // The part before the first ':' picks the dialog, and everything after it is the answer,
    // spaces included: "Renommer…:  Nouveau nom  " answers "  Nouveau nom  ".
    const QString choix = commande.section(u':', 0, 0);
    const QString reponse = commande.section(u':', 1);
    if (choix == u"Renommer…") {
        // The entry's name is captured so the check can confirm the dialog opened pre-filled with
        // it.
        return au_prochain<QInputDialog>([reponse, nom = entree.nom](QInputDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Renommer le favori"));
            QCOMPARE(d->labelText(), QStringLiteral("Nom du favori :"));
            QCOMPARE(d->textValue(), nom);
            if (reponse == u"<annuler>") {
                d->reject();
            } else {
                d->setTextValue(reponse);
                d->accept();
            }
        });
    }
    if (choix == u"Apparence…") {
        return au_prochain<DialogueApparence>([reponse](DialogueApparence* d) {
            // Only the font is changed before answering; the other fields keep the values the
            // dialog opened with, which is why the expected records carry size 12 and the default
            // colour.
            d->combo_police->setCurrentFont(QFont(QStringLiteral("DejaVu Sans")));
            (reponse == u"valider" ? d->btn_valider : d->btn_annuler)->click();
        });
    }
    // Apart from the two markers "<annuler>" and "<effacer>", the answer text is ignored and the
    // field is set to the folder "autre".
    if (choix.startsWith(u"Choisir le dossier")) {
        const QString autre = dossier(u"autre"_qs);
        return au_prochain<DialogueDossierExport>(
            [reponse, autre, export_actuel = entree.dossier_export](DialogueDossierExport* d) {
                QCOMPARE(d->champ->text(), export_actuel);
                if (reponse == u"<annuler>") {
                    d->btn_annuler->click();
                    return;
                }
                if (reponse == u"<effacer>")
                    d->btn_effacer->click();
                else
                    d->champ->setText(autre);
                d->btn_valider->click();
            });
    }
    // The "Largeur" prefix covers both the gap's "Largeur…" and the line's "Largeur et couleur…";
    // the answer is the spin box value.
    if (choix.startsWith(u"Largeur")) {
        return au_prochain<DialogueSeparateur>([reponse](DialogueSeparateur* d) {
            if (reponse == u"<annuler>") {
                d->btn_annuler->click();
                return;
            }
            d->spin->setValue(reponse.toInt());
            d->btn_valider->click();
        });
    }
    // Commands that open no dialog get null, and the caller then skips the answered check.
    return nullptr;
}

void TstPanneauFavoris::fichier_de_depart()
{
    // Rows 0 to 4: favourite A, a 20-pixel gap, favourite B exported to "sortie", a 2-pixel red
    // line, and M, whose folder does not exist.
    const QString json = QStringLiteral(R"([
        {"chemin": "%1", "nom": "A"},
        {"type": "espace", "hauteur": 20},
        {"chemin": "%2", "nom": "B", "export": "%3"},
        {"type": "ligne", "epaisseur": 2, "couleur": "#ff0000"},
        {"chemin": "%4", "nom": "M"}
    ])")
                             .arg(dossier(u"a"_qs), dossier(u"b"_qs), dossier(u"sortie"_qs),
                                  dossier(u"manquant"_qs));
    QVERIFY(ecrire_octets(fichier(), json.toUtf8()));
}

void TstPanneauFavoris::construction()
{
    // Builds the panel on an empty data folder: no file means no rows.
    Panneau p(_donnees.path());
    QCOMPARE(p.objectName(), QStringLiteral("panneauFavoris"));
    QCOMPARE(PanneauFavoris::LARGEUR_DEFAUT, 220);
    QCOMPARE(p.minimumWidth(), 160);
    const auto* titre = p.findChild<QLabel*>(QStringLiteral("titreFavoris"));
    QVERIFY(titre);
    QCOMPARE(titre->text(), QStringLiteral("★  FAVORIS"));
    QCOMPARE(p.liste->toolTip(),
             QStringLiteral("Glissez un favori pour le déplacer dans la liste"));
    QCOMPARE(p.liste->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(p.btn_ajouter->text(), QStringLiteral("＋"));
    QCOMPARE(p.btn_ajouter->toolTip(), QStringLiteral("Ajouter le dossier courant aux favoris"));
    QCOMPARE(p.btn_retirer->text(), QStringLiteral("－"));
    QCOMPARE(p.btn_retirer->toolTip(), QStringLiteral("Retirer le favori sélectionné"));
    QCOMPARE(p.btn_ajouter->height(), 30);
    QCOMPARE(p.liste->count(), 0);
    // Nothing is written at start-up, and "＋" only asks the main window.
    QSignalSpy ajout(&p, &PanneauFavoris::ajout_demande);
    p.btn_ajouter->click();
    QCOMPARE(ajout.count(), 1);
    QCOMPARE(p.liste->count(), 0);
    QVERIFY(!QFile::exists(fichier()));
    // The list's font comes from the panel's style sheet: 12 pixels, no point size.
    QCOMPARE(p.liste->font().pixelSize(), 12);
}

void TstPanneauFavoris::lignes()
{
    // Two real PNGs of 24 and 48 pixels, a text file with a .png name, and a path that is never
    // written give one usable and three unusable icon cases across the rows.
    const QString icone24 = image(_donnees.filePath(u"i24.png"_qs), 24);
    const QString icone48 = image(_donnees.filePath(u"i48.png"_qs), 48);
    const QString pas_image = _donnees.filePath(u"pas_image.png"_qs);
    QVERIFY(ecrire_octets(pas_image, "texte"));
    const QString json =
        QStringLiteral(R"([
        {"chemin": "%1", "nom": "Icône 24", "apparence": {"icone": "%2", "taille_icone": 24}},
        {"chemin": "%1", "nom": "Icône 48", "apparence": {"icone": "%3", "taille_icone": 48}},
        {"chemin": "%1", "nom": "Icône absente", "apparence": {"icone": "%4"}},
        {"chemin": "%1", "nom": "Pas une image", "apparence": {"icone": "%5"}},
        {"chemin": "%1", "nom": "Stylé", "export": "%6",
         "apparence": {"police": "DejaVu Serif", "taille": 15, "couleur": "#ff8800"}},
        {"chemin": "%7", "nom": "Disparu", "apparence": {"couleur": "#ff8800"}},
        {"chemin": "%8", "nom": "Simple"},
        {"type": "espace", "hauteur": 30},
        {"type": "ligne", "epaisseur": 3, "couleur": "red"}
    ])")
            .arg(dossier(u"a"_qs), icone24, icone48, _donnees.filePath(u"absente.png"_qs),
                 pas_image, dossier(u"sortie"_qs), dossier(u"disparu"_qs), dossier(u"b"_qs));
    QVERIFY(ecrire_octets(fichier(), json.toUtf8()));
    Panneau p(_donnees.path());
    QListWidget* l = p.liste;
    // Every entry in the file, the two separators included, becomes a row.
    QCOMPARE(l->count(), 9);

    QStringList textes;
    for (int r = 0; r < l->count(); ++r) {
        QCOMPARE(l->item(r)->data(ROLE_RANG).toInt(), r);
        textes << l->item(r)->text();
    }
    // A favourite with a loaded icon shows its name alone; the others, including the unreadable
    // and absent icons, get the folder pictograph prefix; separators have empty text.
    QCOMPARE(textes, (QStringList{"Icône 24", "Icône 48", "📁  Icône absente", "📁  Pas une image",
                                  "📁  Stylé", "📁  Disparu", "📁  Simple", "", ""}));

    // Icons: the list takes the largest size; a smaller icon keeps its own.
    QCOMPARE(l->iconSize(), QSize(48, 48));
    // Asking for 48 × 48 still gives 24 × 24: the smaller icon is not scaled up to the list's
    // size.
    QCOMPARE(l->item(0)->icon().actualSize(QSize(48, 48)), QSize(24, 24));
    QCOMPARE(l->item(1)->icon().actualSize(QSize(48, 48)), QSize(48, 48));
    // Rows 2 and 3 have icon paths that cannot be loaded, and rows 4 and 6 name no icon at all.
    for (int r : {2, 3, 4, 6})
        QVERIFY(l->item(r)->icon().isNull());

    // Favourites: path, kind, tooltip, flags, font, colour.
    const QListWidgetItem* style = l->item(4);
    // Row 4 is "Stylé", whose folder is a.
    QCOMPARE(style->data(ROLE_CHEMIN).toString(), dossier(u"a"_qs));
    QCOMPARE(style->data(ROLE_TYPE).toString(), TYPE_FAVORI);
    // The tooltip is the path, followed, only when an export folder is set, by a new line, "Export
    // : " and that folder, as row 6 without export shows.
    QCOMPARE(style->toolTip(), dossier(u"a"_qs) + "\nExport : " + dossier(u"sortie"_qs));
    QCOMPARE(l->item(6)->toolTip(), dossier(u"b"_qs));
    QCOMPARE(style->flags(), Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled |
                                 Qt::ItemIsDragEnabled);
    QCOMPARE(style->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(style->font().pointSize(), 15);
    // With no appearance record no font role is set, so the list's own font applies.
    QVERIFY(!l->item(6)->data(Qt::FontRole).isValid());
    QCOMPARE(style->foreground().color(), QColor(0xff, 0x88, 0x00));
    // Row 5's folder is missing, so the missing-folder colour replaces its own orange.
    QCOMPARE(l->item(5)->foreground().color(), QColor(COULEUR_DOSSIER_ABSENT));
    QCOMPARE(l->item(6)->foreground().color(), QColor(COULEUR_TEXTE_DEFAUT));

    // Separators: empty, not droppable, their own height and tooltip.
    const Qt::ItemFlags drapeaux = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    QCOMPARE(l->item(7)->flags(), drapeaux);
    QCOMPARE(l->item(8)->flags(), drapeaux);
    // A gap's row takes its height as given (30), while a line of thickness 3 gets a 15-pixel row:
    // the row height is not the thickness.
    QCOMPARE(l->item(7)->sizeHint(), QSize(0, 30));
    QCOMPARE(l->item(8)->sizeHint(), QSize(0, 15));
    QCOMPARE(l->item(7)->toolTip(), QStringLiteral("Séparateur transparent — 30 px"));
    QCOMPARE(l->item(8)->toolTip(), QStringLiteral("Ligne — 3 px, red"));
    QCOMPARE(l->item(8)->data(ROLE_EPAISSEUR).toInt(), 3);
    QCOMPARE(l->item(8)->data(ROLE_COULEUR).toString(), QStringLiteral("red"));
    QVERIFY(!l->item(7)->data(ROLE_CHEMIN).isValid());

    // Without any icon the list's icon size is 16 × 16.
    QVERIFY(ecrire_octets(fichier(), "[\"/\"]"));
    Panneau sans(_donnees.path());
    QCOMPARE(sans.liste->iconSize(), QSize(16, 16));
}

void TstPanneauFavoris::dossier_reapparu()
{
    // Removed first so the folder is absent when the panel is built, even if an earlier run
    // created it.
    const QString chemin = dossier(u"revenant"_qs);
    QDir(chemin).removeRecursively();
    QVERIFY(ecrire_octets(
        fichier(),
        QStringLiteral(R"([{"chemin": "%1", "nom": "R", "apparence": {"couleur": "#00ff00"}}])")
            .arg(chemin)
            .toUtf8()));
    Panneau p(_donnees.path());
    QCOMPARE(p.liste->item(0)->foreground().color(), QColor(COULEUR_DOSSIER_ABSENT));
    QVERIFY(QDir().mkpath(chemin));
    // Once the folder exists, a refresh brings back the entry's own green colour.
    p._rafraichir();
    QCOMPARE(p.liste->item(0)->foreground().color(), QColor(Qt::green));
}

void TstPanneauFavoris::menus_data()
{
    QTest::addColumn<int>("rang");
    QTest::addColumn<QStringList>("attendu");

    // The same five-line "Insérer" sub-menu appears in the menus of favourites and of both
    // separator kinds.
    const QStringList inserer{"Insérer>", "  Séparateur transparent avant",
                              "  Séparateur transparent après", "  Ligne avant", "  Ligne après"};
    QTest::newRow("favori")
        << 0
        << QStringList{"Ouvrir", "Renommer…", "Apparence…", "-", "Choisir le dossier d'export…",
                       "-"} +
               inserer + QStringList{"-", "Retirer"};
    QTest::newRow("espace") << 1
                            << QStringList{"Largeur…", "-"} + inserer + QStringList{"-", "Retirer"};
    QTest::newRow("ligne") << 3
                           << QStringList{"Largeur et couleur…", "-"} + inserer +
                                  QStringList{"-", "Retirer"};
    QTest::newRow("zone vide") << -1
                               << QStringList{"Ajouter un séparateur transparent",
                                              "Ajouter une ligne"};
}

void TstPanneauFavoris::menus()
{
    QFETCH(int, rang);
    QFETCH(QStringList, attendu);
    fichier_de_depart();
    Panneau p(_donnees.path());
    // In the starting file odd rows are separators (1 the gap, 3 the line) and even rows are
    // favourites, and −1 stands for the empty area.
    std::unique_ptr<QMenu> menu(rang < 0   ? p._menu_zone_vide()
                                : rang % 2 ? p._menu_separateur(rang)
                                           : p._menu_favori(rang));
    QCOMPARE(textes(menu.get()), attendu);
    // No menu style of its own: the panel's parentage gives its look.
    QVERIFY(menu->styleSheet().isEmpty());
    // The menu's parent is the panel itself.
    QCOMPARE(menu->parentWidget(), &p);
}

void TstPanneauFavoris::changements_data()
{
    QTest::addColumn<QString>("commande");
    QTest::addColumn<int>("rang");         // the row made current first (-1: none)
    QTest::addColumn<bool>("enregistre");  // favoris.json written
    QTest::addColumn<bool>("reconstruit"); // rows rebuilt
    QTest::addColumn<int>("courante");     // current row afterwards (-1: none)
    QTest::addColumn<QString>("signal");   // name and arguments of the one signal, or ""
    QTest::addColumn<QStringList>("apres");

    // The starting file as `dessin` draws it; each data row's expected result is this list with
    // one change.
    const QStringList depart{"A", "espace 20", "B > sortie", "ligne 2 #ff0000", "M"};
    const auto avec = [&](int i, const QString& ligne) {
        QStringList l = depart;
        l[i] = ligne;
        return l;
    };
    // A new folder is appended at row 5 and made current, and the change is saved with the rows
    // rebuilt.
    QTest::newRow("ajouter un nouveau dossier")
        << "ajouter c" << -1 << true << true << 5 << "" << depart + QStringList{"c"};
    // "a/" is the same folder as A: nothing is written or rebuilt, and row 0 becomes current
    // although row 3 was.
    QTest::newRow("ajouter un dossier présent")
        << "ajouter a/" << 3 << false << false << 0 << "" << depart;
    // Names are trimmed, so "  Nouveau nom  " is stored without its spaces, and an all-blank name
    // changes nothing.
    QTest::newRow("renommer") << "Renommer…:  Nouveau nom  " << 2 << true << true << 2 << ""
                              << avec(2, "Nouveau nom > sortie");
    QTest::newRow("renommer en blanc")
        << "Renommer…:   " << 2 << false << false << 2 << "" << depart;
    QTest::newRow("renommer annulé")
        << "Renommer…:<annuler>" << 2 << false << false << 2 << "" << depart;
    // Accepting the appearance dialog on M, whose folder is missing, still emits
    // `apparence_modifiee` with its path.
    QTest::newRow("apparence acceptée")
        << "Apparence…:valider" << 4 << true << true << 4 << "apparence_modifiee manquant"
        << avec(4, R"(M {"police":"DejaVu Sans","taille":12,"couleur":"#d0d0d0"})");
    QTest::newRow("apparence annulée")
        << "Apparence…:annuler" << 4 << false << false << 4 << "" << depart;
    QTest::newRow("dossier d'export accepté")
        << "Choisir le dossier d'export…:autre" << 0 << true << true << 0
        << "export_modifie a autre" << avec(0, "A > autre");
    // Clearing the export emits `export_modifie` with an empty folder, whose file name is empty,
    // hence the trailing space in "export_modifie b ".
    QTest::newRow("dossier d'export effacé")
        << "Choisir le dossier d'export…:<effacer>" << 2 << true << true << 2 << "export_modifie b "
        << avec(2, "B");
    QTest::newRow("dossier d'export annulé")
        << "Choisir le dossier d'export…:<annuler>" << 2 << false << false << 2 << "" << depart;
    // New separators get default values, a line "ligne 1 #454545" and a gap "espace 12", and the
    // inserted row becomes current.
    QTest::newRow("insérer une ligne après")
        << "Insérer/Ligne après" << 2 << true << true << 3 << ""
        << QStringList{"A", "espace 20", "B > sortie", "ligne 1 #454545", "ligne 2 #ff0000", "M"};
    QTest::newRow("insérer un espace avant")
        << "Insérer/Séparateur transparent avant" << 0 << true << true << 0 << ""
        << QStringList{"espace 12"} + depart;
    QTest::newRow("insérer après la dernière")
        << "Insérer/Séparateur transparent après" << 4 << true << true << 5 << ""
        << depart + QStringList{"espace 12"};
    // The empty-area command appends at the end whatever row is current, and the new row 5 becomes
    // current.
    QTest::newRow("zone vide: ligne à la fin") << "Ajouter une ligne" << 0 << true << true << 5
                                               << "" << depart + QStringList{"ligne 1 #454545"};
    QTest::newRow("régler un espace")
        << "Largeur…:33" << 1 << true << true << 1 << "" << avec(1, "espace 33");
    QTest::newRow("régler une ligne")
        << "Largeur et couleur…:7" << 3 << true << true << 3 << "" << avec(3, "ligne 7 #ff0000");
    QTest::newRow("régler annulé")
        << "Largeur…:<annuler>" << 1 << false << false << 1 << "" << depart;
    // Adjusting a separator while a favourite is current does nothing.
    QTest::newRow("régler un favori") << "régler" << 0 << false << false << 0 << "" << depart;
    // Removing a row, either from its menu or with "－", leaves no current row.
    QTest::newRow("retirer un favori") << "Retirer" << 2 << true << true << -1 << ""
                                       << QStringList{"A", "espace 20", "ligne 2 #ff0000", "M"};
    QTest::newRow("retirer un séparateur")
        << "－" << 1 << true << true << -1 << ""
        << QStringList{"A", "B > sortie", "ligne 2 #ff0000", "M"};
    QTest::newRow("retirer sans ligne courante")
        << "－" << -1 << false << false << -1 << "" << depart;
    // A drop that moves A from 0 to the end is saved, without a rebuild; A's new row 4 stays
    // current and the panel forwards `ordre_modifie`. A drop that leaves the order unchanged
    // writes and forwards nothing.
    QTest::newRow("dépôt qui change l'ordre")
        << "déplacer 0 5" << 0 << true << false << 4 << "ordre_modifie"
        << QStringList{"espace 20", "B > sortie", "ligne 2 #ff0000", "M", "A"};
    QTest::newRow("dépôt sans changement")
        << "déplacer 2 2" << 2 << false << false << 2 << "" << depart;
}

void TstPanneauFavoris::changements()
{
    QFETCH(QString, commande);
    QFETCH(int, rang);
    fichier_de_depart();
    Panneau p(_donnees.path());
    QListWidget* l = p.liste;
    // −1 leaves no row current.
    l->setCurrentRow(rang);
    for (int r = 0; r < l->count(); ++r)
        l->item(r)->setData(ROLE_TEMOIN, true);
    // The starting file already exists, so "written" can be judged by comparing its bytes.
    const QByteArray avant = lire_octets(fichier());

    QStringList signaux;
    connect(&p, &PanneauFavoris::favori_choisi, this,
            [&](const QString& c) { signaux << "favori_choisi " + QFileInfo(c).fileName(); });
    connect(&p, &PanneauFavoris::ajout_demande, this, [&] { signaux << "ajout_demande"; });
    connect(&p, &PanneauFavoris::ordre_modifie, this, [&] { signaux << "ordre_modifie"; });
    connect(&p, &PanneauFavoris::apparence_modifiee, this,
            [&](const QString& c) { signaux << "apparence_modifiee " + QFileInfo(c).fileName(); });
    connect(&p, &PanneauFavoris::export_modifie, this, [&](const QString& c, const QString& d) {
        signaux << "export_modifie " + QFileInfo(c).fileName() + u' ' + QFileInfo(d).fileName();
    });

    const QString entree = commande.section(u':', 0, 0);
    // The dialog's answer is registered before the action that opens it; with no current row a
    // default `Entree` stands in for the entry checked against the dialog.
    const std::shared_ptr<Attente> dialogue =
        repondre(commande, rang >= 0 ? p.entrees().at(rang) : Entree());

    if (commande.startsWith(u"ajouter ")) {
        (void)p.ajouter(dossier(commande.mid(8)));
    } else if (commande == u"－") {
        p.btn_retirer->click();
    } else if (commande == u"régler") {
        p._regler_separateur();
    } else if (commande.startsWith(u"déplacer ")) {
        // What a drop leaves: the rows moved by the view, then the list's signal.
        const int de = commande.section(u' ', 1, 1).toInt();
        // `moveRow` inserts before its destination, so moving 0 to 5 places the row after row 4;
        // the current row then follows it to `vers − 1`, as the view leaves it after a downward
        // move.
        const int vers = commande.section(u' ', 2, 2).toInt();
        if (de != vers)
            QVERIFY(l->model()->moveRow(QModelIndex(), de, QModelIndex(), vers));
        l->setCurrentRow(vers > de ? vers - 1 : vers);
        // The list's own signal is emitted directly, as the view does once a drop is handled.
        emit p.liste->ordre_modifie();
    } else {
        // "Ajouter" commands come from the empty-area menu, and other commands from the menu
        // matching the current entry's type.
        QMenu* menu = entree.startsWith(u"Ajouter")                      ? p._menu_zone_vide()
                      : type_entree(p.entrees().at(rang)) == TYPE_FAVORI ? p._menu_favori(rang)
                                                                         : p._menu_separateur(rang);
        QVERIFY2(declencher(menu, entree), qPrintable(entree));
    }
    // The `Attente` turns true once the dialog was shown and answered.
    if (dialogue)
        QVERIFY(*dialogue);

    QTEST(dessin(p.entrees()), "apres");
    QTEST(lire_octets(fichier()) != avant, "enregistre");
    if (lire_octets(fichier()) != avant)
        QCOMPARE(lire_octets(fichier()), texte_json(favoris_a_enregistrer(p.entrees()), false));
    bool temoin = false;
    for (int r = 0; r < l->count(); ++r)
        temoin = temoin || l->item(r)->data(ROLE_TEMOIN).toBool();
    // "reconstruit" holds when no row kept its marker, that is when every row was rebuilt.
    QTEST(!temoin, "reconstruit");
    QTEST(l->currentRow(), "courante");
    QFETCH(QString, signal);
    QCOMPARE(signaux, signal.isEmpty() ? QStringList() : QStringList{signal});
    // Whatever happened, row i still shows entry i.
    QCOMPARE(l->count(), p.entrees().size());
    for (int r = 0; r < l->count(); ++r) {
        QCOMPARE(l->item(r)->data(ROLE_RANG).toInt(), r);
        QCOMPARE(l->item(r)->data(ROLE_TYPE).toString(), type_entree(p.entrees().at(r)));
    }
}

void TstPanneauFavoris::menu_contextuel_data()
{
    // −1 clicks 5 pixels above the viewport's bottom, below all five rows.
    QTest::addColumn<int>("rang"); // -1: below the rows
    QTest::addColumn<QString>("premiere");
    QTest::addColumn<int>("courante");

    QTest::newRow("favori") << 2 << "Ouvrir" << 2;
    QTest::newRow("ligne") << 3 << "Largeur et couleur…" << 3;
    QTest::newRow("sous les lignes") << -1 << "Ajouter un séparateur transparent" << 5;
}

void TstPanneauFavoris::menu_contextuel()
{
    QFETCH(int, rang);
    QFETCH(QString, premiere);
    fichier_de_depart();
    Panneau p(_donnees.path());
    p.resize(220, 400);
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    p.liste->setCurrentRow(0);
    const QPoint point = rang < 0 ? QPoint(50, p.liste->viewport()->height() - 5)
                                  : p.liste->visualItemRect(p.liste->item(rang)).center();
    QString vue;
    QPoint ouvert;
    // Records the first entry and where the menu opened, then closes it with Escape, or with
    // Return on its last entry for the empty area, which adds a line.
    const auto fait = au_prochain<QMenu>([&](QMenu* menu) {
        vue = menu->actions().front()->text();
        ouvert = menu->pos();
        // The last entry, chosen from the keyboard: for the empty space "Ajouter une ligne".
        if (rang < 0)
            menu->setActiveAction(menu->actions().back());
        QTest::keyClick(menu, rang < 0 ? Qt::Key_Return : Qt::Key_Escape);
    });
    // The event carries both the local point and its global position, and the menu must open at
    // that global position.
    QContextMenuEvent clic(QContextMenuEvent::Mouse, point,
                           p.liste->viewport()->mapToGlobal(point));
    QApplication::sendEvent(p.liste->viewport(), &clic);
    QVERIFY(*fait);
    QCOMPARE(vue, premiere);
    QCOMPARE(ouvert, p.liste->viewport()->mapToGlobal(point));
    // Right-clicking a row makes it current; below the rows, the line added from the menu becomes
    // current row 5.
    QTEST(p.liste->currentRow(), "courante");
    if (rang < 0)
        QCOMPARE(dessin(p.entrees()).back(), QStringLiteral("ligne 1 #454545"));
    else
        QCOMPARE(p.entrees().size(), 5);
}

// Two rows for the same folder: each command acts on the row it was opened on.
void TstPanneauFavoris::doublons_data()
{
    QTest::addColumn<QString>("commande");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QStringList>("apres");

    // "Bis" points at "b/", the same folder as B; every change must land on row 2 and leave B
    // untouched.
    QTest::newRow("renommer") << "Renommer…:Second"
                              << "" << QStringList{"A", "B > sortie", "Second"};
    QTest::newRow("apparence")
        << "Apparence…:valider"
        << "apparence_modifiee b"
        << QStringList{"A", "B > sortie",
                       R"(Bis {"police":"DejaVu Sans","taille":12,"couleur":"#d0d0d0"})"};
    QTest::newRow("dossier d'export")
        << "Choisir le dossier d'export…:autre"
        << "export_modifie b autre" << QStringList{"A", "B > sortie", "Bis > autre"};
}

void TstPanneauFavoris::doublons()
{
    QFETCH(QString, commande);
    QVERIFY(
        ecrire_octets(fichier(), QStringLiteral(R"([{"chemin": "%1", "nom": "A"},
        {"chemin": "%2", "nom": "B", "export": "%3"}, {"chemin": "%2/", "nom": "Bis"}])")
                                     .arg(dossier(u"a"_qs), dossier(u"b"_qs), dossier(u"sortie"_qs))
                                     .toUtf8()));
    Panneau p(_donnees.path());
    QStringList signaux;
    connect(&p, &PanneauFavoris::apparence_modifiee, this,
            [&](const QString& c) { signaux << "apparence_modifiee " + QFileInfo(c).fileName(); });
    connect(&p, &PanneauFavoris::export_modifie, this, [&](const QString& c, const QString& d) {
        signaux << "export_modifie " + QFileInfo(c).fileName() + u' ' + QFileInfo(d).fileName();
    });
    // Row 2 is current, so the dialog is checked against Bis's values and not B's.
    p.liste->setCurrentRow(2);
    const std::shared_ptr<Attente> dialogue = repondre(commande, p.entrees().at(2));
    QVERIFY(declencher(p._menu_favori(2), commande.section(u':', 0, 0)));
    QVERIFY(*dialogue);
    QTEST(dessin(p.entrees()), "apres");
    QCOMPARE(lire_octets(fichier()), texte_json(favoris_a_enregistrer(p.entrees()), false));
    QCOMPARE(p.liste->currentRow(), 2);
    QFETCH(QString, signal);
    QCOMPARE(signaux, signal.isEmpty() ? QStringList() : QStringList{signal});
}

void TstPanneauFavoris::ajouter_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");     // "chemin | nom" of the last entry, or "" for none
    QTest::addColumn<QString>("autre_forme"); // the same folder spelled otherwise

    // An empty path adds nothing and writes nothing, yet the call reports success with `Aucun`.
    QTest::newRow("vide") << ""
                          << ""
                          << ""
                          << "";
    QTest::newRow("nommé") << "/data/x"
                           << "Mon X"
                           << "/data/x | Mon X"
                           << "/data/./x/";
    // The path is normalised (doubled slash, "." and ".." resolved, trailing slash dropped), and
    // an empty name falls back to the last component, or to "/" for the root.
    QTest::newRow("normalisé") << "/data//y/./z/../"
                               << ""
                               << "/data/y | y"
                               << "/data/y";
    QTest::newRow("racine") << "/"
                            << ""
                            << "/ | /"
                            << "/./";
}

void TstPanneauFavoris::ajouter()
{
    QFETCH(QString, chemin);
    QFETCH(QString, nom);
    QFETCH(QString, attendu);
    Panneau p(_donnees.path());
    if (attendu.isEmpty()) {
        // The result converts to true on success, and `erreur()` carries the message otherwise.
        const auto aucun = p.ajouter(chemin, nom);
        QVERIFY2(aucun, qPrintable(aucun.erreur()));
        QCOMPARE(*aucun, PanneauFavoris::Ajout::Aucun);
        QVERIFY(p.entrees().isEmpty());
        QVERIFY(!QFile::exists(fichier()));
        return;
    }
    (void)p.ajouter(QStringLiteral("/ailleurs"));
    // A first entry makes the new one row 1, and clearing the current row shows that adding sets
    // it to 1.
    p.liste->setCurrentRow(-1);
    const auto ajoute = p.ajouter(chemin, nom);
    QVERIFY2(ajoute, qPrintable(ajoute.erreur()));
    QCOMPARE(*ajoute, PanneauFavoris::Ajout::Ajoute);
    QCOMPARE(p.entrees().size(), 2);
    QCOMPARE(p.entrees().back().chemin + " | " + p.entrees().back().nom, attendu);
    QCOMPARE(p.liste->currentRow(), 1);
    // The same folder again, spelled otherwise: nothing added or written, its row made current.
    QFETCH(QString, autre_forme);
    const QByteArray avant = lire_octets(fichier());
    // Row 0 is current before the repeat, so a current row of 1 afterwards shows that
    // `DejaPresent` moved it to the existing entry.
    p.liste->setCurrentRow(0);
    const auto present = p.ajouter(autre_forme, QStringLiteral("Autre"));
    QVERIFY2(present, qPrintable(present.erreur()));
    QCOMPARE(*present, PanneauFavoris::Ajout::DejaPresent);
    QCOMPARE(p.entrees().size(), 2);
    QCOMPARE(p.liste->currentRow(), 1);
    QCOMPARE(lire_octets(fichier()), avant);
}

void TstPanneauFavoris::dossier_export()
{
    fichier_de_depart();
    Panneau p(_donnees.path());
    // The lookup matches on the normalised path, so a trailing slash and "b/../b" find B; a listed
    // folder without export, an unlisted one and an empty path all give an empty string.
    QCOMPARE(p.dossier_export(dossier(u"b"_qs)), dossier(u"sortie"_qs));
    QCOMPARE(p.dossier_export(dossier(u"b"_qs) + u'/'), dossier(u"sortie"_qs));
    QCOMPARE(p.dossier_export(dossier(u"b/../b"_qs)), dossier(u"sortie"_qs));
    QCOMPARE(p.dossier_export(dossier(u"a"_qs)), QString());
    QCOMPARE(p.dossier_export(dossier(u"c"_qs)), QString());
    QCOMPARE(p.dossier_export(QString()), QString());
    // B is row 2, after A and the gap.
    QCOMPARE(p._index_par_chemin(dossier(u"b"_qs)), 2);
    QCOMPARE(p._index_par_chemin(QString()), -1);
}

void TstPanneauFavoris::double_clic()
{
    fichier_de_depart();
    Panneau p(_donnees.path());
    p.resize(220, 400);
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    QSignalSpy choisi(&p, &PanneauFavoris::favori_choisi);
    // Rows 1 and 3 are separators, row 4 is the missing M and row 0 is A; a single click first
    // makes each row current before the double click.
    for (int r : {1, 3, 4, 0}) {
        const QPoint centre = p.liste->visualItemRect(p.liste->item(r)).center();
        QTest::mouseClick(p.liste->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(p.liste->viewport(), Qt::LeftButton, {}, centre);
    }
    // Separators open nothing; a missing folder is still announced.
    QCOMPARE(choisi.count(), 2);
    QCOMPARE(choisi.at(0).at(0).toString(), dossier(u"manquant"_qs));
    QCOMPARE(choisi.at(1).at(0).toString(), dossier(u"a"_qs));
    // "Ouvrir" does the same.
    QVERIFY(declencher(p._menu_favori(2), QStringLiteral("Ouvrir")));
    QCOMPARE(choisi.count(), 3);
    QCOMPARE(choisi.at(2).at(0).toString(), dossier(u"b"_qs));
    // So does Return (or Enter) on the current row, separators aside.
    QVERIFY(QTest::qWaitForWindowActive(&p));
    p.liste->setFocus();
    // Return on B and Enter on A each announce the favourite, while Return on the gap announces
    // nothing: two more signals, five in all.
    for (const auto& [rang, touche] :
         {std::pair{2, Qt::Key_Return}, {1, Qt::Key_Return}, {0, Qt::Key_Enter}}) {
        p.liste->setCurrentRow(rang);
        QTest::keyClick(p.liste, touche);
    }
    QCOMPARE(choisi.count(), 5);
    QCOMPARE(choisi.at(3).at(0).toString(), dossier(u"b"_qs));
    QCOMPARE(choisi.at(4).at(0).toString(), dossier(u"a"_qs));
}

void TstPanneauFavoris::apparence_mal_typee()
{
    // Every appearance field has the wrong JSON type, and "ombre" is a key with no meaning here.
    const QString json =
        QStringLiteral(
            R"([{"chemin": "%1", "nom": "A", "apparence": {"police": 5, "taille": "grand",
                            "couleur": 7, "icone": [1], "taille_icone": 1e9, "ombre": true}}])")
            .arg(dossier(u"a"_qs));
    QVERIFY(ecrire_octets(fichier(), json.toUtf8()));
    Panneau p(_donnees.path());
    const QListWidgetItem* item = p.liste->item(0);
    QCOMPARE(item->text(), QStringLiteral("📁  A"));
    QVERIFY(!item->data(Qt::FontRole).isValid());
    QCOMPARE(item->foreground().color(), QColor(COULEUR_TEXTE_DEFAUT));
    // The oversized `taille_icone` does not grow the icon size: with no usable icon it stays 16 ×
    // 16.
    QCOMPARE(p.liste->iconSize(), QSize(16, 16));

    // The dialog opens on the standard look; validating replaces the record whole.
    p.liste->setCurrentRow(0);
    int taille = 0;
    QString couleur, icone;
    const auto fait = au_prochain<DialogueApparence>([&](DialogueApparence* d) {
        taille = d->spin_taille->value();
        couleur = d->couleur().name();
        icone = d->champ_icone->text();
        d->btn_valider->click();
    });
    QVERIFY(declencher(p._menu_favori(0), QStringLiteral("Apparence…")));
    QVERIFY(*fait);
    // The dialog opens on size 12, the default colour and no icon, ignoring the badly typed
    // values.
    QCOMPARE(taille, 12);
    QCOMPARE(couleur, COULEUR_TEXTE_DEFAUT);
    QCOMPARE(icone, QString());
    // Validating replaces the record, so the unknown "ombre" key is gone.
    QVERIFY(!p.entrees().front().apparence.membres.contains("ombre"));
    QCOMPARE(p.entrees().front().apparence.taille(), 12);
}

void TstPanneauFavoris::ecriture_impossible()
{
    // The data folder is gone: the change stays on screen, its failure is told, nothing is
    // created.
    const QString absent = _donnees.filePath(u"absent"_qs);
    // The data folder is a path under the temporary folder that is never created.
    Panneau p(absent);
    const auto non_enregistre = p.ajouter(dossier(u"a"_qs));
    // The add fails with a message, yet the new row is already shown, and the data folder is not
    // created.
    QVERIFY(!non_enregistre);
    QVERIFY(!non_enregistre.erreur().isEmpty());
    QCOMPARE(p.liste->count(), 1);
    QCOMPARE(p.liste->item(0)->text(), QStringLiteral("📁  a"));
    QVERIFY(!QFileInfo::exists(absent));
}

QTEST_MAIN(TstPanneauFavoris)
#include "tst_panneau_favoris.moc"
