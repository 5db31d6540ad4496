#include "common/formats.h"
#include "config/geometrie.h"
#include "config/reglages.h"
#include "dialogs/dialogue_choix_sauvegarde.h"
#include "dialogs/dialogue_nom_sauvegarde.h"
#include "dialogs/dialogue_options.h"
#include "support/attente_modale.h"
#include "support/choix_dossier.h"
#include "support/fichiers_essai.h"
#include "theme/feuilles_style.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString genre(QMessageBox::Icon icone)
{
    switch (icone) {
    case QMessageBox::Information:
        return QStringLiteral("information");
    case QMessageBox::Warning:
        return QStringLiteral("avertissement");
    case QMessageBox::Critical:
        return QStringLiteral("critique");
    case QMessageBox::Question:
        return QStringLiteral("question");
    default:
        return QStringLiteral("autre");
    }
}

// What the next message box showed ("kind|title|text"), answered with `reponse` (closed when
// the box has no such button). `suite` runs before the answer (to wait for the next box).
struct Boite {
    std::shared_ptr<Attente> ouverte;
    std::shared_ptr<QString> texte = std::make_shared<QString>();
    std::shared_ptr<bool> non_par_defaut = std::make_shared<bool>(false);
};
Boite attendre_boite(QMessageBox::StandardButton reponse = QMessageBox::Ok,
                     std::function<void()> suite = {})
{
    Boite b;
    const auto texte = b.texte;
    const auto non = b.non_par_defaut;
    b.ouverte = au_prochain<QMessageBox>([=](QMessageBox* boite) {
        *texte = genre(boite->icon()) + u'|' + boite->windowTitle() + u'|' + boite->text();
        *non = boite->defaultButton() && boite->defaultButton() == boite->button(QMessageBox::No);
        if (suite)
            suite();
        if (QAbstractButton* bouton = boite->button(reponse))
            bouton->click();
        else
            boite->reject();
    });
    return b;
}

// A folder tree for one test: the data folder "donnees" with two configuration files and a
// stray file, a folder of backups "sauvegardes" holding "ancienne", and a lone backup
// "ailleurs/autre".
struct Fixture {
    QTemporaryDir racine;
    QString chemin(const QString& relatif) const { return racine.filePath(relatif); }
    QString donnees() const { return chemin(u"donnees"_qs); }

    bool creer(bool donnees_vides = false)
    {
        bool ok = racine.isValid() && QDir().mkpath(donnees());
        if (!donnees_vides) {
            ok = ok && ecrire_octets(chemin(u"donnees/favoris.json"_qs), "[\"favori d'avant\"]") &&
                 ecrire_octets(chemin(u"donnees/reglages.json"_qs), "{\"avant\": true}");
        }
        return ok && ecrire_octets(chemin(u"donnees/notes.txt"_qs), "pas une configuration") &&
               ecrire_octets(chemin(u"sauvegardes/ancienne/reglages.json"_qs),
                             "{\"importe\": 1}") &&
               ecrire_octets(chemin(u"sauvegardes/ancienne/filtres.json"_qs), "{\"importe\": 2}") &&
               ecrire_octets(chemin(u"ailleurs/autre/reglages.json"_qs), "{\"ailleurs\": 1}") &&
               ecrire_octets(chemin(u"ailleurs/autre/filtres.json"_qs), "{\"ailleurs\": 2}");
    }
};

