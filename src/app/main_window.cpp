#include "app/main_window.h"

#include "app/label_chemin.h"
#include "app/label_cliquable.h"
#include "app/ressources.h"
#include "app/vue_arbre.h"
#include "app/vue_carte.h"
#include "common/formats.h"
#include "favorites/panneau_favoris.h"
#include "theme/barre_titre_sombre.h"
#include "theme/conventions_dialogue.h"
#include "theme/feuilles_style.h"
#include "theme/titre_degrade.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

MainWindow::MainWindow(const QString& dossier_application)
    : _dossier_application(dossier_application)
{
    setWindowTitle(QStringLiteral("Virlane — Arborescence HTML"));
    setWindowIcon(icone_application());
    setMinimumSize(900, 640);
    resize(1100, 720);
    setAcceptDrops(true);

    _enable_dark_titlebar();
    _build_ui();
    _construire_raccourcis();
    connect(&_analyse, &Analyse::demarree, this, &MainWindow::_debut_analyse);
    connect(&_analyse, &Analyse::progression, this,
            [this](const QString& texte) { status->showMessage(texte); });
    // The view reads the tree it shows: it lets it go before it is replaced.
    connect(&_analyse, &Analyse::avant_remplacement, this, [this] { tree->modele()->vider(); });
    connect(&_analyse, &Analyse::terminee, this, &MainWindow::_on_scan_done);
    // The toolbar's width depends on the fonts: where it needs more than 900 pixels, the
    // window is never narrower than it needs, so that the path label keeps some width. (The
    // splitter leaves its own margins out of its minimum size.)
    const QMargins marges = split->contentsMargins();
    setMinimumWidth(
        std::max(minimumWidth(), minimumSizeHint().width() + marges.left() + marges.right()));
    _charger_configuration();
}

MainWindow::~MainWindow()
{
    _analyse.abandonner();
    // A snapshot being read: its thread holds nothing of the window's, but must end first.
    for (QThread* fil : _lectures) {
        fil->wait();
        delete fil;
    }
    // The view reads the analysis's tree, which goes before the widgets do.
    tree->modele()->vider();
}

void MainWindow::_enable_dark_titlebar()
{
    activer_barre_titre_sombre(this);
}

namespace {

// Calls `reaction` after each change of size of the widget it watches.
class SuiviRedimensionnement : public QObject {
public:
    SuiviRedimensionnement(QWidget* cible, std::function<void()> reaction)
        : QObject(cible)
        , _reaction(std::move(reaction))
    {
        cible->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* evenement) override
    {
        if (evenement->type() == QEvent::Resize)
            _reaction();
        return false;
    }

private:
    std::function<void()> _reaction;
};

// Opens `menu` under the right end of `bouton` rather than its left end: the button sits at
// the window's right edge, and a wider menu would otherwise run past it.
class AlignementADroite : public QObject {
public:
    AlignementADroite(QMenu* menu, QWidget* bouton)
        : QObject(menu)
        , _bouton(bouton)
    {
        menu->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        if (evenement->type() == QEvent::Show) {
            auto* menu = static_cast<QMenu*>(objet);
            int x = _bouton->mapToGlobal(QPoint(_bouton->width(), 0)).x() - menu->width();
            if (const QScreen* ecran = _bouton->screen())
                x = std::max(x, ecran->availableGeometry().left());
            menu->move(x, menu->y());
        }
        return false;
    }

private:
    QWidget* _bouton;
};

void aligner_a_droite(QMenu* menu, QWidget* bouton)
{
    new AlignementADroite(menu, bouton);
}

QPushButton* bouton(const QString& texte, const QString& infobulle = {})
{
    auto* b = new QPushButton(texte);
    if (!infobulle.isEmpty())
        b->setToolTip(infobulle);
    return b;
}

// A compact button's style sheet (min-width: 0px) sets its minimum width each time the style
// polishes it, below its text, so that a layout short of room would cut the text. `b` is given
// `largeur` pixels at least instead (its sheet's padding being `marge` pixels each side, inside
// a 1-pixel border): a minimum that every later polish keeps.
void tenir_largeur(QPushButton* b, int largeur, int marge)
{
    b->setStyleSheet(b->styleSheet() + QStringLiteral(" QPushButton { min-width: %1px; }")
                                           .arg(std::max(0, largeur - 2 * marge - 2)));
}

QHBoxLayout* rangee_sans_marges()
{
    auto* rangee = new QHBoxLayout;
    rangee->setContentsMargins(0, 0, 0, 0);
    return rangee;
}

} // namespace

