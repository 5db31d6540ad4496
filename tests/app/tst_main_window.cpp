/*
 * Drives the main window through its protected members to check its layout, the scan from start to
 * result, the status texts, stopping and closing mid-scan, start-up arguments and keyboard
 * shortcuts. Each test builds a Fenetre over one temporary application folder, usually fills a
 * temporary tree with ArbreTemporaire, starts an analysis and waits with attendre_fin until it no
 * longer runs. Threaded tests hold the scanner at its first progress report with a semaphore,
 * through a direct connection that runs in the scan thread, so the window can be looked at
 * mid-scan. The tree is read back through the lecture helpers and dessin_vue.
 */
#include "analysis/scan_thread.h"
#include "analysis/tailles.h"
#include "app/folder_picker_dialog.h"
#include "app/label_chemin.h"
#include "app/label_cliquable.h"
#include "app/main_window.h"
#include "app/vue_arbre.h"
#include "app/vue_carte.h"
#include "lecture_arbre.h"
#include "common/chemins.h"
#include "common/noms_natifs.h"
#include "config/dossier_application.h"
#include "config/reglages.h"
#include "support/arbre_temporaire.h"
#include "support/retenue.h"
#include "theme/feuilles_style.h"
#include "theme/palette_sombre.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSemaphore>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <sys/stat.h>

namespace {

// The folder that stands in for the executable's: the window's configuration goes there,
// apart from the build tree. Emptied before every test.
QTemporaryDir& dossier_application_essai()
{
    // A function-local static: every test shares one folder, made on first use and removed when
    // the static is destroyed at exit; init clears only its Backup_relatif subfolder between
    // tests.
    static QTemporaryDir dossier;
    return dossier;
}

// Opens the window's internals to the tests.
class Fenetre : public MainWindow {
public:
    // Every window made here reads and saves its settings under the shared folder, so what one
    // window saves is seen by the next one in the same test; colonne_tailles_lisible and
    // analyse_au_demarrage rely on this.
    Fenetre()
        : MainWindow(dossier_application_essai().path())
    {}

    using MainWindow::_choose_folder;
    using MainWindow::_clic_bouton_principal;
    using MainWindow::_demander_fichier;
    using MainWindow::_lancer_analyse;
    using MainWindow::_mode_analyse;
};

// Thirty seconds, in milliseconds: the upper bound for every wait on a scan, a semaphore or a
// layout in these tests.
constexpr int DELAI = 30000;

// One line per node, two spaces per level: column 0, its colour, and column 2 when shown.
QStringList dessin_vue(const VueArbre* vue)
{
    QStringList lignes;
    // Without a root there is nothing to walk from node 0, so the drawing is an empty list.
    if (!lecture::a_une_racine(vue))
        return lignes;
    // Walks from the root, id 0, depth first; niveau gives the indent, so a grandchild line starts
    // with four spaces, as in "    📂  sous #8a8a8a".
    lecture::parcourir(vue, 0, [&](lecture::Id id, int niveau) {
        QString ligne = QString(niveau * 2, u' ') + lecture::texte(vue, id, 0) + u' ' +
                        lecture::couleur(vue, id, 0).name();
        // Column 2 is added only while the view shows it, so rows drawn without sizes carry no " |
        // " separator.
        if (!vue->isColumnHidden(2))
            ligne += QStringLiteral(" | ") + lecture::texte(vue, id, 2);
        lignes << ligne;
    });
    return lignes;
}

// Nodes in the shown tree, the root included.
int nb_items(const VueArbre* vue)
{
    // The root counts as one node, so a tree with N nodes under the root gives N + 1, as
    // texte_final expects.
    return lecture::a_une_racine(vue) ? lecture::nb_noeuds(vue) : 0;
}

bool est_action(const QPushButton* b)
{
    // The button highlighted as the next step is the one whose object name is boutonAction; the
    // tests check that only one of the choose and export buttons carries it at a time.
    return b->objectName() == QStringLiteral("boutonAction");
}

// A tree of 12 folders (3 with 3 sub-folders each), with 40 file nodes when asked.
QList<Node> arbre_synthetique(bool avec_fichiers)
{
    QList<Node> arbre;
    int fichiers = 0;
    // The counter is shared by the whole tree, so file names run f0.txt, f1.txt and on without
    // repeats.
    const auto fichier = [&] {
        Node n;
        n.name = QStringLiteral("f%1.txt").arg(fichiers++);
        n.is_file = true;
        return n;
    };
    // Three top folders d0 to d2, each with s0 to s2: 3 + 9 = 12 folders.
    for (int i = 0; i < 3; ++i) {
        Node d;
        d.name = QStringLiteral("d%1").arg(i);
        for (int j = 0; j < 3; ++j) {
            Node s;
            s.name = QStringLiteral("s%1").arg(j);
            // With files, each of the 9 sub-folders gets 4 of them, f0.txt to f35.txt.
            for (int k = 0; avec_fichiers && k < 4; ++k)
                s.children << fichier();
            d.children << s;
        }
        arbre << d;
    }
    // Tops the count up with files at the root, f36.txt to f39.txt, for 40 in all; without files
    // the loop never runs.
    while (avec_fichiers && fichiers < 40)
        arbre << fichier();
    return arbre;
}

} // namespace

// Keeps a temporary home folder for the whole run; initTestCase points HOME at it so that the
// folder picker's home default is a known path.
class TstMainWindow : public QObject {
    Q_OBJECT
    QTemporaryDir _maison;

private slots:
    void initTestCase();
    void init();
    void demarrage();
    void libelle_chemin_data();
    void libelle_chemin();
    void bouton_principal_fixe();
    void cycle_complet_data();
    void cycle_complet();
    void hauteur_des_lignes_data();
    void hauteur_des_lignes();
    void deplier_branche();
    void texte_final_data();
    void texte_final();
    void arbre_vide_ou_racine_illisible_data();
    void arbre_vide_ou_racine_illisible();
    void arret_pendant_analyse();
    void scan_en_cours();
    void fermeture_pendant_analyse_data();
    void fermeture_pendant_analyse();
    void analyses_enchainees();
    void case_tailles_reanalyse();
    void colonne_tailles_lisible_data();
    void colonne_tailles_lisible();
    void choix_dossier_depart_data();
    void choix_dossier_depart();
    void choix_dossier_accepte();
    void analyse_au_demarrage_data();
    void analyse_au_demarrage();
    void clavier_au_demarrage();
    void raccourcis_data();
    void raccourcis();
    void echap_dans_la_recherche();
    void analyse_au_demarrage_nom_natif();

private:
    // Polls while the event loop runs, so the queued signals of the scan thread reach the window
    // meanwhile; it fails the calling test after DELAI.
    static void attendre_fin(Fenetre& f)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!f.analyse().en_cours(), DELAI);
    }
};

void TstMainWindow::initTestCase()
{
    // Palette and style sheet are applied to the application once for the whole run, so the
    // colours, fonts and sizes the tests read come from them.
    apply_dark_palette(*qApp);
    qApp->setStyleSheet(STYLESHEET);
    QVERIFY(_maison.isValid());
    // Set before any window exists; the comparison makes sure QDir::homePath follows it, since
    // choix_dossier_depart expects the picker to open there.
    qputenv("HOME", QFile::encodeName(_maison.path()));
    QCOMPARE(QDir::homePath(), _maison.path());
}

void TstMainWindow::init()
{
    // Removes what an earlier test's window saved in Backup_relatif, so each window starts from
    // default settings unless the test saves some itself.
    QDir(dossier_application_essai().filePath(u"Backup_relatif"_qs)).removeRecursively();
}

void TstMainWindow::demarrage()
{
    // A fresh window: idle, nothing analysed, export and search disabled until a tree exists, and
    // the sizes column hidden.
    Fenetre f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Virlane — Arborescence HTML"));
    QCOMPARE(f.status->currentMessage(),
             QStringLiteral("Prêt — Choisissez un dossier pour commencer."));
    QCOMPARE(f.btn_choose->text(), QStringLiteral("🗂  Choisir un dossier"));
    QVERIFY(est_action(f.btn_choose));
    QVERIFY(!est_action(f.btn_export_defaut) && !est_action(f.btn_export));
    QVERIFY(f.btn_choose->isEnabled() && f.btn_filtres->isEnabled());
    QVERIFY(f.chk_files->isEnabled() && f.chk_tailles->isEnabled());
    QVERIFY(!f.btn_export_defaut->isEnabled() && !f.btn_export->isEnabled());
    QVERIFY(!f.champ_recherche->isEnabled());
    QVERIFY(f.tree->isColumnHidden(2));
    QCOMPARE(f.tree->model()->rowCount(), 0);
    QVERIFY(f.lbl_refuses->isHidden());
    QVERIFY(f.analyse().racine().isEmpty());
    // No scanner object exists before the first analysis.
    QVERIFY(!f.analyse().scanner());
    // The splitter holds two panes, and the first cannot be collapsed away.
    QCOMPARE(f.split->sizes().size(), 2);
    QVERIFY(!f.split->isCollapsible(0));
}

