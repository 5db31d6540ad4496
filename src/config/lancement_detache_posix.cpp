#include "config/lancement_detache.h"
#include "config/relancer.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArrayList& ligne_retenue()
{
    static QByteArrayList arguments;
    return arguments;
}
bool retenue = false;

QByteArrayList arguments_a_repasser()
{
    if (retenue)
        return ligne_retenue();
    QByteArrayList arguments;
    const QStringList recus = QCoreApplication::arguments();
    for (qsizetype i = 1; i < recus.size(); ++i)
        arguments.append(QFile::encodeName(recus.at(i)));
    return arguments;
}

bool tube_sans_heritage(int tube[2])
{
#ifdef __linux__
    return ::pipe2(tube, O_CLOEXEC) == 0;
#else
    if (::pipe(tube) != 0)
        return false;
    ::fcntl(tube[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(tube[1], F_SETFD, FD_CLOEXEC);
    return true;
#endif
}

// From here on the code runs in a child of a possibly multi-threaded process: only
// async-signal-safe calls.

[[noreturn]] void rapporter_echec(int tube, int code)
{
    while (::write(tube, &code, sizeof code) < 0 && errno == EINTR) {}
    ::_exit(127);
}

// Every descriptor above the standard three is closed by exec: the error pipe still reports
// a failed exec, and the new program inherits nothing else.
void fermer_a_l_exec(long maximum)
{
#if defined(__linux__) && defined(CLOSE_RANGE_CLOEXEC)
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
#endif
    for (long fd = 3; fd < maximum; ++fd) {
        const int drapeaux = ::fcntl(static_cast<int>(fd), F_GETFD);
        if (drapeaux >= 0 && !(drapeaux & FD_CLOEXEC))
            ::fcntl(static_cast<int>(fd), F_SETFD, drapeaux | FD_CLOEXEC);
    }
}

[[noreturn]] void devenir_programme(char* const argv[], const char* dossier, int tube, long maximum)
{
    ::setsid();
    struct sigaction defaut {};
    defaut.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s)
        ::sigaction(s, &defaut, nullptr);
    sigset_t aucun;
    sigemptyset(&aucun);
    ::sigprocmask(SIG_SETMASK, &aucun, nullptr);
    if (*dossier && ::chdir(dossier) != 0)
        rapporter_echec(tube, errno);
    fermer_a_l_exec(maximum);
    ::execv(argv[0], argv);
    rapporter_echec(tube, errno);
}

} // namespace

void retenir_ligne_de_commande(int argc, char* argv[])
{
    QByteArrayList& arguments = ligne_retenue();
    arguments.clear();
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    retenue = true;
}

void remplacer_argument_retenu(int indice, const QByteArray& argument)
{
    QByteArrayList& arguments = ligne_retenue();
    if (retenue && indice >= 1 && indice <= arguments.size())
        arguments[indice - 1] = argument;
}

Resultat<> lancer_detache(const QString& programme, const QString& dossier)
{
    // Everything the children need is prepared before forking.
    QByteArrayList morceaux{QFile::encodeName(programme)};
    morceaux.append(arguments_a_repasser());
    std::vector<char*> argv;
    for (QByteArray& m : morceaux)
        argv.push_back(m.data());
    argv.push_back(nullptr);
    const QByteArray repertoire = QFile::encodeName(dossier);
    const long maximum = ::sysconf(_SC_OPEN_MAX) > 0 ? ::sysconf(_SC_OPEN_MAX) : 1024;

    int tube[2];
    if (!tube_sans_heritage(tube))
        return echec_systeme(errno);
    const pid_t intermediaire = ::fork();
    if (intermediaire < 0) {
        const int code = errno;
        ::close(tube[0]);
        ::close(tube[1]);
        return echec_systeme(code);
    }
    if (intermediaire == 0) {
        // The intermediate child ends at once, so the program is adopted by the system and
        // this process never has to wait for it.
        const pid_t programme_lance = ::fork();
        if (programme_lance < 0)
            rapporter_echec(tube[1], errno);
        if (programme_lance > 0)
            ::_exit(0);
        devenir_programme(argv.data(), repertoire.constData(), tube[1], maximum);
    }

    ::close(tube[1]);
    int statut = 0;
    while (::waitpid(intermediaire, &statut, 0) < 0 && errno == EINTR) {}
    // Nothing to read: the exec closed the pipe. Otherwise the child sent its error code.
    int code = 0;
    ssize_t lus;
    do {
        lus = ::read(tube[0], &code, sizeof code);
    } while (lus < 0 && errno == EINTR);
    const int erreur_lecture = errno;
    ::close(tube[0]);
    if (lus == ssize_t(sizeof code))
        return echec_systeme(code);
    if (lus < 0)
        return echec_systeme(erreur_lecture);
    if (lus != 0 || !WIFEXITED(statut) || WEXITSTATUS(statut) != 0)
        return Echec{
            QStringLiteral("le lancement s'est interrompu avant le démarrage du programme")};
    return {};
}
