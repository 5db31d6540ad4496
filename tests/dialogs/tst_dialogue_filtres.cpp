#include "dialogs/dialogue_filtres.h"
#include "support/attente_modale.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList noms(const QListWidget* liste)
{
    QStringList l;
    for (int i = 0; i < liste->count(); ++i)
        l << liste->item(i)->text();
    return l;
}

// Types `texte` into the name field, then adds it with Return or with the button.
void saisir(DialogueFiltres& d, const QString& texte, bool par_entree)
{
    d.champ->clear();
    QTest::keyClicks(d.champ, texte);
    if (par_entree)
        QTest::keyClick(d.champ, Qt::Key_Return);
    else
        d.btn_ajouter->click();
}

} // namespace

class TstDialogueFiltres : public QObject {
    Q_OBJECT
private slots:
    void remplissage();
    void ajout_data();
    void ajout();
    void retrait();
    void validation_data();
    void validation();
    void annulation_data();
    void annulation();
    void ouvrir_filtres_resultat();
    void geometrie();
};

void TstDialogueFiltres::remplissage()
{
    // Duplicates stay as stored; a depth beyond the range is brought to its bound.
    Filtres f(QStringList{u"a"_qs, u"B"_qs, u"a"_qs}, false, 80);
    DialogueFiltres d(nullptr, &f);
    QCOMPARE(d.windowTitle(), u"Filtres d'analyse"_qs);
    QCOMPARE(noms(d.liste), (QStringList{u"a"_qs, u"B"_qs, u"a"_qs}));
    QVERIFY(!d.chk_caches->isChecked());
    QCOMPARE(d.spin_profondeur->value(), 50);
    QCOMPARE(d.liste->selectionMode(), QAbstractItemView::ExtendedSelection);
    d.spin_profondeur->setValue(0);
    QCOMPARE(d.spin_profondeur->text(), u"Illimitée"_qs);
    d.spin_profondeur->setValue(51);
    QCOMPARE(d.spin_profondeur->value(), 50);

    QVERIFY(!d.chk_systeme->isChecked());
    QVERIFY(d.radio_apparente->isChecked() && !d.radio_disque->isChecked());

    // Sizes on disk, staying on one file system.
    Filtres disque;
    disque.taille_disque = true;
    disque.meme_systeme = true;
    DialogueFiltres d_disque(nullptr, &disque);
    QVERIFY(d_disque.chk_systeme->isChecked());
    QVERIFY(d_disque.radio_disque->isChecked() && !d_disque.radio_apparente->isChecked());
    QCOMPARE(d_disque.chk_systeme->text(), u"  Rester sur ce système de fichiers"_qs);
    QCOMPARE(d_disque.radio_apparente->text(), u"apparente"_qs);
    QCOMPARE(d_disque.radio_disque->text(), u"sur le disque"_qs);

    // Without rules the dialog edits a default set.
    DialogueFiltres sans;
    QCOMPARE(noms(sans.liste), EXCLUSIONS_DEFAUT);
    QVERIFY(sans.chk_caches->isChecked());
    QCOMPARE(sans.spin_profondeur->text(), u"Illimitée"_qs);
    QVERIFY(!sans.chk_systeme->isChecked() && sans.radio_apparente->isChecked());
}

void TstDialogueFiltres::ajout_data()
{
    QTest::addColumn<QStringList>("saisies");
    QTest::addColumn<QStringList>("attendu");
    QTest::addColumn<QString>("champ_apres");

    QTest::newRow("espaces autour")
        << QStringList{u"  Build  "_qs} << QStringList{u"x"_qs, u"Build"_qs} << QString();
    QTest::newRow("doublon en majuscules") << QStringList{u" Build "_qs, u"BUILD"_qs}
                                           << QStringList{u"x"_qs, u"Build"_qs} << QString();
    QTest::newRow("doublon d'un nom déjà là")
        << QStringList{u"X"_qs} << QStringList{u"x"_qs} << QString();
    QTest::newRow("seulement des espaces")
        << QStringList{u"   "_qs} << QStringList{u"x"_qs} << u"   "_qs;
    QTest::newRow("casse gardée, ordre d'ajout")
        << QStringList{u"Cache"_qs, u"dist"_qs} << QStringList{u"x"_qs, u"Cache"_qs, u"dist"_qs}
        << QString();
}

void TstDialogueFiltres::ajout()
{
    QFETCH(QStringList, saisies);
    QFETCH(QStringList, attendu);
    QFETCH(QString, champ_apres);

    for (const bool par_entree : {true, false}) {
        Filtres f(QStringList{u"x"_qs}, true, 0);
        DialogueFiltres d(nullptr, &f);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        for (const QString& s : saisies)
            saisir(d, s, par_entree);
        QCOMPARE(noms(d.liste), attendu);
        QCOMPARE(d.champ->text(), champ_apres);
        // Return adds a name and nothing else: the dialog stays open, the rules untouched.
        QVERIFY(d.isVisible());
        QCOMPARE(f.exclusions, QStringList{u"x"_qs});
    }
}

void TstDialogueFiltres::retrait()
{
    Filtres f(QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs}, true, 0);
    DialogueFiltres d(nullptr, &f);
    d.btn_retirer->click();
    QCOMPARE(d.liste->count(), 5);
    for (int i : {0, 2, 4})
        d.liste->item(i)->setSelected(true);
    d.btn_retirer->click();
    QCOMPARE(noms(d.liste), (QStringList{u"b"_qs, u"d"_qs}));
    QCOMPARE(f.exclusions.size(), 5);
}

