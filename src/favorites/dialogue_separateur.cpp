/*
 * Edits a separator entry: the height of a transparent gap, or the thickness and colour of a line.
 * The value is shown in a framed preview between two sample favourite rows. The kind is fixed at
 * construction and decides which widgets exist: the colour button and swatch are built only for a
 * line. The spin box and colour chooser call _maj_apercu, which resizes the preview band.
 * valeurs() builds a fresh entry from the spin box and the colour.
 */
#include "favorites/dialogue_separateur.h"

#include "theme/conventions_dialogue.h"

#include <QColorDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace favoris;

namespace {

const QString STYLE_SPIN =
    feuille_champs({.types = {QStringLiteral("QSpinBox")}, .marge = QStringLiteral("5px 8px")});
const QString STYLE_TRANSPARENT = QStringLiteral("border: none; background: transparent;");
// A favourite's row, above and below the separator.
const QString STYLE_EXEMPLE =
    QStringLiteral("color: %1; font-size: 12px; border: none;").arg(COULEUR_TEXTE_DEFAUT);

} // namespace

DialogueSeparateur::DialogueSeparateur(QWidget* parent, const QString& type, const Entree& valeurs,
                                       const QString& dossier_donnees)
    : DialogueMemorise(parent, dossier_donnees, QStringLiteral("separateur"))
    , _type(type == TYPE_ESPACE ? TYPE_ESPACE : TYPE_LIGNE)
    , _couleur(valeurs.couleur.isEmpty() ? COULEUR_LIGNE_DEFAUT : valeurs.couleur)
{
    // Colour text that QColor cannot parse also falls back to the default line colour, so _couleur
    // is valid from here on.
    if (!_couleur.isValid())
        _couleur = QColor(COULEUR_LIGNE_DEFAUT);
    setWindowTitle(est_ligne() ? QStringLiteral("Ligne")
                               : QStringLiteral("Séparateur transparent"));
    setMinimumSize(420, 260);
    _construire_ui();
    _remplir(valeurs);
    _maj_apercu();
    restaurer_geometrie_memorisee();
}

