// The main window's reactions to the favourites panel.
#include "app/main_window.h"

#include "favorites/panneau_favoris.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>

// Opening a favourite checks again that its path is still a folder. One removed since it was added
// gets a warning box naming it, and no analysis starts.
void MainWindow::_ouvrir_favori(const QString& path)
{
    if (!QFileInfo(path).isDir()) {
        QMessageBox::warning(this, QStringLiteral("Favori introuvable"),
                             QStringLiteral("Ce dossier n'existe plus :\n\n") + path);
        return;
    }
    _lancer_analyse(path);
}

void MainWindow::_ajouter_favori_courant()
{
    if (_analyse.racine().isEmpty()) {
        status->showMessage(QStringLiteral("Aucun dossier courant à ajouter aux favoris."));
        return;
    }
    _ajouter_favori(_analyse.racine());
}

void MainWindow::_ajouter_favori(const QString& path)
{
    const Resultat<PanneauFavoris::Ajout> ajout = panneau_favoris->ajouter(path);
    if (!ajout) {
        // A failed add is reported in the status bar with the path. The panel's reason is added in
        // brackets only when it gave one, so an empty error adds nothing.
        const QString erreur = ajout.erreur();
        status->showMessage(QStringLiteral("⚠ Favori non enregistré : ") + path +
                            (erreur.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(erreur)));
        return;
    }
    switch (*ajout) {
    case PanneauFavoris::Ajout::Ajoute:
        status->showMessage(QStringLiteral("★ Ajouté aux favoris : ") + path);
        break;
    case PanneauFavoris::Ajout::DejaPresent:
        status->showMessage(QStringLiteral("★ Déjà dans les favoris : ") + path);
        break;
    // The panel had nothing to report, so the status bar keeps whatever message it already shows.
    case PanneauFavoris::Ajout::Aucun:
        break;
    }
}

// The favourite's own path is not used. An empty folder means its export folder was removed, so
// later exports start from the home folder, as _dossier_depart_export falls back to it.
void MainWindow::_dossier_export_modifie(const QString&, const QString& dossier)
{
    status->showMessage(
        dossier.isEmpty()
            ? QStringLiteral("📤 Dossier d'export retiré : le dossier personnel sera proposé.")
            : QStringLiteral("📤 Dossier d'export du favori : ") + dossier);
}
