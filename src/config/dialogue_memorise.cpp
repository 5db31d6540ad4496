#include "dialogue_memorise.h"

#include "geometrie.h"

DialogueMemorise::DialogueMemorise(QWidget* parent, const QString& dossier_donnees,
                                   const QString& cle)
    : QDialog(parent)
    , _dossier_donnees(dossier_donnees)
    , _cle(cle)
{}

void DialogueMemorise::restaurer_geometrie_memorisee()
{
    if (!_dossier_donnees.isEmpty())
        restaurer_geometrie(this, _dossier_donnees, _cle);
}

void DialogueMemorise::done(int resultat)
{
    if (!_dossier_donnees.isEmpty())
        sauver_geometrie(this, _dossier_donnees, _cle);
    QDialog::done(resultat);
}
