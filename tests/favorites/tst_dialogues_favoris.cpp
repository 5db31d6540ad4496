/*
 * Widget tests for three favourites dialogs (export folder, separator, appearance). They run
 * against a temporary tree of folders made in initTestCase, with HOME pointed at an empty folder.
 * Modal boxes the dialogs open are answered by handlers registered through au_prochain before the
 * click that opens them. The dereferenced result of au_prochain then tells whether the box
 * appeared. Data-driven slots supply typed text and the expected warning, start folder or field
 * value. geometrie checks that each dialog saves its size to fenetre.json in its data folder when
 * it closes, and reads it back on the next build.
 */
#include "favorites/dialogue_apparence.h"
#include "favorites/dialogue_dossier_export.h"
#include "favorites/dialogue_separateur.h"
#include "support/attente_modale.h"
#include "support/fichiers_essai.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace favoris;

namespace {

// Searches every descendant label and returns the first whose text starts with debut, or nullptr.
// Tests wrap it in QVERIFY to assert that such a label exists.
QLabel* label_de_texte(QWidget* parent, const QString& debut)
{
    for (QLabel* l : parent->findChildren<QLabel*>()) {
        if (l->text().startsWith(debut))
            return l;
    }
    return nullptr;
}

// Writes a square PNG filled with one colour. It returns the path on success and an empty string
// on failure, so callers can check the result with isEmpty.
QString image(const QString& chemin, int cote, const QColor& couleur = Qt::green)
{
    QPixmap p(cote, cote);
    p.fill(couleur);
    return p.save(chemin, "PNG") ? chemin : QString();
}

// What the warning box said, and the box closed; empty when none opened.
struct Avertissement {
    std::shared_ptr<Attente> ouvert;
    // A shared pointer, so the handler's captured copy and every copy of the struct write to and
    // read the same string. A plain QString member would leave the caller's copy empty.
    std::shared_ptr<QString> texte = std::make_shared<QString>();
};
Avertissement attendre_avertissement()
{
    Avertissement a;
    const auto texte = a.texte;
    // Title and text are joined with '|', which is the format of the expected warning strings in
    // the data rows. accept closes the box, so the click that opened it can return.
    a.ouvert = au_prochain<QMessageBox>([texte](QMessageBox* b) {
        *texte = b->windowTitle() + u'|' + b->text();
        b->accept();
    });
    return a;
}

// Builds one of the three dialogs with a data folder.
std::unique_ptr<DialogueMemorise> dialogue(const QString& cle, const QString& donnees)
{
    // The keys match those in geometrie_data. Any other key builds the appearance dialog.
    if (cle == u"dossier_export")
        return std::make_unique<DialogueDossierExport>(nullptr, u"F"_qs, u"/f"_qs, QString(),
                                                       donnees);
    if (cle == u"separateur")
        return std::make_unique<DialogueSeparateur>(nullptr, TYPE_LIGNE, Entree::ligne(), donnees);
    return std::make_unique<DialogueApparence>(nullptr, u"F"_qs, Apparence(), std::nullopt,
                                               donnees);
}

} // namespace

class TstDialoguesFavoris : public QObject {
    Q_OBJECT
    QTemporaryDir _dossiers; // a, b, icones

    QString dossier(const QString& nom) const { return _dossiers.filePath(nom); }

private slots:
    void initTestCase();
    void export_construction();
    void export_validation_data();
    void export_validation();
    void export_parcourir_data();
    void export_parcourir();
    void separateur_construction_data();
    void separateur_construction();
    void separateur_apercu_data();
    void separateur_apercu();
    void separateur_couleur();
    void apparence_defaut();
    void apparence_remplie();
    void apparence_apercu();
    void apparence_validation_data();
    void apparence_validation();
    void apparence_reinitialiser();
    void apparence_couleur();
    void apparence_parcourir_data();
    void apparence_parcourir();
    void geometrie_data();
    void geometrie();
    void fleches_des_compteurs();
};

void TstDialoguesFavoris::initTestCase()
{
    // "rien" stays empty and serves as the home folder.
    for (const char* nom : {"a", "b", "icones", "rien"})
        QVERIFY(QDir().mkpath(dossier(QString::fromLatin1(nom))));
    // The same icon serves as an existing image, and also as a path that exists but is not a
    // folder.
    QVERIFY(!image(dossier(u"b/icone.png"_qs), 24).isEmpty());
    // HOME points at the empty folder, so rows that fall back to the home folder can expect a
    // known path.
    qputenv("HOME", QFile::encodeName(dossier(u"rien"_qs)));
}