void TstMainWindow::libelle_chemin_data()
{
    QTest::addColumn<int>("largeur"); // of the window; 0: its minimum
    // Whether the label's first text, then a long path, are shortened.
    QTest::addColumn<bool>("abrege_aucun");
    QTest::addColumn<bool>("abrege");
    // At 900 pixels even the placeholder text is shortened; at 1100 only the long path; at 2400
    // neither.
    QTest::newRow("taille minimale") << 0 << true << true;
    QTest::newRow("première taille") << 1100 << false << true;
    QTest::newRow("large") << 2400 << false << false;
}

void TstMainWindow::libelle_chemin()
{
    QFETCH(int, largeur);
    QFETCH(bool, abrege_aucun);
    QFETCH(bool, abrege);
    ArbreTemporaire t;
    // Deep enough that the absolute path of this folder overflows the label at the narrower
    // widths.
    const QString relatif = QStringLiteral("un_dossier_au_nom_assez_long/et_encore_un/Photos");
    t.dossier(relatif);

    // The window narrows to its documented minimum, whatever the fonts make of its rows.
    Fenetre f;
    // The minimum is fixed at 900, and the layout's own minimum hint must not exceed it or the
    // window could not shrink that far; the hint is printed on failure.
    QCOMPARE(f.minimumWidth(), 900);
    QVERIFY2(f.minimumSizeHint().width() <= 900,
             qPrintable(QString::number(f.minimumSizeHint().width())));
    // A width of 0 stands for the window's minimum.
    f.resize(largeur > 0 ? largeur : f.minimumWidth(), 720);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // At the minimum, the shown window must really be 900 pixels wide.
    if (largeur == 0)
        QCOMPARE(f.width(), 900);

    // The toolbar fits whole: every element at least at its minimum, none over the next; the
    // two check boxes one above the other.
    QWidget* cases = f.chk_files->parentWidget();
    QCOMPARE(f.chk_tailles->parentWidget(), cases);
    QVERIFY(f.chk_files->geometry().bottom() < f.chk_tailles->geometry().top());
    QVERIFY(f.chk_tailles->geometry().bottom() < cases->height());
    for (QWidget* c : {f.chk_files, f.chk_tailles})
        QVERIFY(c->width() >= c->minimumSizeHint().width());
    // The toolbar from left to right; each element must start after the previous one ends.
    const QList<QWidget*> barre = {f.btn_choose, cases, f.btn_filtres, f.path_label};
    for (qsizetype i = 0; i < barre.size(); ++i) {
        QWidget* w = barre.at(i);
        // The path label is held to its own minimum, LARGEUR_MIN, and not to its size hint.
        const int minimum =
            w == f.path_label ? LabelChemin::LARGEUR_MIN : w->minimumSizeHint().width();
        QVERIFY2(w->width() >= minimum, qPrintable(QStringLiteral("%1 : %2 < %3")
                                                       .arg(w->metaObject()->className())
                                                       .arg(w->width())
                                                       .arg(minimum)));
        if (i > 0)
            QVERIFY(barre.at(i - 1)->geometry().right() < w->geometry().left());
    }
    QVERIFY(f.path_label->width() >= LabelChemin::LARGEUR_MIN);
    // The label ends within its parent, so none of it is clipped at the edge.
    QVERIFY(f.path_label->geometry().right() <= f.path_label->parentWidget()->width());

    // Text and tooltip always hold the full path; texte_affiche, the painted text, differs from it
    // exactly when shortening is expected, and always fits the contents width.
    const auto verifier = [&](const QString& texte, bool abrege) {
        QCOMPARE(f.path_label->text(), texte);
        QCOMPARE(f.path_label->toolTip(), texte);
        const QString affiche = f.path_label->texte_affiche();
        QCOMPARE(affiche != texte, abrege);
        if (abrege) {
            // Shortened in its middle: both ends stay.
            const qsizetype n = affiche.indexOf(u'…');
            QVERIFY2(n > 0 && n < affiche.size() - 1, qPrintable(affiche));
            QVERIFY(texte.startsWith(affiche.left(n)));
            QVERIFY(texte.endsWith(affiche.mid(n + 1)));
        }
        QVERIFY(f.path_label->fontMetrics().horizontalAdvance(affiche) <=
                f.path_label->contentsRect().width());
    };
    // Before any analysis too.
    verifier(QStringLiteral("Aucun dossier sélectionné"), abrege_aucun);
    // After an analysis the label shows the root given to _lancer_analyse.
    f._lancer_analyse(t.chemin(relatif));
    attendre_fin(f);
    verifier(t.chemin(relatif), abrege);

    // Nor does a row below need more than the window has: the buttons keep their texts whole,
    // the favourites giving way.
    for (QPushButton* b : {f.btn_instantane, f.btn_comparer, f.btn_export_defaut, f.btn_export})
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
}

void TstMainWindow::bouton_principal_fixe()
{
    Fenetre f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Width and the next widget's position are read in the idle state; the loop then switches the
    // button between its two texts.
    const int largeur = f.btn_choose->width();
    const int x_suivant = f.chk_files->x();
    // True, false, true goes there, back and there again, so a change that shows only on a later
    // switch is caught too.
    for (const bool actif : {true, false, true}) {
        f._mode_analyse(actif);
        QCOMPARE(f.btn_choose->text(), actif ? QStringLiteral("⛔  Arrêter l'analyse")
                                             : QStringLiteral("🗂  Choisir un dossier"));
        QCoreApplication::sendPostedEvents(); // the layout answers the new size hint
        // The text fits, and nothing in the toolbar moves.
        QVERIFY(f.btn_choose->sizeHint().width() <= largeur);
        QCOMPARE(f.btn_choose->width(), largeur);
        QCOMPARE(f.chk_files->x(), x_suivant);
    }
}

void TstMainWindow::cycle_complet_data()
{
    QTest::addColumn<bool>("fichiers");
    QTest::addColumn<bool>("tailles");
    QTest::addColumn<QStringList>("attendu");
    QTest::addColumn<QString>("statut");

    // The colour after each name tells the kind of node: root, folder with shown children, folder
    // without, file; .cache never appears, being a hidden entry.
    QTest::newRow("dossiers seuls") << false << false
        << QStringList{
               "🏠  racine #2e9c63",
               "  📁  Alpha #d0d0d0",
               "    📂  sous #8a8a8a",
               "  📂  beta #8a8a8a",
               "  📁  gamma #d0d0d0",
               "    📂  delta #8a8a8a",
           }
        << "✅ Analyse terminée — 5 dossier(s).";
    // Delta turns #d0d0d0 here because d.bin becomes its child, while with folders only it stays
    // #8a8a8a.
    QTest::newRow("avec fichiers") << true << false
        << QStringList{
               "🏠  racine #2e9c63",
               "  📁  Alpha #d0d0d0",
               "    📂  sous #8a8a8a",
               "    📄  a.txt #6a6a6a",
               "  📂  beta #8a8a8a",
               "  📁  gamma #d0d0d0",
               "    📁  delta #d0d0d0",
               "      📄  d.bin #6a6a6a",
               "  📄  z.txt #6a6a6a",
           }
        << "✅ Analyse terminée — 5 dossier(s), 3 fichier(s).";
    // Sizes count files even when files are not listed: the root sums 100 + 2048 + 10 = 2158
    // bytes, shown as 2,1 Ko; the 5000 bytes under .cache are left out.
    QTest::newRow("tailles sans fichiers") << false << true
        << QStringList{
               "🏠  racine #2e9c63 | 2,1 Ko · 3 fichiers",
               "  📁  Alpha #d0d0d0 | 100 o · 1 fichier",
               "    📂  sous #8a8a8a | 0 o · 0 fichier",
               "  📂  beta #8a8a8a | 0 o · 0 fichier",
               "  📁  gamma #d0d0d0 | 2,0 Ko · 1 fichier",
               "    📂  delta #8a8a8a | 2,0 Ko · 1 fichier",
           }
        << "✅ Analyse terminée — 5 dossier(s) — 2,1 Ko · 3 fichier(s).";
    // Singular "fichier" for 0 or 1 file, plural from 2 on, as the root's "3 fichiers" shows.
    QTest::newRow("fichiers et tailles") << true << true
        << QStringList{
               "🏠  racine #2e9c63 | 2,1 Ko · 3 fichiers",
               "  📁  Alpha #d0d0d0 | 100 o · 1 fichier",
               "    📂  sous #8a8a8a | 0 o · 0 fichier",
               "    📄  a.txt #6a6a6a | 100 o",
               "  📂  beta #8a8a8a | 0 o · 0 fichier",
               "  📁  gamma #d0d0d0 | 2,0 Ko · 1 fichier",
               "    📁  delta #d0d0d0 | 2,0 Ko · 1 fichier",
               "      📄  d.bin #6a6a6a | 2,0 Ko",
               "  📄  z.txt #6a6a6a | 10 o",
           }
        << "✅ Analyse terminée — 5 dossier(s), 3 fichier(s) — 2,1 Ko · 3 fichier(s).";
}

