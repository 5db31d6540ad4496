#include "config/relancer.h"

#include "config/lancement_detache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

bool relancer_virlane(const QString& executable)
{
    const QString programme =
        executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable;
    if (programme.isEmpty())
        return false;
    const QString dossier = QFileInfo(programme).absolutePath();
    return lancer_detache(QDir::toNativeSeparators(programme), QDir::toNativeSeparators(dossier));
}