void TstDialoguesFavoris::export_construction()
{
    // The arguments are the favourite's name, the favourite's folder, and the current export
    // folder.
    DialogueDossierExport d(nullptr, u"Site"_qs, u"/data/site"_qs, u"/data/sorties"_qs);
    QCOMPARE(d.windowTitle(), QStringLiteral("Dossier d'export"));
    QCOMPARE(d.minimumSize(), QSize(520, 210));
    QVERIFY(label_de_texte(&d, u"Dossier d'export du favori « Site »"_qs));
    QVERIFY(label_de_texte(&d, u"/data/site"_qs));
    QVERIFY(label_de_texte(&d, u"Ce dossier est proposé par la boîte « Enregistrer sous »"_qs));
    QCOMPARE(d.champ->text(), QStringLiteral("/data/sorties"));
    QCOMPARE(d.champ->placeholderText(),
             QStringLiteral("Aucun dossier défini — le dossier personnel sera proposé"));
    QCOMPARE(d.btn_valider->objectName(), QStringLiteral("boutonAction"));
    QVERIFY(d.btn_valider->isDefault());
    QCOMPARE(d.btn_effacer->toolTip(),
             QStringLiteral("Ne plus associer de dossier d'export à ce favori"));
    QVERIFY(d.styleSheet().contains(u"min-width: 0px"));
    // Clearing only empties the field. The dialog stays hidden and its result stays 0.
    d.btn_effacer->click();
    QCOMPARE(d.champ->text(), QString());
    QVERIFY(!d.isVisible() && d.result() == 0);
    // Without a data folder, nothing is written anywhere: there is nowhere to write.
    DialogueDossierExport vide;
    QCOMPARE(vide.champ->text(), QString());
}

void TstDialoguesFavoris::export_validation_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("avertissement"); // "" when accepted
    QTest::addColumn<QString>("choisi");

    const QString a = dossier(u"a"_qs);
    // Columns: text typed, expected warning as "title|text", and the expected chosen folder.
    QTest::newRow("dossier existant") << a << "" << a;
    // Blanks are trimmed and the path is normalised: a/. stays a, .. goes up to the parent, "a"
    // comes back, and the trailing slash is dropped, giving a again.
    QTest::newRow("blancs, séparateur final, . et ..") << "  " + a + "/./../a/"
                                                       << "" << a;
    // Empty or blank text is accepted with an empty choice, and no warning is shown.
    QTest::newRow("vide") << ""
                          << ""
                          << "";
    QTest::newRow("blancs seuls") << "   "
                                  << ""
                                  << "";
    // The warning quotes the trimmed path.
    QTest::newRow("inexistant") << "  /nulle/part  "
                                << "Dossier introuvable|Ce dossier n'existe pas :\n\n/nulle/part"
                                << "";
    const QString fichier = dossier(u"b/icone.png"_qs);
    // An existing file is not a folder, so it gets the same warning as a missing path.
    QTest::newRow("un fichier") << fichier
                                << "Dossier introuvable|Ce dossier n'existe pas :\n\n" + fichier
                                << "";
}

void TstDialoguesFavoris::export_validation()
{
    QFETCH(QString, texte);
    QFETCH(QString, avertissement);
    DialogueDossierExport d(nullptr, u"F"_qs, dossier(u"a"_qs));
    d.show();
    d.champ->setText(texte);
    // The handler must be registered before the click, because the box is modal and the click does
    // not return until it closes.
    const Avertissement a = attendre_avertissement();
    d.btn_valider->click();
    QCOMPARE(*a.texte, avertissement);
    if (avertissement.isEmpty()) {
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QTEST(d.dossier_choisi(), "choisi");
        // In the accepted case the warning handler never ran.
        QVERIFY(!*a.ouvert);
    } else {
        // After a warning the dialog stays open with result 0, and the typed text is kept as it
        // was.
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), 0);
        QCOMPARE(d.champ->text(), texte);
    }
}

