#include "app/preparer_application.h"

#include "app/ressources.h"
#include "app/traduction_qt.h"
#include "common/installation.h"
#include "theme/feuilles_style.h"
#include "theme/palette_sombre.h"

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
