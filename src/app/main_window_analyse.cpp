// The analysis cycle of the main window: choosing a root, starting the analysis, showing its
// tree.
#include "app/main_window.h"

#include "analysis/statut_analyse.h"
#include "analysis/tailles.h"
#include "app/folder_picker_dialog.h"
#include "app/label_chemin.h"
#include "app/vue_arbre.h"
#include "app/vue_carte.h"
#include "common/chemins.h"
#include "common/noms_natifs.h"
#include "theme/couleurs_theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <algorithm>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

void MainWindow::_clic_bouton_principal()
{
    if (_analyse.en_cours())
        _arreter_analyse();
    else
        _choose_folder();
}

void MainWindow::_choose_folder()
{
    QString depart = !_analyse.racine().isEmpty() ? _analyse.racine() : reglages.dernier_dossier;
    if (depart.isEmpty() || !QFileInfo(depart).isDir())
        depart = QDir::homePath();

    FolderPickerDialog picker(this, depart);
    if (picker.exec() != QDialog::Accepted || picker.selected_path.isEmpty())
        return;
    _lancer_analyse(picker.selected_path);
}

void MainWindow::analyser_au_demarrage(const QString& path)
{
    if (!QFileInfo(path).isDir()) {
        status->showMessage(QStringLiteral("⚠ Introuvable : ") + path);
        return;
    }
    // Handed over by a later start while an analysis runs: the new folder replaces it.
    if (_analyse.en_cours()) {
        _analyse.abandonner();
        _mode_analyse(false);
    }
    // A relative path from a terminal: the root is absolute, as one chosen in the picker.
    _lancer_analyse(
        QDir::toNativeSeparators(QDir::cleanPath(QDir::current().absoluteFilePath(path))));
}

void MainWindow::analyser_au_demarrage_natif(const QByteArray& chemin)
{
#ifdef Q_OS_WIN
    analyser_au_demarrage(QString::fromUtf8(chemin));
#else
    struct stat etat {};
    if (chemin.isEmpty() || ::stat(chemin.constData(), &etat) != 0 || !S_ISDIR(etat.st_mode)) {
        status->showMessage(QStringLiteral("⚠ Introuvable : ") + nom_visible(chemin));
        return;
    }
    if (_analyse.en_cours()) {
        _analyse.abandonner();
        _mode_analyse(false);
    }
    const QByteArray absolu = absolu_natif(chemin);
    _lancer_analyse(nom_visible(absolu), absolu);
#endif
}

void MainWindow::accueillir(const QByteArray& chemin)
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    if (!chemin.isEmpty())
        analyser_au_demarrage_natif(chemin);
}

void MainWindow::_arreter_analyse()
{
    if (!_analyse.en_cours())
        return;
    _analyse.arreter();
    status->showMessage(QStringLiteral("⛔ Interruption demandée…"));
    btn_choose->setEnabled(false);
}

void MainWindow::_mode_analyse(bool actif)
{
    if (actif) {
        btn_choose->setText(TEXTE_ARRETER);
        btn_choose->setToolTip(
            avec_raccourci(QStringLiteral("Interrompre l'analyse en cours"), TOUCHES_ARRETER));
    } else {
        btn_choose->setText(TEXTE_CHOISIR);
        btn_choose->setToolTip(avec_raccourci(
            QStringLiteral("Sélectionner le dossier racine à analyser"), TOUCHES_CHOISIR));
    }
    btn_choose->setEnabled(true);
    btn_filtres->setEnabled(!actif);
    chk_files->setEnabled(!actif);
    chk_tailles->setEnabled(!actif);
    _maj_boutons_instantane();
}

void MainWindow::_on_toggle_tailles()
{
    if (!_analyse.en_cours() && !_instantane_ouvert && _analyse.racine_est_dossier())
        _lancer_analyse(_analyse.racine(), _analyse.racine_native());
    _maj_carte();
}

void MainWindow::_lancer_analyse(const QString& chemin, const QByteArray& natif,
                                 bool tout_compter)
{
    if (chemin.isEmpty() || _analyse.en_cours())
        return;
    _instantane_ouvert = false;
    OptionsAnalyse options;
    options.fichiers = chk_files->isChecked();
    options.tailles = chk_tailles->isChecked();
    options.filtres = filtres;
    options.tout_compter = tout_compter;
    // However the folder came (picker, drop, favourite, command line), "/data/photos/" is
    // analysed, named and exported as "/data/photos".
    _analyse.lancer(sans_separateur_final(chemin, style_natif()), natif, options);
}

void MainWindow::_debut_analyse()
{
    // A snapshot still being read is forgotten; a comparison shown ends.
    _abandonner_lecture();
    _quitter_comparaison();
    _libelle_arbre = _analyse.racine();
    _filtres_modifies = false;
    _montrer_libelle(_libelle_arbre);

    btn_export_defaut->setEnabled(false);
    btn_export->setEnabled(false);
    tree->modele()->vider();
    champ_recherche->clear();

    _maj_indicateur_refuses();

    status->showMessage(QStringLiteral("⏳ Analyse en cours…"));
    _mode_analyse(true);
    _maj_carte();
}

