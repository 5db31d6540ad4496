#include "executer_virlane.h"

#include "main_window.h"
#include "relancer.h"

#include <QApplication>

int executer_virlane(const QString& dossier_application, const QString& executable_relance,
                     const QString& dossier_a_analyser)
{
    MainWindow fenetre(dossier_application);
    fenetre.show();
    if (!dossier_a_analyser.isEmpty())
        fenetre.analyser_au_demarrage(dossier_a_analyser);
    const int code = QApplication::exec();
    // After an import: the new instance reads the imported files.
    if (fenetre.relance_demandee())
        relancer_virlane(executable_relance);
    return code;
}