// The folders of `parent` whose name starts with `prefixe`.
QStringList dossiers_commencant(const QString& parent, const QString& prefixe)
{
    return QDir(parent).entryList({prefixe + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

class TstDialogueOptions : public QObject {
    Q_OBJECT
private slots:
    void disposition();
    void taille_par_defaut();
    void ordre_tabulation();
    void remplir_data();
    void remplir();
    void valider_data();
    void valider();
    void annuler_data();
    void annuler();
    void parcourir_data();
    void parcourir();
    void refus_avant_dialogue_data();
    void refus_avant_dialogue();
    void sauvegarder();
    void sauvegarder_annule();
    void sauvegarder_impossible();
    void importer_data();
    void importer();
    void importer_abandonne_data();
    void importer_abandonne();
    void importer_impossible();
};

void TstDialogueOptions::disposition()
{
    DialogueOptions d;
    QCOMPARE(d.windowTitle(), u"Options"_qs);
    QVERIFY(d.minimumWidth() >= 520);
    QVERIFY(d.minimumHeight() >= 720);
    // One button per row of the formats table, in its order, one exclusive group.
    QCOMPARE(d.boutons_format.size(), qsizetype(FORMATS.size()));
    QList<QAbstractButton*> attendus;
    for (const FormatExport& f : FORMATS) {
        QVERIFY(d.boutons_format.contains(f.cle));
        QCOMPARE(d.boutons_format.value(f.cle)->text(), f.libelle);
        attendus << d.boutons_format.value(f.cle);
    }
    QCOMPARE(d.groupe_formats->buttons(), attendus);
    QVERIFY(d.groupe_formats->exclusive());
    QCOMPARE(d.btn_sauvegarder->text(), u"💾  Sauvegarder maintenant"_qs);
    QCOMPARE(d.btn_importer->text(), u"📥  Importer la sauvegarde manuelle"_qs);
    // At its smallest, every field, button and wrapped line of text shows whole, under the
    // application's own style sheet.
    qApp->setStyleSheet(STYLESHEET);
    const auto sans_feuille = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    DialogueOptions petit;
    petit.resize(petit.minimumSize());
    petit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&petit));
    for (const QLineEdit* champ : {petit.champ_sauvegarde, petit.champ_icones}) {
        QVERIFY(champ->height() >= champ->sizeHint().height());
        QVERIFY(champ->width() >
                champ->fontMetrics().horizontalAdvance(champ->placeholderText()) + 16);
    }
    for (const QPushButton* b : petit.findChildren<QPushButton*>())
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
    // The bottom row is always in view, even when the screen is too short for every row.
    QVERIFY(petit.minimumHeight() <= petit.screen()->availableGeometry().height() ||
            petit.minimumHeight() == 720);
    for (const QPushButton* b : {petit.btn_annuler, petit.btn_valider}) {
        const QRect zone(b->mapTo(&petit, QPoint()), b->size());
        QVERIFY(petit.rect().contains(zone));
    }
    for (const QLabel* label : petit.findChildren<QLabel*>()) {
        if (label->wordWrap())
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(label->text()));
    }

    // Return in a field validates the dialog, never a browse button.
    QVERIFY(d.btn_valider->isDefault());
    for (QPushButton* b : d.findChildren<QPushButton*>()) {
        if (b != d.btn_valider)
            QVERIFY2(!b->autoDefault(), qPrintable(b->text()));
    }
}

// Opened without a saved geometry, the dialog shows every row whole, at its preferred width:
// no scroll bar, nothing cut on the right. (The test runs on a screen of 1920 x 1080.)
void TstDialogueOptions::taille_par_defaut()
{
    qApp->setStyleSheet(STYLESHEET);
    const auto sans_feuille = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    DialogueOptions d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY2(d.screen()->availableGeometry().height() >= 1000,
             "the test needs a screen with room for the whole dialog");
    const QWidget* contenu = d.defilement->widget();
    QVERIFY(!d.defilement->verticalScrollBar()->isVisible());
    QVERIFY(!d.defilement->horizontalScrollBar()->isVisible());
    QCOMPARE(contenu->width(), d.defilement->viewport()->width());
    QCOMPARE(contenu->height(), d.defilement->viewport()->height());
    QVERIFY(contenu->width() >= contenu->sizeHint().width());
    QVERIFY(contenu->width() >= contenu->minimumSizeHint().width());
    QVERIFY(contenu->height() >= contenu->heightForWidth(contenu->width()));
}

