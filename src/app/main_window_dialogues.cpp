// The main window's commands that open the secondary dialogs.
#include "main_window.h"

#include "a_propos_dialog.h"
#include "dialogue_filtres.h"
#include "dialogue_refuses.h"
#include "installation.h"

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

void MainWindow::_ouvrir_a_propos()
{
    show_apropos(this, {.titre = QStringLiteral("VIRLANE"),
                        .auteur = QStringLiteral("Le Verquin"),
                        .version = VERSION_VIRLANE,
                        .annee = QStringLiteral("2026"),
                        .nom = QStringLiteral("Virlane"),
                        .grad_haut = QStringLiteral("#4ee08a"),
                        .grad_milieu = QStringLiteral("#2e9c63"),
                        .grad_bas = QColor(46, 156, 99, 0),
                        .fond = QStringLiteral("#2b2b2b"),
                        .bordure = QStringLiteral("#454545")});
}
