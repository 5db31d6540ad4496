/*
 * Edits one favourite's look (font family and size, text colour, and an optional icon file with
 * its edge size) and redraws a preview label on every change. The constructor builds the widgets,
 * seeds them from the given record with the panel font and default sizes as fallbacks, then draws
 * the preview once. Every editing widget's change signal and the colour chooser lead to
 * _maj_apercu. Valider refuses an icon path that is not an existing file. Réinitialiser accepts
 * with a flag set. After the dialog closes, apparence() reads the widgets into a record.
 */
#include "favorites/dialogue_apparence.h"

#include "theme/conventions_dialogue.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace favoris;

namespace {

// Field style for the three editing widget kinds, followed by the section-title style for every
// label whose object name is sousTitre, which is the name sous_titre gives.
const QString STYLE_DIALOGUE =
    feuille_champs({.types = {QStringLiteral("QLineEdit"), QStringLiteral("QSpinBox"),
                              QStringLiteral("QFontComboBox")},
                    .marge = QStringLiteral("5px 8px")}) +
    QStringLiteral("QLabel#sousTitre { %1 }").arg(STYLE_TITRE_SECTION);
const QString STYLE_APERCU = STYLE_CADRE_APERCU + QStringLiteral(" padding: 6px 10px;");

// Returns a parentless label that the layout it is added to takes over; its object name is what
// the QLabel#sousTitre rule of STYLE_DIALOGUE matches.
QLabel* sous_titre(const QString& texte)
{
    auto* label = new QLabel(texte);
    label->setObjectName(QStringLiteral("sousTitre"));
    return label;
}

} // namespace

// A missing panel font becomes a default QFont, and a record without a usable colour starts from
// COULEUR_DEFAUT. Order matters: _remplir needs the widgets that _construire_ui creates, and its
// setters fire change signals. The final _maj_apercu draws the preview even where a setter left
// its widget's value unchanged and emitted nothing. The remembered geometry is restored last, once
// the minimum size and layout are in place.
DialogueApparence::DialogueApparence(QWidget* parent, const QString& nom_favori,
                                     const Apparence& apparence,
                                     const std::optional<QFont>& police_panneau,
                                     const QString& dossier_donnees, const QString& dossier_icones)
    : DialogueMemorise(parent, dossier_donnees, QStringLiteral("apparence_favori"))
    , _dossier_icones(dossier_icones)
    , _police_panneau(police_panneau.value_or(QFont()))
    , _nom_favori(nom_favori)
    , _couleur(apparence.couleur().isEmpty() ? COULEUR_DEFAUT : apparence.couleur())
{
    setWindowTitle(QStringLiteral("Apparence du favori"));
    setMinimumSize(520, 400);
    _construire_ui();
    _remplir(apparence);
    _maj_apercu();
    restaurer_geometrie_memorisee();
}