void TstDialogueOptions::ordre_tabulation()
{
    // Tab goes down the dialog as it reads: the checked format (the group takes one stop),
    // then each field before its button, then the bottom row.
    Reglages r;
    r.format_export_defaut = u"csv"_qs;
    DialogueOptions d(nullptr, &r);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.boutons_format.value(u"csv"_qs)->setFocus();
    const QList<QWidget*> attendus = {d.champ_sauvegarde,
                                      d.btn_parcourir_sauvegarde,
                                      d.btn_sauvegarder,
                                      d.btn_importer,
                                      d.champ_icones,
                                      d.btn_parcourir_icones,
                                      d.btn_annuler,
                                      d.btn_valider,
                                      d.boutons_format.value(u"csv"_qs)};
    for (QWidget* attendu : attendus) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), attendu);
    }
}

void TstDialogueOptions::remplir_data()
{
    QTest::addColumn<bool>("avec_reglages");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("coche");
    QTest::newRow("docx") << true << "docx"
                          << "docx";
    QTest::newRow("markdown") << true << "markdown"
                              << "markdown";
    QTest::newRow("clé hors de la table") << true << "pdf"
                                          << "html";
    QTest::newRow("sans réglages") << false << ""
                                   << "html";
}

void TstDialogueOptions::remplir()
{
    QFETCH(bool, avec_reglages);
    QFETCH(QString, format);
    QFETCH(QString, coche);
    Reglages r;
    r.format_export_defaut = format; // past the constructor's check, as a record edited by hand
    r.dossier_sauvegarde = u"/srv/sauvegardes"_qs;
    r.dossier_icones = u"/srv/icônes"_qs;
    DialogueOptions d(nullptr, avec_reglages ? &r : nullptr);
    for (auto it = d.boutons_format.cbegin(); it != d.boutons_format.cend(); ++it)
        QCOMPARE(it.value()->isChecked(), it.key() == coche);
    QCOMPARE(d.format_choisi(), coche);
    QCOMPARE(d.champ_sauvegarde->text(), avec_reglages ? r.dossier_sauvegarde : QString());
    QCOMPARE(d.champ_icones->text(), avec_reglages ? r.dossier_icones : QString());
}

void TstDialogueOptions::valider_data()
{
    // '@' stands for the fixture's root.
    QTest::addColumn<QString>("sauvegarde");
    QTest::addColumn<QString>("icones");
    QTest::addColumn<QString>("boite");
    QTest::addColumn<QString>("sauvegarde_apres");
    QTest::addColumn<QString>("icones_apres");

    const QString sauvegarde = u"avertissement|Dossier introuvable|Ce dossier de sauvegarde "
                               "n'existe pas :\n\n"_qs;
    const QString icones =
        u"avertissement|Dossier introuvable|Ce dossier d'icônes n'existe pas :\n\n"_qs;
    QTest::newRow("sauvegarde introuvable") << "@/absent"
                                            << "@/icones" << sauvegarde + u"@/absent"_qs << ""
                                            << "";
    QTest::newRow("icônes introuvables") << "@/sauvegardes"
                                         << "@/absent" << icones + u"@/absent"_qs << ""
                                         << "";
    QTest::newRow("les deux introuvables: la sauvegarde d'abord")
        << "@/manque1"
        << "@/manque2" << sauvegarde + u"@/manque1"_qs << ""
        << "";
    QTest::newRow("un fichier n'est pas un dossier")
        << ""
        << "@/icones/a.png" << icones + u"@/icones/a.png"_qs << ""
        << "";
    QTest::newRow("valeur normalisée dans le message") << "  @//x/../absent/ "
                                                       << "" << sauvegarde + u"@/absent"_qs << ""
                                                       << "";
    QTest::newRow("champs vidés: réglages effacés") << ""
                                                    << "  "
                                                    << ""
                                                    << ""
                                                    << "";
    QTest::newRow("chemins normalisés") << " @/sauvegardes/./ "
                                        << "@//icones"
                                        << ""
                                        << "@/sauvegardes"
                                        << "@/icones";
}

