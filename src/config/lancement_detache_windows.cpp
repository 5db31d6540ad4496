/*
 * Windows side of restarting: the command line is read back from the system rather than kept at
 * start-up. Each argument replaced since then is put back at its place, and QProcess starts the
 * program detached with the resulting list.
 */
#include "config/lancement_detache.h"
#include "config/relancer.h"

#include <QProcess>
#include <QStringList>

#include <windows.h>

#include <shellapi.h>

#include <QMap>

namespace {

// Arguments replaced since start-up, by their place on the command line.
QMap<int, QString>& remplaces()
{
    static QMap<int, QString> arguments;
    return arguments;
}

// The command line as Windows received it, in full Unicode: the toolkit's options included.
QStringList arguments_a_repasser()
{
    QStringList arguments;
    int nombre = 0;
    LPWSTR* liste = CommandLineToArgvW(GetCommandLineW(), &nombre);
    if (!liste)
        return arguments;
    for (int i = 1; i < nombre; ++i)
        arguments.append(remplaces().value(i, QString::fromWCharArray(liste[i])));
    LocalFree(liste);
    return arguments;
}

} // namespace

void retenir_ligne_de_commande(int, char*[]) {}

void remplacer_argument_retenu(int indice, const QByteArray& argument)
{
    if (indice >= 1)
        remplaces().insert(indice, QString::fromUtf8(argument));
}

Resultat<> lancer_detache(const QString& programme, const QString& dossier)
{
    QProcess processus;
    processus.setProgram(programme);
    processus.setArguments(arguments_a_repasser());
    processus.setWorkingDirectory(dossier);
    processus.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
        // The console flags QProcess may have set are cleared so that DETACHED_PROCESS alone
        // decides, and the new process gets no console.
        args->flags &= ~static_cast<DWORD>(CREATE_NEW_CONSOLE | CREATE_NO_WINDOW);
        args->flags |= DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP;
        args->inheritHandles = FALSE;
    });
    if (processus.startDetached())
        return {};
    return Echec{processus.errorString()};
}
