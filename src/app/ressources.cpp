/*
 * Locates files shipped with the program by trying folders relative to the executable in a fixed
 * order, and builds the application icon from one of them.
 */
#include "app/ressources.h"

#include "common/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

QString chemin_ressource(const QString& nom)
{
    const QDir dossier_programme(QDir(QCoreApplication::applicationDirPath()).absolutePath());
    QStringList candidats;
#ifdef Q_OS_MACOS
    candidats << dossier_programme.filePath(QStringLiteral("../Resources/") + nom);
#endif
    candidats << dossier_programme.filePath(nom)
              << dossier_programme.filePath(QStringLiteral("_internal/") + nom)
              << dossier_programme.filePath(DONNEES_INSTALLEES + u'/' + nom);
    for (const QString& candidat : candidats) {
        if (QFileInfo(candidat).isFile())
            return QDir::toNativeSeparators(QDir::cleanPath(candidat));
    }
    // When no candidate exists, the executable-folder path still comes back even though it may
    // name no file, so icone_application() checks it again before loading.
    return QDir::toNativeSeparators(dossier_programme.filePath(nom));
}

QIcon icone_application()
{
    const QString chemin = chemin_ressource(NOM_ICONE);
    return QFileInfo(chemin).isFile() ? QIcon(chemin) : QIcon();
}
