#include "cli/nettoyage_signal.h"

#include "common/ecriture_sure.h"

#include <atomic>
#include <csignal>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <pthread.h>
#include <unistd.h>
#endif

namespace {

// The handler may run at any moment: it reads only the name published through `actif`
// (kept alive by `garde`) and calls only functions that are safe in a signal handler.
#ifdef Q_OS_WIN
using Caractere = wchar_t;
std::wstring garde;
#else
using Caractere = char;
std::string garde;
#endif
std::atomic<const Caractere*> actif{nullptr};

#ifdef Q_OS_WIN
// Windows runs the handler on a thread of its own and has no signal mask: a deferred signal
// is noted here and acted on by rendre_signaux.
std::atomic<bool> differe{false};
std::atomic<int> en_attente{0};
#else
sigset_t masque_precedent;
// Signals that end the process and after which no temporary file may remain.
constexpr int SIGNAUX_DE_FIN[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
#endif

extern "C" void sur_signal(int numero)
{
#ifdef Q_OS_WIN
    if (differe.load()) {
        en_attente.store(numero);
        std::signal(numero, sur_signal);
        return;
    }
#endif
    if (const Caractere* chemin = actif.load()) {
#ifdef Q_OS_WIN
        DeleteFileW(chemin);
#else
        ::unlink(chemin);
#endif
    }
    // Then end as the signal would have ended the process.
    std::signal(numero, SIG_DFL);
    std::raise(numero);
}

} // namespace

void installer_nettoyage_signaux()
{
#ifdef Q_OS_WIN
    std::signal(SIGINT, sur_signal);
    std::signal(SIGTERM, sur_signal);
    std::signal(SIGBREAK, sur_signal);
#else
    struct sigaction action {};
    action.sa_handler = sur_signal;
    sigemptyset(&action.sa_mask);
    for (const int numero : SIGNAUX_DE_FIN)
        sigaction(numero, &action, nullptr);
    // Past a file-size limit, a write fails with EFBIG and is reported like any other
    // failure, instead of ending the process half-way with its temporary file.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void surveiller_temporaire(const EcritureSure& ecriture)
{
    actif.store(nullptr);
#ifdef Q_OS_WIN
    garde = ecriture.chemin_provisoire().toStdWString();
#else
    garde = ecriture.chemin_provisoire_natif().toStdString();
#endif
    if (!garde.empty())
        actif.store(garde.c_str());
}

void oublier_temporaire()
{
    actif.store(nullptr);
}

void differer_signaux()
{
#ifdef Q_OS_WIN
    differe.store(true);
#else
    sigset_t signaux;
    sigemptyset(&signaux);
    for (const int numero : SIGNAUX_DE_FIN)
        sigaddset(&signaux, numero);
    pthread_sigmask(SIG_BLOCK, &signaux, &masque_precedent);
#endif
}

void rendre_signaux()
{
#ifdef Q_OS_WIN
    differe.store(false);
    if (const int numero = en_attente.exchange(0))
        sur_signal(numero);
#else
    pthread_sigmask(SIG_SETMASK, &masque_precedent, nullptr);
#endif
}
