#include "feuilles_style.h"
#include "identite_windows.h"
#include "main_window.h"
#include "palette_sombre.h"
#include "ressources.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    declarer_identite_windows();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Virlane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Virlane"));
    QApplication::setOrganizationName(QStringLiteral("Virlane"));
    QApplication::setWindowIcon(icone_application());
    apply_dark_palette(app);
    app.setStyleSheet(STYLESHEET);

    MainWindow fenetre;
    fenetre.show();
    return app.exec();
}