void TstDialogueOptions::valider()
{
    QFETCH(QString, sauvegarde);
    QFETCH(QString, icones);
    QFETCH(QString, boite);
    QFETCH(QString, sauvegarde_apres);
    QFETCH(QString, icones_apres);
    QTemporaryDir racine;
    QVERIFY(QDir().mkpath(racine.filePath(u"sauvegardes"_qs)));
    QVERIFY(ecrire_octets(racine.filePath(u"icones/a.png"_qs), "png"));
    for (QString* t : {&sauvegarde, &icones, &boite, &sauvegarde_apres, &icones_apres})
        t->replace(u'@', racine.path());

    Reglages r;
    r.format_export_defaut = u"csv"_qs;
    r.dossier_sauvegarde = u"/avant/sauvegarde"_qs;
    r.dossier_icones = u"/avant/icones"_qs;
    const Reglages avant = r;
    DialogueOptions d(nullptr, &r);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.boutons_format.value(u"markdown"_qs)->click();
    d.champ_sauvegarde->setText(sauvegarde);
    d.champ_icones->setText(icones);

    const Boite b = attendre_boite();
    d.btn_valider->click();
    QCOMPARE(*b.texte, boite);
    if (!boite.isEmpty()) {
        // Refused: the dialog stays open and the settings are untouched.
        QVERIFY(d.isVisible());
        QCOMPARE(r, avant);
        return;
    }
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    Reglages attendu = avant;
    attendu.format_export_defaut = u"markdown"_qs;
    attendu.dossier_sauvegarde = sauvegarde_apres;
    attendu.dossier_icones = icones_apres;
    QCOMPARE(r, attendu);
}

void TstDialogueOptions::annuler_data()
{
    QTest::addColumn<bool>("echap");
    QTest::newRow("Annuler") << false;
    QTest::newRow("Échap") << true;
}

void TstDialogueOptions::annuler()
{
    QFETCH(bool, echap);
    QTemporaryDir donnees;
    Reglages r;
    const Reglages avant = r;
    auto ouvert = au_prochain<DialogueOptions>([echap](DialogueOptions* d) {
        d->boutons_format.value(u"docx"_qs)->click();
        d->champ_sauvegarde->setText(u"/ailleurs"_qs);
        if (echap)
            QTest::keyClick(d, Qt::Key_Escape);
        else
            d->btn_annuler->click();
    });
    const ResultatOptions resultat = ouvrir_options(nullptr, &r, donnees.path());
    QVERIFY(*ouvert);
    QVERIFY(!resultat);
    QVERIFY(!resultat.import_effectue);
    QCOMPARE(r, avant);
    // Only the dialog's geometry was written.
    QCOMPARE(QDir(donnees.path()).entryList(QDir::Files), QStringList{FICHIER_FENETRE});
    QVERIFY(carte_fenetre(lire_octets(donnees.filePath(FICHIER_FENETRE))).contains("options"));
}

void TstDialogueOptions::parcourir_data()
{
    QTest::addColumn<bool>("icones");
    QTest::addColumn<QString>("champ");
    QTest::addColumn<QString>("choix");
    QTest::addColumn<QString>("depart");
    QTest::addColumn<QString>("apres");
    const QString home = QDir::homePath();
    QTest::newRow("sauvegarde, depuis le champ") << false << "@/a"
                                                 << "@/b"
                                                 << "@/a"
                                                 << "@/b";
    QTest::newRow("sauvegarde, champ introuvable: la maison") << false << "@/absent"
                                                              << "@/b" << home << "@/b";
    QTest::newRow("sauvegarde, annulé") << false << "@/a"
                                        << ""
                                        << "@/a"
                                        << "@/a";
    QTest::newRow("icônes, champ blanc: la maison") << true << "  "
                                                    << "@/b" << home << "@/b";
    QTest::newRow("icônes, champ avec blancs") << true << " @/a/ "
                                               << "@/b"
                                               << "@/a"
                                               << "@/b";
    QTest::newRow("icônes, annulé") << true << "@/x/"
                                    << "" << home << "@/x/";
}

