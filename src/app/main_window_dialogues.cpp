// The main window's commands that open the secondary dialogs.
#include "main_window.h"

#include "dialogue_filtres.h"
#include "dialogue_refuses.h"

#include <QStatusBar>

void MainWindow::_ouvrir_filtres()
{
    if (!ouvrir_filtres(this, &filtres, _dossier_donnees()))
        return;
    filtres.sauver(_dossier_donnees());
    const QString profondeur =
        filtres.profondeur_max == 0
            ? QStringLiteral(", profondeur illimitée")
            : QStringLiteral(", profondeur max %1").arg(filtres.profondeur_max);
    status->showMessage(QStringLiteral("⚙ Filtres enregistrés — %1 exclusion(s)%2.")
                            .arg(filtres.exclusions.size())
                            .arg(profondeur));
}

void MainWindow::_ouvrir_refuses()
{
    if (!_refuses.isEmpty())
        afficher_refuses(this, _refuses, _dossier_donnees());
}