void MainWindow::_on_scan_done()
{
    _horodatage_arbre = QDateTime::currentSecsSinceEpoch();
    // The view was emptied before the tree was replaced (avant_remplacement).
    if (!_analyse.rapport().memoire_insuffisante) {
        try {
            _montrer_arbre();
        } catch (const std::bad_alloc&) {
            // The tree goes with its items, as after a scan that ran out of memory.
            ScanReport sans_memoire;
            sans_memoire.memoire_insuffisante = true;
            _analyse.oublier_arbre(sans_memoire);
        }
    }
    _fin_analyse();
}

void MainWindow::_montrer_arbre()
{
    const QString& racine_analyse = _analyse.racine();
    const ScanReport& rapport = _analyse.rapport();
    const bool avec_tailles = rapport.avec_tailles;

    _quitter_comparaison();
    _rendre_largeurs();
    tree->setColumnHidden(2, !avec_tailles);

    tree->modele()->afficher(racine_analyse, _analyse.arbre(), rapport);
    carte->afficher(tree->modele(), rapport);
    if (avec_tailles)
        _ajuster_colonne_tailles();
}

void MainWindow::_fin_analyse()
{
    _mode_analyse(false);
    _maj_bouton_export_defaut();

    const bool non_vide = !_analyse.arbre().isEmpty();
    btn_export_defaut->setEnabled(non_vide);
    btn_export->setEnabled(non_vide);
    champ_recherche->setEnabled(non_vide);
    _bouton_action(non_vide ? btn_export_defaut : btn_choose);
    _maj_carte();

    _maj_indicateur_refuses();
    status->showMessage(_texte_statut_arbre());
}

// The size column is usually the last one and takes what the two others leave (the date and
// file columns, when shown, come after it). When that is too little for its texts (the window
// at its first size leaves about 90 pixels, beside the map less), the path column gives up the
// difference, down to LARGEUR_MIN_CHEMIN, then the name
// column, down to LARGEUR_MIN_NOM; the widths they had are kept for the next analysis and for
// saving the column layout.
void MainWindow::_ajuster_colonne_tailles()
{
    QHeaderView* entete = tree->header();
    const auto* vue = static_cast<const QAbstractItemView*>(tree);
    // The last column shown takes what is left; another one keeps its own width. The size
    // column then gets its texts' width (a restored layout, or the default, may give it less).
    int derniere = -1;
    for (int v = entete->count() - 1; v >= 0 && derniere < 0; --v) {
        if (!entete->isSectionHidden(entete->logicalIndex(v)))
            derniere = entete->logicalIndex(v);
    }
    if (derniere != 2 && entete->sectionSize(2) < vue->sizeHintForColumn(2))
        entete->resizeSection(2, vue->sizeHintForColumn(2));
    // What the columns after the path want: the sizes and, in a comparison, the change column
    // their texts' width; the date and file columns the width they have.
    int voulu = 0;
    for (int c = 2; c < ModeleArbre::NB_COLONNES; ++c) {
        if (tree->isColumnHidden(c))
            continue;
        const int propre = c == derniere ? 0 : entete->sectionSize(c);
        const bool texte = c == 2 || c == ModeleArbre::COLONNE_ECART || c == derniere;
        voulu += texte ? std::max(vue->sizeHintForColumn(c), propre) : propre;
    }
    // Room for the vertical scroll bar, which the new rows often bring a moment later.
    const QScrollBar* barre = tree->verticalScrollBar();
    const int largeur =
        tree->viewport()->width() - (barre->isVisible() ? 0 : barre->sizeHint().width());
    int manque = entete->sectionSize(0) + entete->sectionSize(1) + voulu - largeur;
    for (const int colonne : {1, 0}) {
        const int actuelle = entete->sectionSize(colonne);
        const int minimum = colonne == 1 ? LARGEUR_MIN_CHEMIN : LARGEUR_MIN_NOM;
        const int etroite = std::max(minimum, actuelle - manque);
        if (manque <= 0 || etroite >= actuelle)
            continue;
        LargeurCedee& cedee = _largeurs_cedees[colonne];
        if (!cedee.choisie)
            cedee.choisie = actuelle;
        entete->resizeSection(colonne, etroite);
        cedee.posee = entete->sectionSize(colonne);
        manque -= actuelle - cedee.posee;
    }
}

void MainWindow::_reajuster_colonne_tailles()
{
    // While a column is as the program narrowed it, or the sizes have too little room or lie
    // past the view's right edge: the view may have become narrower since (the panes settle
    // after the tree has come, the map opens). Where even the narrowed columns leave the sizes
    // too little room, the size column keeps its width and the view scrolls sideways to it.
    if (tree->isColumnHidden(2))
        return;
    bool cedee = false;
    for (const int colonne : {0, 1}) {
        const LargeurCedee& c = _largeurs_cedees[colonne];
        cedee = cedee || (c.choisie && tree->header()->sectionSize(colonne) == c.posee);
    }
    const QHeaderView* entete = tree->header();
    if (cedee || entete->length() > tree->viewport()->width() ||
        entete->sectionSize(2) < static_cast<const QAbstractItemView*>(tree)->sizeHintForColumn(2))
        _ajuster_colonne_tailles();
}

void MainWindow::_rendre_largeurs()
{
    QHeaderView* entete = tree->header();
    for (const int colonne : {0, 1}) {
        LargeurCedee& cedee = _largeurs_cedees[colonne];
        if (!cedee.choisie)
            continue;
        if (entete->sectionSize(colonne) == cedee.posee)
            entete->resizeSection(colonne, *cedee.choisie);
        cedee.choisie.reset();
    }
}
