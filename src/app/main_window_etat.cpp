// The main window's memory between runs: filters and settings loaded at construction, window
// geometry and column layout restored, all of it saved again when the window closes.
#include "app/main_window.h"

#include "common/mise_de_cote.h"
#include "config/dossier_application.h"
#include "config/geometrie.h"
#include "favorites/panneau_favoris.h"
#include "widgets/geometrie_fenetre.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeView>
#include <algorithm>

namespace {
const QString CLE_PRINCIPALE = QStringLiteral("principale");
const QString CLE_COLONNES = QStringLiteral("colonnes");
} // namespace

QString MainWindow::_dossier_donnees() const
{
    if (_dossier_application.isEmpty())
        return dossier_donnees();
    return dossier_donnees_depuis(_dossier_application, QString());
}

void MainWindow::_charger_configuration()
{
    const QString donnees = _dossier_donnees();
    filtres = Filtres::charger(donnees);
    reglages = Reglages::charger(donnees);
    _restaurer_geometrie();
    _appliquer_reglages();
    _restaurer_colonnes();
    _signaler_mises_de_cote();
}

void MainWindow::_signaler_mises_de_cote()
{
    QStringList parties;
    for (const MiseDeCote& mise : relever_mises_de_cote(_dossier_donnees())) {
        const QString nom = QFileInfo(mise.chemin).fileName();
        parties.append(
            !mise.nouveau
                ? QStringLiteral("%1 illisible : impossible de le mettre de côté (%2), il ne sera "
                                 "pas remplacé")
                      .arg(nom, mise.nouveau.erreur())
                : QStringLiteral("%1 illisible : mis de côté sous « %2 »")
                      .arg(nom, QFileInfo(*mise.nouveau).fileName()));
    }
    if (!parties.isEmpty())
        status->showMessage(QStringLiteral("⚠ ") + parties.join(QStringLiteral(" ; ")));
}

void MainWindow::_restaurer_geometrie()
{
    restaurer_geometrie(this, _dossier_donnees(), CLE_PRINCIPALE);
}

void MainWindow::_sauver_geometrie()
{
    sauver_geometrie(this, _dossier_donnees(), CLE_PRINCIPALE);
}

void MainWindow::_appliquer_reglages()
{
    chk_files->setChecked(reglages.inclure_fichiers);
    panneau_favoris->definir_dossier_icones(reglages.dossier_icones);
    // No root is set yet, so checking the sizes box starts no analysis.
    chk_tailles->setChecked(reglages.calculer_tailles);
    btn_carte->setChecked(reglages.carte);
    _maj_bouton_export_defaut();
    if (reglages.largeur_favoris) {
        // A width the window cannot hold (a file edited by hand, or from a far larger screen)
        // would leave the tree no room and come back at every close: the panel gets at least
        // its minimum and at most three quarters of the window, as restored above.
        const int minimum = split->widget(0)->minimumSizeHint().width();
        const int maximum = std::max(minimum, width() * 3 / 4);
        reglages.largeur_favoris = std::clamp(*reglages.largeur_favoris, minimum, maximum);
        split->setSizes({*reglages.largeur_favoris, 900});
    }
}

void MainWindow::_sauver_reglages()
{
    reglages.inclure_fichiers = chk_files->isChecked();
    reglages.calculer_tailles = chk_tailles->isChecked();
    reglages.carte = btn_carte->isChecked();
    // Only a width that was shown: a splitter never laid out on screen reports sizes of its
    // own making.
    const QList<int> tailles = split->sizes();
    if (split->isVisible() && !tailles.isEmpty() && tailles.front() > 0)
        reglages.largeur_favoris = tailles.front();
    if (!_analyse.racine().isEmpty())
        reglages.dernier_dossier = _analyse.racine();
    reglages.sauver(_dossier_donnees());
}

void MainWindow::_restaurer_colonnes()
{
    QHeaderView* entete = tree->header();
    // A layout saved by an earlier version has three columns: the date and file columns it did
    // not know stay hidden.
    const bool restaure = restaurer_etat_entete(entete, _dossier_donnees(), CLE_COLONNES);
    if (restaure && entete->count() > 3 && !entete->isSortIndicatorShown()) {
        tree->setColumnHidden(ModeleArbre::COLONNE_DATE, true);
        tree->setColumnHidden(ModeleArbre::COLONNE_FICHIERS, true);
    }
    // The change column shows only with a comparison, and no order is kept by it.
    tree->setColumnHidden(ModeleArbre::COLONNE_ECART, true);
    if (entete->sortIndicatorSection() == ModeleArbre::COLONNE_ECART)
        entete->setSortIndicator(-1, Qt::AscendingOrder);
    tree->apres_restauration_entete();
    // Earlier versions could save the path column narrowed to a few pixels for the sizes; it
    // gets its built-in width back. (Only while the size column is shown does the path column
    // hold a width of its own; otherwise it is the one that stretches.)
    if (!entete->isSectionHidden(2) && entete->sectionSize(1) < LARGEUR_MIN_CHEMIN)
        entete->resizeSection(1, LARGEUR_CHEMIN_DEFAUT);
    // Sizes belong to a tree that carries them: none is shown yet.
    tree->setColumnHidden(2, true);
}

void MainWindow::_sauver_colonnes()
{
    // A column narrowed by the program for the sizes is saved at the width the user had given
    // it.
    QHeaderView* entete = tree->header();
    bool retrecie[2] = {false, false};
    for (const int colonne : {0, 1}) {
        const LargeurCedee& cedee = _largeurs_cedees[colonne];
        retrecie[colonne] = cedee.choisie && entete->sectionSize(colonne) == cedee.posee;
        if (retrecie[colonne])
            entete->resizeSection(colonne, *cedee.choisie);
    }
    sauver_etat_entete(entete, _dossier_donnees(), CLE_COLONNES);
    for (const int colonne : {0, 1}) {
        if (retrecie[colonne])
            entete->resizeSection(colonne, _largeurs_cedees[colonne].posee);
    }
}
