#pragma once

#include <QString>

class QHeaderView;
class QWidget;

// A window's geometry and a header's state, kept in the data folder's fenetre.json under a key
// of their own (see geometrie.h for the file).

// Never report: a failed write leaves the previous file as it was.
void sauver_geometrie(const QWidget* fenetre, const QString& dossier_donnees, const QString& cle);
void sauver_etat_entete(const QHeaderView* entete, const QString& dossier_donnees,
                        const QString& cle);

// True when a stored value existed and Qt accepted it; otherwise the widget is not touched.
// For the key "principale" only, a missing or null member falls back to "geometrie", where
// older files kept the main window's geometry.
bool restaurer_geometrie(QWidget* fenetre, const QString& dossier_donnees, const QString& cle);
bool restaurer_etat_entete(QHeaderView* entete, const QString& dossier_donnees, const QString& cle);
