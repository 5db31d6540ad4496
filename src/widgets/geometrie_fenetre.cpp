#include "widgets/geometrie_fenetre.h"

#include "config/etat_entete.h"
#include "config/geometrie.h"

#include <QHeaderView>
#include <QWidget>

void sauver_geometrie(const QWidget* fenetre, const QString& dossier_donnees, const QString& cle)
{
    enregistrer_octets_fenetre(dossier_donnees, cle, fenetre->saveGeometry());
}

void sauver_etat_entete(const QHeaderView* entete, const QString& dossier_donnees,
                        const QString& cle)
{
    enregistrer_octets_fenetre(dossier_donnees, cle, entete->saveState());
}

bool restaurer_geometrie(QWidget* fenetre, const QString& dossier_donnees, const QString& cle)
{
    const std::optional<QByteArray> octets = relire_octets_fenetre(dossier_donnees, cle, true);
    return octets && fenetre->restoreGeometry(*octets);
}

bool restaurer_etat_entete(QHeaderView* entete, const QString& dossier_donnees, const QString& cle)
{
    const std::optional<QByteArray> octets = relire_octets_fenetre(dossier_donnees, cle, false);
    return octets && etat_entete_plausible(*octets) && entete->restoreState(*octets);
}