void TstDialogueOptions::parcourir()
{
    QFETCH(bool, icones);
    QFETCH(QString, champ);
    QFETCH(QString, choix);
    QFETCH(QString, depart);
    QFETCH(QString, apres);
    QTemporaryDir racine;
    QVERIFY(QDir().mkpath(racine.filePath(u"a"_qs)) && QDir().mkpath(racine.filePath(u"b"_qs)));
    for (QString* t : {&champ, &choix, &depart, &apres})
        t->replace(u'@', racine.path());

    DialogueOptions d;
    QLineEdit* edite = icones ? d.champ_icones : d.champ_sauvegarde;
    QLineEdit* autre = icones ? d.champ_sauvegarde : d.champ_icones;
    edite->setText(champ);
    const Choix c = choisir_dossier(choix);
    (icones ? d.btn_parcourir_icones : d.btn_parcourir_sauvegarde)->click();
    QVERIFY(*c.ouvert);
    QCOMPARE(*c.titre,
             icones ? u"Choisir le dossier des icônes"_qs : u"Choisir le dossier de sauvegarde"_qs);
    QCOMPARE(*c.depart, depart);
    QCOMPARE(edite->text(), apres);
    QVERIFY(autre->text().isEmpty());
}

void TstDialogueOptions::refus_avant_dialogue_data()
{
    QTest::addColumn<bool>("importer");
    QTest::addColumn<QString>("champ");
    QTest::addColumn<bool>("avec_donnees");
    QTest::addColumn<QString>("boite");
    const QString introuvable = u"Le dossier de configuration de Virlane est introuvable."_qs;
    const QString sans_dossier = u"information|Sauvegarde manuelle|Choisissez d'abord un dossier "
                                 "de sauvegarde (« Parcourir… »)."_qs;
    QTest::newRow("sauvegarder, champ blanc") << false << "  " << true << sans_dossier;
    QTest::newRow("sauvegarder, champ blanc avant les données absentes")
        << false << "" << false << sans_dossier;
    QTest::newRow("sauvegarder sans données")
        << false << "/srv" << false << u"avertissement|Sauvegarde manuelle|"_qs + introuvable;
    QTest::newRow("importer sans données")
        << true << "/srv" << false << u"avertissement|Importer une sauvegarde|"_qs + introuvable;
}

void TstDialogueOptions::refus_avant_dialogue()
{
    QFETCH(bool, importer);
    QFETCH(QString, champ);
    QFETCH(bool, avec_donnees);
    QFETCH(QString, boite);
    QTemporaryDir donnees;
    Reglages r;
    DialogueOptions d(nullptr, &r, avec_donnees ? donnees.path() : QString());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.champ_sauvegarde->setText(champ);
    const Boite b = attendre_boite();
    auto nommer = au_prochain<DialogueNomSauvegarde>([](DialogueNomSauvegarde* n) { n->reject(); });
    auto choisir =
        au_prochain<DialogueChoixSauvegarde>([](DialogueChoixSauvegarde* c) { c->reject(); });
    (importer ? d.btn_importer : d.btn_sauvegarder)->click();
    QCOMPARE(*b.texte, boite);
    QCoreApplication::processEvents();
    QVERIFY(!*nommer);
    QVERIFY(!*choisir);
    QVERIFY(d.isVisible());
    QVERIFY(QDir(donnees.path()).isEmpty());
}

