// The main window's commands that open the secondary dialogs.
#include "app/main_window.h"

#include "app/label_chemin.h"
#include "common/formats.h"
#include "common/installation.h"
#include "dialogs/a_propos_dialog.h"
#include "dialogs/dialogue_filtres.h"
#include "dialogs/dialogue_options.h"
#include "dialogs/dialogue_refuses.h"
#include "favorites/panneau_favoris.h"
#include "theme/couleurs_theme.h"

#include <QStatusBar>
#include <QTimer>

void MainWindow::_ouvrir_filtres()
{
    const Filtres avant = filtres;
    if (!ouvrir_filtres(this, &filtres, _dossier_donnees()))
        return;
    filtres.sauver(_dossier_donnees());
    // The tree of an analysis no longer shows what the next one would: said until then (a
    // snapshot's tree was never scanned with these filters).
    if (filtres != avant && !_analyse.racine().isEmpty() && !_analyse.en_cours() &&
        !_instantane_ouvert) {
        _filtres_modifies = true;
        _montrer_libelle(path_label->text());
        status->showMessage(TEXTE_FILTRES_MODIFIES);
        return;
    }
    const QString profondeur =
        filtres.profondeur_max == 0
            ? QStringLiteral(", profondeur illimitée")
            : QStringLiteral(", profondeur max %1").arg(filtres.profondeur_max);
    status->showMessage(QStringLiteral("⚙ Filtres enregistrés — %1 exclusion(s)%2.")
                            .arg(filtres.exclusions.size())
                            .arg(profondeur));
}

void MainWindow::_ouvrir_options()
{
    const ResultatOptions resultat =
        ouvrir_options(this, &reglages, _dossier_donnees(), [this] { _marquer_import(); });
    if (resultat.import_effectue) {
        // Close once control is back in the event loop, which then ends; start-up starts the
        // program again on the imported files.
        _marquer_import();
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (!resultat)
        return;
    reglages.sauver(_dossier_donnees());
    panneau_favoris->definir_dossier_icones(reglages.dossier_icones);
    _maj_bouton_export_defaut();
    status->showMessage(QStringLiteral("⚙ Options enregistrées — export par défaut : %1.")
                            .arg(libelle_format(reglages.format_export_defaut)));
}

// The files on disk are the imported ones: from now on the window closes without writing any
// of them (see closeEvent), whatever closes it, and the program starts again.
void MainWindow::_marquer_import()
{
    if (_config_importee)
        return;
    _config_importee = true;
    _relance_demandee = true;
    emit configuration_importee();
}

void MainWindow::_ouvrir_refuses()
{
    const QStringList refuses = _refuses_montres();
    if (!refuses.isEmpty())
        afficher_refuses(this, refuses, _dossier_donnees());
}

void MainWindow::_ouvrir_a_propos()
{
    show_apropos(this, {.titre = QStringLiteral("VIRLANE"),
                        .auteur = QStringLiteral("Le Verquin"),
                        .version = VERSION_VIRLANE,
                        .annee = QStringLiteral("2026"),
                        .nom = QStringLiteral("Virlane"),
                        .grad_haut = VERT_VIF,
                        .grad_milieu = VERT_ACCENT,
                        .grad_bas = avec_opacite(VERT_ACCENT, 0),
                        .fond = COULEUR_FOND,
                        .bordure = COULEUR_BORDURE});
}
