// The main window's status-bar indicators besides the inaccessible folders: the entries the
// filters left out of the tree shown, and the scan as it runs.
#include "app/main_window.h"

#include "analysis/scan_thread.h"
#include "analysis/tailles.h"
#include "app/label_cliquable.h"
#include "theme/couleurs_theme.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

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

    lbl_ignores = new LabelCliquable;
    lbl_ignores->setObjectName(QStringLiteral("lblIgnores"));
    lbl_ignores->setCursor(Qt::PointingHandCursor);
    lbl_ignores->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11px; font-weight: bold; padding: 0 8px;")
            .arg(COULEUR_TEXTE_SECONDAIRE));
    lbl_ignores->hide();
    connect(lbl_ignores, &LabelCliquable::clique, this, &MainWindow::_ouvrir_filtres);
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
    if (caches + exclus == 0) {
        lbl_ignores->hide();
        return;
    }
    lbl_ignores->setText(QStringLiteral("👁 %1 ignoré(s)").arg(caches + exclus));
    lbl_ignores->setToolTip(
        QStringLiteral("%1 élément(s) caché(s), %2 nom(s) exclu(s)").arg(caches).arg(exclus));
    lbl_ignores->show();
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
