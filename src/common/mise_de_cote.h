#pragma once

#include "common/resultat.h"

#include <QDateTime>
#include <QList>
#include <QString>

// A configuration file that is there but cannot be used is set aside beside itself, under a
// name this program never writes, before anything replaces it: the user keeps its bytes.

// The name the file `nom` is set aside under at `moment` (as given, local time):
// "NAME.illisible-yyyyMMdd-HHmmss" for the first try, followed by "-2", "-3"… for the next.
QString nom_mis_de_cote(const QString& nom, const QDateTime& moment, int essai = 1);

// What setting one file aside gave.
struct MiseDeCote {
    QString chemin;            // the unreadable file, as it was named
    Resultat<QString> nouveau; // where it is now, or why it could not be moved
};

// Renames `chemin` to the first of its set-aside names at `moment` that nothing has; an
// existing file is never replaced. Gives the new path, or why the file could not be moved
// (the system's words).
Resultat<QString> mettre_de_cote(const QString& chemin,
                                 const QDateTime& moment = QDateTime::currentDateTime());

// The record of this run, shared by every reader of configuration files.
//
// `mise` is noted for the folder that holds its file. When the file could not be moved, no
// configuration write replaces it until the program ends (ecriture_protegee).
void noter_mise_de_cote(const MiseDeCote& mise);
// The files of `dossier` noted since the last call, in the order they were met; each is
// handed out once.
QList<MiseDeCote> relever_mises_de_cote(const QString& dossier);
// True when `chemin` is an unreadable file that could not be moved.
bool ecriture_protegee(const QString& chemin);