void TstMainWindow::cycle_complet()
{
    QFETCH(bool, fichiers);
    QFETCH(bool, tailles);
    QFETCH(QStringList, attendu);
    QFETCH(QString, statut);

    ArbreTemporaire t;
    t.dossier("racine/Alpha/sous");
    t.fichier("racine/Alpha/a.txt", 100);
    t.dossier("racine/beta");
    t.fichier("racine/gamma/delta/d.bin", 2048);
    t.fichier("racine/z.txt", 10);
    // A hidden folder holding a large file: neither its node nor its 5000 bytes may reach the
    // results.
    t.fichier("racine/.cache/cache.bin", 5000);
    const QString racine = t.chemin("racine");

    Fenetre f;
    f.chk_files->setChecked(fichiers);
    f.chk_tailles->setChecked(tailles);
    QVERIFY(!f.analyse().en_cours()); // no root yet: the sizes box starts nothing

    f._lancer_analyse(racine);
    // The analysis already runs when _lancer_analyse returns, so the running state can be checked
    // before waiting.
    QVERIFY(f.analyse().en_cours());
    QCOMPARE(f.status->currentMessage(), QStringLiteral("⏳ Analyse en cours…"));
    QCOMPARE(f.btn_choose->text(), QStringLiteral("⛔  Arrêter l'analyse"));
    QCOMPARE(f.btn_choose->toolTip(), QStringLiteral("Interrompre l'analyse en cours (Esc)"));
    QVERIFY(f.btn_choose->isEnabled());
    // Options that would change the scan are locked while it runs.
    QVERIFY(!f.btn_filtres->isEnabled() && !f.chk_files->isEnabled() &&
            !f.chk_tailles->isEnabled());
    QVERIFY(!f.btn_export_defaut->isEnabled() && !f.btn_export->isEnabled());
    QCOMPARE(f.path_label->text(), racine);
    attendre_fin(f);

    QCOMPARE(dessin_vue(f.tree), attendu);
    QCOMPARE(f.status->currentMessage(), statut);
    QCOMPARE(f.tree->isColumnHidden(2), !tailles);

    // Root row: accent green, bold, one point above the application font, path and name.
    const VueArbre* v = f.tree;
    // The first model row is the root, at level 0 and with id 0.
    QCOMPARE(v->model()->index(0, 0).data(ModeleArbre::RoleNiveau).toInt(), 0);
    const lecture::Id r = lecture::id_de(v, v->model()->index(0, 0));
    QCOMPARE(r, lecture::Id(0));
    QCOMPARE(lecture::texte(v, r, 1), racine);
    QCOMPARE(lecture::nom(v, r), QStringLiteral("racine"));
    QVERIFY(lecture::police(v, r).bold());
    QCOMPARE(lecture::police(v, r).pointSizeF(), QApplication::font().pointSizeF() + 1);
    const auto alignement = [&](lecture::Id id) {
        return lecture::modele(v).donnee(id, 2, Qt::TextAlignmentRole).toInt();
    };
    if (tailles) {
        QCOMPARE(lecture::couleur(v, r, 2), QColor(0x2e, 0x9c, 0x63));
        QCOMPARE(alignement(r), int(Qt::AlignRight | Qt::AlignVCenter));
    }

    // Every row: its path is its parent's joined with its name, the name sits under
    // UserRole, sizes are right-aligned in grey.
    lecture::parcourir(v, r, [&](lecture::Id p, int) {
        for (const lecture::Id c : lecture::enfants(v, p)) {
            const QString nom = lecture::nom(v, c);
            // Column 0 is the icon, two spaces, then the name.
            QVERIFY(lecture::texte(v, c, 0).endsWith(QStringLiteral("  ") + nom));
            QCOMPARE(lecture::texte(v, c, 1),
                     joindre_chemin(lecture::texte(v, p, 1), nom, style_natif()));
            if (tailles) {
                QCOMPARE(alignement(c), int(Qt::AlignRight | Qt::AlignVCenter));
                QCOMPARE(lecture::couleur(v, c, 2), QColor(0x8a, 0x8a, 0x8a));
            } else {
                QVERIFY(lecture::texte(v, c, 2).isEmpty());
            }
        }
    });

    // Expanded to depth 1: the root and its children, not below.
    const std::vector<lecture::Id> e = lecture::enfants(v, r);
    // Alpha and gamma have children and are unfolded; e[1] is beta, which has none; delta sits at
    // depth 2 and stays folded.
    QVERIFY(lecture::deplie(v, r));
    QVERIFY(lecture::deplie(v, e[0]));                               // Alpha
    QVERIFY(lecture::deplie(v, e[2]));                               // gamma
    QVERIFY(!lecture::deplie(v, lecture::enfants(v, e[2]).front())); // delta
    // Rows down to the root's grandchildren.
    int jusqu_a_2 = 0;
    // The model holds only visible rows: down to level 2, so 6 rows for folders only and 8 of the
    // 9 with files, d.bin at level 3 being hidden.
    lecture::parcourir(v, r, [&](lecture::Id, int niveau) { jusqu_a_2 += niveau <= 2; });
    QCOMPARE(v->model()->rowCount(), jusqu_a_2);

    // Idle again, the default export is the next step.
    QCOMPARE(f.btn_choose->text(), QStringLiteral("🗂  Choisir un dossier"));
    QVERIFY(f.btn_choose->isEnabled() && f.btn_filtres->isEnabled());
    QVERIFY(f.chk_files->isEnabled() && f.chk_tailles->isEnabled());
    QVERIFY(f.btn_export_defaut->isEnabled() && f.btn_export->isEnabled());
    QVERIFY(f.champ_recherche->isEnabled());
    QVERIFY(est_action(f.btn_export_defaut));
    QVERIFY(!est_action(f.btn_choose) && !est_action(f.btn_export));
    QVERIFY(f.lbl_refuses->isHidden());
    QCOMPARE(f.analyse().racine(), racine);
    // count_nodes with true counts files too; the drawing has one line per node plus the root,
    // hence size - 1.
    QCOMPARE(count_nodes(f.analyse().arbre(), true), qint64(attendu.size() - 1));
    QCOMPARE(f.analyse().rapport().avec_tailles, tailles);
    // 2158 = 100 + 2048 + 10; without sizes the total stays 0.
    QCOMPARE(f.analyse().rapport().taille_totale, tailles ? 2158 : 0);
}

void TstMainWindow::hauteur_des_lignes_data()
{
    QTest::addColumn<int>("points"); // the application font's size; the root row's is one more
    // From small to large fonts, rows must keep one fixed height that fits every kind of row.
    for (const int points : {7, 9, 10, 12, 16})
        QTest::addRow("%d points", points) << points;
}

