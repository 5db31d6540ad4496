// The main window's exports: the format menu, the default export, the save routine and the
// copy of the ASCII tree. Each runs through the export service on a thread of its own
// (ExportEnCours); its outcome is shown once it has ended.

#include "app/boite_export_reussi.h"
#include "app/export_en_cours.h"
#include "app/main_window.h"
#include "app/modele_arbre.h"
#include "app/ressources.h"
#include "app/vue_arbre.h"
#include "common/ecriture_sure.h"
#include "common/formats.h"
#include "export/generer_docx.h"
#include "favorites/panneau_favoris.h"
#include "theme/feuilles_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

namespace {

// The last component of the root path, after its last separator; empty for a drive root.
QString base_racine(const QString& racine)
{
    qsizetype i = racine.lastIndexOf(u'/');
#ifdef Q_OS_WIN
    i = std::max(i, racine.lastIndexOf(u'\\'));
#endif
    return racine.mid(i + 1);
}

} // namespace

QMenu* MainWindow::_construire_menu_export()
{
    auto* menu = new QMenu(this);
    menu->setStyleSheet(MENU_STYLE);
    // The default format first, apart from the others.
    for (const FormatExport& format : FORMATS) {
        const QString cle = format.cle;
        menu->addAction(format.entree_menu, this, [this, cle] { _exporter(cle); })->setData(cle);
        if (&format == &FORMATS.front())
            menu->addSeparator();
    }
    return menu;
}

void MainWindow::_maj_menu_export()
{
    for (QAction* action : btn_export->menu()->actions()) {
        if (!action->isSeparator())
            action->setEnabled(!_comparaison ||
                               format_comparaison_exportable(action->data().toString()));
    }
}

bool MainWindow::_pret_a_exporter() const
{
    return !_analyse.racine().isEmpty() && !_analyse.arbre().isEmpty() && !_export;
}

DemandeExport MainWindow::_demande_export(const QString& format) const
{
    DemandeExport demande;
    demande.format = format;
    demande.racine = _analyse.racine();
    // Shared, not copied: the window replaces it, never changes it. The whole tree for the
    // snapshot, which keeps what the other formats leave out; the documents get the tree
    // shown, in the order it shows in.
    if (format == u"json")
        demande.arbre = _analyse.arbre_complet();
    else if (tree->modele()->trie() && !tree->modele()->comparaison())
        demande.arbre = tree->modele()->arbre_dans_l_ordre();
    else
        demande.arbre = _analyse.arbre();
    demande.avec_tailles = _analyse.rapport().avec_tailles;
    demande.taille_totale = _analyse.rapport().taille_totale;
    demande.nb_fichiers_total = _analyse.rapport().nb_fichiers_total;
    demande.rapport = _analyse.rapport();
    return demande;
}

QString MainWindow::_dossier_depart_export() const
{
    if (!_analyse.racine().isEmpty()) {
        const QString dossier = panneau_favoris->dossier_export(_analyse.racine());
        if (!dossier.isEmpty() && QFileInfo(dossier).isDir())
            return dossier;
    }
    return QDir::homePath();
}

void MainWindow::_export_defaut()
{
    _exporter(reglages.format_export_defaut);
}

void MainWindow::_exporter(const QString& cle)
{
    if (!_pret_a_exporter())
        return;
    if (_comparaison) {
        // A comparison is exported as a table, a document or a page: the page when the
        // default format is none of those.
        const FormatExport& format =
            format_export(format_comparaison_exportable(cle) ? cle : QStringLiteral("html"));
        DemandeComparaison demande;
        demande.format = format.cle;
        demande.comparaison = _comparaison;
        demande.differences_seulement = chk_differences->isChecked();
        // The table follows the order shown where the export has it: the largest, the most
        // recent or the fullest first.
        const QHeaderView* entete = tree->header();
        if (entete->sortIndicatorOrder() == Qt::DescendingOrder) {
            if (const auto ordre = ModeleArbre::ordre_colonne(entete->sortIndicatorSection());
                ordre && *ordre != OrdreArbre::nom)
                demande.tri = *ordre;
        }
        _ecrire_fichier(std::move(demande), format.titre_dialogue,
                        QStringLiteral("comparaison_%1.%2")
                            .arg(base_racine(_comparaison->racine_apres), format.extension),
                        format.filtre);
        return;
    }
    const FormatExport& format = format_export(cle);
    if (format.extension.isEmpty()) {
        _copier_ascii();
        return;
    }
    if (format.cle == u"docx" && !DOCX_DISPONIBLE) {
        QMessageBox::warning(this, QStringLiteral("Module manquant"), ERREUR_ABSENT);
        return;
    }
    // A snapshot is named after its date too (the tree's: its scan's end or the snapshot's
    // own, local time), so that the snapshots of one folder line up in its folder.
    QString nom = QStringLiteral("arborescence_") + base_racine(_analyse.racine());
    if (format.cle == u"json" && _horodatage_arbre > 0)
        nom += u'_' + QDateTime::fromSecsSinceEpoch(_horodatage_arbre).toString(u"yyyy-MM-dd");
    _ecrire_fichier(_demande_export(format.cle), format.titre_dialogue,
                    nom + u'.' + format.extension, format.filtre);
}

