#include "dialogs/a_propos_dialog.h"

#include "theme/barre_titre_sombre.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

QColor _to_qcolor(const CouleurParam& couleur)
{
    if (const auto* c = std::get_if<QColor>(&couleur))
        return *c;
    if (const auto* texte = std::get_if<QString>(&couleur))
        return QColor(*texte);
    const QList<int>& v = std::get<QList<int>>(couleur);
    if (v.size() != 3 && v.size() != 4)
        return QColor();
    for (const int composante : v) {
        if (composante < 0 || composante > 255)
            return QColor();
    }
    return QColor(v[0], v[1], v[2], v.size() == 4 ? v[3] : 255);
}

GradientTitleLabel::GradientTitleLabel(const QString& texte, const CouleurParam& couleur_haut,
                                       const CouleurParam& couleur_bas,
                                       const std::optional<CouleurParam>& couleur_milieu,
                                       QWidget* parent)
    : QWidget(parent)
    , _texte(texte)
    , _haut(_to_qcolor(couleur_haut))
    , _bas(_to_qcolor(couleur_bas))
{
    if (couleur_milieu)
        _milieu = _to_qcolor(*couleur_milieu);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(80);
}

void GradientTitleLabel::paintEvent(QPaintEvent*)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setRenderHint(QPainter::TextAntialiasing);
    QFont police(QStringLiteral("Segoe UI"), 36, QFont::Black);
    police.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    peintre.setFont(police);

    QLinearGradient degrade(0, 0, 0, height());
    degrade.setColorAt(0.0, _haut);
    degrade.setColorAt(0.55, _milieu.value_or(_haut));
    degrade.setColorAt(1.0, _bas);
    peintre.setPen(QPen(QBrush(degrade), 0));
    peintre.drawText(rect(), Qt::AlignCenter, _texte);
}

AProposDialog::AProposDialog(QWidget* parent, const ParametresAPropos& p)
    : QDialog(parent)
{
    const QString logo_b64 = p.logo_b64.value_or(LOGO_B64_DEFAUT);
    const QString fond = _to_qcolor(p.fond).name(QColor::HexRgb);
    _bordure = _to_qcolor(p.bordure).name(QColor::HexRgb);

    setWindowTitle(QStringLiteral("Au sujet de ") + p.nom);
    setMinimumWidth(400);
    setStyleSheet(QStringLiteral("QDialog { background: %1; } QLabel { background: transparent; }")
                      .arg(fond));

    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(32, 28, 32, 28);
    disposition->setSpacing(0);

    titre = new GradientTitleLabel(p.titre, p.grad_haut, p.grad_bas, p.grad_milieu);
    disposition->addWidget(titre);
    disposition->addSpacing(6);

    lbl_auteur = new QLabel(QStringLiteral("%1  /  Version %2").arg(p.auteur, p.version));
    lbl_auteur->setAlignment(Qt::AlignCenter);
    lbl_auteur->setStyleSheet(QStringLiteral("color: %1; font-family: 'Segoe UI'; font-size: "
                                             "10pt; background: transparent;")
                                  .arg(SUBTITLE_COL.name()));
    disposition->addWidget(lbl_auteur);
    disposition->addSpacing(14);

    separateur = new QFrame;
    separateur->setFrameShape(QFrame::HLine);
    separateur->setFrameShadow(QFrame::Plain);
    separateur->setStyleSheet(
        QStringLiteral("color: %1; background: %1; border: none; max-height: 1px;").arg(_bordure));
    disposition->addWidget(separateur);
    disposition->addSpacing(24);

    lbl_copyright = new QLabel(QStringLiteral("© %1 %2").arg(p.annee, p.auteur));
    lbl_copyright->setAlignment(Qt::AlignCenter);
    lbl_copyright->setStyleSheet(QStringLiteral("color: %1; font-family: 'Segoe UI'; font-size: "
                                                "9pt; background: transparent;")
                                     .arg(COPYR_COL.name()));
    disposition->addWidget(lbl_copyright);
    disposition->addSpacing(8);

    if (!logo_b64.isEmpty()) {
        const QImage image = QImage::fromData(QByteArray::fromBase64(logo_b64.toLatin1()));
        if (!image.isNull()) {
            lbl_logo = new QLabel;
            lbl_logo->setFixedSize(128, 128);
            lbl_logo->setAttribute(Qt::WA_TranslucentBackground);
            lbl_logo->setStyleSheet(QStringLiteral("background: transparent;"));
            lbl_logo->setPixmap(QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32)));
            auto* rangee = new QHBoxLayout;
            rangee->addStretch();
            rangee->addWidget(lbl_logo);
            rangee->addStretch();
            disposition->addLayout(rangee);
            disposition->addSpacing(8);
        }
    }

    activer_barre_titre_sombre(this, true);
}

std::unique_ptr<AProposDialog> show_apropos(QWidget* parent, const ParametresAPropos& parametres)
{
    auto dialogue = std::make_unique<AProposDialog>(parent, parametres);
    dialogue->exec();
    return dialogue;
}