void DialogueApparence::_construire_ui()
{
    setStyleSheet(FEUILLE_BOUTONS_COMPACTS + STYLE_DIALOGUE);
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(16, 16, 16, 16);
    disposition->setSpacing(10);

    QLabel* titre = sous_titre(QStringLiteral("Apparence du favori « %1 »").arg(_nom_favori));
    titre->setWordWrap(true);
    disposition->addWidget(titre);
    disposition->addWidget(ligne_separation());

    disposition->addWidget(sous_titre(QStringLiteral("Police")));
    auto* grille = new QGridLayout;
    grille->setHorizontalSpacing(8);
    grille->setVerticalSpacing(6);
    combo_police = new QFontComboBox;
    connect(combo_police, &QFontComboBox::currentFontChanged, this,
            &DialogueApparence::_maj_apercu);
    grille->addWidget(new QLabel(QStringLiteral("Choix :")), 0, 0);
    grille->addWidget(combo_police, 0, 1, 1, 2);
    spin_taille = new QSpinBox;
    // The record accepts sizes up to 200, but the spin box clamps what _remplir sets: a stored 48
    // shows as 32, and Valider would then save 32.
    spin_taille->setRange(6, 32);
    spin_taille->setSuffix(QStringLiteral(" pt"));
    connect(spin_taille, &QSpinBox::valueChanged, this, &DialogueApparence::_maj_apercu);
    grille->addWidget(new QLabel(QStringLiteral("Taille :")), 1, 0);
    grille->addWidget(spin_taille, 1, 1);
    btn_couleur = new QPushButton(QStringLiteral("Choisir…"));
    connect(btn_couleur, &QPushButton::clicked, this, &DialogueApparence::_choisir_couleur);
    pastille = new QLabel;
    pastille->setFixedSize(28, 22);
    grille->addWidget(new QLabel(QStringLiteral("Couleur :")), 2, 0);
    grille->addWidget(btn_couleur, 2, 1);
    grille->addWidget(pastille, 2, 2, Qt::AlignLeft);
    // The labels keep their width; what is left goes to the font list and the swatch's column.
    grille->setColumnStretch(2, 1);
    disposition->addLayout(grille);
    disposition->addWidget(ligne_separation());

    disposition->addWidget(sous_titre(QStringLiteral("Icône")));
    auto* rangee_icone = new QHBoxLayout;
    rangee_icone->setSpacing(8);
    champ_icone = new QLineEdit;
    champ_icone->setPlaceholderText(QStringLiteral("Aucune icône — le pictogramme 📁 est utilisé"));
    connect(champ_icone, &QLineEdit::textChanged, this, &DialogueApparence::_maj_apercu);
    rangee_icone->addWidget(champ_icone, 1);
    btn_parcourir = new QPushButton(QStringLiteral("Parcourir…"));
    connect(btn_parcourir, &QPushButton::clicked, this, &DialogueApparence::_parcourir_icone);
    rangee_icone->addWidget(btn_parcourir);
    disposition->addLayout(rangee_icone);
    auto* rangee_taille = new QHBoxLayout;
    rangee_taille->setSpacing(8);
    rangee_taille->addWidget(new QLabel(QStringLiteral("Taille de l'icône :")));
    spin_icone = new QSpinBox;
    spin_icone->setRange(12, 64);
    spin_icone->setSuffix(QStringLiteral(" px"));
    connect(spin_icone, &QSpinBox::valueChanged, this, &DialogueApparence::_maj_apercu);
    rangee_taille->addWidget(spin_icone);
    rangee_taille->addStretch();
    disposition->addLayout(rangee_taille);
    disposition->addWidget(ligne_separation());

    apercu = new QLabel;
    apercu->setMinimumHeight(48);
    apercu->setStyleSheet(STYLE_APERCU);
    disposition->addWidget(apercu);
    disposition->addStretch();

    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(8);
    // Réinitialiser does not reset the widgets: it closes the dialog as accepted, and apparence()
    // then returns an empty record.
    btn_reinitialiser = new QPushButton(QStringLiteral("Réinitialiser"));
    btn_reinitialiser->setToolTip(QStringLiteral("Revenir à l'apparence standard du panneau"));
    connect(btn_reinitialiser, &QPushButton::clicked, this, &DialogueApparence::_reinitialiser);
    btn_annuler = new QPushButton(QStringLiteral("Annuler"));
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    btn_valider = new QPushButton(QStringLiteral("Valider"));
    marquer_bouton_action(btn_valider);
    btn_valider->setDefault(true);
    connect(btn_valider, &QPushButton::clicked, this, &DialogueApparence::_valider);
    boutons->addWidget(btn_reinitialiser);
    boutons->addStretch();
    boutons->addWidget(btn_annuler);
    boutons->addWidget(btn_valider);
    for (QPushButton* b : {btn_reinitialiser, btn_annuler, btn_valider})
        b->setFixedHeight(32);
    disposition->addLayout(boutons);
}

void DialogueApparence::_remplir(const Apparence& a)
{
    const QString famille = a.police().isEmpty() ? _police_panneau.family() : a.police();
    combo_police->setCurrentFont(QFont(famille));
    const int taille = a.taille() ? a.taille() : _police_panneau.pointSize();
    // pointSize() is -1 for a font sized in pixels, so such a panel font with no stored size gives
    // 12 instead of a value outside the spin box's range.
    spin_taille->setValue(taille > 0 ? taille : 12);
    champ_icone->setText(a.icone());
    spin_icone->setValue(a.taille_icone() ? a.taille_icone() : TAILLE_ICONE_DEFAUT);
}

// Opens the chooser on the current colour; cancelling returns an invalid QColor, which leaves
// _couleur and the preview untouched.
void DialogueApparence::_choisir_couleur()
{
    const QColor choisie =
        QColorDialog::getColor(_couleur, this, QStringLiteral("Couleur du texte du favori"));
    if (!choisie.isValid())
        return;
    _couleur = choisie;
    _maj_apercu();
}