void TstDialoguesFavoris::export_parcourir_data()
{
    QTest::addColumn<QString>("champ");
    QTest::addColumn<QString>("favori");
    QTest::addColumn<QString>("depart");
    QTest::addColumn<QString>("choix"); // "" to cancel
    QTest::addColumn<QString>("apres");

    const QString a = dossier(u"a"_qs);
    const QString b = dossier(u"b"_qs);
    const QString maison = dossier(u"rien"_qs);
    // Columns: field text, favourite folder, expected start folder, folder picked ("" cancels),
    // and field text afterwards. Here the trimmed field b is the start folder.
    QTest::newRow("le champ") << " " + b + " " << a << b << a << a;
    // With an empty field the browser starts in the favourite's folder. The choice "b/" is stored
    // without its slash.
    QTest::newRow("le dossier du favori") << "" << a << a << b + "/" << b;
    // When the field names a missing folder, the browser starts at the favourite's folder.
    // Cancelling leaves the field text untouched.
    QTest::newRow("champ inexistant: le favori") << "/nulle/part" << a << a << ""
                                                 << "/nulle/part";
    // When both the field and the favourite's folder are missing, the browser starts in HOME.
    QTest::newRow("favori disparu: la maison") << ""
                                               << "/nulle/part" << maison << ""
                                               << "";
}

void TstDialoguesFavoris::export_parcourir()
{
    QFETCH(QString, champ);
    QFETCH(QString, favori);
    QFETCH(QString, choix);
    DialogueDossierExport d(nullptr, u"F"_qs, favori, champ);
    QString depart, titre;
    const auto fait = au_prochain<QFileDialog>([&](QFileDialog* f) {
        depart = f->directory().absolutePath();
        titre = f->windowTitle();
        if (choix.isEmpty()) {
            f->reject();
        } else {
            f->setDirectory(choix);
            static_cast<QDialog*>(f)->accept();
        }
    });
    d.btn_parcourir->click();
    QVERIFY(*fait);
    QCOMPARE(titre, QStringLiteral("Choisir le dossier d'export"));
    QTEST(depart, "depart");
    QTEST(d.champ->text(), "apres");
}

void TstDialoguesFavoris::separateur_construction_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("valeur");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<int>("mini");
    QTest::addColumn<int>("maxi");
    QTest::addColumn<int>("spin");

    // Columns: type, value given, title, spin minimum, spin maximum, expected spin value. Spaces
    // take 2–80: 0 becomes 12 and 500 is clamped to 80.
    QTest::newRow("espace") << TYPE_ESPACE << 30 << "Séparateur transparent" << 2 << 80 << 30;
    QTest::newRow("espace zéro") << TYPE_ESPACE << 0 << "Séparateur transparent" << 2 << 80 << 12;
    QTest::newRow("espace trop haut")
        << TYPE_ESPACE << 500 << "Séparateur transparent" << 2 << 80 << 80;
    // Lines take 1–20: 0 becomes 1. An unknown type is treated as a line, so 25 is clamped to 20.
    QTest::newRow("ligne") << TYPE_LIGNE << 5 << "Ligne" << 1 << 20 << 5;
    QTest::newRow("ligne zéro") << TYPE_LIGNE << 0 << "Ligne" << 1 << 20 << 1;
    QTest::newRow("autre type: une ligne") << "autre" << 25 << "Ligne" << 1 << 20 << 20;
}

void TstDialoguesFavoris::separateur_construction()
{
    QFETCH(QString, type);
    QFETCH(int, valeur);
    QFETCH(QString, titre);
    QFETCH(int, mini);
    QFETCH(int, maxi);
    // The "autre" row goes through Entree::ligne.
    Entree e = type == TYPE_ESPACE ? Entree::espace(valeur) : Entree::ligne(valeur);
    DialogueSeparateur d(nullptr, type, e);
    QCOMPARE(d.windowTitle(), titre);
    QCOMPARE(d.minimumSize(), QSize(420, 260));
    QCOMPARE(d.spin->minimum(), mini);
    QCOMPARE(d.spin->maximum(), maxi);
    QCOMPARE(d.spin->suffix(), QStringLiteral(" px"));
    QCOMPARE(d.spin->toolTip(), QStringLiteral("Entre %1 et %2 pixels").arg(mini).arg(maxi));
    QTEST(d.spin->value(), "spin");
    const bool ligne = type != TYPE_ESPACE;
    // Only line dialogs have a colour button. For spaces it is nullptr.
    QCOMPARE(d.btn_couleur != nullptr, ligne);
    QVERIFY(label_de_texte(&d, ligne ? u"Ligne de séparation"_qs : u"Séparateur transparent"_qs));
    QVERIFY(label_de_texte(&d, ligne ? u"Trait horizontal inséré"_qs : u"Blanc inséré"_qs));
    QVERIFY(label_de_texte(&d, u"Largeur :"_qs));
    if (ligne)
        QCOMPARE(d.pastille->size(), QSize(28, 22));
    QCOMPARE(d.btn_valider->objectName(), QStringLiteral("boutonAction"));

    // "Valider" accepts at once; the record replaces the entry whole.
    d.show();
    d.btn_valider->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    const Entree v = d.valeurs();
    QCOMPARE(v.type, ligne ? TYPE_LIGNE : TYPE_ESPACE);
    // The spin value comes back as epaisseur for a line or as hauteur for a space. The line colour
    // keeps its default.
    QCOMPARE(ligne ? v.epaisseur : v.hauteur, d.spin->value());
    if (ligne)
        QCOMPARE(v.couleur, COULEUR_LIGNE_DEFAUT);
}

