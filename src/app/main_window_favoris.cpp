// The main window's reactions to the favourites panel.
#include "main_window.h"

#include "panneau_favoris.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>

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
    if (root_path.isEmpty()) {
        status->showMessage(QStringLiteral("Aucun dossier courant à ajouter aux favoris."));
        return;
    }
    panneau_favoris->ajouter(root_path);
    status->showMessage(QStringLiteral("★ Ajouté aux favoris : ") + root_path);
}

void MainWindow::_dossier_export_modifie(const QString&, const QString& dossier)
{
    status->showMessage(
        dossier.isEmpty()
            ? QStringLiteral("📤 Dossier d'export retiré : le dossier personnel sera proposé.")
            : QStringLiteral("📤 Dossier d'export du favori : ") + dossier);
}
