/*
 * Loads Qt's own French translation from the first folder that holds it and installs it on the
 * application.
 */
#include "app/traduction_qt.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

bool traduire_textes_qt(QCoreApplication& app)
{
    const QStringList dossiers = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    // Parented to the application so an installed translator lives as long as it; one that loads
    // nowhere is deleted.
    auto* traduction = new QTranslator(&app);
    for (const QString& dossier : dossiers) {
        if (traduction->load(QStringLiteral("qtbase_fr"), dossier))
            return QCoreApplication::installTranslator(traduction);
    }
    delete traduction;
    return false;
}
