#include "app/executer_virlane.h"

#include "app/instance_unique.h"
#include "app/main_window.h"
#include "config/relancer.h"

#include <QApplication>

int executer_virlane(const QString& dossier_application, const QString& executable_relance,
                     const QByteArray& dossier_a_analyser, InstanceUnique* instance)
{
    MainWindow fenetre(dossier_application);
    if (instance) {
        QObject::connect(instance, &InstanceUnique::dossier_recu, &fenetre,
                         &MainWindow::accueillir);
        QObject::connect(&fenetre, &MainWindow::configuration_importee, instance,
                         &InstanceUnique::liberer);
    }
    fenetre.show();
    if (!dossier_a_analyser.isEmpty())
        fenetre.analyser_au_demarrage_natif(dossier_a_analyser);
    const int code = QApplication::exec();
    // After an import: the new instance reads the imported files.
    if (fenetre.relance_demandee()) {
        if (instance)
            instance->liberer();
        // The window is gone: a restart that fails has nobody left to tell.
        (void)relancer_virlane(executable_relance);
    }
    return code;
}
