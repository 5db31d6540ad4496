#include "dialogs/dialogue_refuses.h"

#include "theme/conventions_dialogue.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString STYLE_LISTE =
    feuille_liste({.arrondi = 6, .marge_ligne = QStringLiteral("5px 6px"), .survol = true});

} // namespace

DialogueRefuses::DialogueRefuses(QWidget* parent, const QStringList& chemins,
                                 const QString& dossier_donnees)
    : DialogueMemorise(parent, dossier_donnees, QStringLiteral("refuses"))
    , _chemins(chemins)
{
    setWindowTitle(QStringLiteral("Dossiers inaccessibles"));
    setMinimumSize(520, 360);
    _construire_ui();
    _remplir();
    restaurer_geometrie_memorisee();
}

void DialogueRefuses::_construire_ui()
{
    setStyleSheet(FEUILLE_BOUTONS_COMPACTS + STYLE_LISTE);
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(16, 16, 16, 16);
    disposition->setSpacing(10);

    titre = new QLabel;
    titre->setStyleSheet(
        QStringLiteral("color: %1; font-weight: bold; font-size: 13px;").arg(ORANGE_ALERTE));
    titre->setWordWrap(true);
    disposition->addWidget(titre);
    QLabel* aide =
        indication(QStringLiteral("Ces dossiers ont été ignorés pendant l'analyse (permissions "
                                  "insuffisantes, dossier verrouillé ou protégé)."));
    aide->setWordWrap(true);
    disposition->addWidget(aide);

    liste = new QListWidget;
    liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    disposition->addWidget(liste, 1);

    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(8);
    btn_copier = new QPushButton(QStringLiteral("📋  Copier la liste"));
    btn_copier->setAutoDefault(false);
    connect(btn_copier, &QPushButton::clicked, this, &DialogueRefuses::_copier);
    auto* btn_fermer = new QPushButton(QStringLiteral("Fermer"));
    marquer_bouton_action(btn_fermer);
    btn_fermer->setDefault(true);
    connect(btn_fermer, &QPushButton::clicked, this, &QDialog::accept);
    boutons->addWidget(btn_copier);
    boutons->addStretch();
    boutons->addWidget(btn_fermer);
    disposition->addLayout(boutons);
}

void DialogueRefuses::_remplir()
{
    titre->setText(
        QStringLiteral("%1 dossier(s) n'ont pas pu être analysés :").arg(_chemins.size()));
    liste->clear();
    for (const QString& chemin : _chemins) {
        auto* item = new QListWidgetItem(QStringLiteral("🚫  ") + chemin, liste);
        item->setData(Qt::UserRole, chemin);
        item->setToolTip(chemin);
    }
    btn_copier->setEnabled(!_chemins.isEmpty());
}

void DialogueRefuses::_copier()
{
    if (_chemins.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(_chemins.join(u'\n'));
    btn_copier->setText(QStringLiteral("✓  Copié"));
    btn_copier->setEnabled(false);
}

void afficher_refuses(QWidget* parent, const QStringList& chemins, const QString& dossier_donnees)
{
    DialogueRefuses dialogue(parent, chemins, dossier_donnees);
    dialogue.exec();
}
