// Snapshots opened in the main window: the tree shown as a scan shows it, the path label, a
// tree that is not analysed again, files that cannot be read, a reading that a scan overtakes;
// and the tree shown compared with a snapshot: states, the change column, the differences
// alone, the exports of a comparison, its end.
#include "analysis/filtres.h"
#include "app/label_chemin.h"
#include "app/main_window.h"
#include "app/vue_arbre.h"
#include "app/vue_carte.h"
#include "export/demande_export.h"
#include "export/service_export.h"
#include "support/arbre_temporaire.h"
#include "support/attente_modale.h"
#include "support/fichiers_essai.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <sys/time.h>

namespace {

class Fenetre : public MainWindow {
public:
    explicit Fenetre(const QString& dossier_app)
        : MainWindow(dossier_app)
    {}
    using MainWindow::_choisir_comparaison;
    using MainWindow::_choisir_instantane;
    using MainWindow::_demander_fichier;
    using MainWindow::_demander_instantane;
    using MainWindow::_exporter;
    using MainWindow::_lectures;
    using MainWindow::_reanalyser;
};

// The snapshot of `s` (a scan of `racine` with files and sizes) as the JSON export writes it.
QByteArray instantane_de(const QString& racine, const Scan& s)
{
    DemandeExport demande;
    demande.format = u"json"_qs;
    demande.racine = racine;
    demande.arbre = s.arbre;
    demande.avec_tailles = true;
    demande.taille_totale = s.rapport.taille_totale;
    demande.nb_fichiers_total = s.rapport.nb_fichiers_total;
    demande.rapport = s.rapport;
    return exporter_en_memoire(demande).valeur();
}

// Each row: the bare name, then the change column's text after two spaces when it has one.
QStringList lignes_comparees(const VueArbre* vue)
{
    QStringList lignes;
    const QAbstractItemModel* m = vue->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QString ecart = m->index(r, ModeleArbre::COLONNE_ECART).data().toString();
        lignes << m->index(r, 0).data(Qt::UserRole).toString() +
                      (ecart.isEmpty() ? QString() : u"  "_qs + ecart);
    }
    return lignes;
}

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
    void lecture_depassee();
    void comparer_data();
    void comparer();
    void comparer_illisible();
};

void TstMainWindowInstantane::initTestCase()
{
    QVERIFY(_app.isValid() && _maison.isValid());
    qputenv("HOME", QFile::encodeName(_maison.path()));
}

