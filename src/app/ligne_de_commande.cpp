/*
 * Reads the arguments in one pass. Anything not an option counts as a folder. --help and --version
 * return at once, while an unknown option is recorded and the scan goes on. texte_aide_virlane
 * supplies the usage text.
 */
#include "app/ligne_de_commande.h"

LigneDeCommande lire_ligne_de_commande(const QStringList& arguments)
{
    LigneDeCommande resultat;
    QStringList dossiers;
    // Ends as the position of the last folder seen, which is the only one whenever the result
    // keeps it.
    int indice = -1;
    bool fin_des_options = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A lone "-" and every argument after "--" count as folders; ["--", "-x"] gives dossier
        // "-x" at indice 1.
        if (fin_des_options || !argument.startsWith(u'-') || argument == u"-") {
            dossiers.append(argument);
            indice = int(i);
        } else if (argument == u"--") {
            fin_des_options = true;
        } else if (argument == u"-h" || argument == u"--help") {
            resultat.aide = true;
            return resultat;
        } else if (argument == u"--version") {
            resultat.version = true;
            return resultat;
        } else if (resultat.erreur.isEmpty()) {
            resultat.erreur = QStringLiteral("option inconnue : « %1 ».").arg(argument);
        }
    }
    if (!resultat.erreur.isEmpty())
        return resultat;
    if (dossiers.size() > 1) {
        // Folders "a" and "b" give « a », « b » in the message.
        resultat.erreur = QStringLiteral("un seul DOSSIER est attendu (reçu : « %1 »).")
                              .arg(dossiers.join(QStringLiteral(" », « ")));
    } else if (!dossiers.isEmpty()) {
        // An empty argument counts as a folder, so dossier can be empty while indice_dossier is
        // set.
        resultat.dossier = dossiers.front();
        resultat.indice_dossier = indice;
    }
    return resultat;
}

QString texte_aide_virlane()
{
    return QStringLiteral(
        "Usage : virlane [DOSSIER]\n"
        "\n"
        "Explore l'arborescence d'un dossier et l'exporte (page HTML, arbre ASCII, Markdown,\n"
        "CSV ou document Word). Avec DOSSIER, la fenêtre s'ouvre en l'analysant, les cases\n"
        "« Inclure les fichiers » et « Calculer les tailles » telles qu'elles ont été\n"
        "laissées.\n"
        "\n"
        "Options :\n"
        "  -h, --help     afficher cette aide\n"
        "  --version      afficher la version\n"
        "\n"
        "Les options de Qt (-platform, -style…) sont acceptées. L'export en ligne de commande\n"
        "se fait avec virlane-export.\n");
}
