/*
 * Restarts the program. It picks the executable (the running program's own file when none is
 * given) and refuses when that is unknown. It then hands the executable to lancer_detache with the
 * executable's folder as working folder, both in native separators.
 */
#include "config/relancer.h"

#include "config/lancement_detache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

Resultat<> relancer_virlane(const QString& executable)
{
    const QString programme =
        executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable;
    if (programme.isEmpty())
        return Echec{QStringLiteral("le programme en cours est introuvable")};
    const QString dossier = QFileInfo(programme).absolutePath();
    return lancer_detache(QDir::toNativeSeparators(programme), QDir::toNativeSeparators(dossier));
}
