#include "dialogs/dialogue_options.h"

#include "common/formats.h"
#include "config/reglages.h"
#include "config/sauvegarde.h"
#include "dialogs/chemin_saisi.h"
#include "dialogs/dialogue_choix_sauvegarde.h"
#include "dialogs/dialogue_nom_sauvegarde.h"
#include "theme/conventions_dialogue.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int LARGEUR_MIN = 520;
constexpr int HAUTEUR_MIN = 720;
// Room around a field's text: its padding (8 pixels each side), border and text margins.
constexpr int MARGE_TEXTE_CHAMP = 28;
// Height left for a window's title bar and frame.
constexpr int MARGE_BARRE_TITRE = 40;

const QString TITRE_SAUVEGARDE = QStringLiteral("Sauvegarde manuelle");
const QString TITRE_IMPORT = QStringLiteral("Importer la sauvegarde manuelle");
const QString DONNEES_INTROUVABLES =
    QStringLiteral("Le dossier de configuration de Virlane est introuvable.");

const QString STYLE_OPTIONS =
    QStringLiteral("QRadioButton { color: %1; font-size: 13px; font-weight: 600; spacing: 8px;"
                   " padding: 2px 0px; }"
                   "QRadioButton::indicator { width: 15px; height: 15px; border: 1px solid %2;"
                   " border-radius: 8px; background: %3; }"
                   "QRadioButton::indicator:checked { background: %4; border-color: %4; }"
                   "QRadioButton::indicator:hover { border-color: %4; }")
        .arg(COULEUR_TEXTE, COULEUR_BORDURE, COULEUR_SURFACE, VERT_ACCENT) +
    feuille_champs();

const QString STYLE_DESCRIPTION =
    QStringLiteral("color: %1; font-size: 11px; font-style: normal; padding: 0px 0px 6px 24px;")
        .arg(COULEUR_TEXTE_SECONDAIRE);

QLabel* indication_longue(const QString& texte)
{
    QLabel* label = indication(texte);
    label->setWordWrap(true);
    return label;
}

QPushButton* bouton(const QString& texte)
{
    auto* b = new QPushButton(texte);
    b->setFixedHeight(32);
    // Return validates the dialog from any field; no other button takes it.
    b->setAutoDefault(false);
    return b;
}

// "• a\n• b": one line per file name.
QString liste_a_puces(const QStringList& noms)
{
    QStringList lignes;
    for (const QString& nom : noms)
        lignes << QStringLiteral("• ") + nom;
    return lignes.join(u'\n');
}

bool est_dossier(const QString& chemin)
{
    return !chemin.isEmpty() && QFileInfo(chemin).isDir();
}

} // namespace

DialogueOptions::DialogueOptions(QWidget* parent, Reglages* reglages,
                                 const QString& dossier_donnees)
    : DialogueMemorise(parent, dossier_donnees, QStringLiteral("options"))
    , _reglages(reglages)
{
    setWindowTitle(QStringLiteral("Options"));
    _construire_ui();
    _remplir();
    _fixer_taille_minimale();
    restaurer_geometrie_memorisee();
}

void DialogueOptions::_fixer_taille_minimale()
{
    // Measured once the style sheets have given the widgets their fonts. The buttons would
    // give up their text before anything else does: they keep their whole width. The fields
    // keep room for their hints. The width leaves room for the scroll bar, should one show.
    ensurePolished();
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setMinimumWidth(b->sizeHint().width());
    for (QLineEdit* champ : {champ_sauvegarde, champ_icones}) {
        champ->setMinimumWidth(champ->fontMetrics().horizontalAdvance(champ->placeholderText()) +
                               MARGE_TEXTE_CHAMP);
    }
    // The rows' layouts measured themselves when the scroll area took them, before the style
    // sheets and the widths above: what they kept would be read instead.
    for (QLayout* disposition : findChildren<QLayout*>())
        disposition->invalidate();
    QWidget* contenu = defilement->widget();
    QLayout* colonne = contenu->layout();
    const int barre = defilement->verticalScrollBar()->sizeHint().width();
    const int largeur = std::max({LARGEUR_MIN, colonne->totalMinimumSize().width() + barre,
                                  layout()->totalMinimumSize().width()});
    // The bottom row is as high as its buttons are made (their hint is lower).
    const int hauteur_boutons =
        std::clamp(btn_valider->sizeHint().height(), btn_valider->minimumHeight(),
                   btn_valider->maximumHeight());
    // The height of the whole dialog `l` pixels wide with all the rows in view. The rows are
    // measured as wide as they are beside a scroll bar: the scroll area decides on the bar at
    // the width it has, which is that one when the bar showed at an earlier, smaller size.
    const auto hauteur_pour = [&](int l) {
        return colonne->totalHeightForWidth(l - barre) + layout()->spacing() + hauteur_boutons +
               layout()->contentsMargins().bottom();
    };
    // At that width the wrapped hints need more than 720 pixels of height: the dialog takes
    // what they need, without squeezing a field or cutting a line of text, as long as the
    // screen has room for it, title bar included; beyond that the rows scroll.
    const QScreen* ecran = screen();
    const QRect libre = ecran ? ecran->availableGeometry().adjusted(0, 0, 0, -MARGE_BARRE_TITRE)
                              : QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setMinimumSize(largeur, std::max(HAUTEUR_MIN, std::min(hauteur_pour(largeur), libre.height())));

    // It opens (unless a geometry was saved) with the rows at their preferred width and all
    // of them in view, as far as the screen's free area allows; where the rows need more
    // height than it has, they scroll, and the bar takes its width beside them.
    int large = std::max(largeur, contenu->sizeHint().width());
    int haut = hauteur_pour(large);
    if (haut > libre.height()) {
        haut = libre.height();
        large += barre;
    }
    resize(QSize(std::min(large, libre.width()), haut).expandedTo(minimumSize()));
}

