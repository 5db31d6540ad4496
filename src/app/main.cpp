#include "app/executer_virlane.h"
#include "app/fermeture_sur_signal.h"
#include "app/identite_windows.h"
#include "app/instance_unique.h"
#include "app/ligne_de_commande.h"
#include "app/preparer_application.h"
#include "common/installation.h"
#include "common/noms_natifs.h"
#include "config/dossier_application.h"
#include "config/relancer.h"

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <vector>

namespace {

void ecrire(std::FILE* flux, const QString& texte)
{
    const QByteArray octets = texte.toUtf8();
    std::fwrite(octets.constData(), 1, static_cast<size_t>(octets.size()), flux);
    std::fflush(flux);
}

// The command line's folder as the system spells it: argv's own bytes (a name that is not
// valid UTF-8 is kept as it is); UTF-8 on Windows, where argv is not Unicode.
QByteArray dossier_natif(const LigneDeCommande& ligne, char* argv[])
{
#ifdef Q_OS_WIN
    Q_UNUSED(argv);
    return ligne.dossier.toUtf8();
#else
    return QByteArray(argv[1 + ligne.indice_dossier]);
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    // --help and --version answer before anything needs a display.
    QStringList bruts;
    for (int i = 1; i < argc; ++i)
        bruts << QFile::decodeName(argv[i]);
    const LigneDeCommande avant = lire_ligne_de_commande(bruts);
    if (avant.aide || avant.version) {
        ecrire(stdout, avant.aide ? texte_aide_virlane()
                                  : QStringLiteral("virlane ") + VERSION_VIRLANE + u'\n');
        return std::ferror(stdout) ? 1 : 0;
    }

    declarer_identite_windows();
    // Before the application object takes its own options out of argv: a restart repeats the
    // command line exactly.
    retenir_ligne_de_commande(argc, argv);
    // The application object compacts argv in place: each argument left keeps its pointer,
    // which tells its place on the original command line.
    const std::vector<char*> recus(argv, argv + argc);
    QApplication app(argc, argv);
    const LigneDeCommande ligne = lire_ligne_de_commande(QApplication::arguments().mid(1));
    if (!ligne.erreur.isEmpty()) {
        ecrire(stderr,
               QStringLiteral("virlane : %1\nEssayez « virlane --help ».\n").arg(ligne.erreur));
        return 2;
    }
    QByteArray dossier;
    if (ligne.indice_dossier >= 0 && !ligne.dossier.isEmpty()) {
        // Absolute from here on: for the window already open on this data folder, and for a
        // restart, which runs in another working folder.
        dossier = absolu_natif(dossier_natif(ligne, argv));
        const char* const argument = argv[1 + ligne.indice_dossier];
        for (std::size_t i = 1; i < recus.size(); ++i) {
            if (recus[i] == argument)
                remplacer_argument_retenu(int(i), dossier);
        }
    }

    // The application's name first: an installed program's data folder depends on it.
    preparer_application(app);
    // One window per data folder: a later start hands its folder to the first and ends.
    InstanceUnique instance(nom_instance(dossier_donnees()));
    if (instance.confier(dossier))
        return 0;
    instance.ecouter();

    fermer_sur_signal();
    return executer_virlane(QString(), QString(), dossier, &instance);
}
