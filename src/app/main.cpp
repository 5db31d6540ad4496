#include "executer_virlane.h"
#include "identite_windows.h"
#include "preparer_application.h"
#include "relancer.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    declarer_identite_windows();
    // Before the application object takes its own options out of argv: a restart repeats the
    // command line exactly.
    retenir_ligne_de_commande(argc, argv);
    QApplication app(argc, argv);
    preparer_application(app);
    return executer_virlane();
}
