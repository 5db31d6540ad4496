#pragma once

#include "analysis/analyse.h"
#include "analysis/filtres.h"
#include "app/vue_arbre.h"
#include "common/resultat.h"
#include "config/reglages.h"
#include "export/demande_export.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class EcritureSure;
class ExportEnCours;

class LabelChemin;
class LabelCliquable;
class PanneauFavoris;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QStatusBar;
class QThread;
class QTimer;
class QUrl;
class TitreDegrade;
class VueCarte;

// The program's only top-level window. It owns the current or last analysis and shows its
// cycle: choose a root, scan it in the background, show the tree.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `dossier_application` stands in for the executable's folder (tests keep their
    // configuration apart); the program itself leaves it empty.
    explicit MainWindow(const QString& dossier_application = QString());
    ~MainWindow() override;

    // The folder named on the command line: analysed with the check boxes as they were
    // saved, in place of an analysis still running; anything but a folder is reported in the
    // status bar.
    void analyser_au_demarrage(const QString& path);
    // The same, with the folder as the system spells it (POSIX: bytes that need not be valid
    // UTF-8; Windows: UTF-8), relative to the current folder or absolute.
    void analyser_au_demarrage_natif(const QByteArray& chemin);
    // A start of the program on the same data folder handed its command line's folder over
    // (the system's spelling, absolute; empty when it named none): the window comes to the
    // front, then analyses it.
    void accueillir(const QByteArray& chemin);

    // Shows the tree of the snapshot file `chemin` (the JSON export format of disk-usage tools)
    // as if it had just been scanned; nothing while an analysis runs. A file that cannot be
    // read is reported in a warning box and leaves the tree shown as it was. The tree is then
    // read-only: analysing again means choosing a folder.
    //
    // The file is read on a thread of its own: the window keeps answering meanwhile, and
    // lecture_finie() is emitted once the outcome is shown. A scan started meanwhile drops it.
    void ouvrir_instantane(const QString& chemin);
    // Compares the tree shown with the snapshot `chemin`, the older one (by their dates) before
    // the other, and shows the merged tree with each entry's state until the comparison ends
    // (the button, a new analysis, another snapshot); read as ouvrir_instantane() reads. A file
    // that cannot be read, or trees that cannot be compared (sizes measured otherwise), are
    // reported in a warning box.
    void comparer_a_instantane(const QString& chemin);
    // The comparison shown, null when none is.
    const Comparaison* comparaison() const { return _comparaison.get(); }

    // Set after an import: once the event loop has ended, start-up starts the program again.
    bool relance_demandee() const { return _relance_demandee; }

    // The current or last analysis: its root, its last tree and report, its scan. The window
    // answers its signals, so that a scan started on it or a tree it adopts shows as one
    // started here.
    Analyse& analyse() { return _analyse; }
    const Analyse& analyse() const { return _analyse; }

    // Exclusion rules handed to every scan (each scan takes a copy).
    Filtres filtres;
    // Last-used settings, read at construction and written when the window closes.
    Reglages reglages;

    // Header.
    TitreDegrade* titre = nullptr;
    QPushButton* btn_quitter = nullptr;
    LabelCliquable* lbl_apropos = nullptr;
    // Body.
    QSplitter* split = nullptr;
    PanneauFavoris* panneau_favoris = nullptr;
    QPushButton* btn_options = nullptr;
    QPushButton* btn_choose = nullptr;
    QPushButton* btn_instantane = nullptr;
    QCheckBox* chk_files = nullptr;
    QCheckBox* chk_tailles = nullptr;
    QPushButton* btn_filtres = nullptr;
    LabelChemin* path_label = nullptr;
    QLineEdit* champ_recherche = nullptr;
    QPushButton* btn_carte = nullptr;
    // The tree, and the map of its sizes beside it while btn_carte is checked.
    QSplitter* split_carte = nullptr;
    VueArbre* tree = nullptr;
    QPushButton* btn_comparer = nullptr;
    QCheckBox* chk_differences = nullptr;
    VueCarte* carte = nullptr;
    QPushButton* btn_export_defaut = nullptr;
    QPushButton* btn_export = nullptr;
    // Status bar and its indicators: the inaccessible folders, the entries the filters left
    // out, and (while a scan runs) the folder being read with what was met so far.
    QStatusBar* status = nullptr;
    LabelCliquable* lbl_refuses = nullptr;
    // "👁 N ignoré(s)": its menu names what the filters left out and offers to count it.
    QPushButton* lbl_ignores = nullptr;
    QLabel* lbl_scan_en_cours = nullptr;

    // The main button's two texts, idle and while an analysis runs.
    inline static const QString TEXTE_CHOISIR = QStringLiteral("🗂  Choisir un dossier");
    inline static const QString TEXTE_ARRETER = QStringLiteral("⛔  Arrêter l'analyse");
    // The snapshots' menu: open one (the comparison's entry reads as its button).
    inline static const QString TEXTE_OUVRIR_INSTANTANE =
        QStringLiteral("📸  Ouvrir un instantané…");
    // The comparison button's two texts, without and with a comparison shown.
    inline static const QString TEXTE_COMPARER = QStringLiteral("⚖  Comparer à un instantané…");
    inline static const QString TEXTE_FIN_COMPARAISON =
        QStringLiteral("✖  Terminer la comparaison");

    // The tree's context-menu entry that shows an item in the system's file manager; the
    // status texts that follow it name the same program.
