// Snapshots opened in the main window: the tree shown as a scan shows it, the path label, a
// tree that is not analysed again, and files that cannot be read.
#include "app/label_chemin.h"
#include "app/main_window.h"
#include "app/vue_arbre.h"
#include "export/demande_export.h"
#include "export/service_export.h"
#include "support/arbre_temporaire.h"
#include "support/attente_modale.h"
#include "support/fichiers_essai.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

class Fenetre : public MainWindow {
public:
    explicit Fenetre(const QString& dossier_app)
        : MainWindow(dossier_app)
    {}
    using MainWindow::_choisir_instantane;
    using MainWindow::_demander_instantane;
    using MainWindow::_reanalyser;
};

QStringList noms_montres(const VueArbre* vue)
{
    QStringList noms;
    for (int r = 0; r < vue->model()->rowCount(); ++r)
        noms << vue->model()->index(r, 0).data(Qt::UserRole).toString();
    return noms;
}

} // namespace

class TstMainWindowInstantane : public QObject {
    Q_OBJECT
    QTemporaryDir _app;
    QTemporaryDir _maison;

private slots:
    void initTestCase();
    void ouvrir();
    void illisible_data();
    void illisible();
};

void TstMainWindowInstantane::initTestCase()
{
    QVERIFY(_app.isValid() && _maison.isValid());
    qputenv("HOME", QFile::encodeName(_maison.path()));
}

// R/a/b.txt and R/c.txt, scanned with sizes, saved as a snapshot, then opened in a window
// through its button's dialog.
void TstMainWindowInstantane::ouvrir()
{
    ArbreTemporaire t;
    t.fichier("R/a/b.txt", 300);
    t.fichier("R/c.txt", 20);
    const Scan s = scanner(t.chemin("R"), true, true);
    DemandeExport demande;
    demande.format = u"json"_qs;
    demande.racine = t.chemin("R");
    demande.arbre = s.arbre;
    demande.avec_tailles = true;
    demande.taille_totale = s.rapport.taille_totale;
    demande.nb_fichiers_total = s.rapport.nb_fichiers_total;
    const Resultat<QByteArray> json = exporter_en_memoire(demande);
    QVERIFY(json.ok());
    const QString fichier = _maison.filePath(u"instantane.json"_qs);
    QVERIFY(ecrire_octets(fichier, json.valeur()));

    Fenetre f(_app.path());
    QString titre;
    f._demander_instantane = [&](QWidget*, const QString& t, const QString&, const QString&) {
        titre = t;
        return fichier;
    };
    f._choisir_instantane();
    QCOMPARE(titre, u"Ouvrir un instantané"_qs);
    QCOMPARE(noms_montres(f.tree), (QStringList{u"R"_qs, u"a"_qs, u"b.txt"_qs, u"c.txt"_qs}));
    QVERIFY(f.path_label->text().startsWith(u"📸 "_qs + t.chemin("R") + u" — "_qs));
    QCOMPARE(f.status->currentMessage(),
             u"✅ Analyse terminée — 1 dossier(s), 2 fichier(s) — 320 o · 2 fichier(s)."_qs);
    QVERIFY(f.btn_export_defaut->isEnabled());
    // Read-only: neither F5 nor the sizes box scan the snapshot's root.
    f._reanalyser();
    f.chk_tailles->toggle();
    QVERIFY(!f.analyse().en_cours());
    QVERIFY(!f.analyse().scanner());
}

// A file that is not a snapshot: a warning box names it, the tree shown stays.
void TstMainWindowInstantane::illisible_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("extrait"); // found in the message
    QTest::newRow("pas du JSON") << QByteArray("bonjour") << u"instantane.json"_qs;
    QTest::newRow("tronqué") << QByteArray("[1, 2, {\"progname\": \"x\"}, [{\"name\": \"/r\"}")
                             << u"instantane.json"_qs;
    QTest::newRow("absent") << QByteArray() << u"instantane.json"_qs;
}

void TstMainWindowInstantane::illisible()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QString, extrait);
    const QString fichier = _maison.filePath(u"instantane.json"_qs);
    QFile::remove(fichier);
    if (!contenu.isEmpty())
        QVERIFY(ecrire_octets(fichier, contenu));

    Fenetre f(_app.path());
    Node n;
    n.name = u"garde"_qs;
    f.analyse().adopter(u"/avant"_qs, {n}, ScanReport());
    QString message;
    auto attente = au_prochain<QMessageBox>([&](QMessageBox* boite) {
        message = boite->windowTitle() + u'|' + boite->text();
        boite->accept();
    });
    f.ouvrir_instantane(fichier);
    QVERIFY(*attente);
    QVERIFY2(message.startsWith(u"Instantané illisible|"_qs), qPrintable(message));
    QVERIFY2(message.contains(extrait), qPrintable(message));
    QCOMPARE(noms_montres(f.tree), (QStringList{u"avant"_qs, u"garde"_qs}));
    QVERIFY(f.status->currentMessage().startsWith(u"⚠ Instantané illisible : "_qs));
}

QTEST_MAIN(TstMainWindowInstantane)
#include "tst_main_window_instantane.moc"
