#include "preparer_application.h"

#include "feuilles_style.h"
#include "installation.h"
#include "palette_sombre.h"
#include "ressources.h"
#include "traduction_qt.h"

#include <QApplication>

void preparer_application(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Virlane"));
    QApplication::setOrganizationName(QStringLiteral("Virlane"));
    // Ties the windows to the installed launcher (its name and icon in the panel, Wayland's
    // application id).
    QGuiApplication::setDesktopFileName(ID_BUREAU);
    QApplication::setWindowIcon(icone_application());
    apply_dark_palette(app);
    app.setStyleSheet(STYLESHEET);
    traduire_textes_qt(app);
}