#ifdef Q_OS_WIN
    inline static const QString TEXTE_OUVRIR_GESTIONNAIRE =
        QStringLiteral("🗂  Ouvrir dans l'Explorateur Windows");
    inline static const QString TEXTE_OUVERT_GESTIONNAIRE =
        QStringLiteral("🗂 Ouvert dans l'Explorateur : ");
    inline static const QString TEXTE_ECHEC_GESTIONNAIRE =
        QStringLiteral("⚠ Impossible d'ouvrir dans l'Explorateur : ");
#else
    inline static const QString TEXTE_OUVRIR_GESTIONNAIRE =
        QStringLiteral("🗂  Ouvrir dans le gestionnaire de fichiers");
    inline static const QString TEXTE_OUVERT_GESTIONNAIRE =
        QStringLiteral("🗂 Ouvert dans le gestionnaire de fichiers : ");
    inline static const QString TEXTE_ECHEC_GESTIONNAIRE =
        QStringLiteral("⚠ Impossible d'ouvrir dans le gestionnaire de fichiers : ");
#endif

    // Said once the filters have changed after an analysis, until the next one.
    inline static const QString TEXTE_FILTRES_MODIFIES =
        QStringLiteral("⟳ Filtres modifiés — F5 pour analyser à nouveau");

    // The keyboard shortcuts.
    inline static const QKeySequence TOUCHES_CHOISIR{Qt::CTRL | Qt::Key_O};
    inline static const QKeySequence TOUCHES_ARRETER{Qt::Key_Escape};
    inline static const QKeySequence TOUCHES_INSTANTANE{Qt::CTRL | Qt::SHIFT | Qt::Key_O};
    inline static const QKeySequence TOUCHES_COMPARER{Qt::CTRL | Qt::SHIFT | Qt::Key_D};
    inline static const QKeySequence TOUCHES_RECHERCHER{Qt::CTRL | Qt::Key_F};
    inline static const QKeySequence TOUCHES_REANALYSER{Qt::Key_F5};
    inline static const QKeySequence TOUCHES_EXPORTER{Qt::CTRL | Qt::Key_E};
    inline static const QKeySequence TOUCHES_FORMATS{Qt::CTRL | Qt::SHIFT | Qt::Key_E};
    inline static const QKeySequence TOUCHES_QUITTER{Qt::CTRL | Qt::Key_Q};
    // `infobulle` followed by the shortcut as this system writes it: "… (Ctrl+O)".
    static QString avec_raccourci(const QString& infobulle, const QKeySequence& touches);

    // Built-in width of the path column; the program never narrows it below the minimum to
    // make room for the sizes.
    static constexpr int LARGEUR_CHEMIN_DEFAUT = 420;
    static constexpr int LARGEUR_MIN_CHEMIN = 120;
    // Built-in width of the name column, and how far it gives way once the path column has
    // (beside the map, in a narrow window).
    static constexpr int LARGEUR_NOM_DEFAUT = 300;
    static constexpr int LARGEUR_MIN_NOM = 160;