void TstDialoguesFavoris::separateur_apercu_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("valeur");
    QTest::addColumn<int>("bande");
    QTest::addColumn<int>("trait");

    // bande is the preview strip height and trait is the bar's maximum height. A space shows a
    // strip of the value itself and no bar. A line shows a strip of value + 12 (20 → 32, 1 → 13)
    // with a bar of the value.
    QTest::newRow("espace 80") << TYPE_ESPACE << 80 << 80 << 0;
    QTest::newRow("espace 2") << TYPE_ESPACE << 2 << 2 << 0;
    QTest::newRow("ligne 20") << TYPE_LIGNE << 20 << 32 << 20;
    QTest::newRow("ligne 1") << TYPE_LIGNE << 1 << 13 << 1;
}

void TstDialoguesFavoris::separateur_apercu()
{
    QFETCH(QString, type);
    QFETCH(int, valeur);
    // The entry is always a red line. The type argument alone chooses the space or line behaviour
    // checked below.
    DialogueSeparateur d(nullptr, type, Entree::ligne(3, u"red"_qs));
    d.spin->setValue(valeur);
    QTEST(d.apercu->height(), "bande");
    // The strip height is fixed: its minimum equals its maximum.
    QCOMPARE(d.apercu->minimumHeight(), d.apercu->maximumHeight());
    QTEST(d.trait->maximumHeight(), "trait");
    if (type == TYPE_LIGNE) {
        QCOMPARE(d.trait->styleSheet(), QStringLiteral("border: none; background: #ff0000;"));
        QCOMPARE(
            d.pastille->styleSheet(),
            QStringLiteral("background: #ff0000; border: 1px solid #454545; border-radius: 3px;"));
        // Shown, the bar is as wide as the strip and centred in it.
        d.show();
        // Widths and positions only hold once the dialog is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.trait->width(), d.apercu->width());
        // With integer division, e.g. strip 32 and bar 20 give y = 6.
        QCOMPARE(d.trait->y(), (d.apercu->height() - d.trait->height()) / 2);
    } else {
        QCOMPARE(d.trait->styleSheet(), QStringLiteral("border: none; background: transparent;"));
    }
}

void TstDialoguesFavoris::separateur_couleur()
{
    // A colour name read from the file comes back in hexadecimal.
    DialogueSeparateur d(nullptr, TYPE_LIGNE, Entree::ligne(3, u"red"_qs));
    QCOMPARE(d.valeurs().couleur, QStringLiteral("#ff0000"));
    // The first pass cancels, so the colour stays #ff0000. The second accepts and takes #123456.
    for (const bool accepter : {false, true}) {
        QString titre;
        const auto fait = au_prochain<QColorDialog>([&](QColorDialog* c) {
            titre = c->windowTitle();
            QCOMPARE(c->currentColor(), QColor(accepter ? Qt::red : Qt::red));
            c->setCurrentColor(QColor(0x12, 0x34, 0x56));
            accepter ? c->accept() : c->reject();
        });
        d.btn_couleur->click();
        QVERIFY(*fait);
        QCOMPARE(titre, QStringLiteral("Couleur de la ligne"));
        QCOMPARE(d.valeurs().couleur, accepter ? u"#123456"_qs : u"#ff0000"_qs);
    }
    // After the accepted pass, the bar preview shows the new colour.
    QCOMPARE(d.trait->styleSheet(), QStringLiteral("border: none; background: #123456;"));
}