void TstMainWindow::hauteur_des_lignes()
{
    QFETCH(int, points);
    const QFont avant = QApplication::font();
    QFont police = avant;
    police.setPointSize(points);
    QApplication::setFont(police);
    // Restores the application font even if a check fails, since later tests read it.
    const auto retour = qScopeGuard([&] { QApplication::setFont(avant); });

    Fenetre f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    ScanReport rapport;
    rapport.avec_tailles = true;
    // adopter shows a ready-made tree without scanning; avec_tailles makes the sizes column part
    // of every row measured.
    f.analyse().adopter(QStringLiteral("/r"), arbre_synthetique(true), rapport);
    // Unfolds the branch under node 0, so that rows of every depth are laid out.
    f.tree->deplier_branche(0);
    const VueArbre* v = f.tree;
    const lecture::Id d0 = lecture::enfants(v, 0)[0];
    const lecture::Id s0 = lecture::enfants(v, d0)[0];
    // Root, folder with children, folder without, file.
    const QList<QModelIndex> lignes = {
        lecture::index(v, 0), lecture::index(v, d0), lecture::index(v, s0),
        lecture::index(v, lecture::enfants(v, s0)[0])};
    // In Fixed mode the header does not fit each row to its contents, so one height applies to all
    // of them.
    QCOMPARE(f.tree->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    const int uniforme = f.tree->visualRect(lignes[0]).height();
    for (const QModelIndex& i : lignes)
        QCOMPARE(f.tree->visualRect(i).height(), uniforme);

    // Each row measured on its own: none needs more than the uniform height, the root row as
    // much.
    for (const QModelIndex& i : lignes) {
        // Called through the base class, which measures the row's own content regardless of the
        // fixed height.
        const int propre = static_cast<const QAbstractItemView*>(f.tree)->sizeHintForRow(i.row());
        QVERIFY2(propre <= uniforme,
                 qPrintable(i.data().toString() +
                            QStringLiteral(" : %1 > %2").arg(propre).arg(uniforme)));
    }
    // The root row, with its larger bold font, needs exactly the uniform height.
    QCOMPARE(static_cast<const QAbstractItemView*>(f.tree)->sizeHintForRow(lignes[0].row()), uniforme);
}

void TstMainWindow::deplier_branche()
{
    Fenetre f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Default report, so no sizes; the root and its children start unfolded, their sub-folders do
    // not.
    f.analyse().adopter(QStringLiteral("/r"), arbre_synthetique(true), ScanReport());
    const VueArbre* v = f.tree;
    const std::vector<lecture::Id> enfants = lecture::enfants(v, 0);
    const lecture::Id d0 = enfants[0];
    const lecture::Id d1 = enfants[1];
    QVERIFY(lecture::deplie(v, d0) && !lecture::deplie(v, lecture::enfants(v, d0)[0]));

    // Expanded nodes, root first, depth first; files never are.
    const auto deplies = [&] {
        QStringList noms;
        QStringList chemins{QString()};
        lecture::parcourir(v, 0, [&](lecture::Id id, int niveau) {
            chemins.resize(niveau + 1);
            if (niveau > 0)
                chemins[niveau] = chemins[niveau - 1] + u'/' + lecture::nom(v, id);
            if (lecture::deplie(v, id))
                noms << chemins[niveau];
        });
        return noms.join(u' ');
    };
    // Rows the view shows once laid out, counted from the top.
    const auto lignes_visibles = [&] {
        return v->model()->rowCount();
    };

    f.tree->setFocus();
    f.tree->setCurrentIndex(lecture::index(v, d1));
    // Asterisk on d1 unfolds d1 and every folder below it, and leaves the current row on d1.
    QTest::keyClick(f.tree, Qt::Key_Asterisk);
    QCOMPARE(deplies(), QStringLiteral(" /d0 /d1 /d1/s0 /d1/s1 /d1/s2 /d2"));
    // 1 root, its 3 folders and 4 files, the 9 sub-folders of the unfolded d0 to d2, and the 12
    // files under d1's sub-folders: 29 rows.
    QCOMPARE(lignes_visibles(), 1 + 3 + 9 + 4 + 12);
    QCOMPARE(lecture::id_de(v, f.tree->currentIndex()), d1);

    f.tree->setCurrentIndex(lecture::index(v, 0));
    QTest::keyClick(f.tree, Qt::Key_Asterisk);
    // From the root, every folder unfolds, so every node becomes a visible row.
    QCOMPARE(deplies(), QStringLiteral(" /d0 /d0/s0 /d0/s1 /d0/s2 /d1 /d1/s0 /d1/s1 /d1/s2 /d2 "
                                       "/d2/s0 /d2/s1 /d2/s2"));
    QCOMPARE(lignes_visibles(), nb_items(f.tree));
    // End moves to the last row, which is the root's last child because nothing is shown below it.
    QTest::keyClick(f.tree, Qt::Key_End);
    QCOMPARE(lecture::id_de(v, f.tree->currentIndex()), enfants.back());
}

void TstMainWindow::texte_final_data()
{
    QTest::addColumn<QList<Node>>("arbre");
    QTest::addColumn<bool>("fichiers");
    QTest::addColumn<ScanReport>("rapport");
    QTest::addColumn<QString>("statut");
    QTest::addColumn<QString>("indicateur");
    QTest::addColumn<QString>("ignores"); // the text, then its tooltip; empty: hidden

    // The entries left out change neither the final text nor the other indicator.
    ScanReport complet;
    complet.avec_tailles = true;
    // 1572864 bytes is 1.5 × 1048576, printed as 1,5 Mo.
    complet.taille_totale = 1572864;
    complet.nb_fichiers_total = 40;
    complet.refuses = QStringList{"/r/d0/s0", "/r/d2"};
    complet.ignores_caches = 3;
    // 3 hidden plus 1234 excluded give the 1237 shown, printed without a thousands separator.
    complet.ignores_exclus = 1234;
    QTest::newRow("tout")
        << arbre_synthetique(true) << true << complet
        << "✅ Analyse terminée — 12 dossier(s), 40 fichier(s) — 1,5 Mo · 40 fichier(s)"
           " — 2 dossier(s) inaccessible(s)."
        << "⚠ 2 inaccessible(s) — détails"
        << "👁 1237 ignoré(s)\n3 élément(s) caché(s), 1234 nom(s) exclu(s)";

    // An interrupted scan shows the stop mark; with nothing refused, the inaccessible indicator
    // stays hidden.
    ScanReport interrompu;
    interrompu.interrompu = true;
    interrompu.ignores_caches = 1;
    QTest::newRow("interrompue")
        << arbre_synthetique(false) << false << interrompu
        << "⛔ Analyse interrompue — 12 dossier(s)."
        << ""
        << "👁 1 ignoré(s)\n1 élément(s) caché(s), 0 nom(s) exclu(s)";
    // Files asked for but none found still print "0 fichier(s)"; with nothing left out, both
    // indicators stay hidden.
    QTest::newRow("fichiers demandés, aucun") << arbre_synthetique(false) << true << ScanReport()
                                              << "✅ Analyse terminée — 12 dossier(s), 0 fichier(s)."
                                              << ""
                                              << "";

    // Copied from complet, then one refusal, 2 excluded names and no hidden entry.
    ScanReport tailles_un_refus = complet;
    tailles_un_refus.refuses = QStringList{"/r/d1"};
    tailles_un_refus.ignores_caches = 0;
    tailles_un_refus.ignores_exclus = 2;
    QTest::newRow("tailles sans fichiers")
        << arbre_synthetique(false) << false << tailles_un_refus
        << "✅ Analyse terminée — 12 dossier(s) — 1,5 Mo · 40 fichier(s)"
           " — 1 dossier(s) inaccessible(s)."
        << "⚠ 1 inaccessible(s) — détails"
        << "👁 2 ignoré(s)\n0 élément(s) caché(s), 2 nom(s) exclu(s)";

    // 1234 sibling folders, to check that the folder count is printed as 1234 with no separator.
    QList<Node> large;
    for (int i = 0; i < 1234; ++i) {
        Node n;
        n.name = QString::number(i);
        large << n;
    }
    QTest::newRow("milliers sans séparateur")
        << large << false << ScanReport() << "✅ Analyse terminée — 1234 dossier(s)."
        << ""
        << "";
}

void TstMainWindow::texte_final()
{
    QFETCH(QList<Node>, arbre);
    QFETCH(bool, fichiers);
    QFETCH(ScanReport, rapport);
    QFETCH(QString, statut);
    QFETCH(QString, indicateur);
    QFETCH(QString, ignores);

    Fenetre f;
    OptionsAnalyse options;
    options.fichiers = fichiers;
    // adopter takes a ready tree and report as if a scan had ended, so the texts follow from the
    // report; options.fichiers decides whether the file count is printed.
    f.analyse().adopter(QStringLiteral("/r"), arbre, rapport, options);

    QCOMPARE(f.status->currentMessage(), statut);
    QCOMPARE(f.lbl_refuses->isHidden(), indicateur.isEmpty());
    if (!indicateur.isEmpty())
        QCOMPARE(f.lbl_refuses->text(), indicateur);
    QCOMPARE(f.lbl_ignores->isHidden(), ignores.isEmpty());
    // Text and tooltip are joined with a newline, to compare against the single expected column.
    if (!ignores.isEmpty())
        QCOMPARE(f.lbl_ignores->text() + u'\n' + f.lbl_ignores->toolTip(), ignores);
    // No scan runs, so the live progress label stays hidden.
    QVERIFY(f.lbl_scan_en_cours->isHidden());
    QCOMPARE(f.analyse().rapport().refuses, rapport.refuses);
    // The sizes column follows the report's avec_tailles, not the window's check box.
    QCOMPARE(f.tree->isColumnHidden(2), !rapport.avec_tailles);
    QCOMPARE(nb_items(f.tree), 1 + int(count_nodes(arbre, true)));
}

void TstMainWindow::arbre_vide_ou_racine_illisible_data()
{
    QTest::addColumn<QString>("relatif");
    QTest::addColumn<bool>("tailles");
    QTest::addColumn<QString>("statut");

    // A missing root, a root that is a file, and a root whose only sub-folders carry excluded
    // names: each ends with an empty tree, and only the first two count the root as inaccessible.
    QTest::newRow("racine absente")
        << "absent" << false << "✅ Analyse terminée — 0 dossier(s) — 1 dossier(s) inaccessible(s).";
    QTest::newRow("racine fichier, tailles")
        << "fichier.txt" << true
        << "✅ Analyse terminée — 0 dossier(s) — 0 o · 0 fichier(s)"
           " — 1 dossier(s) inaccessible(s).";
    // node_modules and .git are both left out, so exclus shows nothing, yet it was read without a
    // refusal.
    QTest::newRow("que des dossiers exclus")
        << "exclus" << false << "✅ Analyse terminée — 0 dossier(s).";
}

void TstMainWindow::arbre_vide_ou_racine_illisible()
{
    QFETCH(QString, relatif);
    QFETCH(bool, tailles);
    QFETCH(QString, statut);

    ArbreTemporaire t;
    t.fichier("fichier.txt", 3);
    t.dossier("exclus/node_modules/paquet");
    t.dossier("exclus/.git/objets");
    const QString racine = t.chemin(relatif);
    // Only exclus is a readable folder; the other two roots are refused.
    const bool refusee = relatif != QStringLiteral("exclus");

    Fenetre f;
    f.chk_tailles->setChecked(tailles);
    f._lancer_analyse(racine);
    attendre_fin(f);

    QCOMPARE(f.status->currentMessage(), statut);
    // Even an empty result shows the root as one row, named as given.
    QCOMPARE(f.tree->model()->rowCount(), 1);
    QCOMPARE(lecture::enfants(f.tree, 0).size(), std::size_t(0));
    QCOMPARE(lecture::texte(f.tree, 0, 0), QStringLiteral("🏠  ") + relatif);
    QVERIFY(f.analyse().arbre().isEmpty());
    QCOMPARE(f.analyse().racine(), racine); // kept even though the tree is empty
    // Nothing to export or search: the choose button keeps the highlight instead of the default
    // export.
    QVERIFY(!f.btn_export_defaut->isEnabled() && !f.btn_export->isEnabled());
    QVERIFY(!f.champ_recherche->isEnabled());
    QVERIFY(est_action(f.btn_choose));
    QVERIFY(!est_action(f.btn_export_defaut));
    QVERIFY(f.btn_choose->isEnabled());
    QCOMPARE(f.lbl_refuses->isHidden(), !refusee);
    if (refusee) {
        QCOMPARE(f.lbl_refuses->text(), QStringLiteral("⚠ 1 inaccessible(s) — détails"));
        QCOMPARE(f.analyse().rapport().refuses, QStringList{racine});
    }
}

void TstMainWindow::arret_pendant_analyse()
{
    ArbreTemporaire t;
    // 30 folders with 100 sub-folders each, 3030 nodes, so that progress is reported long before
    // the end.
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 100; ++j)
            t.dossier(QStringLiteral("racine/d%1/s%2").arg(i).arg(j));
    const qint64 total = 30 + 30 * 100;

    Fenetre f;
    f._lancer_analyse(t.chemin("racine"));
    ScanThread* scan = f.analyse().scanner();

    // The scanner waits at its first progress report until the window has asked it to stop,
    // so the stop always lands in the middle of the scan.
    QSemaphore feu_vert;
    std::atomic<bool> premier{true};
    bool clique = false;
    QString statut_arret;
    bool bouton_actif = true;
    QString texte_bouton;
    // Queued into the window's thread: clicks the main button, records what the window shows right
    // after, tries a second analysis, then lets the scanner go.
    connect(
        scan, &ScanThread::progression, this,
        [&] {
            // Progress reports that still arrive after the first click do nothing.
            if (clique)
                return;
            clique = true;
            f._clic_bouton_principal();
            statut_arret = f.status->currentMessage();
            bouton_actif = f.btn_choose->isEnabled();
            texte_bouton = f.btn_choose->text();
            f._lancer_analyse(t.chemin("racine/d0")); // ignored while one runs
            feu_vert.release();
        },
        Qt::QueuedConnection);
    // Runs in the scan thread, which blocks at its first report until the window side releases the
    // semaphore; premier is atomic because it is read in that thread.
    connect(
        scan, &ScanThread::progression, scan,
        [&] {
            if (premier.exchange(false))
                feu_vert.acquire();
        },
        Qt::DirectConnection);

    QTRY_VERIFY_WITH_TIMEOUT(clique, DELAI);
    // Right after the click the stop is only requested: the button keeps its stop text but stays
    // disabled until the thread ends.
    QCOMPARE(statut_arret, QStringLiteral("⛔ Interruption demandée…"));
    QVERIFY(!bouton_actif);
    QCOMPARE(texte_bouton, QStringLiteral("⛔  Arrêter l'analyse"));
    attendre_fin(f);

    QVERIFY2(f.status->currentMessage().startsWith(QStringLiteral("⛔ Analyse interrompue — ")),
             qPrintable(f.status->currentMessage()));
    QVERIFY(f.btn_choose->isEnabled());
    QCOMPARE(f.btn_choose->text(), QStringLiteral("🗂  Choisir un dossier"));
    QCOMPARE(f.analyse().racine(), t.chemin("racine"));
    // The partial tree is shown and kept, ready for search and export.
    const qint64 vus = count_nodes(f.analyse().arbre());
    // Strictly between 0 and 3030 folders, so the scan stopped partway.
    QVERIFY2(vus > 0 && vus < total, qPrintable(QString::number(vus)));
    // The view shows every node kept, plus the root.
    QCOMPARE(nb_items(f.tree), int(vus) + 1);
    QVERIFY(f.btn_export_defaut->isEnabled() && f.champ_recherche->isEnabled());
    QVERIFY(est_action(f.btn_export_defaut));
}