void TstDialogueFiltres::validation_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("exclusions");
    QTest::addColumn<bool>("caches");
    QTest::addColumn<int>("profondeur");
    QTest::addColumn<bool>("systeme");
    QTest::addColumn<bool>("disque");

    QTest::newRow("sans changement, doublons réécrits")
        << u"rien"_qs << QStringList{u"a"_qs, u"a"_qs, u"b"_qs} << false << 7 << true << false;
    QTest::newRow("liste vidée") << u"vider"_qs << QStringList{} << false << 7 << true << false;
    QTest::newRow("valeurs par défaut")
        << u"defauts"_qs << EXCLUSIONS_DEFAUT << true << 0 << false << false;
    QTest::newRow("ajout, case, profondeur")
        << u"modifier"_qs << QStringList{u"a"_qs, u"a"_qs, u"b"_qs, u"out"_qs} << true << 50 << true
        << false;
    QTest::newRow("taille sur le disque, tous les systèmes")
        << u"mesure"_qs << QStringList{u"a"_qs, u"a"_qs, u"b"_qs} << false << 7 << false << true;
}

void TstDialogueFiltres::validation()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, exclusions);
    QFETCH(bool, caches);
    QFETCH(int, profondeur);
    QFETCH(bool, systeme);
    QFETCH(bool, disque);

    Filtres initiaux(QStringList{u"a"_qs, u"a"_qs, u"b"_qs}, false, 7);
    initiaux.meme_systeme = true;
    Filtres f = initiaux;
    DialogueFiltres d(nullptr, &f);
    if (operation == u"vider") {
        d.liste->selectAll();
        d.btn_retirer->click();
    } else if (operation == u"defauts") {
        d.btn_defauts->click();
    } else if (operation == u"modifier") {
        saisir(d, u"out"_qs, true);
        d.chk_caches->setChecked(true);
        d.spin_profondeur->setValue(50);
    } else if (operation == u"mesure") {
        d.radio_disque->click();
        d.chk_systeme->click();
    }
    QCOMPARE(f, initiaux);
    d.btn_valider->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    Filtres attendus(exclusions, caches, profondeur);
    attendus.meme_systeme = systeme;
    attendus.taille_disque = disque;
    QCOMPARE(f, attendus);
}

void TstDialogueFiltres::annulation_data()
{
    QTest::addColumn<QString>("fermeture");
    for (const char* fermeture : {"annuler", "echap", "fermer"})
        QTest::newRow(fermeture) << QString::fromLatin1(fermeture);
}

void TstDialogueFiltres::annulation()
{
    QFETCH(QString, fermeture);
    Filtres avant(QStringList{u"src"_qs}, false, 3);
    avant.taille_disque = true;
    Filtres f = avant;
    DialogueFiltres d(nullptr, &f);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.btn_defauts->click();
    saisir(d, u"tmp"_qs, false);
    QCOMPARE(noms(d.liste), EXCLUSIONS_DEFAUT + QStringList{u"tmp"_qs});
    QVERIFY(d.chk_caches->isChecked());
    QCOMPARE(d.spin_profondeur->value(), 0);
    QVERIFY(d.radio_apparente->isChecked());
    d.chk_systeme->click();
    if (fermeture == u"annuler")
        d.btn_annuler->click();
    else if (fermeture == u"echap")
        QTest::keyClick(&d, Qt::Key_Escape);
    else
        d.close();
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(f, avant);
}

void TstDialogueFiltres::ouvrir_filtres_resultat()
{
    Filtres f(QStringList{u"a"_qs}, true, 0);
    auto annule = au_prochain<DialogueFiltres>([](DialogueFiltres* d) {
        d->btn_defauts->click();
        d->btn_annuler->click();
    });
    QVERIFY(!ouvrir_filtres(nullptr, &f));
    QVERIFY(*annule);
    QCOMPARE(f, Filtres(QStringList{u"a"_qs}, true, 0));

    auto valide = au_prochain<DialogueFiltres>([](DialogueFiltres* d) {
        d->spin_profondeur->setValue(4);
        d->btn_valider->click();
    });
    QVERIFY(ouvrir_filtres(nullptr, &f));
    QVERIFY(*valide);
    QCOMPARE(f, Filtres(QStringList{u"a"_qs}, true, 4));
}

void TstDialogueFiltres::geometrie()
{
    QTemporaryDir donnees;
    const QString fenetre = donnees.filePath(u"fenetre.json"_qs);
    Filtres f;
    {
        DialogueFiltres d(nullptr, &f, donnees.path());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(d.width() >= 430 && d.height() >= 480);
        d.resize(640, 560);
        QTRY_COMPARE(d.size(), QSize(640, 560));
        d.btn_annuler->click();
    }
    QFile lu(fenetre);
    QVERIFY(lu.open(QIODevice::ReadOnly));
    QVERIFY(lu.readAll().contains("\"filtres\""));
    DialogueFiltres suivant(nullptr, &f, donnees.path());
    QCOMPARE(suivant.size(), QSize(640, 560));
    // Without a data folder nothing is written.
    QFile::remove(fenetre);
    DialogueFiltres sans(nullptr, &f);
    sans.show();
    sans.btn_valider->click();
    QVERIFY(!QFile::exists(fenetre));
}

QTEST_MAIN(TstDialogueFiltres)
#include "tst_dialogue_filtres.moc"
