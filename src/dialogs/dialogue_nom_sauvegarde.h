#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// Asked before a manual backup: the name of the new backup folder (the time-stamped name is
// proposed) and the folder that receives it, which may differ from the one of the options for
// this backup alone. Writes nothing; the caller backs up with nom() and dossier() once the
// dialog is accepted.
class DialogueNomSauvegarde : public QDialog {
    Q_OBJECT
public:
    DialogueNomSauvegarde(QWidget* parent, const QString& dossier_cible,
                          const QString& nom_propose);

    // The name field's text, trimmed.
    QString nom() const;
    // The folder field's text, trimmed and normalised; empty when blank.
    QString dossier() const;

    QLineEdit* champ_nom = nullptr;
    QLineEdit* champ_dossier = nullptr;
    QPushButton* btn_parcourir = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_sauvegarder = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

    void _construire_ui(const QString& dossier_cible, const QString& nom_propose);
    void _parcourir();
    void _valider();
};
