#include "executer_virlane.h"
#include "fermeture_sur_signal.h"
#include "identite_windows.h"
#include "installation.h"
#include "ligne_de_commande.h"
#include "preparer_application.h"
#include "relancer.h"

#include <QApplication>
#include <QFile>
#include <cstdio>

namespace {

void ecrire(std::FILE* flux, const QString& texte)
{
    const QByteArray octets = texte.toUtf8();
    std::fwrite(octets.constData(), 1, static_cast<size_t>(octets.size()), flux);
    std::fflush(flux);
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
    QApplication app(argc, argv);
    const LigneDeCommande ligne = lire_ligne_de_commande(QApplication::arguments().mid(1));
    if (!ligne.erreur.isEmpty()) {
        ecrire(stderr,
               QStringLiteral("virlane : %1\nEssayez « virlane --help ».\n").arg(ligne.erreur));
        return 2;
    }
    preparer_application(app);
    fermer_sur_signal();
    return executer_virlane(QString(), QString(), ligne.dossier);
}