void DialogueApparence::_parcourir_icone()
{
    QString depart = QDir::homePath();
    const QString actuelle = champ_icone->text().trimmed();
    // The icons folder wins when it exists; otherwise the folder of the icon already in the field,
    // if that file exists; otherwise the home folder. A set but missing icons folder falls through
    // to the next choice.
    if (!_dossier_icones.isEmpty() && QFileInfo(_dossier_icones).isDir())
        depart = _dossier_icones;
    else if (!actuelle.isEmpty() && QFileInfo(actuelle).isFile())
        depart = QFileInfo(actuelle).absolutePath();
    const QString choisi = QFileDialog::getOpenFileName(this, QStringLiteral("Choisir une icône"),
                                                        depart, FILTRE_ICONES);
    // Cancelling gives an empty path and leaves the field as it was. A chosen file is written in
    // normal form with native separators, and setting the text redraws the preview through
    // textChanged.
    if (!choisi.isEmpty())
        champ_icone->setText(chemin_normalise(QDir::toNativeSeparators(choisi)));
}

void DialogueApparence::_maj_apercu()
{
    // Filling the widgets updates the preview before all of them exist.
    if (!pastille || !apercu || !spin_icone)
        return;
    const QString couleur = _couleur.name(QColor::HexRgb);
    pastille->setStyleSheet(style_pastille(couleur));
    QFont police = combo_police->currentFont();
    police.setPointSize(spin_taille->value());
    apercu->setFont(police);

    const QString icone = champ_icone->text().trimmed();
    const int taille = spin_icone->value();
    // The icon branch needs the path to name an existing file, so a path still being typed, or one
    // that has gone, falls back to the pictogram and text.
    if (!icone.isEmpty() && QFileInfo(icone).isFile()) {
        const QPixmap pixmap = QIcon(icone).pixmap(taille, taille);
        apercu->setPixmap(QPixmap());
        apercu->setText(QString());
        // The name is painted into the image with _couleur, because the style-sheet colour used in
        // the other branch does not reach pixels drawn into a pixmap.
        apercu->setPixmap(_apercu_compose(pixmap, police));
    } else {
        apercu->setPixmap(QPixmap());
        apercu->setText(QStringLiteral("📁  ") + _nom_favori);
        apercu->setStyleSheet(STYLE_APERCU + QStringLiteral(" color: %1;").arg(couleur));
    }
}

// Paints the icon at the left, vertically centred, and the name 8 pixels after it, on a
// transparent image sized to fit both with 4 pixels to spare. Example: a 24-pixel icon and a name
// 80 pixels wide in a font 17 pixels high give a 116 × 28 image, with the icon at y = 2 and the
// text box starting at x = 32 and 84 wide. A null pixmap counts as 0 by 0, leaving only the name.
QPixmap DialogueApparence::_apercu_compose(const QPixmap& pixmap, const QFont& police) const
{
    constexpr int marge = 8;
    const QFontMetrics mesure(police);
    const int largeur = pixmap.width() + marge + mesure.horizontalAdvance(_nom_favori) + 4;
    const int hauteur = qMax(pixmap.height(), mesure.height()) + 4;
    QImage image(largeur, hauteur, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!pixmap.isNull())
        p.drawPixmap(0, (hauteur - pixmap.height()) / 2, pixmap);
    p.setFont(police);
    p.setPen(_couleur);
    p.drawText(QRect(pixmap.width() + marge, 0, largeur - pixmap.width() - marge, hauteur),
               Qt::AlignLeft | Qt::AlignVCenter, _nom_favori);
    p.end();
    return QPixmap::fromImage(image);
}

void DialogueApparence::_reinitialiser()
{
    // Read by apparence() and reinitialisation_demandee(); it is never cleared, so after it is set
    // this dialog only yields an empty record.
    _reinitialiser_demande = true;
    accept();
}

void DialogueApparence::_valider()
{
    const QString icone = champ_icone->text().trimmed();
    // An empty field is accepted as "no icon"; only a non-empty path that is not an existing file
    // keeps the dialog open.
    if (!icone.isEmpty() && !QFileInfo(icone).isFile()) {
        QMessageBox::warning(this, QStringLiteral("Icône introuvable"),
                             QStringLiteral("Ce fichier n'existe pas :\n\n") + icone);
        return;
    }
    accept();
}

Apparence DialogueApparence::apparence() const
{
    // Built from a fresh record: only the members written below come out. Font family, size and
    // colour are always written, even when they equal the panel's look. The icon and its size are
    // written only when a path is set, with the path in normal form.
    Apparence a;
    if (_reinitialiser_demande)
        return a;
    a.membres["police"] = combo_police->currentFont().family().toStdString();
    a.membres["taille"] = spin_taille->value();
    a.membres["couleur"] = _couleur.name(QColor::HexRgb).toStdString();
    const QString icone = champ_icone->text().trimmed();
    if (!icone.isEmpty()) {
        a.membres["icone"] = chemin_normalise(icone).toStdString();
        a.membres["taille_icone"] = spin_icone->value();
    }
    return a;
}
