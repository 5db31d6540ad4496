/*
 * Edits the export folder of one favourite with a line edit, a browse button and a clear button.
 * The constructor builds the widgets, then writes the current folder into the field, then restores
 * the remembered geometry. Valider accepts an empty field or an existing folder. The caller then
 * reads dossier_choisi(), where an empty result means no folder.
 */
#include "favorites/dialogue_dossier_export.h"

#include "favorites/entree_favori.h"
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

DialogueDossierExport::DialogueDossierExport(QWidget* parent, const QString& nom_favori,
                                             const QString& chemin_favori,
                                             const QString& dossier_actuel,
                                             const QString& dossier_donnees)
    : DialogueMemorise(parent, dossier_donnees, QStringLiteral("dossier_export"))
    , _chemin_favori(chemin_favori)
{
    setWindowTitle(QStringLiteral("Dossier d'export"));
    setMinimumSize(520, 210);
    _construire_ui(nom_favori);
    champ->setText(dossier_actuel);
    restaurer_geometrie_memorisee();
}

void DialogueDossierExport::_construire_ui(const QString& nom_favori)
{
    setStyleSheet(FEUILLE_BOUTONS_COMPACTS + feuille_champs());
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(16, 16, 16, 16);
    disposition->setSpacing(10);

    QLabel* titre =
        titre_section(QStringLiteral("Dossier d'export du favori « %1 »").arg(nom_favori));
    titre->setWordWrap(true);
    disposition->addWidget(titre);
    QLabel* chemin = indication(_chemin_favori);
    chemin->setWordWrap(true);
    disposition->addWidget(chemin);
    disposition->addWidget(ligne_separation());

    auto* rangee = new QHBoxLayout;
    rangee->setSpacing(8);
    champ = new QLineEdit;
    champ->setPlaceholderText(
        QStringLiteral("Aucun dossier défini — le dossier personnel sera proposé"));
    rangee->addWidget(champ, 1);
    btn_parcourir = new QPushButton(QStringLiteral("Parcourir…"));
    btn_parcourir->setFixedHeight(32);
    connect(btn_parcourir, &QPushButton::clicked, this, &DialogueDossierExport::_parcourir);
    rangee->addWidget(btn_parcourir);
    disposition->addLayout(rangee);

    QLabel* aide = indication(QStringLiteral(
        "Ce dossier est proposé par la boîte « Enregistrer sous » lors de l'export de "
        "l'arborescence de ce favori (HTML, Markdown, CSV, Word)."));
    aide->setWordWrap(true);
    disposition->addWidget(aide);
    disposition->addStretch();

    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(8);
    btn_effacer = new QPushButton(QStringLiteral("Effacer"));
    btn_effacer->setToolTip(QStringLiteral("Ne plus associer de dossier d'export à ce favori"));
    // Clearing only empties the field: the dialog stays open, and the removal takes effect through
    // Valider.
    connect(btn_effacer, &QPushButton::clicked, champ, &QLineEdit::clear);
    btn_annuler = new QPushButton(QStringLiteral("Annuler"));
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    btn_valider = new QPushButton(QStringLiteral("Valider"));
    marquer_bouton_action(btn_valider);
    btn_valider->setDefault(true);
    connect(btn_valider, &QPushButton::clicked, this, &DialogueDossierExport::_valider);
    boutons->addWidget(btn_effacer);
    boutons->addStretch();
    boutons->addWidget(btn_annuler);
    boutons->addWidget(btn_valider);
    for (QPushButton* b : {btn_effacer, btn_annuler, btn_valider})
        b->setFixedHeight(32);
    disposition->addLayout(boutons);
}

QString DialogueDossierExport::dossier_choisi() const
{
    // Blank or spaces-only text gives an empty string, since chemin_normalise keeps empty input
    // empty.
    return favoris::chemin_normalise(champ->text().trimmed());
}

void DialogueDossierExport::_parcourir()
{
    // The chooser starts in the field's folder if it exists, else the favourite's own path if that
    // is a folder, else home. Example: a field naming a deleted folder, for a favourite whose
    // folder exists, opens the chooser at the favourite.
    QString depart = champ->text().trimmed();
    if (depart.isEmpty() || !QFileInfo(depart).isDir())
        depart = !_chemin_favori.isEmpty() && QFileInfo(_chemin_favori).isDir() ? _chemin_favori
                                                                                : QDir::homePath();
    const QString choisi = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Choisir le dossier d'export"), depart);
    // Cancelling returns an empty path and leaves the field unchanged.
    if (!choisi.isEmpty())
        champ->setText(favoris::chemin_normalise(QDir::toNativeSeparators(choisi)));
}

void DialogueDossierExport::_valider()
{
    const QString texte = champ->text().trimmed();
    // An empty field passes, so clearing and then validating removes the folder. Any other text
    // must name an existing directory, or the dialog stays open with a warning.
    if (!texte.isEmpty() && !QFileInfo(texte).isDir()) {
        QMessageBox::warning(this, QStringLiteral("Dossier introuvable"),
                             QStringLiteral("Ce dossier n'existe pas :\n\n") + texte);
        return;
    }
    accept();
}
