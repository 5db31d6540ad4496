#include "dialogs/dialogue_nom_sauvegarde.h"

#include "common/chemins.h"
#include "config/sauvegarde.h"
#include "dialogs/chemin_saisi.h"
#include "theme/conventions_dialogue.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString TITRE = QStringLiteral("Sauvegarder maintenant");

} // namespace

DialogueNomSauvegarde::DialogueNomSauvegarde(QWidget* parent, const QString& dossier_cible,
                                             const QString& nom_propose)
    : QDialog(parent)
{
    setWindowTitle(TITRE);
    setMinimumWidth(500);
    _construire_ui(dossier_cible, nom_propose);
}

void DialogueNomSauvegarde::_construire_ui(const QString& dossier_cible, const QString& nom_propose)
{
    setStyleSheet(FEUILLE_BOUTONS_COMPACTS + feuille_champs());
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(16, 16, 16, 16);
    disposition->setSpacing(10);

    disposition->addWidget(titre_section(QStringLiteral("Nom du dossier de sauvegarde")));
    QLabel* aide_nom = indication(
        QStringLiteral("Le nom horodaté est proposé d'office ; changez-le si vous voulez "
                       "retrouver cette sauvegarde sous un nom parlant."));
    aide_nom->setWordWrap(true);
    disposition->addWidget(aide_nom);
    champ_nom = new QLineEdit(nom_propose);
    champ_nom->setPlaceholderText(nom_propose);
    disposition->addWidget(champ_nom);

    QLabel* titre_dossier = titre_section(QStringLiteral("Dossier d'accueil"));
    titre_dossier->setStyleSheet(titre_dossier->styleSheet() +
                                 QStringLiteral(" padding-top: 6px;"));
    // With a box of its own the label would indent its text by half an "x": it stays in line
    // with the other titles.
    titre_dossier->setIndent(0);
    disposition->addWidget(titre_dossier);
    QLabel* aide_dossier =
        indication(QStringLiteral("Celui des Options. Le changer ici ne vaut que pour cette "
                                  "sauvegarde : le réglage reste intact."));
    aide_dossier->setWordWrap(true);
    disposition->addWidget(aide_dossier);

    auto* rangee_dossier = new QHBoxLayout;
    rangee_dossier->setSpacing(8);
    champ_dossier = new QLineEdit(dossier_cible);
    btn_parcourir = new QPushButton(QStringLiteral("Parcourir…"));
    btn_parcourir->setFixedHeight(32);
    btn_parcourir->setAutoDefault(false);
    connect(btn_parcourir, &QPushButton::clicked, this, &DialogueNomSauvegarde::_parcourir);
    rangee_dossier->addWidget(champ_dossier, 1);
    rangee_dossier->addWidget(btn_parcourir);
    disposition->addLayout(rangee_dossier);

    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(8);
    btn_annuler = new QPushButton(QStringLiteral("Annuler"));
    btn_annuler->setFixedHeight(32);
    btn_annuler->setAutoDefault(false);
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    btn_sauvegarder = new QPushButton(QStringLiteral("💾  Sauvegarder"));
    btn_sauvegarder->setFixedHeight(32);
    marquer_bouton_action(btn_sauvegarder);
    btn_sauvegarder->setDefault(true);
    connect(btn_sauvegarder, &QPushButton::clicked, this, &DialogueNomSauvegarde::_valider);
    boutons->addStretch();
    boutons->addWidget(btn_annuler);
    boutons->addWidget(btn_sauvegarder);
    disposition->addLayout(boutons);

    champ_nom->setFocus();
    champ_nom->selectAll();
}

void DialogueNomSauvegarde::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Typing at once replaces the proposed name.
    champ_nom->setFocus();
    champ_nom->selectAll();
}

QString DialogueNomSauvegarde::nom() const
{
    return champ_nom->text().trimmed();
}

QString DialogueNomSauvegarde::dossier() const
{
    return chemin_saisi(champ_dossier->text());
}

void DialogueNomSauvegarde::_parcourir()
{
    const QString actuel = dossier();
    const QString depart =
        !actuel.isEmpty() && QFileInfo(actuel).isDir() ? actuel : QDir::homePath();
    const QString choisi = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Où déposer cette sauvegarde ?"), depart);
    if (!choisi.isEmpty())
        champ_dossier->setText(chemin_saisi(choisi));
}

void DialogueNomSauvegarde::_valider()
{
    const QString n = nom();
    if (auto nom_valide = verifier_nom(n); !nom_valide) {
        QMessageBox::warning(this, QStringLiteral("Nom impossible"), nom_valide.erreur());
        champ_nom->setFocus();
        return;
    }
    const QString d = dossier();
    if (d.isEmpty()) {
        QMessageBox::information(
            this, TITRE, QStringLiteral("Choisissez le dossier qui recevra cette sauvegarde."));
        return;
    }
    if (!QFileInfo(d).isDir()) {
        QMessageBox::warning(this, QStringLiteral("Dossier introuvable"),
                             QStringLiteral("Ce dossier n'existe pas :\n\n") + d);
        return;
    }
    const QFileInfo existant(joindre_chemin(d, n, style_natif()));
    if (existant.exists() || existant.isSymLink()) {
        const auto reponse = QMessageBox::question(
            this, QStringLiteral("Nom déjà pris"),
            QStringLiteral("Un dossier « %1 » existe déjà ici.\n\nVirlane ajoutera un suffixe "
                           "(_2, _3…) pour ne rien écraser.\nContinuer ?")
                .arg(n),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (reponse != QMessageBox::Yes)
            return;
    }
    accept();
}
