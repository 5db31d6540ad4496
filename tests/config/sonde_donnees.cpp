// Started by tst_dossier_application, as an unprivileged user when the tests run as root:
// prints the data folder chosen for the application folder and the fallback folder given as
// its two arguments.
//   sonde_donnees APPLICATION REPLI
#include "config/dossier_application.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3)
        return 2;
    const QString dossier =
        dossier_donnees_depuis(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    std::fputs(dossier.toLocal8Bit().constData(), stdout);
    return 0;
}
