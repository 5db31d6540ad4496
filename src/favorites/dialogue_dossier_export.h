#pragma once

#include "widgets/dialogue_memorise.h"

class QLineEdit;
class QPushButton;

// Sets or clears the export folder of one favourite: the folder that the save dialog proposes
// when the tree being exported is that favourite's. Remembers its geometry under
// "dossier_export". The panel stores what dossier_choisi() returns.
class DialogueDossierExport : public DialogueMemorise {
    Q_OBJECT
public:
    explicit DialogueDossierExport(QWidget* parent = nullptr, const QString& nom_favori = {},
                                   const QString& chemin_favori = {},
                                   const QString& dossier_actuel = {},
                                   const QString& dossier_donnees = {});

    // The field's folder, trimmed and normalised; empty when the field is blank.
    QString dossier_choisi() const;

    QLineEdit* champ = nullptr;
    QPushButton* btn_parcourir = nullptr;
    QPushButton* btn_effacer = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_valider = nullptr;

protected:
    void _construire_ui(const QString& nom_favori);
    void _parcourir();
    void _valider();

    QString _chemin_favori;
};
