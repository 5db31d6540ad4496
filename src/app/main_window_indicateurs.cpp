// The main window's status-bar indicators besides the inaccessible folders: the entries the
// filters left out of the tree shown, and the scan as it runs.
#include "app/main_window.h"

#include "analysis/scan_thread.h"
#include "analysis/tailles.h"
#include "theme/couleurs_theme.h"
#include "theme/feuilles_style.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <numeric>

namespace {

// The running scan is read at most this often.
constexpr int INTERVALLE_SCAN_MS = 100;
// Room for the folder being read; a longer path gives way in its middle.
constexpr int LARGEUR_DOSSIER_EN_COURS = 320;

} // namespace

void MainWindow::_construire_indicateurs()
{
    lbl_scan_en_cours = new QLabel;
    lbl_scan_en_cours->setObjectName(QStringLiteral("lblScanEnCours"));
    lbl_scan_en_cours->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; padding: 0 8px;")
                                         .arg(COULEUR_TEXTE_SECONDAIRE));
    lbl_scan_en_cours->hide();
    // Left of the other indicators, which a running scan hides.
    status->insertPermanentWidget(0, lbl_scan_en_cours);

    // A flat button that looks like the other indicators; its menu is made when it opens.
    lbl_ignores = new QPushButton;
    lbl_ignores->setObjectName(QStringLiteral("lblIgnores"));
    lbl_ignores->setFlat(true);
    // Reached with Tab, never focused by a click: hidden at the next analysis, it would send
    // the focus elsewhere.
    lbl_ignores->setFocusPolicy(Qt::TabFocus);
    lbl_ignores->setCursor(Qt::PointingHandCursor);
    lbl_ignores->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-size: 11px; font-weight: bold; "
                       "padding: 0 8px; border: none; background: transparent; }"
                       "QPushButton::menu-indicator { image: none; width: 0; }")
            .arg(COULEUR_TEXTE_SECONDAIRE));
    auto* menu = new QMenu(lbl_ignores);
    menu->setStyleSheet(MENU_STYLE);
    connect(menu, &QMenu::aboutToShow, this, &MainWindow::_remplir_menu_ignores);
    lbl_ignores->setMenu(menu);
    lbl_ignores->hide();
    status->addPermanentWidget(lbl_ignores);

    _minuterie_scan = new QTimer(this);
    _minuterie_scan->setInterval(INTERVALLE_SCAN_MS);
    connect(_minuterie_scan, &QTimer::timeout, this, &MainWindow::_maj_scan_en_cours);
    connect(&_analyse, &Analyse::demarree, this, [this] {
        _maj_scan_en_cours();
        _minuterie_scan->start();
    });
    connect(&_analyse, &Analyse::terminee, this, &MainWindow::_maj_scan_en_cours);
}

void MainWindow::_maj_indicateur_ignores()
{
    // Those of the tree shown: none while an analysis runs.
    const ScanReport& rapport = _analyse.rapport();
    const qint64 caches = _analyse.en_cours() ? 0 : rapport.ignores_caches;
    const qint64 exclus = _analyse.en_cours() ? 0 : rapport.ignores_exclus;
    if (!_analyse.en_cours() && !_instantane_ouvert && _analyse.options().tout_compter &&
        !_analyse.arbre().isEmpty()) {
        lbl_ignores->setText(QStringLiteral("👁 tout compté"));
        lbl_ignores->setToolTip(QStringLiteral(
            "Cette analyse n'a rien exclu et a gardé les éléments cachés ; F5 analyse à "
            "nouveau avec les filtres"));
        lbl_ignores->show();
        return;
    }
    if (caches + exclus == 0) {
        lbl_ignores->hide();
        return;
    }
    lbl_ignores->setText(QStringLiteral("👁 %1 ignoré(s)").arg(caches + exclus));
    lbl_ignores->setToolTip(
        QStringLiteral("%1 élément(s) caché(s), %2 nom(s) exclu(s)").arg(caches).arg(exclus));
    lbl_ignores->show();
}

void MainWindow::_remplir_menu_ignores()
{
    QMenu* menu = lbl_ignores->menu();
    menu->clear();
    const ScanReport& rapport = _analyse.rapport();
    const auto information = [menu](const QString& texte) {
        menu->addAction(texte)->setEnabled(false);
    };
    if (_analyse.options().tout_compter) {
        information(QStringLiteral("Rien d'exclu, éléments cachés compris"));
    } else {
        // What was left out, by kind: hidden entries, then each excluded name met.
        if (rapport.ignores_caches > 0)
            information(QStringLiteral("🙈  %1 élément(s) caché(s) (nom commençant par « . »)")
                            .arg(rapport.ignores_caches));
        for (const auto& [nom, nombre] : rapport.ignores_par_nom)
            information(QStringLiteral("⛔  « %1 » : %2 exclu(s)").arg(nom).arg(nombre));
        // Excluded by a snapshot's own rules, which name no pattern here.
        const qint64 nommes = std::accumulate(
            rapport.ignores_par_nom.begin(), rapport.ignores_par_nom.end(), qint64(0),
            [](qint64 total, const auto& paire) { return total + paire.second; });
        if (rapport.ignores_exclus > nommes)
            information(QStringLiteral("⛔  %1 nom(s) exclu(s)").arg(rapport.ignores_exclus - nommes));
        information(QStringLiteral("Leur contenu n'est ni listé ni compté dans les tailles."));
    }
    menu->addSeparator();
    const bool relancable = !_analyse.en_cours() && !_instantane_ouvert &&
                            !_comparaison && _analyse.racine_est_dossier();
    QAction* tout = menu->addAction(_analyse.options().tout_compter
                                        ? QStringLiteral("🔍  Analyser avec les filtres")
                                        : QStringLiteral("🔍  Analyser en comptant tout"));
    tout->setEnabled(relancable);
    const bool compter = !_analyse.options().tout_compter;
    connect(tout, &QAction::triggered, this, [this, compter] {
        if (compter)
            _analyser_en_comptant_tout();
        else
            _lancer_analyse(_analyse.racine(), _analyse.racine_native());
    });
    connect(menu->addAction(QStringLiteral("⚙  Filtres…")), &QAction::triggered, this,
            &MainWindow::_ouvrir_filtres);
}

void MainWindow::_analyser_en_comptant_tout()
{
    if (_analyse.en_cours() || !_analyse.racine_est_dossier())
        return;
    _lancer_analyse(_analyse.racine(), _analyse.racine_native(), true);
}

void MainWindow::_maj_scan_en_cours()
{
    const ScanThread* scan = _analyse.scanner();
    if (!scan || !_analyse.en_cours()) {
        _minuterie_scan->stop();
        lbl_scan_en_cours->hide();
        return;
    }
    QString dossier = scan->dossier_en_cours();
    if (dossier.isEmpty())
        dossier = _analyse.racine();
    QString texte = QStringLiteral("📂 %1 — %2 élément(s)")
                        .arg(lbl_scan_en_cours->fontMetrics().elidedText(dossier, Qt::ElideMiddle,
                                                                         LARGEUR_DOSSIER_EN_COURS),
                             QString::number(scan->entrees_vues()));
    if (scan->calcul_tailles)
        texte += QStringLiteral(" — %1").arg(format_taille(scan->taille_vue()));
    lbl_scan_en_cours->setText(texte);
    lbl_scan_en_cours->setToolTip(dossier);
    lbl_scan_en_cours->show();
}