// R/a/b.txt and R/c.txt, scanned with sizes, saved as a snapshot dated 14/11/2023, then
// opened in a window through the snapshots' menu, from the keyboard, and its dialog.
void TstMainWindowInstantane::ouvrir()
{
    ArbreTemporaire t;
    t.fichier("R/a/b.txt", 300);
    t.fichier("R/c.txt", 20);
    const QString fichier = _maison.filePath(u"instantane.json"_qs);
    QByteArray json = instantane_de(t.chemin("R"), scanner(t.chemin("R"), true, true));
    const qint64 date = 1700000000;
    const qsizetype debut = json.indexOf("\"timestamp\":") + 12;
    json.replace(debut, json.indexOf('}', debut) - debut, QByteArray::number(date));
    QVERIFY(ecrire_octets(fichier, json));

    Fenetre f(_app.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QString titre;
    QString reponse; // the dialog's: cancelled at first
    f._demander_instantane = [&](QWidget*, const QString& t, const QString&, const QString&) {
        titre = t;
        return reponse;
    };
    // The menu holds the shortcuts' own actions: their keys, their state.
    QMenu* menu = f.btn_instantane->menu();
    QVERIFY(menu);
    const QList<QAction*> entrees = menu->actions();
    QCOMPARE(entrees.size(), 2);
    QCOMPARE(entrees[0]->text(), MainWindow::TEXTE_OUVRIR_INSTANTANE);
    QCOMPARE(entrees[0]->shortcut(), MainWindow::TOUCHES_INSTANTANE);
    QCOMPARE(entrees[1]->text(), MainWindow::TEXTE_COMPARER);
    QCOMPARE(entrees[1]->shortcut(), MainWindow::TOUCHES_COMPARER);
    QVERIFY(entrees[0]->isEnabled());
    QVERIFY(!entrees[1]->isEnabled()); // no tree to compare yet

    // Space on the focused button opens the menu; Down, Return choose its first entry.
    bool ouvert = false;
    QTimer veille;
    veille.setInterval(0);
    connect(&veille, &QTimer::timeout, this, [&] {
        if (QApplication::activePopupWidget() != menu || ouvert)
            return;
        ouvert = true;
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    veille.start();
    f.btn_instantane->setFocus();
    QTest::keyClick(f.btn_instantane, Qt::Key_Space);
    QTRY_VERIFY(ouvert);
    QTRY_COMPARE(titre, u"Ouvrir un instantané"_qs);
    veille.stop();
    QCOMPARE(f.status->currentMessage(), u"Prêt — Choisissez un dossier pour commencer."_qs);

    // Chosen in the dialog this time.
    titre.clear();
    reponse = fichier;
    QSignalSpy lue(&f, &MainWindow::lecture_finie);
    f._choisir_instantane();
    QCOMPARE(titre, u"Ouvrir un instantané"_qs);
    // Read on a thread of its own: the window says so, and opens no other file meanwhile.
    QCOMPARE(f.status->currentMessage(), u"⏳ Lecture de l'instantané…"_qs);
    QVERIFY(!f.btn_instantane->isEnabled());
    QVERIFY(lue.wait());
    QVERIFY(f.btn_instantane->isEnabled());
    QCOMPARE(noms_montres(f.tree), (QStringList{u"R"_qs, u"a"_qs, u"b.txt"_qs, u"c.txt"_qs}));
    QCOMPARE(f.path_label->text(),
             u"📸 "_qs + t.chemin("R") + u" — "_qs +
                 QDateTime::fromSecsSinceEpoch(date).toString(u"dd/MM/yyyy HH:mm"));
    QCOMPARE(f.status->currentMessage(),
             u"📸 Instantané ouvert — 1 dossier(s), 2 fichier(s) — 320 o · 2 fichier(s)."_qs);
    QVERIFY(f.btn_export_defaut->isEnabled());
    QVERIFY(entrees[1]->isEnabled());
    // Saved again as a snapshot: named after its own date (local time), not today's.
    QString propose;
    f._demander_fichier = [&](QWidget*, const QString&, const QString& selection, const QString&) {
        propose = QFileInfo(selection).fileName();
        return QString();
    };
    f._exporter(u"json"_qs);
    QCOMPARE(propose, u"arborescence_R_"_qs +
                          QDateTime::fromSecsSinceEpoch(date).toString(u"yyyy-MM-dd") +
                          u".json"_qs);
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
    QSignalSpy lue(&f, &MainWindow::lecture_finie);
    f.ouvrir_instantane(fichier);
    QVERIFY(lue.wait());
    QVERIFY(*attente);
    QVERIFY2(message.startsWith(u"Instantané illisible|"_qs), qPrintable(message));
    QVERIFY2(message.contains(extrait), qPrintable(message));
    QCOMPARE(noms_montres(f.tree), (QStringList{u"avant"_qs, u"garde"_qs}));
    QVERIFY(f.status->currentMessage().startsWith(u"⚠ Instantané illisible : "_qs));
}

// A scan started while a snapshot is being read wins: the snapshot's tree never shows.
void TstMainWindowInstantane::lecture_depassee()
{
    ArbreTemporaire t;
    t.fichier("R/a.txt", 3);
    t.fichier("S/scanne.txt", 5);
    const QString fichier = _maison.filePath(u"depasse.json"_qs);
    QVERIFY(
        ecrire_octets(fichier, instantane_de(t.chemin("R"), scanner(t.chemin("R"), true, true))));

    Fenetre f(_app.path());
    f.chk_files->setChecked(true);
    QSignalSpy lue(&f, &MainWindow::lecture_finie);
    QSignalSpy finie(&f.analyse(), &Analyse::terminee);
    f.ouvrir_instantane(fichier);
    f.analyser_au_demarrage(t.chemin("S"));
    QVERIFY(finie.wait());
    QTRY_VERIFY(f._lectures.empty());
    QCoreApplication::processEvents();
    QCOMPARE(lue.count(), 0);
    QCOMPARE(noms_montres(f.tree), (QStringList{u"S"_qs, u"scanne.txt"_qs}));
    QCOMPARE(f.path_label->text(), t.chemin("S"));
    QVERIFY(f.btn_instantane->isEnabled());
}

// R before: docs/{notes.txt 50, rapport.pdf 3000}, photos/a.jpg 2000, vieux/x.bin 100, lisez-moi
// 3. After: rapport.pdf 1000, photos/b.jpg 1500 added, vieux gone, lisez-moi 21. The snapshot is
// the older tree, or the newer one when its date is later than the scan's: the states are
// then the other way round.
void TstMainWindowInstantane::comparer_data()
{
    QTest::addColumn<bool>("instantane_recent");
    QTest::addColumn<QStringList>("lignes");
    QTest::addColumn<QStringList>("differences");
    QTest::addColumn<QString>("statut");
    QTest::newRow("instantané antérieur")
        << false
        << QStringList{u"R  📉  -582 o"_qs,
                       u"docs  📉  -2,0 Ko"_qs,
                       u"notes.txt"_qs,
                       u"rapport.pdf  📉  -2,0 Ko"_qs,
                       u"photos  📈  +1,5 Ko"_qs,
                       u"a.jpg"_qs,
                       u"b.jpg  🆕  +1,5 Ko"_qs,
                       u"vieux  🚫  -100 o"_qs,
                       u"x.bin  🚫  -100 o"_qs,
                       u"lisez-moi.txt  📈  +18 o"_qs,
                       u"touche.txt  📝  modifié"_qs}
        << QStringList{u"R  📉  -582 o"_qs,
                       u"docs  📉  -2,0 Ko"_qs,
                       u"rapport.pdf  📉  -2,0 Ko"_qs,
                       u"photos  📈  +1,5 Ko"_qs,
                       u"b.jpg  🆕  +1,5 Ko"_qs,
                       u"vieux  🚫  -100 o"_qs,
                       u"x.bin  🚫  -100 o"_qs,
                       u"lisez-moi.txt  📈  +18 o"_qs,
                       u"touche.txt  📝  modifié"_qs}
        << u"⚖ Comparaison : 2 identique(s), 1 ajouté(s), 2 supprimé(s), 2 agrandi(s), "
           u"2 réduit(s), 1 modifié(s) — filtres de l'analyse appliqués à l'instantané — écart "
           u"total : -582 o."_qs;
    QTest::newRow("instantané postérieur")
        << true
        << QStringList{u"R  📈  +582 o"_qs,
                       u"docs  📈  +2,0 Ko"_qs,
                       u"notes.txt"_qs,
                       u"rapport.pdf  📈  +2,0 Ko"_qs,
                       u"photos  📉  -1,5 Ko"_qs,
                       u"a.jpg"_qs,
                       u"b.jpg  🚫  -1,5 Ko"_qs,
                       u"vieux  🆕  +100 o"_qs,
                       u"x.bin  🆕  +100 o"_qs,
                       u"lisez-moi.txt  📉  -18 o"_qs,
                       u"touche.txt  📝  modifié"_qs}
        << QStringList{u"R  📈  +582 o"_qs,
                       u"docs  📈  +2,0 Ko"_qs,
                       u"rapport.pdf  📈  +2,0 Ko"_qs,
                       u"photos  📉  -1,5 Ko"_qs,
                       u"b.jpg  🚫  -1,5 Ko"_qs,
                       u"vieux  🆕  +100 o"_qs,
                       u"x.bin  🆕  +100 o"_qs,
                       u"lisez-moi.txt  📉  -18 o"_qs,
                       u"touche.txt  📝  modifié"_qs}
        << u"⚖ Comparaison : 2 identique(s), 2 ajouté(s), 1 supprimé(s), 2 agrandi(s), "
           u"2 réduit(s), 1 modifié(s) — filtres de l'analyse appliqués à l'instantané — écart "
           u"total : +582 o."_qs;
}

void TstMainWindowInstantane::comparer()
{
    QFETCH(bool, instantane_recent);
    QFETCH(QStringList, lignes);
    QFETCH(QStringList, differences);
    QFETCH(QString, statut);

    ArbreTemporaire t;
    t.fichier("R/docs/notes.txt", 50);
    t.fichier("R/docs/rapport.pdf", 3000);
    t.fichier("R/photos/a.jpg", 2000);
    t.fichier("R/vieux/x.bin", 100);
    t.fichier("R/lisez-moi.txt", 3);
    t.fichier("R/touche.txt", 8);
    // What the analysis's filters skip, which the snapshot holds: not compared.
    t.fichier("R/.cache", 5);
    t.fichier("R/node_modules/m.js", 7);
    const QString racine = t.chemin("R");
    QByteArray json =
        instantane_de(racine, scanner(racine, true, true, Filtres(QStringList(), false)));
    if (instantane_recent) {
        // Dated a day after now.
        const qsizetype debut = json.indexOf("\"timestamp\":") + 12;
        const qsizetype fin = json.indexOf('}', debut);
        json.replace(debut, fin - debut,
                     QByteArray::number(QDateTime::currentSecsSinceEpoch() + 86400));
    }
    const QString fichier = _maison.filePath(u"comparer.json"_qs);
    QVERIFY(ecrire_octets(fichier, json));
    t.fichier("R/docs/rapport.pdf", 1000);
    t.fichier("R/photos/b.jpg", 1500);
    QVERIFY(QDir(t.chemin("R/vieux")).removeRecursively());
    t.fichier("R/lisez-moi.txt", 21);
    // The same size, another date: modified.
    const struct timeval anciennes[2] = {{1600000000, 0}, {1600000000, 0}};
    QVERIFY(::utimes(QFile::encodeName(t.chemin("R/touche.txt")).constData(), anciennes) == 0);

    Fenetre f(_app.path());
    f.chk_files->setChecked(true);
    f.chk_tailles->setChecked(true);
    QSignalSpy finie(&f.analyse(), &Analyse::terminee);
    f.analyser_au_demarrage(racine);
    QVERIFY(finie.wait());
    QVERIFY(f.btn_comparer->isEnabled());
    QCOMPARE(f.btn_comparer->text(), MainWindow::TEXTE_COMPARER);
    f.btn_carte->setChecked(true);
    QVERIFY(f.carte->montre_un_arbre());
    QVERIFY(f.tree->isColumnHidden(ModeleArbre::COLONNE_ECART));

    QString titre;
    f._demander_instantane = [&](QWidget*, const QString& t, const QString&, const QString&) {
        titre = t;
        return fichier;
    };
    QSignalSpy lue(&f, &MainWindow::lecture_finie);
    f._choisir_comparaison();
    QCOMPARE(titre, u"Comparer à un instantané"_qs);
    QVERIFY(!f.btn_comparer->isEnabled());
    QVERIFY(lue.wait());

    QVERIFY(f.comparaison());
    QCOMPARE(lignes_comparees(f.tree).join(u" | "_qs), lignes.join(u" | "_qs));
    QCOMPARE(f.status->currentMessage(), statut);
    QVERIFY(f.path_label->text().startsWith(u"⚖  "_qs + racine + u" — "_qs));
    QVERIFY(!f.tree->isColumnHidden(ModeleArbre::COLONNE_ECART));
    QCOMPARE(f.btn_comparer->text(), MainWindow::TEXTE_FIN_COMPARAISON);
    QVERIFY(f.chk_differences->isVisibleTo(&f));
    // The map shows trees only: removed entries would take room there.
    QVERIFY(!f.carte->montre_un_arbre());
    // A removed entry: struck out, in its state's colour, its share of a folder not drawn.
    const QAbstractItemModel* m = f.tree->model();
    int vieux = 0;
    while (vieux < lignes.size() && !lignes[vieux].startsWith(u"vieux"_qs))
        ++vieux;
    const bool vieux_supprime = !instantane_recent;
    QCOMPARE(m->index(vieux, 0).data(Qt::FontRole).value<QFont>().strikeOut(), vieux_supprime);
    QCOMPARE(m->index(vieux, ModeleArbre::COLONNE_TAILLE).data(ModeleArbre::RolePart).isValid(),
             !vieux_supprime);
    QVERIFY(m->index(vieux, ModeleArbre::COLONNE_ECART)
                .data(Qt::ToolTipRole)
                .toString()
                .startsWith(vieux_supprime ? u"Supprimé : 100 o"_qs : u"Ajouté : 100 o"_qs));

    // The differences alone, every folder holding one expanded; the search looks among them.
    f.chk_differences->setChecked(true);
    QCOMPARE(lignes_comparees(f.tree).join(u" | "_qs), differences.join(u" | "_qs));
    f.champ_recherche->setText(u"t"_qs);
    QCOMPARE(noms_montres(f.tree),
             (QStringList{u"R"_qs, u"docs"_qs, u"rapport.pdf"_qs, u"photos"_qs, u"lisez-moi.txt"_qs,
                          u"touche.txt"_qs}));
    f.champ_recherche->clear();
    QCOMPARE(lignes_comparees(f.tree).join(u" | "_qs), differences.join(u" | "_qs));
    f.chk_differences->setChecked(false);
    QCOMPARE(lignes_comparees(f.tree).join(u" | "_qs), lignes.join(u" | "_qs));

    // Ordered by the change, largest first, folders before files as always.
    f.tree->sortByColumn(ModeleArbre::COLONNE_ECART, Qt::DescendingOrder);
    QList<qint64> ecarts[2];
    for (int r = 1; r < m->rowCount(); ++r) {
        if (f.tree->modele()->niveau(r) != 1)
            continue;
        const ModeleArbre::Id id = f.tree->modele()->id(r);
        ecarts[f.tree->modele()->index_arbre().noeud(id)->is_file]
            << f.tree->modele()->ecart(id).ecart();
    }
    QCOMPARE(ecarts[0].size(), 3);
    QVERIFY(std::is_sorted(ecarts[0].rbegin(), ecarts[0].rend()));
    QCOMPARE(ecarts[1].size(), 2);

    // Exported as a comparison, only in the formats that have one.
    for (QAction* a : f.btn_export->menu()->actions()) {
        if (!a->isSeparator())
            QCOMPARE(a->isEnabled(), (QStringList{u"csv"_qs, u"markdown"_qs, u"html"_qs}.contains(
                                         a->data().toString())));
    }
    const QString sortie = _maison.filePath(u"comparaison.csv"_qs);
    QString propose;
    f._demander_fichier = [&](QWidget*, const QString&, const QString& selection, const QString&) {
        propose = QFileInfo(selection).fileName();
        return sortie;
    };
    QSignalSpy exporte(&f, &MainWindow::export_fini);
    auto boite = au_prochain<QDialog>([](QDialog* d) { d->reject(); });
    f._exporter(u"csv"_qs);
    QVERIFY(exporte.wait());
    QCOMPARE(propose, u"comparaison_R.csv"_qs);
    const QStringList csv = QString::fromUtf8(lire_octets(sortie)).split(u'\n');
    QVERIFY2(
        csv.first().contains(u"Type;Nom;Chemin;Niveau;État;Taille avant;Taille après;Écart"_qs),
        qPrintable(csv.first()));
    QCOMPARE(csv.filter(u";"_qs).size(), 12); // the header, the root, ten entries
    QCOMPARE(csv.filter(instantane_recent ? u"b.jpg;2;supprimé;1500;0;-1500"_qs
                                          : u"b.jpg;2;ajouté;0;1500;1500"_qs)
                 .size(),
             1);
    // The root's row says when each tree was taken.
    static const QRegularExpression dates(
        u";\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d;\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"_qs);
    QVERIFY2(csv.value(1).contains(dates), qPrintable(csv.value(1)));
    // With the differences alone: only what changed and the folders that lead to it.
    f.chk_differences->setChecked(true);
    auto seconde_boite = au_prochain<QDialog>([](QDialog* d) { d->reject(); });
    f._exporter(u"csv"_qs);
    QVERIFY(exporte.wait());
    const QStringList seules = QString::fromUtf8(lire_octets(sortie)).split(u'\n');
    QCOMPARE(seules.filter(u";"_qs).size(), 10); // the header, the root, eight entries
    QVERIFY(seules.filter(u"notes.txt"_qs).isEmpty());
    f.chk_differences->setChecked(false);

    // Its end: the tree as the scan left it.
    f.btn_comparer->click();
    QVERIFY(!f.comparaison());
    QCOMPARE(noms_montres(f.tree),
             (QStringList{u"R"_qs, u"docs"_qs, u"notes.txt"_qs, u"rapport.pdf"_qs, u"photos"_qs,
                          u"a.jpg"_qs, u"b.jpg"_qs, u"lisez-moi.txt"_qs, u"touche.txt"_qs}));
    QVERIFY(f.tree->isColumnHidden(ModeleArbre::COLONNE_ECART));
    QCOMPARE(f.tree->header()->sortIndicatorSection(), -1);
    QVERIFY(!f.chk_differences->isVisibleTo(&f));
    QVERIFY(f.carte->montre_un_arbre());
    QCOMPARE(f.path_label->text(), racine);
    QVERIFY(f.status->currentMessage().startsWith(u"✅ Analyse terminée"_qs));
    for (QAction* a : f.btn_export->menu()->actions())
        QVERIFY(a->isEnabled());
}

// A snapshot that cannot be read: said in a box, the tree shown stays as it was.
void TstMainWindowInstantane::comparer_illisible()
{
    ArbreTemporaire t;
    t.fichier("R/a.txt", 3);
    const QString fichier = _maison.filePath(u"casse.json"_qs);
    QVERIFY(ecrire_octets(fichier, "[1, 2, {}, [{\"name\": \"/r\"}, "));
    Fenetre f(_app.path());
    f.chk_files->setChecked(true);
    QSignalSpy finie(&f.analyse(), &Analyse::terminee);
    f.analyser_au_demarrage(t.chemin("R"));
    QVERIFY(finie.wait());
    QString message;
    auto attente = au_prochain<QMessageBox>([&](QMessageBox* boite) {
        message = boite->windowTitle() + u'|' + boite->text();
        boite->accept();
    });
    QSignalSpy lue(&f, &MainWindow::lecture_finie);
    f.comparer_a_instantane(fichier);
    QVERIFY(lue.wait());
    QVERIFY(*attente);
    QVERIFY2(message.startsWith(u"Instantané illisible|"_qs) && message.contains(u"casse.json"_qs),
             qPrintable(message));
    QVERIFY(!f.comparaison());
    QCOMPARE(noms_montres(f.tree), (QStringList{u"R"_qs, u"a.txt"_qs}));
    QCOMPARE(f.btn_comparer->text(), MainWindow::TEXTE_COMPARER);
}

QTEST_MAIN(TstMainWindowInstantane)
#include "tst_main_window_instantane.moc"
