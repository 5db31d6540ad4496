#include "executer_virlane.h"

#include "main_window.h"
#include "relancer.h"

#include <QApplication>

int executer_virlane(const QString& dossier_application, const QString& executable_relance)
{
    MainWindow fenetre(dossier_application);
    fenetre.show();
    const int code = QApplication::exec();
    // After an import: the new instance reads the imported files.
    if (fenetre.relance_demandee())
        relancer_virlane(executable_relance);
    return code;
}
