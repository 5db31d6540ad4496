#pragma once

#include "widgets/dialogue_memorise.h"

#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// Lists the folders that the last analysis was unable to read and copies that list to the
// clipboard. Shows its own copy of the paths, taken at construction. Remembers its geometry
// under "refuses".
class DialogueRefuses : public DialogueMemorise {
    Q_OBJECT
public:
    explicit DialogueRefuses(QWidget* parent = nullptr, const QStringList& chemins = {},
                             const QString& dossier_donnees = {});

    QLabel* titre = nullptr;
    QListWidget* liste = nullptr;
    QPushButton* btn_copier = nullptr;

protected:
    void _construire_ui();
    void _remplir();
    void _copier();

    const QStringList _chemins;
};

// Runs the dialog modally on `chemins` and returns once it is closed.
void afficher_refuses(QWidget* parent, const QStringList& chemins,
                      const QString& dossier_donnees = {});
