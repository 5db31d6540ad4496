#pragma once

#include <QDialog>
#include <QString>

// A dialog that remembers its geometry in fenetre.json under its own key.
//
// The derived dialog passes its key and the data folder it was given to this constructor,
// builds and fills its widgets, and calls restaurer_geometrie_memorisee() as the last step of
// its own constructor. Every way of closing (its buttons, accept, reject, Escape, the title
// bar) goes through done(), which saves the geometry whether the dialog was validated or not.
// Without a data folder (empty text) nothing is restored or saved.
class DialogueMemorise : public QDialog {
    Q_OBJECT
public:
    const QString& dossier_donnees() const { return _dossier_donnees; }
    const QString& cle_geometrie() const { return _cle; }

    void done(int resultat) override;

protected:
    DialogueMemorise(QWidget* parent, const QString& dossier_donnees, const QString& cle);

    // Applies the stored geometry, kept within the screen's free area; until then the size
    // comes from the minimum size and layout.
    void restaurer_geometrie_memorisee();

private:
    void _garder_sur_ecran();

    QString _dossier_donnees;
    QString _cle;
};