signals:
    // An import has just replaced the configuration files: from now on the window writes
    // none of them, and the program starts again once the event loop has ended.
    void configuration_importee();
    // An export has ended (written, failed or cancelled) and its outcome has been shown.
    void export_fini();
    // A snapshot opened or compared has been read, and what came of it shown.
    void lecture_finie();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Drops the empty status tips that menu entries send when hovered: they would blank the
    // status bar. No widget or action of the window carries a status tip of its own.
    bool event(QEvent* event) override;
    // A folder (or a file, standing for its folder) dropped onto the window is analysed.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    void _enable_dark_titlebar();
    void _build_ui();
    // The keyboard shortcuts, shown in their buttons' tooltips. Each one is live only while
    // what it stands for can be done: its button enabled, a root to analyse again, an
    // analysis to stop.
    void _construire_raccourcis();
    void _maj_raccourcis();
    // Analyses the current root again, with the check boxes as they are.
    void _reanalyser();
    void _bouton_action(QPushButton* bouton);
    // The refused folders of the tree shown: none while an analysis runs.
    QStringList _refuses_montres() const;
    void _maj_indicateur_refuses();
    void _maj_bouton_export_defaut();
    // The indicators besides the inaccessible folders (main_window_indicateurs.cpp).
    void _construire_indicateurs();
    void _maj_indicateur_ignores();
    void _maj_scan_en_cours();
    QTimer* _minuterie_scan = nullptr;

    // Exports of the last finished tree, one at a time, each on a thread of its own.
    QMenu* _construire_menu_export();
    // A tree to export, and no export running.
    bool _pret_a_exporter() const;
    // The export of the shown tree in `format` (a key of FORMATS).
    DemandeExport _demande_export(const QString& format) const;
    QString _dossier_depart_export() const;
    void _export_defaut();
    // The export in the format `cle` (a key of FORMATS; HTML for another): to a file chosen
    // in the save dialog, or to the clipboard for a format without an extension.
    void _exporter(const QString& cle);
    void _copier_ascii();
    // Asks where to save ("" when cancelled), opens the file and starts writing `demande`
    // there. True when the export started: its outcome is shown once it has ended, then
    // export_fini() is emitted. A target that cannot be opened is reported at once; a named
    // pipe with no reader is reported, not waited for.
    using DemandeFenetre = std::variant<DemandeExport, DemandeComparaison>;
    bool _ecrire_fichier(DemandeFenetre demande, const QString& titre_dialogue,
                         const QString& nom_defaut, const QString& filtre);
    // Runs `demande` into `ecriture`, or into memory for the clipboard when there is none
    // (`chemin` then empty).
    void _lancer_export(DemandeFenetre demande, std::unique_ptr<EcritureSure> ecriture,
                        const QString& chemin);
    // In a comparison, only the formats a comparison is exported in can be chosen.
    void _maj_menu_export();
    void _fin_export(const QString& chemin);
    void _montrer_echec_export(const QString& erreur);
    // Cancels the running export, if any, and waits for its thread (the window closes).
    void _arreter_export();
    // Shows the success box for `chemin`; true when the user chose to quit.
    bool _boite_export_reussi(const QString& chemin);
    // The save-file dialog: parent, title, initial selection, filter; "" when cancelled.
    // Replaced in tests.
    using DemandeFichier = std::function<QString(QWidget* parent, const QString& titre,
                                                 const QString& selection, const QString& filtre)>;
    static QString demander_fichier_systeme(QWidget* parent, const QString& titre,
                                            const QString& selection, const QString& filtre);
    DemandeFichier _demander_fichier = &MainWindow::demander_fichier_systeme;
    // The running export (a child of the window), or null.
    ExportEnCours* _export = nullptr;

    // Asks for a snapshot file, then opens it.
    void _choisir_instantane();
    // The open-file dialog: parent, title, start folder, filter; "" when cancelled. Replaced
    // in tests.
    using DemandeOuverture = std::function<QString(QWidget* parent, const QString& titre,
                                                   const QString& dossier, const QString& filtre)>;
    static QString demander_ouverture_systeme(QWidget* parent, const QString& titre,
                                              const QString& dossier, const QString& filtre);
    DemandeOuverture _demander_instantane = &MainWindow::demander_ouverture_systeme;
    // A snapshot file asked for in the home folder with `titre`; "" when cancelled.
    QString _demander_fichier_instantane(const QString& titre);
    // The tree shown comes from a snapshot, not from a scan of its root.
    bool _instantane_ouvert = false;
    // What the path label shows for the tree (its root, or the snapshot's root and date), and
    // the time the tree stands for (the end of its scan, the snapshot's date; 0: unknown).
    QString _libelle_arbre;
    qint64 _horodatage_arbre = 0;
    // The filters have changed since the tree shown was scanned: it is out of date.
    bool _filtres_modifies = false;
    // Shows `libelle` in the path label, an out-of-date tree said so in its tooltip.
    void _montrer_libelle(const QString& libelle);
    // Makes the snapshot read (instantane.h) the tree shown.
    void _adopter_instantane(Instantane instantane);
    // The status text of the tree shown: the analysis's summary, or for a snapshot
    // "📸 Instantané ouvert — " and the same counts.
    QString _texte_statut_arbre() const;

    // Comparisons with a snapshot (main_window_comparaison.cpp).
    void _clic_comparer();
    void _choisir_comparaison();
    void _montrer_comparaison(std::shared_ptr<const Comparaison> comparaison,
                              const QString& libelle);
    // Leaves the comparison's controls; then the tree of the analysis shows again.
    void _quitter_comparaison();
    void _terminer_comparaison();
    void _maj_boutons_instantane();
    std::shared_ptr<const Comparaison> _comparaison;

    // Runs `travail` on a thread of its own with `message` in the status bar, then `fin` on the
    // window's thread, unless _abandonner_lecture() was called meanwhile. One at a time.
    void _lire_en_fond(const QString& message, std::function<void()> travail,
                       std::function<void()> fin);
    void _abandonner_lecture();
    QThread* _lecture = nullptr;
    // Every thread still running, the abandoned ones too: the window waits for them at its end.
    std::vector<QThread*> _lectures;

    void _clic_bouton_principal();
    void _choose_folder();
    void _arreter_analyse();
    void _mode_analyse(bool actif);
    void _on_toggle_tailles();
    // Analyses `path` with the check boxes and filters as they are; nothing while an analysis
    // runs. `natif`, when not empty, is `path` as the system spells it (see
    // ScanThread::racine_native).
    void _lancer_analyse(const QString& path, const QByteArray& natif = {},
                         bool tout_compter = false);
    // The same root analysed again with nothing excluded and hidden entries kept (this
    // analysis only).
    void _analyser_en_comptant_tout();
    void _remplir_menu_ignores();
    // The window's answers to the analysis: a scan starts, the tree is replaced, it has ended.
    void _debut_analyse();
    void _on_scan_done();
    void _montrer_arbre();
    void _fin_analyse();
    void _ajuster_colonne_tailles();
    void _reajuster_colonne_tailles();
    // Gives the name and path columns back the widths they had before the program narrowed
    // them for the sizes, unless the user has resized them since.
    void _rendre_largeurs();
    // Reactions to the favourites panel.
    void _ouvrir_favori(const QString& path);
    void _ajouter_favori_courant();
    // Adds `path` to the favourites and says in the status bar what came of it.
    void _ajouter_favori(const QString& path);
    void _dossier_export_modifie(const QString& favori, const QString& dossier);

    // The secondary dialogs.
    void _ouvrir_filtres();
    void _ouvrir_options();
    void _marquer_import();
    void _ouvrir_refuses();
    void _ouvrir_a_propos();
    // The map of sizes beside the tree (main_window_carte.cpp): its button and widget, shown
    // or hidden, told what it may show, and its answers: a tile clicked selects and reveals its
    // node in the tree, the image saved where the save dialog says.
    void _construire_carte();
    void _basculer_carte(bool montree);
    // Shares the width between the tree and the map shown, once the splitter is laid out.
    void _partager_carte();
    void _suivre_partage_carte();
    bool _partage_carte_attendu = false;
    void _maj_carte();
    void _reveler_dans_l_arbre(quint32 id);
    void _enregistrer_image_carte();
    // Live search in the shown tree.
    void _filtrer_arbre(const QString& texte);
    // The tree's context menu and its actions.
    void _menu_contextuel_arbre(const QPoint& position);
    void _ouvrir_dans_explorateur(const QString& path);
    // The local folder a dropped URL stands for.
    std::optional<QString> _dossier_depose(const QUrl& url) const;

    // Starts a program without waiting for it; on failure, the system's description of it.
    // Replaced in tests.
    using Lanceur =
        std::function<Resultat<>(const QString& programme, const QStringList& arguments)>;
    static Resultat<> lancer_detache(const QString& programme, const QStringList& arguments);
    Lanceur _lanceur = &MainWindow::lancer_detache;

    // Memory between runs: the data folder and what it holds for this window.
    QString _dossier_donnees() const;
    void _charger_configuration();
    // Says once in the status bar which unreadable configuration files were set aside.
    void _signaler_mises_de_cote();
    void _restaurer_geometrie();
    void _sauver_geometrie();
    void _appliquer_reglages();
    void _sauver_reglages();
    void _restaurer_colonnes();
    void _sauver_colonnes();

    // An import has replaced the configuration files: close without writing any of them.
    bool _config_importee = false;
    bool _relance_demandee = false;
    const QString _dossier_application;

    Analyse _analyse;
    // While the program has narrowed a column to make room for the sizes (the path column
    // first, then the name column): the width the user had given it, and the width set. A width
    // that differs from the one set is the user's again. Indexed by column (0 and 1).
    struct LargeurCedee {
        std::optional<int> choisie;
        int posee = 0;
    };
    LargeurCedee _largeurs_cedees[2];
    // Number of items matching the last search.
    int _nb_correspondances = 0;

    struct Raccourcis {
        QAction* choisir = nullptr;
        QAction* instantane = nullptr;
        QAction* comparer = nullptr;
        QAction* arreter = nullptr;
        QAction* rechercher = nullptr;
        QAction* reanalyser = nullptr;
        QAction* exporter = nullptr;
        QAction* formats = nullptr;
        QAction* quitter = nullptr;
    };
    Raccourcis _raccourcis;
};
