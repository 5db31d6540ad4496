#include "dialogs/dialogue_choix_sauvegarde.h"

#include "common/chemins.h"
#include "config/sauvegarde.h"
#include "theme/conventions_dialogue.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString TITRE = QStringLiteral("Importer une sauvegarde");

const QString STYLE_LISTE = feuille_liste({.lignes_transparentes = true, .sans_contour = true});

} // namespace

DialogueChoixSauvegarde::DialogueChoixSauvegarde(QWidget* parent, const QString& dossier)
    : QDialog(parent)
    , _dossier(dossier)
{
    setWindowTitle(TITRE);
    setMinimumSize(480, 340);
    _construire_ui();
    _remplir();
}

void DialogueChoixSauvegarde::_construire_ui()
{
    setStyleSheet(FEUILLE_BOUTONS_COMPACTS + STYLE_LISTE);
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(16, 16, 16, 16);
    disposition->setSpacing(10);

    disposition->addWidget(titre_section(QStringLiteral("Sauvegardes disponibles")));
    liste = new QListWidget;
    liste->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(liste, &QListWidget::itemDoubleClicked, this, &DialogueChoixSauvegarde::_valider);
    disposition->addWidget(liste, 1);
    info = indication(QString());
    info->setWordWrap(true);
    disposition->addWidget(info);

    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(8);
    btn_parcourir = new QPushButton(QStringLiteral("Parcourir…"));
    btn_parcourir->setFixedHeight(32);
    btn_parcourir->setToolTip(
        QStringLiteral("Choisir une sauvegarde rangée dans un autre dossier"));
    connect(btn_parcourir, &QPushButton::clicked, this, &DialogueChoixSauvegarde::_parcourir);
    btn_annuler = new QPushButton(QStringLiteral("Annuler"));
    btn_annuler->setFixedHeight(32);
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    btn_importer = new QPushButton(QStringLiteral("Importer"));
    btn_importer->setFixedHeight(32);
    marquer_bouton_action(btn_importer);
    connect(btn_importer, &QPushButton::clicked, this, &DialogueChoixSauvegarde::_valider);
    boutons->addWidget(btn_parcourir);
    boutons->addStretch();
    boutons->addWidget(btn_annuler);
    boutons->addWidget(btn_importer);
    disposition->addLayout(boutons);
}

void DialogueChoixSauvegarde::_remplir()
{
    QList<SauvegardeTrouvee> trouvees;
    if (!_dossier.trimmed().isEmpty() && QFileInfo(_dossier).isDir())
        trouvees = sauvegardes_disponibles(_dossier);

    liste->clear();
    for (const SauvegardeTrouvee& s : trouvees) {
        QString texte =
            QStringLiteral("%1    —    %2 fichier(s)").arg(s.nom, QString::number(s.nb_fichiers));
        if (s.nom.startsWith(PREFIXE_AVANT_IMPORT))
            texte += QStringLiteral("    ↩ état d'avant un import");
        auto* item = new QListWidgetItem(texte, liste);
        item->setData(Qt::UserRole, s.chemin);
        item->setToolTip(s.chemin);
    }
    if (!trouvees.isEmpty()) {
        liste->setCurrentRow(0);
        info->setText(
            QStringLiteral("%1 sauvegarde(s) dans : %2").arg(trouvees.size()).arg(_dossier));
    } else {
        info->setText(QStringLiteral("Aucune sauvegarde dans le dossier de sauvegarde — "
                                     "utilisez « Parcourir… » pour en désigner une."));
    }
    btn_importer->setEnabled(!trouvees.isEmpty());
    // Return imports the selected backup, or browses when there is none to select.
    (trouvees.isEmpty() ? btn_parcourir : btn_importer)->setDefault(true);
}

void DialogueChoixSauvegarde::_parcourir()
{
    const QString depart =
        !_dossier.trimmed().isEmpty() && QFileInfo(_dossier).isDir() ? _dossier : QDir::homePath();
    const QString choisi = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Choisir le dossier de la sauvegarde à importer"), depart);
    if (choisi.isEmpty())
        return;
    const QString dossier = normaliser_chemin(QDir::toNativeSeparators(choisi), style_natif());
    if (!est_sauvegarde(dossier)) {
        QMessageBox::warning(
            this, QStringLiteral("Ce n'est pas une sauvegarde"),
            QStringLiteral("Ce dossier ne contient aucun fichier de configuration (.json) :\n\n") +
                dossier);
        return;
    }
    _choix = dossier;
    accept();
}

void DialogueChoixSauvegarde::_valider()
{
    const QListWidgetItem* item = liste->currentItem();
    if (!item) {
        QMessageBox::information(
            this, TITRE,
            QStringLiteral("Choisissez une sauvegarde dans la liste, ou « Parcourir… »."));
        return;
    }
    _choix = item->data(Qt::UserRole).toString();
    accept();
}