void DialogueOptions::_construire_ui()
{
    setStyleSheet(FEUILLE_BOUTONS_COMPACTS + STYLE_OPTIONS);
    // One column, margins 16, 10 pixels between rows. All rows but the bottom one sit in a
    // scroll area without frame, which shows a bar only on a screen too short for them; the
    // bottom row stays below it, always in view.
    auto* exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 16);
    exterieur->setSpacing(10);
    defilement = new QScrollArea;
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidgetResizable(true);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement->setFocusPolicy(Qt::NoFocus);
    defilement->viewport()->setAutoFillBackground(false);
    auto* contenu = new QWidget;
    contenu->setAutoFillBackground(false);
    auto* disposition = new QVBoxLayout(contenu);
    disposition->setContentsMargins(16, 16, 16, 0);
    disposition->setSpacing(10);

    // Format of the default export button.
    disposition->addWidget(
        titre_section(QStringLiteral("Format du bouton « Exporter par défaut »")));
    disposition->addWidget(indication_longue(
        QStringLiteral("Ce format est utilisé directement, sans passer par le menu. Le second "
                       "bouton d'export reste disponible pour choisir un autre format.")));
    disposition->addWidget(ligne_separation());
    groupe_formats = new QButtonGroup(this);
    groupe_formats->setExclusive(true);
    for (const FormatExport& format : FORMATS) {
        auto* radio = new QRadioButton(format.libelle);
        groupe_formats->addButton(radio);
        boutons_format.insert(format.cle, radio);
        disposition->addWidget(radio);
        auto* description = new QLabel(format.description);
        description->setStyleSheet(STYLE_DESCRIPTION);
        description->setWordWrap(true);
        disposition->addWidget(description);
    }
    disposition->addStretch();
    disposition->addWidget(ligne_separation());

    // Manual backup and import.
    disposition->addWidget(titre_section(TITRE_SAUVEGARDE));
    disposition->addWidget(indication_longue(
        QStringLiteral("Un sous-dossier horodaté (jour-mois-année_heure) y reçoit toute la "
                       "configuration : favoris et dossiers d'export, réglages, filtres, "
                       "géométries.")));
    auto* rangee_sauvegarde = new QHBoxLayout;
    rangee_sauvegarde->setSpacing(8);
    champ_sauvegarde = new QLineEdit;
    champ_sauvegarde->setPlaceholderText(QStringLiteral("Aucun dossier de sauvegarde choisi"));
    btn_parcourir_sauvegarde = bouton(QStringLiteral("Parcourir…"));
    connect(btn_parcourir_sauvegarde, &QPushButton::clicked, this, [this] {
        _parcourir(champ_sauvegarde, QStringLiteral("Choisir le dossier de sauvegarde"));
    });
    rangee_sauvegarde->addWidget(champ_sauvegarde, 1);
    rangee_sauvegarde->addWidget(btn_parcourir_sauvegarde);
    disposition->addLayout(rangee_sauvegarde);

    auto* rangee_maintenant = new QHBoxLayout;
    rangee_maintenant->setSpacing(8);
    btn_sauvegarder = bouton(QStringLiteral("💾  Sauvegarder maintenant"));
    btn_sauvegarder->setToolTip(
        QStringLiteral("Créer tout de suite un sous-dossier horodaté dans le dossier ci-dessus"));
    connect(btn_sauvegarder, &QPushButton::clicked, this,
            &DialogueOptions::_sauvegarder_maintenant);
    rangee_maintenant->addStretch();
    rangee_maintenant->addWidget(btn_sauvegarder);
    disposition->addLayout(rangee_maintenant);

    disposition->addWidget(indication_longue(
        QStringLiteral("L'import remet en place une sauvegarde choisie. La configuration "
                       "actuelle est d'abord mise de côté (« Virlane_avant_import_… ») ; "
                       "Virlane redémarre ensuite tout seul sur la configuration importée.")));
    auto* rangee_import = new QHBoxLayout;
    rangee_import->setSpacing(8);
    btn_importer = bouton(QStringLiteral("📥  Importer la sauvegarde manuelle"));
    btn_importer->setToolTip(
        QStringLiteral("Choisir une sauvegarde et la remettre en place dans Virlane"));
    connect(btn_importer, &QPushButton::clicked, this, &DialogueOptions::_importer);
    rangee_import->addStretch();
    rangee_import->addWidget(btn_importer);
    disposition->addLayout(rangee_import);
    disposition->addWidget(ligne_separation());

    // Icons folder.
    disposition->addWidget(titre_section(QStringLiteral("Dossier icônes")));
    disposition->addWidget(indication_longue(
        QStringLiteral("Dossier ouvert d'emblée quand on choisit l'icône d'un favori (clic "
                       "droit sur un favori → « Apparence… »).")));
    auto* rangee_icones = new QHBoxLayout;
    rangee_icones->setSpacing(8);
    champ_icones = new QLineEdit;
    champ_icones->setPlaceholderText(
        QStringLiteral("Aucun dossier choisi — le dossier personnel sera proposé"));
    btn_parcourir_icones = bouton(QStringLiteral("Parcourir…"));
    connect(btn_parcourir_icones, &QPushButton::clicked, this,
            [this] { _parcourir(champ_icones, QStringLiteral("Choisir le dossier des icônes")); });
    rangee_icones->addWidget(champ_icones, 1);
    rangee_icones->addWidget(btn_parcourir_icones);
    disposition->addLayout(rangee_icones);
    defilement->setWidget(contenu);
    exterieur->addWidget(defilement, 1);

    auto* boutons = new QHBoxLayout;
    boutons->setContentsMargins(16, 0, 16, 0);
    boutons->setSpacing(8);
    btn_annuler = bouton(QStringLiteral("Annuler"));
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    btn_valider = bouton(QStringLiteral("Valider"));
    marquer_bouton_action(btn_valider);
    btn_valider->setDefault(true);
    connect(btn_valider, &QPushButton::clicked, this, &DialogueOptions::_valider);
    boutons->addStretch();
    boutons->addWidget(btn_annuler);
    boutons->addWidget(btn_valider);
    exterieur->addLayout(boutons);
}

