#include "arbre_temporaire.h"
#include "main_window.h"
#include "panneau_favoris.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

class Fenetre : public MainWindow {
public:
    explicit Fenetre(const QString& dossier_app)
        : MainWindow(dossier_app)
    {}
    using MainWindow::_analyse_en_cours;
    using MainWindow::_config_importee;
    using MainWindow::_lancer_analyse;
    using MainWindow::_relance_demandee;
    using MainWindow::_scan_thread;
};

QByteArray contenu(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

void ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

} // namespace

// The main window's memory between runs, in a folder that stands in for the executable's.
class TstMainWindowEtat : public QObject {
    Q_OBJECT
    QTemporaryDir _app;

    QString donnees(const QString& nom = QString()) const
    {
        return QDir(_app.filePath(u"Backup_relatif"_qs)).filePath(nom);
    }

private slots:
    void init();
    void aller_retour();
    void dernier_dossier();
    void reglages_appliques_sans_analyse();
    void fermeture_apres_import();
    void infobulle_export_defaut_data();
    void infobulle_export_defaut();
};

void TstMainWindowEtat::init()
{
    QDir(donnees()).removeRecursively();
}

void TstMainWindowEtat::aller_retour()
{
    {
        Fenetre f(_app.path());
        f.resize(1234, 777);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Nothing stored yet: the built-in layout.
        QCOMPARE(f.split->sizes().front(), PanneauFavoris::LARGEUR_DEFAUT);
        QVERIFY(!f.chk_files->isChecked() && !f.chk_tailles->isChecked());
        f.chk_files->setChecked(true);
        f.chk_tailles->setChecked(true);
        f.split->setSizes({300, 900});
        f.tree->setColumnWidth(0, 250);
        f.tree->setColumnHidden(2, false); // shown at the close...
        QVERIFY(f.close());
    }
    QVERIFY(QFile::exists(donnees(u"reglages.json"_qs)));
    QVERIFY(QFile::exists(donnees(u"fenetre.json"_qs)));
    QVERIFY(!QFile::exists(donnees(u"reglages.json.tmp"_qs)));

    Fenetre f(_app.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(f.chk_files->isChecked());
    QVERIFY(f.chk_tailles->isChecked());
    QCOMPARE(f.reglages.largeur_favoris, std::optional<int>(300));
    QCOMPARE(f.split->sizes().front(), 300);
    QCOMPARE(f.size(), QSize(1234, 777));
    QCOMPARE(f.tree->columnWidth(0), 250);
    QVERIFY(f.tree->isColumnHidden(2)); // ...hidden again at start-up
    QVERIFY(!f._scan_thread);           // checking the sizes box analysed nothing
}

void TstMainWindowEtat::dernier_dossier()
{
    ArbreTemporaire t;
    t.dossier(u"a"_qs);
    {
        Fenetre f(_app.path());
        f._lancer_analyse(t.chemin(u"a"_qs));
        QTRY_VERIFY_WITH_TIMEOUT(!f._analyse_en_cours, 30000);
        f.close();
    }
    QCOMPARE(Reglages::charger(donnees()).dernier_dossier, t.chemin(u"a"_qs));

    // A run without any analysis keeps what was stored.
    {
        Fenetre f(_app.path());
        QCOMPARE(f.reglages.dernier_dossier, t.chemin(u"a"_qs));
        f.close();
    }
    QCOMPARE(Reglages::charger(donnees()).dernier_dossier, t.chemin(u"a"_qs));
}

void TstMainWindowEtat::reglages_appliques_sans_analyse()
{
    QDir().mkpath(donnees());
    ArbreTemporaire t;
    Reglages r(true, std::nullopt, t.racine(), true);
    r.sauver(donnees());
    Filtres(QStringList{u"cache"_qs}, false, 4).sauver(donnees());

    Fenetre f(_app.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(f.chk_files->isChecked());
    QVERIFY(f.chk_tailles->isChecked());
    QVERIFY(!f._scan_thread);
    QVERIFY(f.root_path.isEmpty());
    QCOMPARE(f.split->sizes().front(), PanneauFavoris::LARGEUR_DEFAUT);
    QCOMPARE(f.filtres, Filtres(QStringList{u"cache"_qs}, false, 4));
}

void TstMainWindowEtat::fermeture_apres_import()
{
    QDir().mkpath(donnees());
    // What an import has just put in place must survive the closing untouched.
    const QByteArray reglages = "{\"inclure_fichiers\": true}";
    ecrire(donnees(u"reglages.json"_qs), reglages);

    Fenetre f(_app.path());
    f.chk_files->setChecked(false);
    f._config_importee = true;
    f._relance_demandee = true;
    QVERIFY(f.close());
    QCOMPARE(contenu(donnees(u"reglages.json"_qs)), reglages);
    QVERIFY(!QFile::exists(donnees(u"fenetre.json"_qs)));
    QVERIFY(f.relance_demandee());
}

void TstMainWindowEtat::infobulle_export_defaut_data()
{
    QTest::addColumn<QByteArray>("fichier");
    QTest::addColumn<QString>("libelle");
    QTest::newRow("no settings") << QByteArray() << "HTML";
    QTest::newRow("word") << QByteArray("{\"format_export_defaut\": \"docx\"}") << "Word (.docx)";
    QTest::newRow("unknown key") << QByteArray("{\"format_export_defaut\": \"pdf\"}") << "HTML";
}

void TstMainWindowEtat::infobulle_export_defaut()
{
    QFETCH(QByteArray, fichier);
    QFETCH(QString, libelle);
    QDir().mkpath(donnees());
    if (!fichier.isEmpty())
        ecrire(donnees(u"reglages.json"_qs), fichier);
    Fenetre f(_app.path());
    QCOMPARE(f.btn_export_defaut->toolTip(),
             u"Exporter directement au format défini dans Options : "_qs + libelle);
}

QTEST_MAIN(TstMainWindowEtat)
#include "tst_main_window_etat.moc"
