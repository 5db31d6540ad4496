/*
 * Bridges signal handlers to the Qt event loop through a socket pair. The handler writes one byte
 * into one end, and a QSocketNotifier on the other end reads it on the main thread, where windows
 * may be closed.
 */
#include "app/fermeture_sur_signal.h"

#include <QApplication>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler only writes one byte; the event loop reads it and closes the windows.
int paire[2] = {-1, -1};

void noter_signal(int numero)
{
    // The handler's write() may change errno under the interrupted code, so errno is restored on
    // the way out.
    const int erreur_sauvee = errno;
    const char octet = 1;
    [[maybe_unused]] const ssize_t ecrit = ::write(paire[0], &octet, 1);
    std::signal(numero, SIG_DFL);
    errno = erreur_sauvee;
}

} // namespace

void fermer_sur_signal()
{
    // A second call does nothing, and so does a failed socketpair(), which leaves the signals'
    // actions as they were.
    if (paire[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, paire) != 0)
        return;
    auto* notificateur = new QSocketNotifier(paire[1], QSocketNotifier::Read, qApp);
    QObject::connect(notificateur, &QSocketNotifier::activated, qApp, [notificateur] {
        char octet;
        [[maybe_unused]] const ssize_t lu = ::read(paire[1], &octet, 1);
        notificateur->setEnabled(false);
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = noter_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int numero : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(numero, &action, nullptr);
}

#else

void fermer_sur_signal() {}

#endif