void DialogueSeparateur::_construire_ui()
{
    setStyleSheet(FEUILLE_BOUTONS_COMPACTS + STYLE_SPIN);
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(16, 16, 16, 16);
    disposition->setSpacing(10);

    disposition->addWidget(titre_section(est_ligne() ? QStringLiteral("Ligne de séparation")
                                                     : QStringLiteral("Séparateur transparent")));
    QLabel* aide = indication(
        est_ligne() ? QStringLiteral("Trait horizontal inséré entre deux favoris ; il se déplace "
                                     "au glisser-déposer comme un favori.")
                    : QStringLiteral("Blanc inséré entre deux favoris ; il se déplace au "
                                     "glisser-déposer comme un favori."));
    aide->setWordWrap(true);
    disposition->addWidget(aide);
    disposition->addWidget(ligne_separation());

    auto* reglage = new QHBoxLayout;
    reglage->setSpacing(8);
    reglage->addWidget(new QLabel(QStringLiteral("Largeur :")));
    // The range, and the numbers in the tooltip, come from the limits of this kind.
    const Limites limites = est_ligne() ? LIMITES_LIGNE : LIMITES_ESPACE;
    spin = new QSpinBox;
    spin->setRange(limites.mini, limites.maxi);
    spin->setSuffix(QStringLiteral(" px"));
    spin->setToolTip(QStringLiteral("Entre %1 et %2 pixels").arg(limites.mini).arg(limites.maxi));
    connect(spin, &QSpinBox::valueChanged, this, &DialogueSeparateur::_maj_apercu);
    reglage->addWidget(spin);
    // btn_couleur and pastille stay null for a transparent separator; _maj_apercu returns before
    // touching pastille in that case.
    if (est_ligne()) {
        reglage->addSpacing(12);
        btn_couleur = new QPushButton(QStringLiteral("Couleur…"));
        connect(btn_couleur, &QPushButton::clicked, this, &DialogueSeparateur::_choisir_couleur);
        reglage->addWidget(btn_couleur);
        pastille = new QLabel;
        pastille->setFixedSize(28, 22);
        reglage->addWidget(pastille);
    }
    reglage->addStretch();
    disposition->addLayout(reglage);

    auto* cadre = new QFrame;
    cadre->setStyleSheet(STYLE_CADRE_APERCU);
    auto* interieur = new QVBoxLayout(cadre);
    interieur->setContentsMargins(10, 8, 10, 8);
    interieur->setSpacing(0);
    auto* dessus = new QLabel(QStringLiteral("📁  Favori du dessus"));
    dessus->setStyleSheet(STYLE_EXEMPLE);
    interieur->addWidget(dessus);
    // apercu is the band whose height stands for the separator's row; trait is the line drawn
    // inside it, centred vertically.
    apercu = new QFrame;
    apercu->setStyleSheet(STYLE_TRANSPARENT);
    auto* bande = new QVBoxLayout(apercu);
    bande->setContentsMargins(0, 0, 0, 0);
    trait = new QFrame;
    trait->setStyleSheet(QStringLiteral("border: none;"));
    bande->addWidget(trait, 0, Qt::AlignVCenter);
    interieur->addWidget(apercu);
    auto* dessous = new QLabel(QStringLiteral("📁  Favori du dessous"));
    dessous->setStyleSheet(STYLE_EXEMPLE);
    interieur->addWidget(dessous);
    disposition->addWidget(cadre);
    disposition->addStretch();

    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(8);
    boutons->addStretch();
    btn_annuler = new QPushButton(QStringLiteral("Annuler"));
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    btn_valider = new QPushButton(QStringLiteral("Valider"));
    marquer_bouton_action(btn_valider);
    btn_valider->setDefault(true);
    connect(btn_valider, &QPushButton::clicked, this, &QDialog::accept);
    for (QPushButton* b : {btn_annuler, btn_valider}) {
        b->setFixedHeight(32);
        boutons->addWidget(b);
    }
    disposition->addLayout(boutons);
}

void DialogueSeparateur::_remplir(const Entree& valeurs)
{
    // A zero value means unset and shows the default; values outside the spin box's range are
    // clamped by setValue.
    if (est_ligne())
        spin->setValue(valeurs.epaisseur ? valeurs.epaisseur : EPAISSEUR_LIGNE_DEFAUT);
    else
        spin->setValue(valeurs.hauteur ? valeurs.hauteur : HAUTEUR_ESPACE_DEFAUT);
}

Entree DialogueSeparateur::valeurs() const
{
    // Only the type and the chosen values are set; other members of the edited entry are not
    // carried into the result.
    if (est_ligne())
        return Entree::ligne(spin->value(), _couleur.name(QColor::HexRgb));
    return Entree::espace(spin->value());
}

void DialogueSeparateur::_choisir_couleur()
{
    // Cancelling gives an invalid colour and changes nothing.
    const QColor choisie =
        QColorDialog::getColor(_couleur, this, QStringLiteral("Couleur de la ligne"));
    if (!choisie.isValid())
        return;
    _couleur = choisie;
    _maj_apercu();
}

void DialogueSeparateur::_maj_apercu()
{
    const int v = spin->value();
    if (!est_ligne()) {
        // A gap is the band alone: its height is the value, and the line inside is zero high and
        // transparent.
        apercu->setFixedHeight(v);
        trait->setFixedHeight(0);
        trait->setStyleSheet(STYLE_TRANSPARENT);
        return;
    }
    const QString couleur = _couleur.name(QColor::HexRgb);
    pastille->setStyleSheet(style_pastille(couleur));
    // The band's height follows hauteur_entree's rule for a line: thickness plus MARGE_LIGNE above
    // and below.
    apercu->setFixedHeight(v + 2 * MARGE_LIGNE);
    trait->setFixedHeight(v);
    trait->setStyleSheet(QStringLiteral("border: none; background: %1;").arg(couleur));
}