void TstMainWindow::scan_en_cours()
{
    // While a scan runs, a part of the status bar shows a folder being read, the entries and
    // the bytes met so far; the entries left out wait for the end of the scan.
    ArbreTemporaire t;
    // Folder d<i> goes under group g<i % 3>, so 3 + 180 folders and 180 files of 10 bytes.
    for (int i = 0; i < 180; ++i)
        t.fichier(QStringLiteral("racine/g%1/d%2/f.txt").arg(i % 3).arg(i), 10);
    // A hidden file: it becomes the single ignored entry once the scan ends.
    t.fichier("racine/.cache", 1);
    const QString racine = t.chemin("racine");

    Fenetre f;
    ScanReport precedent;
    precedent.ignores_exclus = 2;
    // A previous result with 2 excluded names makes the ignored indicator visible, so the test can
    // see the scan hide it.
    f.analyse().adopter(QStringLiteral("/ailleurs"), {}, precedent);
    QVERIFY(!f.lbl_ignores->isHidden());
    QVERIFY(f.lbl_scan_en_cours->isHidden());
    // Sizes on, so the live label also reports bytes, in o or Ko as the pattern below expects.
    f.chk_tailles->setChecked(true);

    // The scanner waits at its first progress report (the 100th folder) until the test has
    // looked at the window.
    QSemaphore feu_vert;
    std::atomic<bool> arrete{false};
    // The scanner exists only once the analysis has started, so the blocking connection is made
    // from demarree.
    connect(&f.analyse(), &Analyse::demarree, this, [&] {
        ScanThread* scan = f.analyse().scanner();
        connect(
            scan, &ScanThread::progression, scan,
            [&] {
                // Waits at most DELAI, so a failing check below cannot leave the scan thread
                // blocked for ever.
                if (!arrete.exchange(true))
                    feu_vert.tryAcquire(1, DELAI);
            },
            Qt::DirectConnection);
    });
    f._lancer_analyse(racine);
    QTRY_VERIFY_WITH_TIMEOUT(arrete.load(), DELAI);
    QTRY_VERIFY_WITH_TIMEOUT(!f.lbl_scan_en_cours->isHidden(), DELAI);
    // Folder, entry count and bytes, with one optional decimal for Ko.
    static const QRegularExpression forme(
        QStringLiteral("^📂 (.+) — (\\d+) élément\\(s\\) — \\d+(,\\d)? (o|Ko)$"));
    const QRegularExpressionMatch lu = forme.match(f.lbl_scan_en_cours->text());
    QVERIFY2(lu.hasMatch(), qPrintable(f.lbl_scan_en_cours->text()));
    // Fewer than all 363 entries, 3 groups, 180 folders and 180 files, so the label was read
    // mid-scan.
    QVERIFY(lu.captured(2).toLongLong() < 3 + 180 + 180);
    // The tooltip holds the full path of the folder being read, which must be a real directory
    // under the root.
    const QString dossier = f.lbl_scan_en_cours->toolTip();
    QVERIFY2(dossier.startsWith(racine) && QFileInfo(dossier).isDir(), qPrintable(dossier));
    QVERIFY(f.lbl_ignores->isHidden());
    QVERIFY2(f.status->currentMessage().startsWith(QStringLiteral("⏳ Analyse en cours…")),
             qPrintable(f.status->currentMessage()));

    feu_vert.release();
    attendre_fin(f);
    QVERIFY(f.lbl_scan_en_cours->isHidden());
    QCOMPARE(f.lbl_ignores->text(), QStringLiteral("👁 1 ignoré(s)"));
    QCOMPARE(f.lbl_ignores->toolTip(), QStringLiteral("1 élément(s) caché(s), 0 nom(s) exclu(s)"));
    // 183 folders: g0 to g2 and the 180 folders under them.
    QVERIFY2(f.status->currentMessage().startsWith(QStringLiteral("✅ Analyse terminée — 183 ")),
             qPrintable(f.status->currentMessage()));
}

void TstMainWindow::fermeture_pendant_analyse_data()
{
    QTest::addColumn<bool>("detruire");
    QTest::newRow("fermeture") << false;
    QTest::newRow("destruction sans fermeture") << true;
}

void TstMainWindow::fermeture_pendant_analyse()
{
    QFETCH(bool, detruire);
    // Any warning about threads, objects or destruction fails the test: ending the window while
    // its scan runs must pass without one.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QThread|QObject|[Dd]estroyed")));

    ArbreTemporaire t;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 50; ++j)
            t.dossier(QStringLiteral("racine/d%1/s%2").arg(i).arg(j));

    auto f = std::make_unique<Fenetre>();
    f->show();
    f->_lancer_analyse(t.chemin("racine"));
    ScanThread* scan = f->analyse().scanner();
    // The scanner lingers at its first progress report until it is asked to stop: the window
    // goes away mid-scan.
    QSemaphore arrive;
    std::atomic<bool> premier{true};
    connect(
        scan, &ScanThread::progression, scan,
        [&] {
            // In the scan thread: signals its arrival, then yields until the window asks it to
            // stop, for at most DELAI, so the window goes away mid-scan.
            if (premier.exchange(false)) {
                arrive.release();
                QDeadlineTimer limite(DELAI);
                while (!scan->arret_demande() && !limite.hasExpired())
                    QThread::yieldCurrentThread();
            }
        },
        Qt::DirectConnection);
    QVERIFY(arrive.tryAcquire(1, DELAI));

    // Whatever the scan had posted to the window before it ended is delivered now.
    const auto livrer = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    // Destroyed without close: the window's destruction has to stop and wait for the thread on its
    // own; delivering afterwards shows whether anything posted reaches it with a warning.
    if (detruire) {
        f.reset();
        livrer();
        return;
    }
    QVERIFY(f->close());
    // By the time close returns, the scan thread has finished.
    QVERIFY(scan->isFinished());
    livrer(); // the scan's last signals were dropped, not shown
    // Unlike a stop from the button, closing adopts no partial tree and shows no interrupted
    // status.
    QVERIFY(f->analyse().arbre().isEmpty());
    QVERIFY(!f->status->currentMessage().contains(QStringLiteral("Analyse interrompue")));
    f.reset();
}