void DialogueOptions::_remplir()
{
    const QString cle = _reglages ? _reglages->format_export_defaut : FORMAT_DEFAUT;
    QRadioButton* coche = boutons_format.value(cle, boutons_format.value(FORMAT_DEFAUT));
    coche->setChecked(true);
    if (_reglages) {
        champ_sauvegarde->setText(_reglages->dossier_sauvegarde);
        champ_icones->setText(_reglages->dossier_icones);
    }
}

QString DialogueOptions::format_choisi() const
{
    for (auto it = boutons_format.cbegin(); it != boutons_format.cend(); ++it) {
        if (it.value()->isChecked())
            return it.key();
    }
    return FORMAT_DEFAUT;
}

QString DialogueOptions::dossier_sauvegarde() const
{
    return chemin_saisi(champ_sauvegarde->text());
}

QString DialogueOptions::dossier_icones() const
{
    return chemin_saisi(champ_icones->text());
}

void DialogueOptions::done(int resultat)
{
    if (_import_effectue)
        QDialog::done(resultat);
    else
        DialogueMemorise::done(resultat);
}

void DialogueOptions::_parcourir(QLineEdit* champ, const QString& titre)
{
    const QString actuel = chemin_saisi(champ->text());
    const QString depart = est_dossier(actuel) ? actuel : QDir::homePath();
    const QString choisi = QFileDialog::getExistingDirectory(this, titre, depart);
    if (!choisi.isEmpty())
        champ->setText(chemin_saisi(choisi));
}

void DialogueOptions::_appliquer()
{
    if (!_reglages)
        return;
    _reglages->format_export_defaut = format_choisi();
    _reglages->dossier_sauvegarde = dossier_sauvegarde();
    _reglages->dossier_icones = dossier_icones();
}

