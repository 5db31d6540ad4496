#include "app/boite_export_reussi.h"

#include "theme/couleurs_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The box has colours of its own, apart from the theme's: a deep green ground and pale green
// texts, a green "Ok" and a bright red "Quitter". Its border and the buttons' white text are
// the theme's.
const QString FOND_BOITE = QStringLiteral("#123020");
const QString TEXTE_BOITE = QStringLiteral("#e8f3ec");

} // namespace

const QString BoiteExportReussi::STYLE_BOITE_FOND =
    QStringLiteral("QDialog#boiteExport { background-color: %1; border: 2px solid %2; }"
                   "QDialog#boiteExport QLabel { background: transparent; }")
        .arg(FOND_BOITE, VERT_ACCENT);

const QString BoiteExportReussi::STYLE_BTN_OK_SUCCES =
    QStringLiteral("QPushButton { background-color: #1f6b45; color: %1; border: 1px solid %2;"
                   " border-radius: 6px; padding: 8px 26px; font-size: 13px; font-weight: 600;"
                   " letter-spacing: 0.5px; min-width: 110px; }"
                   "QPushButton:hover { background-color: %2; border-color: #43c184; color: %1; }"
                   "QPushButton:pressed { background-color: #17512f; border-color: %2;"
                   " padding-top: 9px; padding-bottom: 7px; }")
        .arg(COULEUR_TEXTE_VIF, VERT_ACCENT);

const QString BoiteExportReussi::STYLE_BTN_QUITTER_SUCCES =
    QStringLiteral(
        "QPushButton { background-color: #a3122b; color: %1; border: 1px solid #d4344c;"
        " border-radius: 6px; padding: 8px 26px; font-size: 13px; font-weight: 700;"
        " letter-spacing: 0.5px; min-width: 110px; }"
        "QPushButton:hover { background-color: #c4193a; border-color: #e8536a; color: %1; }"
        "QPushButton:pressed { background-color: #7a0d20; border-color: #d4344c;"
        " padding-top: 9px; padding-bottom: 7px; }")
        .arg(COULEUR_TEXTE_VIF);

BoiteExportReussi::BoiteExportReussi(const QString& chemin, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("boiteExport"));
    setWindowTitle(QStringLiteral("Export réussi"));
    setModal(true);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(FOND_BOITE));
    palette.setColor(QPalette::WindowText, QColor(TEXTE_BOITE));
    setPalette(palette);
    setAutoFillBackground(true);
    setStyleSheet(STYLE_BOITE_FOND);

    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(26, 22, 26, 20);
    disposition->setSpacing(16);

    auto* titre = new QLabel(QStringLiteral("✅  Export réussi"));
    titre->setStyleSheet(QStringLiteral("color: #7fdcaa; font-size: 15px; font-weight: 700;"
                                        " letter-spacing: 0.5px; background: transparent;"));
    disposition->addWidget(titre);

    auto* message =
        new QLabel(QStringLiteral("L'arborescence a été exportée avec succès :\n\n") + chemin);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message->setStyleSheet(
        QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(TEXTE_BOITE));
    disposition->addWidget(message);

    auto* rangee = new QHBoxLayout;
    rangee->setSpacing(12);
    rangee->addStretch();
    btn_ok = new QPushButton(QStringLiteral("Ok"));
    btn_ok->setCursor(Qt::PointingHandCursor);
    btn_ok->setStyleSheet(STYLE_BTN_OK_SUCCES);
    btn_ok->setDefault(true);
    connect(btn_ok, &QPushButton::clicked, this, &QDialog::accept);
    btn_quitter = new QPushButton(QStringLiteral("Quitter"));
    btn_quitter->setCursor(Qt::PointingHandCursor);
    btn_quitter->setStyleSheet(STYLE_BTN_QUITTER_SUCCES);
    btn_quitter->setToolTip(QStringLiteral("Fermer Virlane"));
    btn_quitter->setAutoDefault(false);
    connect(btn_quitter, &QPushButton::clicked, this, &BoiteExportReussi::_quitter);
    rangee->addWidget(btn_ok);
    rangee->addWidget(btn_quitter);
    disposition->addLayout(rangee);

    btn_ok->setFocus();
}

void BoiteExportReussi::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void BoiteExportReussi::_quitter()
{
    quitter_demande = true;
    accept();
}
