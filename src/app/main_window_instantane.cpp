// Snapshots opened in the main window: a tree saved in the disk tools' JSON format, shown as if
// it had just been scanned.
#include "app/main_window.h"

#include "analysis/instantane.h"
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

QString MainWindow::demander_ouverture_systeme(QWidget* parent, const QString& titre,
                                               const QString& dossier, const QString& filtre)
{
    return QFileDialog::getOpenFileName(parent, titre, dossier, filtre);
}

void MainWindow::_choisir_instantane()
{
    if (_analyse.en_cours())
        return;
    const QString chemin = _demander_instantane(
        this, QStringLiteral("Ouvrir un instantané"), QDir::homePath(),
        QStringLiteral("Instantanés JSON (*.json);;Tous les fichiers (*)"));
    if (!chemin.isEmpty())
        ouvrir_instantane(chemin);
}

void MainWindow::ouvrir_instantane(const QString& chemin)
{
    if (chemin.isEmpty() || _analyse.en_cours())
        return;
    status->showMessage(QStringLiteral("⏳ Lecture de l'instantané…"));
    OptionsInstantane options_lecture;
    options_lecture.taille_disque = filtres.taille_disque;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Resultat<Instantane> lu = lire_instantane(chemin, options_lecture);
    QApplication::restoreOverrideCursor();
    if (!lu) {
        status->showMessage(QStringLiteral("⚠ Instantané illisible : ") + lu.erreur());
        QMessageBox::warning(this, QStringLiteral("Instantané illisible"), lu.erreur());
        return;
    }
    Instantane instantane = std::move(lu).valeur();
    OptionsAnalyse options;
    options.fichiers = true;
    options.tailles = instantane.rapport.avec_tailles;
    options.filtres = filtres;
    champ_recherche->clear();
    _instantane_ouvert = true;
    _analyse.adopter(instantane.racine, instantane.arbre, instantane.rapport, options);
    QString libelle = QStringLiteral("📸 ") + instantane.racine;
    if (instantane.horodatage > 0)
        libelle += QStringLiteral(" — ") + QDateTime::fromSecsSinceEpoch(instantane.horodatage)
                                               .toString(u"dd/MM/yyyy HH:mm");
    path_label->afficher(libelle);
    _maj_raccourcis();
}
