#include "attente_modale.h"
#include "dialogue_filtres.h"
#include "dossier_application.h"
#include "main_window.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

class Fenetre : public MainWindow {
public:
    explicit Fenetre(const QString& dossier_app)
        : MainWindow(dossier_app)
    {}
};

} // namespace

class TstMainWindowDialogues : public QObject {
    Q_OBJECT
private slots:
    void filtres_data();
    void filtres();
};

void TstMainWindowDialogues::filtres_data()
{
    QTest::addColumn<bool>("valider");
    QTest::addColumn<int>("profondeur");
    QTest::addColumn<QString>("statut");

    QTest::newRow("illimitée")
        << true << 0 << u"⚙ Filtres enregistrés — 3 exclusion(s), profondeur illimitée."_qs;
    QTest::newRow("profondeur 4")
        << true << 4 << u"⚙ Filtres enregistrés — 3 exclusion(s), profondeur max 4."_qs;
    QTest::newRow("annulé") << false << 4 << QString();
}

void TstMainWindowDialogues::filtres()
{
    QFETCH(bool, valider);
    QFETCH(int, profondeur);
    QFETCH(QString, statut);

    QTemporaryDir app;
    Fenetre f(app.path());
    const QString donnees = QDir(app.path()).filePath(NOM_DOSSIER_DONNEES);
    const QString fichier = QDir(donnees).filePath(Filtres::FICHIER);
    const QString avant = f.status->currentMessage();
    const Filtres initiaux = f.filtres;

    auto ouvert = au_prochain<DialogueFiltres>([&](DialogueFiltres* d) {
        d->liste->clear();
        d->liste->addItems({u"a"_qs, u"b"_qs, u"c"_qs});
        d->spin_profondeur->setValue(profondeur);
        (valider ? d->btn_valider : d->btn_annuler)->click();
    });
    f.btn_filtres->click();
    QVERIFY(*ouvert);

    if (!valider) {
        QCOMPARE(f.status->currentMessage(), avant);
        QCOMPARE(f.filtres, initiaux);
        QVERIFY(!QFile::exists(fichier));
        return;
    }
    const Filtres attendus(QStringList{u"a"_qs, u"b"_qs, u"c"_qs}, initiaux.ignorer_caches,
                           profondeur);
    QCOMPARE(f.filtres, attendus);
    QCOMPARE(f.status->currentMessage(), statut);
    QVERIFY(QFile::exists(fichier));
    QCOMPARE(Filtres::charger(donnees), attendus);
}

QTEST_MAIN(TstMainWindowDialogues)
#include "tst_main_window_dialogues.moc"