void TstMainWindow::analyses_enchainees()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QThread|QObject|[Dd]estroyed")));
    ArbreTemporaire t;
    for (int i = 0; i < 300; ++i)
        t.dossier(QStringLiteral("racine/d%1").arg(i));

    // Each scanner's thread stays busy after emitting its result until the window starts the
    // next analysis, which each result does at once: the window replaces a scanner whose
    // thread is still returning.
    Fenetre f;
    // Shared, so each connection keeps its own semaphore alive after occupe moves on to the next
    // one.
    auto occupe = std::make_shared<QSemaphore>();
    const auto lancer = [&] {
        // Releasing the previous semaphore lets the previous scanner's thread return only once the
        // next analysis is being asked for.
        occupe->release();
        occupe = std::make_shared<QSemaphore>();
        f._lancer_analyse(t.chemin("racine"));
        // Direct: runs in the scan thread right after its result, blocking it for up to DELAI.
        connect(
            f.analyse().scanner(), &ScanThread::analyse_finie, f.analyse().scanner(),
            [occupe = occupe] { occupe->tryAcquire(1, DELAI); }, Qt::DirectConnection);
    };
    // The first lancer plus 5 from the status make 6 analyses; at 0 the last release lets the
    // sixth thread return, and restantes falls to -1.
    int restantes = 5;
    connect(
        f.status, &QStatusBar::messageChanged, this,
        [&](const QString& texte) {
            // Only the final status of a finished analysis counts; queued, so it runs after the
            // window has handled the result.
            if (!texte.startsWith(QStringLiteral("✅")))
                return;
            if (restantes-- > 0)
                lancer();
            else
                occupe->release();
        },
        Qt::QueuedConnection);
    lancer();
    QTRY_VERIFY_WITH_TIMEOUT(restantes < 0 && !f.analyse().en_cours(), DELAI);
    QCOMPARE(f.status->currentMessage(), QStringLiteral("✅ Analyse terminée — 300 dossier(s)."));
}

void TstMainWindow::case_tailles_reanalyse()
{
    ArbreTemporaire t;
    t.fichier("racine/a/f.bin", 3000);
    const QString racine = t.chemin("racine");

    Fenetre f;
    f._lancer_analyse(racine);
    attendre_fin(f);
    QVERIFY(f.tree->isColumnHidden(2));
    QCOMPARE(f.status->currentMessage(), QStringLiteral("✅ Analyse terminée — 1 dossier(s)."));

    f.chk_files->setChecked(true); // applies from the next analysis on
    QVERIFY(!f.analyse().en_cours());

    // Turning sizes on re-runs the analysis of the same root at once, and picks up the file option
    // set before, as the status now counts 1 file.
    f.chk_tailles->setChecked(true);
    QVERIFY(f.analyse().en_cours());
    attendre_fin(f);
    QCOMPARE(f.analyse().racine(), racine);
    QVERIFY(!f.tree->isColumnHidden(2));
    // 3000 / 1024 ≈ 2.93, printed as 2,9 Ko.
    QCOMPARE(lecture::texte(f.tree, 0, 2), QStringLiteral("2,9 Ko · 1 fichier"));
    QCOMPARE(f.status->currentMessage(),
             QStringLiteral("✅ Analyse terminée — 1 dossier(s), 1 fichier(s)"
                            " — 2,9 Ko · 1 fichier(s)."));

    // Turning sizes off re-runs the analysis too.
    f.chk_tailles->setChecked(false);
    QVERIFY(f.analyse().en_cours());
    attendre_fin(f);
    QVERIFY(f.tree->isColumnHidden(2));

    // Once the root is gone, the box starts nothing.
    QVERIFY(QDir(racine).removeRecursively());
    f.chk_tailles->setChecked(true);
    QVERIFY(!f.analyse().en_cours());
}

// At the window's first size the columns leave the sizes too little room: the path column, then
// the name column give way, whatever the tree and the column layout.
void TstMainWindow::colonne_tailles_lisible_data()
{
    QTest::addColumn<int>("dossiers");          // under the root analysed
    QTest::addColumn<bool>("colonnes_gardees"); // a layout saved by an earlier window
    QTest::addColumn<bool>("carte");            // the map beside the tree
    QTest::addColumn<bool>("dates");            // the date column shown, after the sizes
    // 60 folders of about 1.5 million bytes each fill the view past its height; 0 means the empty
    // folder, a single row.
    QTest::newRow("premier affichage") << 60 << false << false << false;
    QTest::newRow("une ligne, colonnes restaurées") << 0 << true << false << false;
    QTest::newRow("carte ouverte") << 60 << false << true << false;
    QTest::newRow("une ligne, carte ouverte") << 0 << true << true << false;
    QTest::newRow("une ligne, colonne des dates restaurée") << 0 << true << false << true;
    QTest::newRow("colonne des dates") << 60 << false << false << true;
}

void TstMainWindow::colonne_tailles_lisible()
{
    QFETCH(int, dossiers);
    QFETCH(bool, colonnes_gardees);
    QFETCH(bool, carte);
    QFETCH(bool, dates);
    ArbreTemporaire t;
    for (int i = 0; i < 60; ++i)
        t.fichier(QStringLiteral("racine/dossier_%1/f.bin").arg(i), 1500000 + i);
    t.dossier("vide");
    const QString racine = t.chemin(dossiers > 0 ? "racine" : "vide");

    // An earlier window analyses with sizes and the chosen date column, then closes, which saves
    // its column layout for the next window.
    if (colonnes_gardees) {
        Fenetre f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.tree->setColumnHidden(ModeleArbre::COLONNE_DATE, !dates);
        f.chk_tailles->setChecked(true);
        f._lancer_analyse(t.chemin("racine"));
        attendre_fin(f);
        f.close();
    }
    Fenetre f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Without a saved layout the date column is set on the new window itself.
    if (!colonnes_gardees)
        f.tree->setColumnHidden(ModeleArbre::COLONNE_DATE, !dates);
    QCOMPARE(f.tree->isColumnHidden(ModeleArbre::COLONNE_DATE), !dates);
    f.chk_tailles->setChecked(true);
    f._lancer_analyse(racine);
    attendre_fin(f);
    if (carte) {
        f.btn_carte->click();
        QVERIFY(f.carte->isVisible());
    }

    // The view lays itself out on later turns of the event loop.
    const auto voulu = [&] {
        // The width that the sizes column's contents need.
        return static_cast<const QAbstractItemView*>(f.tree)->sizeHintForColumn(2);
    };
    QHeaderView* entete = f.tree->header();
    QTRY_VERIFY2_WITH_TIMEOUT(
        entete->sectionSize(2) >= voulu(),
        qPrintable(QStringLiteral("%1 < %2").arg(entete->sectionSize(2)).arg(voulu())), DELAI);
    // With 60 rows a vertical scroll bar takes part of the width, the harder case.
    if (dossiers > 0)
        QTRY_VERIFY_WITH_TIMEOUT(f.tree->verticalScrollBar()->isVisible(), DELAI);
    // Whole in the view, without scrolling sideways.
    QVERIFY(!f.tree->horizontalScrollBar()->isVisible());
    // The rightmost shown column: the dates when shown, else the sizes.
    const int derniere = dates ? int(ModeleArbre::COLONNE_DATE) : 2;
    QVERIFY2(entete->sectionViewportPosition(derniere) + entete->sectionSize(derniere) <=
                 f.tree->viewport()->width(),
             qPrintable(QStringLiteral("%1 + %2 > %3")
                            .arg(entete->sectionViewportPosition(derniere))
                            .arg(entete->sectionSize(derniere))
                            .arg(f.tree->viewport()->width())));
    // With neither map nor dates, the name column keeps its 300 pixels and only the path column
    // gives way.
    if (!carte && !dates)
        QCOMPARE(entete->sectionSize(0), 300);
}

void TstMainWindow::choix_dossier_depart_data()
{
    QTest::addColumn<QString>("racine");
    QTest::addColumn<QString>("dernier"); // the settings' last analysed folder
    QTest::addColumn<QString>("attendu"); // "": the home folder
    // The current root wins over the settings' last folder; a root or last folder that no longer
    // exists falls back to home.
    QTest::newRow("aucune analyse") << ""
                                    << ""
                                    << "";
    QTest::newRow("racine courante") << "racine"
                                     << ""
                                     << "racine";
    QTest::newRow("racine disparue") << "disparue"
                                     << ""
                                     << "";
    QTest::newRow("dernier dossier") << ""
                                     << "racine/sous"
                                     << "racine/sous";
    QTest::newRow("racine avant dernier") << "racine"
                                          << "racine/sous"
                                          << "racine";
    QTest::newRow("dernier disparu") << ""
                                     << "disparu"
                                     << "";
}

