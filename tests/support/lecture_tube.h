#pragma once

#include <QByteArray>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

// Reads a pipe opened without blocking (O_NONBLOCK) until every writer has gone, then closes
// it: what a writer sent, whole. Meant for a reader thread of its own.
inline QByteArray lire_tube_jusqu_a_la_fin(int fd)
{
    QByteArray recu;
    pollfd attente{fd, POLLIN, 0};
    char tampon[65536];
    while (::poll(&attente, 1, -1) > 0) {
        const ssize_t n = ::read(fd, tampon, sizeof tampon);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            break;
        if (n > 0)
            recu.append(tampon, n);
    }
    ::close(fd);
    return recu;
}