void MainWindow::_build_ui()
{
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("centralWidget"));
    auto* disposition = new QVBoxLayout(central);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    setCentralWidget(central);

    // Header: gradient title and quit button, subtitle and the about link.
    auto* entete = new QFrame;
    entete->setObjectName(QStringLiteral("headerFrame"));
    entete->setFixedHeight(90);
    auto* entete_disposition = new QVBoxLayout(entete);
    entete_disposition->setContentsMargins(24, 12, 24, 12);
    entete_disposition->setSpacing(2);

    auto* rangee_titre = rangee_sans_marges();
    titre = new TitreDegrade(QStringLiteral("VIRLANE"));
    titre->setObjectName(QStringLiteral("titleLabel"));
    rangee_titre->addWidget(titre);
    rangee_titre->addStretch();
    btn_quitter = bouton(QStringLiteral("Quitter"), QStringLiteral("Fermer Virlane"));
    btn_quitter->setObjectName(QStringLiteral("btnQuitter"));
    btn_quitter->setCursor(Qt::PointingHandCursor);
    btn_quitter->setFixedHeight(26);
    btn_quitter->setStyleSheet(STYLE_QUITTER);
    connect(btn_quitter, &QPushButton::clicked, this, &QWidget::close);
    rangee_titre->addWidget(btn_quitter, 0, Qt::AlignTop);
    entete_disposition->addLayout(rangee_titre);

    auto* rangee_sous_titre = rangee_sans_marges();
    auto* sous_titre =
        new QLabel(QStringLiteral("Explorer et exporter l'arborescence de vos dossiers"));
    sous_titre->setObjectName(QStringLiteral("subtitleLabel"));
    rangee_sous_titre->addWidget(sous_titre);
    rangee_sous_titre->addStretch();
    // A press of any mouse button opens the about box.
    lbl_apropos = new LabelCliquable(QStringLiteral("Au sujet de…"));
    lbl_apropos->setStyleSheet(STYLE_INDICATION);
    lbl_apropos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl_apropos->setCursor(Qt::PointingHandCursor);
    connect(lbl_apropos, &LabelCliquable::clique, this, &MainWindow::_ouvrir_a_propos);
    rangee_sous_titre->addWidget(lbl_apropos);
    entete_disposition->addLayout(rangee_sous_titre);
    disposition->addWidget(entete);

    // Splitter: favourites and options on the left, the analysis on the right.
    split = new QSplitter(Qt::Horizontal);
    split->setContentsMargins(12, 12, 12, 0);

    auto* gauche = new QWidget;
    auto* gauche_disposition = new QVBoxLayout(gauche);
    gauche_disposition->setContentsMargins(0, 0, 0, 0);
    gauche_disposition->setSpacing(8);
    panneau_favoris = new PanneauFavoris(_dossier_donnees(), this, _dossier_application);
    connect(panneau_favoris, &PanneauFavoris::favori_choisi, this, &MainWindow::_ouvrir_favori);
    connect(panneau_favoris, &PanneauFavoris::ajout_demande, this,
            &MainWindow::_ajouter_favori_courant);
    connect(panneau_favoris, &PanneauFavoris::export_modifie, this,
            &MainWindow::_dossier_export_modifie);
    connect(panneau_favoris, &PanneauFavoris::ordre_modifie, this,
            [this] { status->showMessage(QStringLiteral("★ Ordre des favoris enregistré.")); });
    connect(panneau_favoris, &PanneauFavoris::apparence_modifiee, this, [this](const QString& p) {
        status->showMessage(QStringLiteral("🎨 Apparence du favori enregistrée : ") + p);
    });
    gauche_disposition->addWidget(panneau_favoris, 1);
    btn_options = bouton(QStringLiteral("⚙  Options"),
                         QStringLiteral("Réglages généraux (format d'export par défaut, "
                                        "sauvegarde manuelle)"));
    btn_options->setFixedHeight(34);
    btn_options->setStyleSheet(feuille_boutons_compacts(QStringLiteral("6px 10px")));
    connect(btn_options, &QPushButton::clicked, this, &MainWindow::_ouvrir_options);
    gauche_disposition->addWidget(btn_options);

    auto* body = new QWidget;
    auto* body_disposition = new QVBoxLayout(body);
    body_disposition->setContentsMargins(20, 16, 20, 8);
    body_disposition->setSpacing(12);

    auto* barre = new QHBoxLayout;
    barre->setSpacing(12);
    btn_choose = bouton(TEXTE_CHOISIR);
    connect(btn_choose, &QPushButton::clicked, this, &MainWindow::_clic_bouton_principal);
    chk_files = new QCheckBox(QStringLiteral("  Inclure les fichiers"));
    chk_files->setToolTip(QStringLiteral("Afficher aussi les fichiers dans l'arborescence"));
    chk_tailles = new QCheckBox(QStringLiteral("  Calculer les tailles"));
    chk_tailles->setToolTip(
        QStringLiteral("Calculer la taille et le nombre de fichiers de chaque dossier\n"
                       "(analyse plus longue : chaque fichier doit être mesuré)"));
    connect(chk_tailles, &QCheckBox::toggled, this, &MainWindow::_on_toggle_tailles);
    btn_filtres = bouton(QStringLiteral("⚙  Filtres"),
                         QStringLiteral("Dossiers exclus et profondeur maximale"));
    connect(btn_filtres, &QPushButton::clicked, this, &MainWindow::_ouvrir_filtres);
    btn_filtres->setMinimumWidth(0);
    btn_filtres->setStyleSheet(
        QStringLiteral("QPushButton { min-width: 90px; padding: 10px 14px; }"));
    // Takes what is left of the row, no more; a long path is shortened in its middle.
    path_label = new LabelChemin(QStringLiteral("Aucun dossier sélectionné"));
    path_label->setObjectName(QStringLiteral("pathLabel"));
    path_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The two check boxes one above the other, in the height of the row: side by side they
    // would leave the path too little of it (its first text cut at the first size, and the
    // window unable to narrow to its minimum).
    auto* cases = new QWidget;
    cases->setObjectName(QStringLiteral("casesAnalyse"));
    auto* cases_disposition = new QVBoxLayout(cases);
    cases_disposition->setContentsMargins(0, 0, 0, 0);
    cases_disposition->setSpacing(0);
    for (QCheckBox* c : {chk_files, chk_tailles}) {
        c->setFixedHeight(20);
        cases_disposition->addWidget(c);
    }
    for (QWidget* w : {static_cast<QWidget*>(btn_choose), cases,
                       static_cast<QWidget*>(btn_filtres), static_cast<QWidget*>(path_label)}) {
        w->setFixedHeight(40);
        barre->addWidget(w, w == path_label ? 1 : 0);
    }
    body_disposition->addLayout(barre);

    champ_recherche = new QLineEdit;
    champ_recherche->setObjectName(QStringLiteral("champRecherche"));
    champ_recherche->setPlaceholderText(QStringLiteral("🔍  Rechercher dans l'arborescence…"));
    champ_recherche->setClearButtonEnabled(true);
    champ_recherche->setFixedHeight(32);
    champ_recherche->setEnabled(false);
    connect(champ_recherche, &QLineEdit::textChanged, this, &MainWindow::_filtrer_arbre);
    auto* rangee_recherche = rangee_sans_marges();
    rangee_recherche->setSpacing(12);
    rangee_recherche->addWidget(champ_recherche, 1);
    body_disposition->addLayout(rangee_recherche);

    tree = new VueArbre;
    tree->setColumnHidden(2, true);
    tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    tree->header()->setStretchLastSection(true);
    tree->setColumnWidth(0, LARGEUR_NOM_DEFAUT);
    tree->setColumnWidth(1, LARGEUR_CHEMIN_DEFAUT);
    tree->setAlternatingRowColors(true);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QTreeView::customContextMenuRequested, this,
            &MainWindow::_menu_contextuel_arbre);
    _construire_carte();
    // A comparison's own filter of the view, beside the search (shown with a comparison only):
    // the row of buttons below has no width to spare for it.
    chk_differences = new QCheckBox(QStringLiteral("  Différences seulement"));
    chk_differences->setToolTip(
        QStringLiteral("Ne montrer que les éléments ajoutés, supprimés, agrandis ou réduits"));
    chk_differences->hide();
    connect(chk_differences, &QCheckBox::toggled, this,
            [this](bool actif) { tree->modele()->differences_seulement(actif); });
    rangee_recherche->addWidget(chk_differences);
    rangee_recherche->addWidget(btn_carte);
    split_carte = new QSplitter(Qt::Horizontal);
    split_carte->setObjectName(QStringLiteral("splitCarte"));
    split_carte->setChildrenCollapsible(false);
    split_carte->addWidget(tree);
    split_carte->addWidget(carte);
    split_carte->setStretchFactor(0, 3);
    split_carte->setStretchFactor(1, 2);
    body_disposition->addWidget(split_carte, 1);
    _suivre_partage_carte();
    new SuiviRedimensionnement(tree->viewport(), [this] { _reajuster_colonne_tailles(); });

    auto* rangee_export = new QHBoxLayout;
    rangee_export->setSpacing(12);
    // The snapshots' commands, in a menu (main_window_clavier.cpp fills it with the shortcuts'
    // actions): the toolbar above keeps its width for the path.
    btn_instantane = bouton(QStringLiteral("📸"));
    btn_instantane->setObjectName(QStringLiteral("btnInstantane"));
    btn_instantane->setFixedHeight(46);
    btn_instantane->setStyleSheet(
        QStringLiteral("QPushButton { min-width: 0px; padding: 4px 10px; font-size: 15px; }"));
    btn_instantane->setMenu(new QMenu(this));
    btn_instantane->menu()->setStyleSheet(MENU_STYLE);
    rangee_export->addWidget(btn_instantane);
    btn_comparer = bouton(TEXTE_COMPARER);
    btn_comparer->setObjectName(QStringLiteral("btnComparer"));
    connect(btn_comparer, &QPushButton::clicked, this, &MainWindow::_clic_comparer);
    rangee_export->addWidget(btn_comparer);
    rangee_export->addStretch();
    btn_export_defaut = bouton(QStringLiteral("💾  Exporter\npar défaut"));
    btn_export = bouton(QStringLiteral("💾  Exporter\nchoix des formats"),
                        QStringLiteral("Choisir le format d'export (HTML, ASCII, Markdown, CSV)"));
    btn_export->setMenu(_construire_menu_export());
    aligner_a_droite(btn_export->menu(), btn_export);
    connect(btn_export_defaut, &QPushButton::clicked, this, &MainWindow::_export_defaut);
    for (QPushButton* b : {btn_export_defaut, btn_export}) {
        b->setFixedHeight(46);
        b->setStyleSheet(feuille_boutons_compacts(QStringLiteral("4px 18px")));
        b->setEnabled(false);
        rangee_export->addWidget(b);
    }
    // Keeps the width of its wider text, so that nothing moves when a comparison starts.
    btn_comparer->setFixedHeight(46);
    btn_comparer->setStyleSheet(feuille_boutons_compacts(QStringLiteral("4px 18px")));
    // Measured with the application's style sheet (its font's weight and spacing), which a
    // widget only takes once polished.
    btn_comparer->ensurePolished();
    int largeur_comparer = 0;
    for (const QString& texte : {TEXTE_FIN_COMPARAISON, TEXTE_COMPARER}) {
        btn_comparer->setText(texte);
        largeur_comparer = std::max(largeur_comparer, btn_comparer->sizeHint().width());
    }
    btn_comparer->setFixedWidth(largeur_comparer);
    // The row's buttons keep their texts whole: in a narrow window the favourites give way.
    tenir_largeur(btn_comparer, largeur_comparer, 18);
    for (QPushButton* b : {btn_instantane, btn_export_defaut, btn_export}) {
        b->ensurePolished();
        tenir_largeur(b, b->sizeHint().width(), b == btn_instantane ? 10 : 18);
    }
    btn_comparer->setEnabled(false);
    body_disposition->addLayout(rangee_export);

    split->addWidget(gauche);
    split->addWidget(body);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setCollapsible(0, false);
    split->setSizes({PanneauFavoris::LARGEUR_DEFAUT, 900});
    disposition->addWidget(split, 1);

    // Status bar, with the inaccessible-folders indicator on its right.
    status = statusBar();
    lbl_refuses = new LabelCliquable;
    connect(lbl_refuses, &LabelCliquable::clique, this, &MainWindow::_ouvrir_refuses);
    lbl_refuses->setObjectName(QStringLiteral("lblRefuses"));
    lbl_refuses->setCursor(Qt::PointingHandCursor);
    lbl_refuses->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11px; font-weight: bold; padding: 0 8px;")
            .arg(ORANGE_ALERTE));
    lbl_refuses->setToolTip(QStringLiteral("Afficher la liste des dossiers inaccessibles"));
    lbl_refuses->hide();
    status->addPermanentWidget(lbl_refuses);
    _construire_indicateurs();
    status->showMessage(QStringLiteral("Prêt — Choisissez un dossier pour commencer."));

    _bouton_action(btn_choose);

    // The main button changes its text while an analysis runs; it keeps the width of the
    // wider text, so that the toolbar does not move.
    btn_choose->ensurePolished();
    int largeur = 0;
    for (const QString& texte : {TEXTE_ARRETER, TEXTE_CHOISIR}) {
        btn_choose->setText(texte);
        largeur = std::max(largeur, btn_choose->sizeHint().width());
    }
    btn_choose->setFixedWidth(largeur);
    _mode_analyse(false);
    // The window opens with the main button focused, not the first one of the tab order
    // ("Quitter", which a stray Space would press).
    btn_choose->setFocus();
}

void MainWindow::_bouton_action(QPushButton* bouton)
{
    for (QPushButton* b : {btn_choose, btn_export_defaut, btn_export})
        marquer_bouton_action(b, b == bouton);
}

QStringList MainWindow::_refuses_montres() const
{
    return _analyse.en_cours() ? QStringList() : _analyse.rapport().refuses;
}

void MainWindow::_maj_indicateur_refuses()
{
    const qsizetype r = _refuses_montres().size();
    if (r > 0) {
        lbl_refuses->setText(QStringLiteral("⚠ %1 inaccessible(s) — détails").arg(r));
        lbl_refuses->show();
    } else {
        lbl_refuses->hide();
    }
    _maj_indicateur_ignores();
}

void MainWindow::_maj_bouton_export_defaut()
{
    btn_export_defaut->setToolTip(
        avec_raccourci(QStringLiteral("Exporter directement au format défini dans Options : %1")
                           .arg(libelle_format(reglages.format_export_defaut)),
                       TOUCHES_EXPORTER));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    _arreter_export();
    _analyse.abandonner();
    if (!_config_importee) {
        _sauver_geometrie();
        _sauver_reglages();
        _sauver_colonnes();
    }
    QMainWindow::closeEvent(event);
}