void TstMainWindow::choix_dossier_depart()
{
    QFETCH(QString, racine);
    QFETCH(QString, dernier);
    QFETCH(QString, attendu);
    ArbreTemporaire t;
    t.dossier("racine/sous");

    Fenetre f;
    // adopter sets the root without scanning; "disparue" never exists on disk.
    if (!racine.isEmpty())
        f.analyse().adopter(t.chemin(racine), {}, ScanReport());
    const QString statut = f.status->currentMessage();
    f.reglages.dernier_dossier = dernier.isEmpty() ? QString() : t.chemin(dernier);
    QString depart;
    // The picker runs modally inside _choose_folder, so the check and the reject are queued to run
    // from its event loop.
    QTimer::singleShot(0, this, [&] {
        auto* picker = qobject_cast<FolderPickerDialog*>(QApplication::activeModalWidget());
        QVERIFY(picker);
        depart = picker->breadcrumb->text();
        picker->reject();
    });
    f._choose_folder();

    // The breadcrumb shows the folder the picker opened on.
    QCOMPARE(depart, attendu.isEmpty() ? QDir::homePath() : t.chemin(attendu));
    // Cancelled: nothing changed.
    QVERIFY(!f.analyse().en_cours());
    QCOMPARE(f.analyse().racine(), racine.isEmpty() ? QString() : t.chemin(racine));
    QCOMPARE(f.status->currentMessage(), statut);
}

void TstMainWindow::choix_dossier_accepte()
{
    ArbreTemporaire t;
    t.dossier("racine/sous");

    Fenetre f;
    QTimer::singleShot(0, this, [&] {
        auto* picker = qobject_cast<FolderPickerDialog*>(QApplication::activeModalWidget());
        QVERIFY(picker);
        // Enters the root in the breadcrumb and confirms it with Return before OK accepts the
        // picker.
        picker->breadcrumb->setText(t.chemin("racine"));
        QTest::keyClick(picker->breadcrumb, Qt::Key_Return);
        picker->btn_ok->click();
    });
    // While idle, the main button opens the picker.
    f._clic_bouton_principal();
    QVERIFY(f.analyse().en_cours());
    attendre_fin(f);
    QCOMPARE(f.analyse().racine(), t.chemin("racine"));
    QCOMPARE(f.status->currentMessage(), QStringLiteral("✅ Analyse terminée — 1 dossier(s)."));
}

// The folder named on the command line, analysed with the check boxes as they were saved;
// anything else leaves the window as it starts, with a status that says why.
void TstMainWindow::analyse_au_demarrage_data()
{
    QTest::addColumn<QString>("donne");   // relative to the fixture, which is the current folder
    QTest::addColumn<QString>("analyse"); // the root analysed; empty: none
    QTest::addColumn<QString>("statut");
    const QString fin = QStringLiteral("✅ Analyse terminée — 2 dossier(s), 1 fichier(s)"
                                       " — 2,9 Ko · 1 fichier(s).");
    // A leading "+" marks a path made absolute from the fixture.
    QTest::newRow("dossier absolu") << "+racine"
                                    << "racine" << fin;
    QTest::newRow("dossier relatif") << "racine/./sous/.."
                                     << "racine" << fin;
    // The trailing separator does not reach the root, which compares equal to racine.
    QTest::newRow("séparateur final") << "racine/"
                                      << "racine" << fin;
    QTest::newRow("absent") << "disparu"
                            << ""
                            << "⚠ Introuvable : disparu";
    // A file is not a folder, so it is reported as not found, with its name as given.
    QTest::newRow("fichier") << "racine/a/f.bin"
                             << ""
                             << "⚠ Introuvable : racine/a/f.bin";
}

void TstMainWindow::analyse_au_demarrage()
{
    QFETCH(QString, donne);
    QFETCH(QString, analyse);
    QFETCH(QString, statut);
    ArbreTemporaire t;
    t.fichier("racine/a/f.bin", 3000);
    t.dossier("racine/sous");
    const QString courant = QDir::currentPath();
    // Relative names are resolved against the current folder, so it is set to the fixture and
    // restored afterwards, even on failure.
    QVERIFY(QDir::setCurrent(t.racine()));
    const auto retour = qScopeGuard([&] { QDir::setCurrent(courant); });
    if (donne.startsWith(u'+'))
        donne = t.chemin(donne.mid(1));

    // Saved before the window is built: the window reads them as it is made, as the ticked check
    // boxes show.
    Reglages enregistres;
    enregistres.inclure_fichiers = true;
    enregistres.calculer_tailles = true;
    enregistres.sauver(dossier_donnees_depuis(dossier_application_essai().path(), QString()));
    Fenetre f;
    QVERIFY(f.chk_files->isChecked() && f.chk_tailles->isChecked());
    f.analyser_au_demarrage(donne);
    if (analyse.isEmpty()) {
        QVERIFY(!f.analyse().en_cours());
        QVERIFY(f.analyse().racine().isEmpty());
        QCOMPARE(f.tree->model()->rowCount(), 0);
    } else {
        QVERIFY(f.analyse().en_cours());
        attendre_fin(f);
        QCOMPARE(f.analyse().racine(), t.chemin(analyse));
        QVERIFY(!f.tree->isColumnHidden(2));
    }
    QCOMPARE(f.status->currentMessage(), statut);
}