QString MainWindow::demander_fichier_systeme(QWidget* parent, const QString& titre,
                                             const QString& selection, const QString& filtre)
{
    return QFileDialog::getSaveFileName(parent, titre, selection, filtre);
}

bool MainWindow::_ecrire_fichier(DemandeFenetre demande, const QString& titre_dialogue,
                                 const QString& nom_defaut, const QString& filtre)
{
    if (_export)
        return false;
    const QString chemin = _demander_fichier(
        this, titre_dialogue, QDir(_dossier_depart_export()).filePath(nom_defaut), filtre);
    if (chemin.isEmpty())
        return false;

    // Opened here, so that a target that cannot be written is reported at once. The window
    // waits for nobody: a named pipe with no reader is an error to report.
    auto ecriture = std::make_unique<EcritureSure>(chemin);
    ecriture->sans_attendre_lecteur();
    if (auto ouvert = ecriture->ouvrir(); !ouvert) {
        _montrer_echec_export(ouvert.erreur());
        return false;
    }
    if (auto* arbre = std::get_if<DemandeExport>(&demande))
        arbre->nom_cible = chemin;
    _lancer_export(std::move(demande), std::move(ecriture), chemin);
    return true;
}

void MainWindow::_lancer_export(DemandeFenetre demande, std::unique_ptr<EcritureSure> ecriture,
                                const QString& chemin)
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    _export = new ExportEnCours(std::move(demande), std::move(ecriture), this);
    connect(
        _export, &ExportEnCours::fini, this, [this, chemin] { _fin_export(chemin); },
        Qt::QueuedConnection);
}

void MainWindow::_fin_export(const QString& chemin)
{
    QApplication::restoreOverrideCursor();
    // Gone before any box opens: its file is closed, and another export may start after it.
    const Resultat<IssueExport> issue = _export->issue();
    const QByteArray texte = _export->octets();
    delete std::exchange(_export, nullptr);
    if (!issue) {
        _montrer_echec_export(issue.erreur());
    } else if (*issue == IssueExport::annulee) {
        status->showMessage(QStringLiteral("⛔ Export annulé."));
    } else if (chemin.isEmpty()) {
        QApplication::clipboard()->setText(QString::fromUtf8(texte));
        status->showMessage(
            QStringLiteral("📋 Arbre ASCII copié dans le presse-papier (%1 ligne(s)).")
                .arg(texte.count('\n')));
        _bouton_action(btn_choose);
    } else {
        status->showMessage(QStringLiteral("✅ Exporté : ") + chemin);
        _bouton_action(btn_choose);
        if (_boite_export_reussi(chemin))
            QTimer::singleShot(0, this, &QWidget::close);
    }
    emit export_fini();
}

void MainWindow::_montrer_echec_export(const QString& erreur)
{
    QMessageBox::critical(this, QStringLiteral("Erreur d'export"),
                          QStringLiteral("Impossible d'écrire le fichier :\n") + erreur);
}

void MainWindow::_arreter_export()
{
    if (!_export)
        return;
    QApplication::restoreOverrideCursor();
    delete std::exchange(_export, nullptr); // cancels it and waits for its thread
}

bool MainWindow::_boite_export_reussi(const QString& chemin)
{
    BoiteExportReussi boite(chemin, this);
    boite.setWindowIcon(icone_application());
    boite.exec();
    return boite.quitter_demande;
}

void MainWindow::_copier_ascii()
{
    if (!_pret_a_exporter() || _comparaison)
        return;
    // The text as it is pasted: LF line ends, no byte order mark.
    DemandeExport demande = _demande_export(QStringLiteral("ascii"));
    demande.fins_de_ligne = FinsDeLigne::lf;
    demande.marque_ordre = MarqueOrdre::sans;
    _lancer_export(std::move(demande), nullptr, QString());
}
