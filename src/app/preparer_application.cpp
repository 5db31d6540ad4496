#include "preparer_application.h"

#include "feuilles_style.h"
#include "installation.h"
#include "palette_sombre.h"
#include "ressources.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void preparer_application(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Virlane"));
    QApplication::setOrganizationName(QStringLiteral("Virlane"));
    // Ties the windows to the installed launcher (its name and icon in the panel, Wayland's
    // application id).
    QGuiApplication::setDesktopFileName(ID_BUREAU);
    QApplication::setWindowIcon(icone_application());
    // Qt's own texts (the standard buttons, the file dialogs) in French like the rest: from
    // Qt's translations folder, or one beside the executable when the program carries its own.
    auto* traducteur = new QTranslator(&app);
    const QLocale francais(QLocale::French, QLocale::France);
    for (const QString& dossier :
         {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
          QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))}) {
        if (traducteur->load(francais, QStringLiteral("qtbase"), QStringLiteral("_"), dossier)) {
            QCoreApplication::installTranslator(traducteur);
            break;
        }
    }
    apply_dark_palette(app);
    app.setStyleSheet(STYLESHEET);
}