void TstDialogueOptions::sauvegarder()
{
    Fixture fx;
    QVERIFY(fx.creer());
    QVERIFY(ecrire_octets(fx.chemin(u"donnees/filtres.json"_qs), "{\"filtres\": 0}"));
    QVERIFY(QDir().mkpath(fx.chemin(u"autre_cible"_qs)));
    const QString sauvegardes = fx.chemin(u"sauvegardes"_qs);
    const QString autre_cible = fx.chemin(u"autre_cible"_qs);

    Reglages r;
    r.dossier_sauvegarde = sauvegardes;
    DialogueOptions d(nullptr, &r, fx.donnees());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.boutons_format.value(u"csv"_qs)->click();

    // The naming dialog proposes the time-stamped name in the field's folder; this backup is
    // sent to another folder under a name of the user's.
    auto propose = std::make_shared<QStringList>();
    Boite resultat;
    auto nommer = au_prochain<DialogueNomSauvegarde>([&, propose](DialogueNomSauvegarde* n) {
        *propose << n->nom() << n->dossier();
        n->champ_nom->setText(u"  Projet X "_qs);
        n->champ_dossier->setText(autre_cible);
        resultat = attendre_boite();
        n->btn_sauvegarder->click();
    });
    d.btn_sauvegarder->click();
    QVERIFY(*nommer);
    QCOMPARE(propose->size(), 2);
    QVERIFY2(QRegularExpression(u"^Virlane_sauvegarde_\\d\\d-\\d\\d-\\d{4}_\\d\\dh\\d\\d$"_qs)
                 .match(propose->at(0))
                 .hasMatch(),
             qPrintable(propose->at(0)));
    QCOMPARE(propose->at(1), sauvegardes);

    const QString destination = QDir(autre_cible).filePath(u"Projet X"_qs);
    QVERIFY(resultat.ouverte && *resultat.ouverte);
    QCOMPARE(*resultat.texte,
             u"information|Sauvegarde effectuée|3 fichier(s) copié(s) dans :\n\n"_qs + destination +
                 u"\n\n• favoris.json\n• filtres.json\n• reglages.json"_qs);
    // The settings were written first, with the choices on screen, and went into the backup.
    QCOMPARE(Reglages::charger(fx.donnees()).format_export_defaut, u"csv"_qs);
    for (const QString& nom : {u"favoris.json"_qs, u"filtres.json"_qs, u"reglages.json"_qs})
        QCOMPARE(lire_octets(QDir(destination).filePath(nom)),
                 lire_octets(QDir(fx.donnees()).filePath(nom)));
    QCOMPARE(QDir(destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3);
    // The other folder was for this backup only.
    QCOMPARE(d.champ_sauvegarde->text(), sauvegardes);
    QCOMPARE(r.dossier_sauvegarde, sauvegardes);
    QVERIFY(d.isVisible());

    // Cancelling now keeps what the backup saved.
    d.btn_annuler->click();
    QCOMPARE(r.format_export_defaut, u"csv"_qs);
    QCOMPARE(Reglages::charger(fx.donnees()).format_export_defaut, u"csv"_qs);
}

void TstDialogueOptions::sauvegarder_annule()
{
    Fixture fx;
    QVERIFY(fx.creer());
    Reglages r;
    r.dossier_sauvegarde = fx.chemin(u"sauvegardes"_qs);
    const Reglages avant = r;
    const auto photo_avant = photo_dossier(fx.racine.path());
    DialogueOptions d(nullptr, &r, fx.donnees());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.boutons_format.value(u"docx"_qs)->click();
    auto nommer = au_prochain<DialogueNomSauvegarde>(
        [](DialogueNomSauvegarde* n) { n->btn_annuler->click(); });
    d.btn_sauvegarder->click();
    QVERIFY(*nommer);
    QCOMPARE(r, avant);
    QCOMPARE(photo_dossier(fx.racine.path()), photo_avant);
    QVERIFY(d.isVisible());
}

void TstDialogueOptions::sauvegarder_impossible()
{
    // Nothing to back up: no settings record to write, an empty data folder.
    Fixture fx;
    QVERIFY(fx.creer(true));
    DialogueOptions d(nullptr, nullptr, fx.donnees());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.champ_sauvegarde->setText(fx.chemin(u"sauvegardes"_qs));
    const auto photo_avant = photo_dossier(fx.racine.path());
    Boite b;
    auto nommer = au_prochain<DialogueNomSauvegarde>([&b](DialogueNomSauvegarde* n) {
        b = attendre_boite();
        n->btn_sauvegarder->click();
    });
    d.btn_sauvegarder->click();
    QVERIFY(*nommer);
    QCOMPARE(*b.texte,
             u"critique|Sauvegarde impossible|Aucun fichier de configuration à sauvegarder."_qs);
    QCOMPARE(photo_dossier(fx.racine.path()), photo_avant);
    QVERIFY(d.isVisible());
}

void TstDialogueOptions::importer_data()
{
    QTest::addColumn<QString>("champ");           // the backup field, relative to the fixture
    QTest::addColumn<QString>("parcourir");       // a backup chosen through "Parcourir…"
    QTest::addColumn<bool>("donnees_vides");      // nothing to put aside
    QTest::addColumn<QString>("source");          // the backup imported
    QTest::addColumn<QString>("parent_securite"); // where the safety copy goes
    QTest::newRow("depuis la liste") << "sauvegardes"
                                     << "" << false << "sauvegardes/ancienne"
                                     << "sauvegardes";
    QTest::newRow("champ blanc: copie de sécurité à côté de la sauvegarde")
        << ""
        << "ailleurs/autre" << false << "ailleurs/autre"
        << "ailleurs";
    QTest::newRow("sauvegarde d'ailleurs: copie de sécurité dans le dossier du champ")
        << "sauvegardes"
        << "ailleurs/autre" << false << "ailleurs/autre"
        << "sauvegardes";
    QTest::newRow("rien à mettre de côté") << "sauvegardes"
                                           << "" << true << "sauvegardes/ancienne"
                                           << "";
}

void TstDialogueOptions::importer()
{
    QFETCH(QString, champ);
    QFETCH(QString, parcourir);
    QFETCH(bool, donnees_vides);
    QFETCH(QString, source);
    QFETCH(QString, parent_securite);
    Fixture fx;
    QVERIFY(fx.creer(donnees_vides));
    source = fx.chemin(source);
    const QString donnees = fx.donnees();
    const auto avant = photo_dossier(donnees);

    Reglages r;
    r.dossier_sauvegarde = champ.isEmpty() ? QString() : fx.chemin(champ);
    const Reglages r_avant = r;
    Boite question;
    Boite resultat;
    Choix par_parcourir;
    auto options = au_prochain<DialogueOptions>([&](DialogueOptions* d) {
        d->boutons_format.value(u"docx"_qs)->click(); // not applied by an import
        question = attendre_boite(QMessageBox::Yes, [&] { resultat = attendre_boite(); });
        d->btn_importer->click();
    });
    auto choisir = au_prochain<DialogueChoixSauvegarde>([&](DialogueChoixSauvegarde* c) {
        if (parcourir.isEmpty()) {
            c->btn_importer->click();
        } else {
            par_parcourir = choisir_dossier(fx.chemin(parcourir));
            c->btn_parcourir->click();
        }
    });
    const ResultatOptions fin = ouvrir_options(nullptr, &r, donnees);
    QVERIFY(*options);
    QVERIFY(*choisir);
    QVERIFY(!fin);
    QVERIFY(fin.import_effectue);
    QCOMPARE(r, r_avant);

    QCOMPARE(*question.texte,
             u"question|Importer la sauvegarde manuelle|La configuration actuelle de Virlane "
             "(favoris, réglages, filtres, géométries) va être remplacée par :\n\n"_qs +
                 source +
                 u"\n\nUne copie de l'état actuel est mise de côté au préalable.\nVirlane "
                 "redémarrera ensuite tout seul pour repartir sur la configuration importée."
                 "\n\nContinuer ?"_qs);
    QVERIFY(*question.non_par_defaut);

    // The backup's files replaced those of the data folder; the others are as they were and
    // nothing else was written there (not even the dialog's geometry).
    QMap<QString, QByteArray> attendu = avant;
    for (const QString& nom : {u"filtres.json"_qs, u"reglages.json"_qs}) {
        QCOMPARE(lire_octets(QDir(donnees).filePath(nom)), lire_octets(QDir(source).filePath(nom)));
        attendu.remove(nom);
    }
    auto apres = photo_dossier(donnees);
    apres.remove(u"filtres.json"_qs);
    apres.remove(u"reglages.json"_qs);
    QCOMPARE(apres, attendu);

    QString texte = u"information|Sauvegarde importée|2 fichier(s) restauré(s) depuis :\n"_qs +
                    source + u"\n\n• filtres.json\n• reglages.json"_qs;
    const QStringList securites =
        parent_securite.isEmpty()
            ? QStringList()
            : dossiers_commencant(fx.chemin(parent_securite), u"Virlane_avant_import_"_qs);
    if (!parent_securite.isEmpty()) {
        QCOMPARE(securites.size(), 1);
        const QString securite = QDir(fx.chemin(parent_securite)).filePath(securites.front());
        texte += u"\n\nAncienne configuration mise de côté dans :\n"_qs + securite;
        // The safety copy holds the configuration files as they were, times included.
        auto config_avant = avant;
        config_avant.remove(u"notes.txt"_qs);
        QCOMPARE(photo_dossier(securite), config_avant);
    }
    for (const QString& parent : {u"sauvegardes"_qs, u"ailleurs"_qs}) {
        if (parent != parent_securite)
            QVERIFY(dossiers_commencant(fx.chemin(parent), u"Virlane_avant_import"_qs).isEmpty());
    }
    texte += u"\n\nVirlane va redémarrer pour repartir sur cette configuration."_qs;
    QCOMPARE(*resultat.texte, texte);
    if (!parcourir.isEmpty())
        QVERIFY(*par_parcourir.ouvert);
}

void TstDialogueOptions::importer_abandonne_data()
{
    QTest::addColumn<int>("reponse"); // to the confirmation; 0: the choice is cancelled
    QTest::newRow("Non") << int(QMessageBox::No);
    QTest::newRow("question fermée") << int(QMessageBox::Escape);
    QTest::newRow("choix annulé") << 0;
}

void TstDialogueOptions::importer_abandonne()
{
    QFETCH(int, reponse);
    Fixture fx;
    QVERIFY(fx.creer());
    const auto avant = photo_dossier(fx.racine.path());
    Reglages r;
    r.dossier_sauvegarde = fx.chemin(u"sauvegardes"_qs);
    DialogueOptions d(nullptr, &r, fx.donnees());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const Boite question = attendre_boite(QMessageBox::StandardButton(reponse));
    auto choisir = au_prochain<DialogueChoixSauvegarde>([reponse](DialogueChoixSauvegarde* c) {
        (reponse ? c->btn_importer : c->btn_annuler)->click();
    });
    d.btn_importer->click();
    QVERIFY(*choisir);
    QCOMPARE(bool(*question.ouverte), reponse != 0);
    QVERIFY(d.isVisible());
    QVERIFY(!d.import_effectue());
    // Not one byte changed anywhere.
    QCOMPARE(photo_dossier(fx.racine.path()), avant);
}

void TstDialogueOptions::importer_impossible()
{
    // The folder holding the data folder lists it as a backup: importing it is refused.
    Fixture fx;
    QVERIFY(fx.creer());
    const auto avant = photo_dossier(fx.racine.path());
    Reglages r;
    DialogueOptions d(nullptr, &r, fx.donnees());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.champ_sauvegarde->setText(fx.racine.path());
    Boite resultat;
    const Boite question =
        attendre_boite(QMessageBox::Yes, [&resultat] { resultat = attendre_boite(); });
    auto choisir = au_prochain<DialogueChoixSauvegarde>([&](DialogueChoixSauvegarde* c) {
        QCOMPARE(c->liste->currentItem()->data(Qt::UserRole).toString(), fx.donnees());
        c->btn_importer->click();
    });
    d.btn_importer->click();
    QVERIFY(*choisir);
    QVERIFY(*question.ouverte);
    QCOMPARE(*resultat.texte, u"critique|Import impossible|Cette sauvegarde EST le dossier de "
                              "configuration de Virlane."_qs);
    QVERIFY(d.isVisible());
    QVERIFY(!d.import_effectue());
    QCOMPARE(photo_dossier(fx.racine.path()), avant);
}

QTEST_MAIN(TstDialogueOptions)
#include "tst_dialogue_options.moc"
