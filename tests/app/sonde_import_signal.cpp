// Started by tst_relance_import: the program's own start-up around the main window of the
// application folder argv[1], with SIGTERM, SIGINT and SIGHUP closing it as in the program.
// Once the window shows, the backup found in argv[2] is imported through the options dialog;
// the box that reports the import is left open, and "boite" written on the standard output,
// for the test to send its signal then.
#include "app/executer_virlane.h"
#include "app/fermeture_sur_signal.h"
#include "app/main_window.h"
#include "import_par_options.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    fermer_sur_signal();
    const auto import = importer_par_options(arguments.at(2), [](QMessageBox*) {
        std::fputs("boite\n", stdout);
        std::fflush(stdout);
    });
    QTimer::singleShot(0, qApp, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* f = qobject_cast<MainWindow*>(w); f && f->isVisible())
                f->btn_options->click();
        }
    });
    return executer_virlane(arguments.at(1), QStringLiteral(SONDE_RELANCE));
}