void TstDialoguesFavoris::apparence_defaut()
{
    QFont police_liste(QStringLiteral("DejaVu Sans"));
    // A panel font given as 12 pixels shows as 12 in the size box.
    police_liste.setPixelSize(12);
    DialogueApparence d(nullptr, u"Projets"_qs, Apparence(), police_liste);
    QCOMPARE(d.windowTitle(), QStringLiteral("Apparence du favori"));
    QCOMPARE(d.minimumSize(), QSize(520, 400));
    QLabel* titre = label_de_texte(&d, u"Apparence du favori « Projets »"_qs);
    QVERIFY(titre);
    QCOMPARE(titre->objectName(), QStringLiteral("sousTitre"));
    QCOMPARE(d.combo_police->currentFont().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(d.spin_taille->value(), 12);
    QCOMPARE(d.spin_taille->minimum(), 6);
    QCOMPARE(d.spin_taille->maximum(), 32);
    QCOMPARE(d.spin_taille->suffix(), QStringLiteral(" pt"));
    QCOMPARE(d.couleur(), QColor(COULEUR_TEXTE_DEFAUT));
    QCOMPARE(d.champ_icone->text(), QString());
    QCOMPARE(d.champ_icone->placeholderText(),
             QStringLiteral("Aucune icône — le pictogramme 📁 est utilisé"));
    QCOMPARE(d.spin_icone->value(), 16);
    QCOMPARE(d.spin_icone->minimum(), 12);
    QCOMPARE(d.spin_icone->maximum(), 64);
    QCOMPARE(d.apercu->text(), QStringLiteral("📁  Projets"));
    QVERIFY(d.apercu->styleSheet().endsWith(u"color: #d0d0d0;"));
    QCOMPARE(d.apercu->font().pointSize(), 12);
    QCOMPARE(d.pastille->styleSheet(),
             QStringLiteral("background: #d0d0d0; border: 1px solid #454545; border-radius: 3px;"));
    QCOMPARE(d.btn_reinitialiser->toolTip(),
             QStringLiteral("Revenir à l'apparence standard du panneau"));
    QCOMPARE(
        DialogueApparence::FILTRE_ICONES.section(u";;"_qs, 0, 0),
        QStringLiteral("Images et icônes (*.ico *.png *.jpg *.jpeg *.bmp *.gif *.svg *.webp)"));

    // "Valider" untouched: an explicit record of the three font members.
    d.show();
    d.btn_valider->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // The record holds exactly the three font members in this order, with the colour written in
    // hexadecimal.
    QCOMPARE(QString::fromStdString(d.apparence().membres.dump()),
             QStringLiteral(R"({"police":"DejaVu Sans","taille":12,"couleur":"#d0d0d0"})"));

    // A panel font with a point size gives that size.
    QFont points(QStringLiteral("DejaVu Serif"), 15);
    DialogueApparence d2(nullptr, u"P"_qs, Apparence(), points);
    QCOMPARE(d2.spin_taille->value(), 15);
    QCOMPARE(d2.combo_police->currentFont().family(), QStringLiteral("DejaVu Serif"));
}

void TstDialoguesFavoris::apparence_remplie()
{
    const QString icone = dossier(u"b/icone.png"_qs);
    Apparence a;
    // taille 50 is clamped to the spin maximum 32 and taille_icone 100 to 64. "red" becomes
    // #ff0000, and the unknown "ombre" is dropped.
    a.membres = JsonOrdonne::parse(QStringLiteral(R"({"police": "DejaVu Serif", "taille": 50,
        "couleur": "red", "icone": "%1", "taille_icone": 100, "ombre": 1})")
                                       .arg(icone)
                                       .toStdString());
    DialogueApparence d(nullptr, u"P"_qs, a);
    QCOMPARE(d.combo_police->currentFont().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(d.spin_taille->value(), 32);
    QCOMPARE(d.couleur(), QColor(Qt::red));
    QCOMPARE(d.champ_icone->text(), icone);
    QCOMPARE(d.spin_icone->value(), 64);
    // The result is a new record: unknown members gone, the colour in hexadecimal, the
    // members in their order.
    QCOMPARE(
        QString::fromStdString(d.apparence().membres.dump()),
        QStringLiteral(
            R"({"police":"DejaVu Serif","taille":32,"couleur":"#ff0000","icone":"%1","taille_icone":64})")
            .arg(icone));
    // A blank icon field drops both icone and taille_icone from the record.
    d.champ_icone->setText(u"  "_qs);
    QCOMPARE(QString::fromStdString(d.apparence().membres.dump()),
             QStringLiteral(R"({"police":"DejaVu Serif","taille":32,"couleur":"#ff0000"})"));
    // The leading blank is trimmed and "/./" is normalised away.
    d.champ_icone->setText(u" "_qs + dossier(u"b/./icone.png"_qs));
    QCOMPARE(d.apparence().icone(), icone);
}

void TstDialoguesFavoris::apparence_apercu()
{
    const QString icone = dossier(u"b/icone.png"_qs);
    QFont police(QStringLiteral("DejaVu Sans"));
    DialogueApparence d(nullptr, u"Nom"_qs, Apparence(), police);
    d.spin_icone->setValue(24);

    // Each keystroke: an existing image switches to the composed image, a missing path back.
    d.champ_icone->setText(icone + u'x');
    QVERIFY(d.apercu->pixmap().isNull());
    // Deleting the 'x' leaves an existing image, so the preview switches to a composed pixmap and
    // its text is cleared.
    QTest::keyClick(d.champ_icone, Qt::Key_Backspace);
    QCOMPARE(d.champ_icone->text(), icone);
    QVERIFY(!d.apercu->pixmap().isNull());
    QCOMPARE(d.apercu->text(), QString());
    QFont attendue = d.combo_police->currentFont();
    attendue.setPointSize(d.spin_taille->value());
    const QFontMetrics mesure(attendue);
    const QImage img = d.apercu->pixmap().toImage();
    // Width is icon 24 + gap 8 + the name's advance + 4. Height is the larger of 24 and the text
    // height, plus 4.
    QCOMPARE(img.size(), QSize(24 + 8 + mesure.horizontalAdvance(u"Nom"_qs) + 4,
                               qMax(24, mesure.height()) + 4));
    // The icon on the left, vertically centred; the name in the chosen colour from x = 32.
    QCOMPARE(img.pixelColor(0, img.height() / 2), QColor(Qt::green));
    // The pixel just above the centred icon is transparent, which shows the icon is centred and
    // not stretched.
    QCOMPARE(img.pixelColor(0, (img.height() - 24) / 2 - 1).alpha(), 0);
    // Scans the columns from x = 24 for the first one holding an opaque pixel, which is the first
    // ink of the name. A glyph's side bearing allows it to land between 32 and 34.
    int premier = -1;
    for (int x = 24; x < img.width() && premier < 0; ++x) {
        for (int y = 0; y < img.height(); ++y) {
            if (img.pixelColor(x, y).alpha() > 128) {
                premier = x;
                break;
            }
        }
    }
    QVERIFY2(premier >= 32 && premier <= 34, qPrintable(QString::number(premier)));
    // A second backspace breaks the path, so the preview goes back to the pictogram text.
    QTest::keyClick(d.champ_icone, Qt::Key_Backspace);
    QVERIFY(d.apercu->pixmap().isNull());
    QCOMPARE(d.apercu->text(), QStringLiteral("📁  Nom"));

    // An existing file that is no image: the name alone, 8 pixels from the left.
    const QString pas_image = dossier(u"b/pas_image.png"_qs);
    // Writes text into a .png file: the file exists but does not decode as an image.
    QVERIFY(ecrire_octets(pas_image, "texte"));
    d.champ_icone->setText(pas_image);
    // With no usable icon, the pixmap width drops the icon and its gap: 8 + advance + 4.
    QCOMPARE(d.apercu->pixmap().width(), 8 + mesure.horizontalAdvance(u"Nom"_qs) + 4);

    // Font and size changes reach the preview.
    d.champ_icone->clear();
    d.spin_taille->setValue(20);
    QCOMPARE(d.apercu->font().pointSize(), 20);
    d.combo_police->setCurrentFont(QFont(QStringLiteral("DejaVu Serif")));
    QCOMPARE(d.apercu->font().family(), QStringLiteral("DejaVu Serif"));
}

void TstDialoguesFavoris::apparence_validation_data()
{
    QTest::addColumn<QString>("icone");
    QTest::addColumn<QString>("avertissement");

    QTest::newRow("sans icône") << ""
                                << "";
    QTest::newRow("icône existante") << dossier(u"b/icone.png"_qs) << "";
    // Blanks are trimmed in the message. A folder, below, is not a file and gets the same warning.
    QTest::newRow("icône absente")
        << " /nulle/part.png "
        << "Icône introuvable|Ce fichier n'existe pas :\n\n/nulle/part.png";
    QTest::newRow("un dossier") << dossier(u"b"_qs)
                                << "Icône introuvable|Ce fichier n'existe pas :\n\n" +
                                       dossier(u"b"_qs);
}

void TstDialoguesFavoris::apparence_validation()
{
    QFETCH(QString, icone);
    QFETCH(QString, avertissement);
    DialogueApparence d(nullptr, u"N"_qs);
    d.show();
    d.champ_icone->setText(icone);
    const Avertissement a = attendre_avertissement();
    d.btn_valider->click();
    QCOMPARE(*a.texte, avertissement);
    // A warning keeps the dialog open with result 0. Either way the field keeps the typed text.
    QCOMPARE(d.result(), avertissement.isEmpty() ? int(QDialog::Accepted) : 0);
    QCOMPARE(d.isVisible(), !avertissement.isEmpty());
    QCOMPARE(d.champ_icone->text(), icone);
}

void TstDialoguesFavoris::apparence_reinitialiser()
{
    Apparence a;
    a.membres["couleur"] = "#ff0000";
    DialogueApparence d(nullptr, u"N"_qs, a);
    d.show();
    // The icon path does not exist, which would warn on Valider.
    d.champ_icone->setText(u"/nulle/part.png"_qs);
    const Avertissement av = attendre_avertissement();
    // Reset accepts at once without checking the icon: no warning, and the returned appearance is
    // empty.
    d.btn_reinitialiser->click();
    QVERIFY(!*av.ouvert);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(d.apparence().vide());
}

void TstDialoguesFavoris::apparence_couleur()
{
    DialogueApparence d(nullptr, u"N"_qs);
    // Cancelling keeps the default #d0d0d0. Accepting gives #123456, which reaches the swatch, the
    // preview and the record.
    for (const bool accepter : {false, true}) {
        QString titre;
        const auto fait = au_prochain<QColorDialog>([&](QColorDialog* c) {
            titre = c->windowTitle();
            c->setCurrentColor(QColor(0x12, 0x34, 0x56));
            accepter ? c->accept() : c->reject();
        });
        d.btn_couleur->click();
        QVERIFY(*fait);
        QCOMPARE(titre, QStringLiteral("Couleur du texte du favori"));
        QCOMPARE(d.couleur().name(), accepter ? u"#123456"_qs : u"#d0d0d0"_qs);
    }
    QVERIFY(d.pastille->styleSheet().startsWith(u"background: #123456;"));
    QVERIFY(d.apercu->styleSheet().endsWith(u"color: #123456;"));
    QCOMPARE(QString::fromStdString(d.apparence().membres.at("couleur")), u"#123456"_qs);
}

void TstDialoguesFavoris::apparence_parcourir_data()
{
    QTest::addColumn<QString>("dossier_icones");
    QTest::addColumn<QString>("champ");
    QTest::addColumn<QString>("depart");
    QTest::addColumn<QString>("choix");

    // Columns: icon folder, field text, expected start folder, file picked ("" cancels).
    const QString icones = dossier(u"icones"_qs);
    const QString b = dossier(u"b"_qs);
    const QString icone = dossier(u"b/icone.png"_qs);
    // An existing icon folder comes before the icon in the field.
    QTest::newRow("dossier d'icônes") << icones << icone << icones << icone;
    // When the icon folder is missing, the browser starts in the folder of the icon in the field.
    QTest::newRow("à côté de l'icône") << "/nulle/part" << icone << b << "";
    // With no icon folder and a field naming a missing folder, the browser starts in HOME.
    QTest::newRow("la maison") << ""
                               << "/nulle/part.png" << dossier(u"rien"_qs) << "";
}

void TstDialoguesFavoris::apparence_parcourir()
{
    QFETCH(QString, dossier_icones);
    QFETCH(QString, champ);
    QFETCH(QString, choix);
    DialogueApparence d(nullptr, u"N"_qs, Apparence(), std::nullopt, QString(), dossier_icones);
    d.champ_icone->setText(champ);
    QString depart, titre, filtre;
    const auto fait = au_prochain<QFileDialog>([&](QFileDialog* f) {
        depart = f->directory().absolutePath();
        titre = f->windowTitle();
        filtre = f->nameFilters().join(u";;"_qs);
        if (choix.isEmpty()) {
            f->reject();
        } else {
            // The picked file replaces the field text. Cancelling leaves it as it was.
            f->selectFile(choix);
            static_cast<QDialog*>(f)->accept();
        }
    });
    d.btn_parcourir->click();
    QVERIFY(*fait);
    QCOMPARE(titre, QStringLiteral("Choisir une icône"));
    QCOMPARE(filtre, DialogueApparence::FILTRE_ICONES);
    QTEST(depart, "depart");
    QCOMPARE(d.champ_icone->text(), choix.isEmpty() ? champ : choix);
}

void TstDialoguesFavoris::geometrie_data()
{
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QString>("fermeture");

    // Twelve rows: each of the three dialogs with each of four ways to close it.
    for (const char* cle : {"dossier_export", "separateur", "apparence_favori"}) {
        for (const char* fermeture : {"valider", "annuler", "echap", "fermer"})
            QTest::addRow("%s %s", cle, fermeture)
                << QString::fromLatin1(cle) << QString::fromLatin1(fermeture);
    }
}

void TstDialoguesFavoris::geometrie()
{
    QFETCH(QString, cle);
    QFETCH(QString, fermeture);
    // Each row gets its own data folder, so no size saved by an earlier row can leak in.
    QTemporaryDir donnees;
    const QString fenetre = donnees.filePath(u"fenetre.json"_qs);
    {
        // The block scope destroys the dialog before the file is read.
        auto d = dialogue(cle, donnees.path());
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        d->resize(720, 480);
        // QTRY polls, because a window manager may apply the resize later.
        QTRY_COMPARE(d->size(), QSize(720, 480));
        // Nothing is written while the dialog is open. The file appears only on closing, whichever
        // of the four ways is used.
        QVERIFY(!QFile::exists(fenetre));
        if (fermeture == u"valider")
            d->findChild<QPushButton*>(u"boutonAction"_qs)->click();
        else if (fermeture == u"annuler")
            d->reject();
        else if (fermeture == u"echap")
            QTest::keyClick(d.get(), Qt::Key_Escape);
        else
            d->close();
        QVERIFY(!d->isVisible());
    }
    QFile f(fenetre);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file holds an entry under the dialog's key in quotes.
    QVERIFY(f.readAll().contains(("\"" + cle + "\"").toUtf8()));
    // A new dialog on the same folder comes back at 720×480 before it is shown.
    auto suivant = dialogue(cle, donnees.path());
    QCOMPARE(suivant->size(), QSize(720, 480));
    // Without a data folder nothing is read or written.
    QFile::remove(fenetre);
    // Built with no data folder, the dialog writes no file even after being shown and rejected.
    auto sans = dialogue(cle, QString());
    sans->show();
    sans->reject();
    QVERIFY(!QFile::exists(fenetre));
}

QTEST_MAIN(TstDialoguesFavoris)
// A spin box styled by its dialog still shows its two arrows: the style sheet gives their
// buttons a width, without which nothing is drawn there but a thin line. The arrows are the
// only light strokes of the box's right end.
void TstDialoguesFavoris::fleches_des_compteurs()
{
    // Default-built dialogs: the separator has one spin box and the appearance dialog two, three
    // in all.
    DialogueSeparateur separateur;
    DialogueApparence apparence;
    const QList<QSpinBox*> compteurs =
        separateur.findChildren<QSpinBox*>() + apparence.findChildren<QSpinBox*>();
    QCOMPARE(compteurs.size(), 3);
    for (QSpinBox* compteur : compteurs) {
        // A fixed width of 120 and the hint's height give every box the same right end. grab
        // renders the box without showing it.
        compteur->resize(120, compteur->sizeHint().height());
        const QImage image = compteur->grab().toImage();
        int clairs = 0;
        for (int y = 0; y < image.height(); ++y) {
            // Counts light pixels (lightness above 140) in a 16-pixel strip ending 2 pixels before
            // the right edge. At least 4 means arrows were drawn there.
            for (int x = image.width() - 18; x < image.width() - 2; ++x)
                clairs += QColor(image.pixel(x, y)).lightness() > 140 ? 1 : 0;
        }
        QVERIFY2(clairs >= 4, qPrintable(QString::number(clairs)));
    }
}

#include "tst_dialogues_favoris.moc"
