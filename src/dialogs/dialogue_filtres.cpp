#include "dialogs/dialogue_filtres.h"

#include "theme/conventions_dialogue.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString STYLE_CHAMPS =
    feuille_champs({.marge = QStringLiteral("4px 8px"), .texte_12 = false, .focus_vert = false}) +
    feuille_champs({.types = {QStringLiteral("QSpinBox")},
                    .marge = QStringLiteral("2px 6px"),
                    .texte_12 = false,
                    .focus_vert = false});

constexpr int PROFONDEUR_MAX_REGLABLE = 50;

} // namespace

DialogueFiltres::DialogueFiltres(QWidget* parent, Filtres* filtres, const QString& dossier_donnees)
    : DialogueMemorise(parent, dossier_donnees, QStringLiteral("filtres"))
    , _filtres(filtres ? filtres : &_propres)
{
    setWindowTitle(QStringLiteral("Filtres d'analyse"));
    setMinimumSize(430, 480);
    _construire_ui();
    _remplir(*_filtres);
    restaurer_geometrie_memorisee();
}

void DialogueFiltres::_construire_ui()
{
    setStyleSheet(FEUILLE_BOUTONS_COMPACTS + STYLE_CHAMPS);
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(16, 16, 16, 16);
    disposition->setSpacing(10);

    disposition->addWidget(titre_section(QStringLiteral("Dossiers à exclure de l'analyse")));
    liste = new QListWidget;
    liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste->setDragDropMode(QAbstractItemView::NoDragDrop);
    disposition->addWidget(liste, 1);

    auto* rangee_ajout = new QHBoxLayout;
    rangee_ajout->setSpacing(6);
    champ = new QLineEdit;
    champ->setPlaceholderText(QStringLiteral("Nom d'un dossier à exclure…"));
    champ->setFixedHeight(30);
    connect(champ, &QLineEdit::returnPressed, this, &DialogueFiltres::_ajouter);
    rangee_ajout->addWidget(champ, 1);
    btn_ajouter = new QPushButton(QStringLiteral("Ajouter"));
    btn_ajouter->setFixedHeight(30);
    btn_ajouter->setAutoDefault(false);
    connect(btn_ajouter, &QPushButton::clicked, this, &DialogueFiltres::_ajouter);
    rangee_ajout->addWidget(btn_ajouter);
    btn_retirer = new QPushButton(QStringLiteral("Retirer"));
    btn_retirer->setFixedHeight(30);
    btn_retirer->setAutoDefault(false);
    connect(btn_retirer, &QPushButton::clicked, this, &DialogueFiltres::_retirer);
    rangee_ajout->addWidget(btn_retirer);
    disposition->addLayout(rangee_ajout);

    disposition->addWidget(ligne_separation());
    chk_caches = new QCheckBox(QStringLiteral("  Ignorer les dossiers et fichiers cachés"));
    disposition->addWidget(chk_caches);

    auto* rangee_profondeur = new QHBoxLayout;
    rangee_profondeur->setSpacing(8);
    rangee_profondeur->addWidget(new QLabel(QStringLiteral("Profondeur maximale :")));
    spin_profondeur = new QSpinBox;
    spin_profondeur->setRange(0, PROFONDEUR_MAX_REGLABLE);
    spin_profondeur->setSpecialValueText(QStringLiteral("Illimitée"));
    spin_profondeur->setFixedSize(110, 28);
    rangee_profondeur->addWidget(spin_profondeur);
    rangee_profondeur->addStretch();
    disposition->addLayout(rangee_profondeur);
    QLabel* aide = indication(
        QStringLiteral("0 = illimitée. Sinon, l'analyse s'arrête à N niveaux sous la racine."));
    aide->setWordWrap(true);
    disposition->addWidget(aide);

    chk_systeme = new QCheckBox(QStringLiteral("  Rester sur ce système de fichiers"));
    chk_systeme->setToolTip(
        QStringLiteral("Ne pas entrer dans les dossiers d'un autre système de fichiers que "
                       "celui de la racine\n(disques et partages montés) : ils restent listés."));
    disposition->addWidget(chk_systeme);

    auto* rangee_taille = new QHBoxLayout;
    rangee_taille->setSpacing(8);
    rangee_taille->addWidget(new QLabel(QStringLiteral("Taille :")));
    radio_apparente = new QRadioButton(QStringLiteral("apparente"));
    radio_apparente->setToolTip(QStringLiteral("La longueur des fichiers"));
    radio_disque = new QRadioButton(QStringLiteral("sur le disque"));
    radio_disque->setToolTip(
        QStringLiteral("La place que les fichiers occupent sur le disque ; un fichier à "
                       "plusieurs liens durs\nn'est compté qu'une fois."));
    auto* groupe_taille = new QButtonGroup(this);
    groupe_taille->addButton(radio_apparente);
    groupe_taille->addButton(radio_disque);
    rangee_taille->addWidget(radio_apparente);
    rangee_taille->addWidget(radio_disque);
    rangee_taille->addStretch();
    disposition->addLayout(rangee_taille);

    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(8);
    btn_defauts = new QPushButton(QStringLiteral("Valeurs par défaut"));
    connect(btn_defauts, &QPushButton::clicked, this, &DialogueFiltres::_valeurs_par_defaut);
    btn_annuler = new QPushButton(QStringLiteral("Annuler"));
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    btn_valider = new QPushButton(QStringLiteral("Valider"));
    marquer_bouton_action(btn_valider);
    connect(btn_valider, &QPushButton::clicked, this, &DialogueFiltres::_valider);
    boutons->addWidget(btn_defauts);
    boutons->addStretch();
    boutons->addWidget(btn_annuler);
    boutons->addWidget(btn_valider);
    for (QPushButton* b : {btn_defauts, btn_annuler, btn_valider}) {
        b->setFixedHeight(32);
        // Return in the name field adds a name; it must not also press a bottom button.
        b->setAutoDefault(false);
    }
    disposition->addLayout(boutons);
}

