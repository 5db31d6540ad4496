/*
 * Thin wrappers over the C standard streams: the program's output and messages go out through
 * fwrite as UTF-8 bytes, each write followed by a flush, and a failure on standard output comes
 * back as the system's error text, with empty text meaning success.
 */
#include "cli/console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

void preparer_console()
{
#ifdef Q_OS_WIN
    // Binary mode keeps every byte as written, so line ends are exactly the ones the exporters
    // produce.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
#endif
}

bool erreur_est_un_terminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) != 0;
#endif
}

QString ecrire_sortie_standard(const QList<QByteArrayView>& parties)
{
    // Cleared first so that the text reported comes from this write's failure and not from an
    // earlier call.
    errno = 0;
    for (const QByteArrayView partie : parties) {
        const auto taille = static_cast<std::size_t>(partie.size());
        if (std::fwrite(partie.data(), 1, taille, stdout) != taille)
            return QString::fromLocal8Bit(std::strerror(errno));
    }
    if (std::fflush(stdout) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString();
}

void ecrire_erreur(const QString& texte)
{
    const QByteArray octets = texte.toUtf8();
    std::fwrite(octets.constData(), 1, static_cast<std::size_t>(octets.size()), stderr);
    std::fflush(stderr);
}

Resultat<> DestinationSortieStandard::ecrire(QByteArrayView octets)
{
    const QString raison = ecrire_sortie_standard({octets});
    if (!raison.isEmpty())
        return Echec{raison};
    return {};
}
