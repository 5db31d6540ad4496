// The main window's memory between runs: filters and settings loaded at construction, window
// geometry and column layout restored, all of it saved again when the window closes.
#include "main_window.h"

#include "dossier_application.h"
#include "geometrie.h"
#include "panneau_favoris.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeWidget>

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
    _maj_bouton_export_defaut();
    if (reglages.largeur_favoris)
        split->setSizes({*reglages.largeur_favoris, 900});
}

void MainWindow::_sauver_reglages()
{
    reglages.inclure_fichiers = chk_files->isChecked();
    reglages.calculer_tailles = chk_tailles->isChecked();
    const QList<int> tailles = split->sizes();
    if (!tailles.isEmpty() && tailles.front() > 0)
        reglages.largeur_favoris = tailles.front();
    if (!root_path.isEmpty())
        reglages.dernier_dossier = root_path;
    reglages.sauver(_dossier_donnees());
}

void MainWindow::_restaurer_colonnes()
{
    restaurer_etat_entete(tree->header(), _dossier_donnees(), CLE_COLONNES);
    // Sizes belong to a tree that carries them: none is shown yet.
    tree->setColumnHidden(2, true);
}

void MainWindow::_sauver_colonnes()
{
    sauver_etat_entete(tree->header(), _dossier_donnees(), CLE_COLONNES);
}