// The window opens with the main button focused: Space chooses a folder, it does not quit.
// Each button names its shortcut in its tooltip.
void TstMainWindow::clavier_au_demarrage()
{
    Fenetre f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(QApplication::focusWidget(), f.btn_choose);
    bool selecteur = false;
    // Queued check that a picker opened; Space on the focused button must open it rather than
    // close the window.
    QTimer::singleShot(0, this, [&] {
        if (auto* picker = qobject_cast<FolderPickerDialog*>(QApplication::activeModalWidget())) {
            selecteur = true;
            picker->reject();
        }
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(selecteur);
    QVERIFY(f.isVisible());

    QCOMPARE(f.btn_quitter->toolTip(), QStringLiteral("Fermer Virlane (Ctrl+Q)"));
    QCOMPARE(f.btn_choose->toolTip(),
             QStringLiteral("Sélectionner le dossier racine à analyser (Ctrl+O)"));
    QCOMPARE(f.btn_export->toolTip(),
             QStringLiteral("Choisir le format d'export (HTML, ASCII, Markdown, CSV) "
                            "(Ctrl+Shift+E)"));
    QCOMPARE(f.champ_recherche->toolTip(),
             QStringLiteral("Rechercher dans l'arborescence (Ctrl+F)"));
    ArbreTemporaire t;
    t.dossier("racine/a");
    f._lancer_analyse(t.chemin("racine"));
    QCOMPARE(f.btn_choose->toolTip(), QStringLiteral("Interrompre l'analyse en cours (Esc)"));
    attendre_fin(f);
    QCOMPARE(f.btn_choose->toolTip(),
             QStringLiteral("Sélectionner le dossier racine à analyser (Ctrl+O)"));
    QCOMPARE(f.btn_export_defaut->toolTip(),
             QStringLiteral("Exporter directement au format défini dans Options : HTML (Ctrl+E)"));
}

// A shortcut, pressed with the focus in the tree, does what its button does, and nothing
// while its button is disabled.
void TstMainWindow::raccourcis_data()
{
    QTest::addColumn<QKeySequence>("touches");
    // "depart": nothing analysed yet; "analysee": a tree shown; "vide": an empty folder
    // analysed; "en cours": an analysis running.
    QTest::addColumn<QString>("etat");
    QTest::addColumn<QString>("effet");
    const QKeySequence ctrl_o(Qt::CTRL | Qt::Key_O), ctrl_f(Qt::CTRL | Qt::Key_F), f5(Qt::Key_F5),
        ctrl_e(Qt::CTRL | Qt::Key_E), ctrl_maj_e(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
        ctrl_q(Qt::CTRL | Qt::Key_Q), echap(Qt::Key_Escape);
    QTest::newRow("Ctrl+O") << ctrl_o << "depart"
                            << "selecteur";
    QTest::newRow("Ctrl+O après une analyse") << ctrl_o << "analysee"
                                              << "selecteur";
    QTest::newRow("Ctrl+O pendant une analyse") << ctrl_o << "en cours"
                                                << "rien";
    QTest::newRow("Ctrl+F") << ctrl_f << "analysee"
                            << "recherche";
    QTest::newRow("Ctrl+F sans arbre") << ctrl_f << "depart"
                                       << "rien";
    QTest::newRow("F5") << f5 << "analysee"
                        << "reanalyse";
    // F5 re-runs even on an empty folder, while Ctrl+E there does nothing since nothing can be
    // exported.
    QTest::newRow("F5 sur un dossier vide") << f5 << "vide"
                                            << "reanalyse";
    QTest::newRow("F5 sans racine") << f5 << "depart"
                                    << "rien";
    QTest::newRow("F5 pendant une analyse") << f5 << "en cours"
                                            << "rien";
    QTest::newRow("Ctrl+E") << ctrl_e << "analysee"
                            << "export";
    QTest::newRow("Ctrl+E sans arbre") << ctrl_e << "depart"
                                       << "rien";
    QTest::newRow("Ctrl+E sur un dossier vide") << ctrl_e << "vide"
                                                << "rien";
    QTest::newRow("Ctrl+Maj+E") << ctrl_maj_e << "analysee"
                                << "menu";
    QTest::newRow("Ctrl+Maj+E sans arbre") << ctrl_maj_e << "depart"
                                           << "rien";
    QTest::newRow("Ctrl+Q") << ctrl_q << "depart"
                            << "fermee";
    QTest::newRow("Ctrl+Q après une analyse") << ctrl_q << "analysee"
                                              << "fermee";
    QTest::newRow("Échap pendant une analyse") << echap << "en cours"
                                               << "arret";
    QTest::newRow("Échap hors analyse") << echap << "analysee"
                                        << "rien";
}

void TstMainWindow::raccourcis()
{
    QFETCH(QKeySequence, touches);
    QFETCH(QString, etat);
    QFETCH(QString, effet);
    ArbreTemporaire t;
    t.fichier("racine/a/f.bin", 3000);
    t.dossier("racine/sous");
    // A larger folder for the running state; the held analysis is what keeps it running during the
    // keys.
    for (int i = 0; i < 150; ++i)
        t.dossier(QStringLiteral("grande/d%1").arg(i));
    t.dossier("vide");

    Fenetre f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    if (etat == u"analysee" || etat == u"vide") {
        f._lancer_analyse(t.chemin(etat == u"vide" ? "vide" : "racine"));
        attendre_fin(f);
        // Applies from the next analysis on.
        f.chk_files->setChecked(true);
        // Search text, so Ctrl+F can be seen to select it whole.
        if (f.champ_recherche->isEnabled())
            f.champ_recherche->setText(QStringLiteral("sous"));
    }
    auto retenue = std::make_shared<Retenue>();
    // Releases the held analysis even if a check fails, so that attendre_fin and later tests do
    // not hang.
    const auto relacher = qScopeGuard([&] { retenue->relacher(); });
    if (etat == u"en cours") {
        retenue = retenir_prochaine(f.analyse());
        f._lancer_analyse(t.chemin("grande"));
    }
    f.tree->setFocus();
    const QString statut = f.status->currentMessage();
    int demandes = 0;
    // The export file request is replaced by a counter that returns an empty name, so Ctrl+E shows
    // as one request without a dialog.
    f._demander_fichier = [&](QWidget*, const QString&, const QString&, const QString&) {
        ++demandes;
        return QString();
    };
    // Notes and closes whatever modal dialog or pop-up menu the keys open.
    bool selecteur = false;
    QMenu* menu = nullptr;
    QRect menu_ouvert;
    // A zero-interval timer fires between events, inside the modal or menu loop the keys start
    // too, and closes what it finds.
    QTimer veille;
    veille.setInterval(0);
    connect(&veille, &QTimer::timeout, this, [&] {
        if (auto* picker = qobject_cast<FolderPickerDialog*>(QApplication::activeModalWidget())) {
            selecteur = true;
            picker->reject();
        }
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu = m;
            menu_ouvert = m->geometry();
            m->close();
        }
    });
    veille.start();

    QTest::keySequence(&f, touches);
    veille.stop();

    QCOMPARE(selecteur, effet == u"selecteur");
    QCOMPARE(demandes, effet == u"export" ? 1 : 0);
    QCOMPARE(menu != nullptr, effet == u"menu");
    if (menu) {
        // As a click opens it: the button's own menu, under or over the button.
        QCOMPARE(menu, f.btn_export->menu());
        const QRect bouton(f.btn_export->mapToGlobal(QPoint(0, 0)), f.btn_export->size());
        // The menu's right edge lines up with the button's, whether it opens below or above.
        QCOMPARE(menu_ouvert.right(), bouton.right());
    }
    QCOMPARE(f.isVisible(), effet != u"fermee");
    const bool recherche = QApplication::focusWidget() == f.champ_recherche;
    QCOMPARE(recherche, effet == u"recherche");
    if (effet == u"recherche")
        QCOMPARE(f.champ_recherche->selectedText(), QStringLiteral("sous"));

    // The held analysis is let go only after the checks above.
    retenue->relacher();
    // The file box ticked after the first analysis now makes the status count files.
    if (effet == u"reanalyse") {
        QVERIFY(f.analyse().en_cours());
        attendre_fin(f);
        // With the check boxes as they are now.
        QCOMPARE(f.status->currentMessage(),
                 etat == u"vide"
                     ? QStringLiteral("✅ Analyse terminée — 0 dossier(s), 0 fichier(s).")
                     : QStringLiteral("✅ Analyse terminée — 2 dossier(s), 1 fichier(s)."));
    } else if (effet == u"arret") {
        QCOMPARE(f.status->currentMessage(), QStringLiteral("⛔ Interruption demandée…"));
        QVERIFY(!f.btn_choose->isEnabled());
        attendre_fin(f);
    } else {
        QCOMPARE(f.analyse().en_cours(), etat == u"en cours");
        QCOMPARE(f.status->currentMessage(), statut);
        attendre_fin(f);
    }
}

// Escape in the search field clears it, even while an analysis runs; from the empty field it
// stops the analysis, as elsewhere in the window.
void TstMainWindow::echap_dans_la_recherche()
{
    ArbreTemporaire t;
    for (int i = 0; i < 150; ++i)
        t.dossier(QStringLiteral("racine/d%1").arg(i));
    Fenetre f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f._lancer_analyse(t.chemin("racine"));
    attendre_fin(f);

    QTest::keyClick(&f, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), f.champ_recherche);
    QTest::keyClicks(f.champ_recherche, QStringLiteral("d1"));
    QCOMPARE(lecture::enfants(f.tree, 0).size(), std::size_t(150));
    // The first Escape empties the field; no analysis runs, so nothing stops.
    QTest::keyClick(f.champ_recherche, Qt::Key_Escape);
    QVERIFY(f.champ_recherche->text().isEmpty());
    QCOMPARE(f.status->currentMessage(), QStringLiteral("Filtre effacé — arborescence complète."));
    QVERIFY(!f.analyse().en_cours());

    // The next analysis is held, so the field can be tried while one runs.
    const std::shared_ptr<Retenue> retenue = retenir_prochaine(f.analyse());
    QTest::keyClick(f.champ_recherche, Qt::Key_F5);
    QVERIFY(f.analyse().en_cours());
    const auto relacher = qScopeGuard([&] { retenue->relacher(); });
    // The search field stays usable during an analysis.
    QVERIFY(f.champ_recherche->isEnabled());
    QTest::keyClicks(f.champ_recherche, QStringLiteral("d"));
    // With text in the field, Escape only clears it and the analysis goes on.
    QTest::keyClick(f.champ_recherche, Qt::Key_Escape);
    QVERIFY(f.champ_recherche->text().isEmpty());
    QVERIFY(f.analyse().en_cours());
    QVERIFY(f.status->currentMessage() != QStringLiteral("⛔ Interruption demandée…"));
    // From the empty field, Escape stops the analysis.
    QTest::keyClick(f.champ_recherche, Qt::Key_Escape);
    QCOMPARE(f.status->currentMessage(), QStringLiteral("⛔ Interruption demandée…"));
    retenue->relacher();
    attendre_fin(f);
}

// A folder whose name is not valid UTF-8, named relative to the current folder as on a
// command line: analysed through its own bytes, and again when the sizes box changes.
void TstMainWindow::analyse_au_demarrage_nom_natif()
{
    ArbreTemporaire t;
    const QByteArray racine = QFile::encodeName(t.racine());
    // Both folders are made with mkdir from raw bytes, neither name being valid UTF-8.
    QCOMPARE(::mkdir((racine + "/caf\xE9").constData(), 0700), 0);
    QCOMPARE(::mkdir((racine + "/caf\xE9/d\xFF").constData(), 0700), 0);
    const QString courant = QDir::currentPath();
    QVERIFY(QDir::setCurrent(t.racine()));
    const auto retour = qScopeGuard([&] { QDir::setCurrent(courant); });

    Fenetre f;
    f.chk_tailles->setChecked(false);
    f.analyser_au_demarrage_natif("./caf\xE9");
    QVERIFY(f.analyse().en_cours());
    attendre_fin(f);
    // The visible root shows the byte that is not UTF-8 as a backslash escape, and so does the
    // child's name.
    const QString visible = t.racine() + u"/caf\\xE9"_qs;
    QCOMPARE(f.analyse().racine(), visible);
    QCOMPARE(f.status->currentMessage(), QStringLiteral("✅ Analyse terminée — 1 dossier(s)."));
    QCOMPARE(lecture::texte(f.tree, lecture::enfants(f.tree, 0)[0], 0), QStringLiteral("📂  d\\xFF"));

    // The re-run on the sizes change starts from the same native root: same visible root, a status
    // with sizes.
    f.chk_tailles->setChecked(true);
    QVERIFY(f.analyse().en_cours());
    attendre_fin(f);
    QCOMPARE(f.analyse().racine(), visible);
    QCOMPARE(f.status->currentMessage(),
             QStringLiteral("✅ Analyse terminée — 1 dossier(s) — 0 o · 0 fichier(s)."));

    // A missing native path is reported in the escaped form of what was given.
    f.analyser_au_demarrage_natif("caf\xE9/absent");
    QCOMPARE(f.status->currentMessage(), QStringLiteral("⚠ Introuvable : caf\\xE9/absent"));
}

QTEST_MAIN(TstMainWindow)
#include "tst_main_window.moc"
