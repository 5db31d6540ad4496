#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

// Picks the backup to import: the backups found in the backup folder, newest first, or any
// backup folder chosen elsewhere. Writes nothing; once the dialog is accepted, choix() holds
// the full path of the chosen backup.
class DialogueChoixSauvegarde : public QDialog {
    Q_OBJECT
public:
    // `dossier` is the folder of backups to list; it may be blank or missing.
    DialogueChoixSauvegarde(QWidget* parent, const QString& dossier);

    // The chosen backup folder; empty until a choice is made.
    const QString& choix() const { return _choix; }

    QListWidget* liste = nullptr;
    QLabel* info = nullptr;
    QPushButton* btn_parcourir = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_importer = nullptr;

protected:
    void _construire_ui();
    void _remplir();
    void _parcourir();
    void _valider();

    const QString _dossier;
    QString _choix;
};
