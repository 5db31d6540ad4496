// Snapshots opened in the main window: a tree saved in the disk tools' JSON format, read on a
// thread of its own, then shown as if it had just been scanned.
#include "app/main_window.h"

#include "analysis/instantane.h"
#include "analysis/statut_analyse.h"
#include "app/label_chemin.h"
#include "app/vue_arbre.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>

#include <memory>

QString MainWindow::demander_ouverture_systeme(QWidget* parent, const QString& titre,
                                               const QString& dossier, const QString& filtre)
{
    return QFileDialog::getOpenFileName(parent, titre, dossier, filtre);
}

QString MainWindow::_demander_fichier_instantane(const QString& titre)
{
    // Snapshots are always looked for from the home folder, never from a favourite's export folder
    // as exports are.
    return _demander_instantane(this, titre, QDir::homePath(),
                                QStringLiteral("Instantanés JSON (*.json);;Tous les fichiers (*)"));
}

void MainWindow::_choisir_instantane()
{
    if (_analyse.en_cours())
        return;
    const QString chemin = _demander_fichier_instantane(QStringLiteral("Ouvrir un instantané"));
    if (!chemin.isEmpty())
        ouvrir_instantane(chemin);
}

void MainWindow::ouvrir_instantane(const QString& chemin)
{
    // Nothing happens while a scan runs or a read is still current. This keeps a single background
    // read in charge of the cursor and buttons at any time.
    if (chemin.isEmpty() || _analyse.en_cours() || _lecture)
        return;
    OptionsInstantane options;
    // The disk-size setting of the filters goes to the reader, so sizes are read under the same
    // rule as a scan.
    options.taille_disque = filtres.taille_disque;
    // The worker thread writes the result and the finish handler reads it, so they share it. It
    // starts as a failure and stays one if the work ends without replacing it.
    auto lu = std::make_shared<Resultat<Instantane>>(Echec{});
    _lire_en_fond(
        QStringLiteral("⏳ Lecture de l'instantané…"),
        [chemin, options, lu] { *lu = lire_instantane(chemin, options); },
        [this, lu] {
            if (!*lu) {
                status->showMessage(QStringLiteral("⚠ Instantané illisible : ") + lu->erreur());
                QMessageBox::warning(this, QStringLiteral("Instantané illisible"), lu->erreur());
                return;
            }
            _adopter_instantane(std::move(*lu).valeur());
        });
}

void MainWindow::_adopter_instantane(Instantane instantane)
{
    OptionsAnalyse options;
    options.fichiers = true;
    options.tailles = instantane.rapport.avec_tailles;
    options.filtres = filtres;
    champ_recherche->clear();
    _instantane_ouvert = true;
    _analyse.adopter(instantane.racine, instantane.arbre, instantane.rapport, options);
    // The snapshot's own time names its JSON exports by date (see _exporter). A time of zero or
    // less counts as none, so no date is added to the label.
    _horodatage_arbre = instantane.horodatage;
    _libelle_arbre = QStringLiteral("📸 ") + instantane.racine;
    if (instantane.horodatage > 0)
        _libelle_arbre +=
            QStringLiteral(" — ") +
            QDateTime::fromSecsSinceEpoch(instantane.horodatage).toString(u"dd/MM/yyyy HH:mm");
    // A snapshot's tree was never scanned with the current filters, so any pending filters-changed
    // note is cleared.
    _filtres_modifies = false;
    _montrer_libelle(_libelle_arbre);
    _maj_raccourcis();
}

void MainWindow::_montrer_libelle(const QString& libelle)
{
    path_label->afficher(libelle, _filtres_modifies ? TEXTE_FILTRES_MODIFIES : QString());
}

QString MainWindow::_texte_statut_arbre() const
{
    // Until the next analysis.
    if (_filtres_modifies)
        return TEXTE_FILTRES_MODIFIES;
    const QString texte =
        texte_statut_final(tree->modele()->nb_dossiers(), tree->modele()->nb_fichiers(),
                           _analyse.rapport(), _analyse.options().fichiers);
    // A snapshot was read, not analysed: the same summary under its own heading.
    static const QString TERMINEE = QStringLiteral("✅ Analyse terminée — ");
    // Only a summary that starts with the analysis-done heading gets the snapshot heading instead.
    // Any other status text passes through unchanged.
    if (_instantane_ouvert && texte.startsWith(TERMINEE))
        return QStringLiteral("📸 Instantané ouvert — ") + texte.mid(TERMINEE.size());
    return texte;
}

void MainWindow::_lire_en_fond(const QString& message, std::function<void()> travail,
                               std::function<void()> fin)
{
    // A bad_alloc thrown by the work is swallowed. The thread still finishes, and the finish
    // handler runs with whatever result was left.
    QThread* fil = QThread::create([travail = std::move(travail)] {
        try {
            travail();
        } catch (const std::bad_alloc&) {
            // The reader and the comparison report a lack of memory themselves; what is left
            // (a copy of a message) cannot be reported either.
        }
    });
    // The newest thread becomes the current one. Every started thread stays in _lectures until its
    // finished signal is handled, abandoned ones included.
    _lecture = fil;
    _lectures.push_back(fil);
    // The connection is queued, so the handler runs on the window's thread once the worker has
    // ended.
    connect(
        fil, &QThread::finished, this,
        [this, fil, fin = std::move(fin)] {
            std::erase(_lectures, fil);
            fil->deleteLater();
            // A thread abandoned or replaced only gets deleted. Its result is dropped, and it no
            // longer touches the cursor or the buttons.
            if (_lecture != fil)
                return; // abandoned
            _lecture = nullptr;
            QApplication::restoreOverrideCursor();
            _maj_boutons_instantane();
            fin();
            emit lecture_finie();
        },
        Qt::QueuedConnection);
    status->showMessage(message);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    _maj_boutons_instantane();
    fil->start();
}

void MainWindow::_abandonner_lecture()
{
    if (!_lecture)
        return;
    // The thread is not stopped: it runs on and is deleted when it finishes. Clearing _lecture is
    // what stops its result from being shown.
    _lecture = nullptr;
    QApplication::restoreOverrideCursor();
    _maj_boutons_instantane();
}