void DialogueOptions::_valider()
{
    const QString sauvegarde = dossier_sauvegarde();
    if (!sauvegarde.isEmpty() && !est_dossier(sauvegarde)) {
        QMessageBox::warning(this, QStringLiteral("Dossier introuvable"),
                             QStringLiteral("Ce dossier de sauvegarde n'existe pas :\n\n") +
                                 sauvegarde);
        return;
    }
    const QString icones = dossier_icones();
    if (!icones.isEmpty() && !est_dossier(icones)) {
        QMessageBox::warning(this, QStringLiteral("Dossier introuvable"),
                             QStringLiteral("Ce dossier d'icônes n'existe pas :\n\n") + icones);
        return;
    }
    _appliquer();
    accept();
}

void DialogueOptions::_sauvegarder_maintenant()
{
    if (dossier_sauvegarde().isEmpty()) {
        QMessageBox::information(
            this, TITRE_SAUVEGARDE,
            QStringLiteral("Choisissez d'abord un dossier de sauvegarde (« Parcourir… »)."));
        return;
    }
    const QString donnees = dossier_donnees();
    if (donnees.isEmpty()) {
        QMessageBox::warning(this, TITRE_SAUVEGARDE, DONNEES_INTROUVABLES);
        return;
    }
    const QDateTime maintenant = QDateTime::currentDateTime();
    DialogueNomSauvegarde nommer(this, dossier_sauvegarde(), defaut_nom_sauvegarde(maintenant));
    if (nommer.exec() != QDialog::Accepted)
        return;
    // This one backup may go elsewhere: neither the field nor the setting follows.
    const QString nom = nommer.nom();
    const QString destination = nommer.dossier();

    // The backup carries the choices on screen; they stay in the settings even if this
    // dialog is cancelled afterwards.
    _appliquer();
    if (_reglages)
        _reglages->sauver(donnees);

    const Resultat<SauvegardeEffectuee> faite =
        effectuer_sauvegarde(donnees, destination, maintenant, nom);
    if (!faite) {
        QMessageBox::critical(this, QStringLiteral("Sauvegarde impossible"), faite.erreur());
        return;
    }
    QMessageBox::information(this, QStringLiteral("Sauvegarde effectuée"),
                             QStringLiteral("%1 fichier(s) copié(s) dans :\n\n%2\n\n")
                                     .arg(faite->fichiers.size())
                                     .arg(faite->dossier) +
                                 liste_a_puces(faite->fichiers));
}

void DialogueOptions::_importer()
{
    const QString donnees = dossier_donnees();
    if (donnees.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Importer une sauvegarde"), DONNEES_INTROUVABLES);
        return;
    }
    const QString dossier = dossier_sauvegarde();
    DialogueChoixSauvegarde choisir(this, dossier);
    if (choisir.exec() != QDialog::Accepted || choisir.choix().isEmpty())
        return;
    const QString source = choisir.choix();

    const auto reponse = QMessageBox::question(
        this, TITRE_IMPORT,
        QStringLiteral("La configuration actuelle de Virlane (favoris, réglages, filtres, "
                       "géométries) va être remplacée par :\n\n%1\n\nUne copie de l'état "
                       "actuel est mise de côté au préalable.\nVirlane redémarrera ensuite "
                       "tout seul pour repartir sur la configuration importée.\n\nContinuer ?")
            .arg(source),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (reponse != QMessageBox::Yes)
        return;

    const Resultat<ImportEffectue> fait = restaurer_sauvegarde(source, donnees, dossier);
    if (!fait) {
        QMessageBox::critical(this, QStringLiteral("Import impossible"), fait.erreur());
        return;
    }
    // The import is final before anything else may run (the result box turns the event
    // loop): from here on nothing writes over the imported files, and a window closing on a
    // signal meanwhile still leads to the restart.
    _import_effectue = true;
    emit importee();
    QString texte = QStringLiteral("%1 fichier(s) restauré(s) depuis :\n%2\n\n")
                        .arg(fait->fichiers.size())
                        .arg(source) +
                    liste_a_puces(fait->fichiers);
    if (!fait->copie_securite.isEmpty())
        texte += QStringLiteral("\n\nAncienne configuration mise de côté dans :\n") +
                 fait->copie_securite;
    texte += QStringLiteral("\n\nVirlane va redémarrer pour repartir sur cette configuration.");
    QMessageBox::information(this, QStringLiteral("Sauvegarde importée"), texte);

    // The choices on screen are not applied: the program starts again on the imported files.
    reject();
}

ResultatOptions ouvrir_options(QWidget* parent, Reglages* reglages, const QString& dossier_donnees,
                               const std::function<void()>& a_l_import)
{
    DialogueOptions dialogue(parent, reglages, dossier_donnees);
    if (a_l_import)
        QObject::connect(&dialogue, &DialogueOptions::importee, &dialogue, a_l_import);
    const bool valide = dialogue.exec() == QDialog::Accepted;
    return {.valide = valide, .import_effectue = dialogue.import_effectue()};
}