void DialogueFiltres::_remplir(const Filtres& filtres)
{
    liste->clear();
    liste->addItems(filtres.exclusions);
    chk_caches->setChecked(filtres.ignorer_caches);
    // The spin box brings a value outside its range to the nearest bound.
    spin_profondeur->setValue(filtres.profondeur_max);
    chk_systeme->setChecked(filtres.meme_systeme);
    (filtres.taille_disque ? radio_disque : radio_apparente)->setChecked(true);
}

void DialogueFiltres::_ajouter()
{
    const QString nom = champ->text().trimmed();
    if (nom.isEmpty())
        return;
    bool present = false;
    for (int i = 0; i < liste->count() && !present; ++i)
        present = liste->item(i)->text().toLower() == nom.toLower();
    if (!present)
        liste->addItem(nom);
    champ->clear();
}

void DialogueFiltres::_retirer()
{
    qDeleteAll(liste->selectedItems());
}

void DialogueFiltres::_valeurs_par_defaut()
{
    _remplir(Filtres());
}

void DialogueFiltres::_valider()
{
    QStringList noms;
    for (int i = 0; i < liste->count(); ++i)
        noms << liste->item(i)->text();
    _filtres->exclusions = noms;
    _filtres->ignorer_caches = chk_caches->isChecked();
    _filtres->profondeur_max = spin_profondeur->value();
    _filtres->meme_systeme = chk_systeme->isChecked();
    _filtres->taille_disque = radio_disque->isChecked();
    accept();
}

bool ouvrir_filtres(QWidget* parent, Filtres* filtres, const QString& dossier_donnees)
{
    DialogueFiltres dialogue(parent, filtres, dossier_donnees);
    return dialogue.exec() == QDialog::Accepted;
}
