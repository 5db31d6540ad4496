#pragma once

// The memory of the running process as Linux reports it, for the benchmarks.
#include <QByteArray>
#include <QFile>

// The figure of /proc/self/status that follows `cle` ("VmHWM:", "VmRSS:"), in KiB; -1 when
// it cannot be read.
inline qint64 ko_de(const char* cle)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& ligne : f.readAll().split('\n')) {
        if (ligne.startsWith(cle))
            return ligne.mid(qstrlen(cle)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts the peak of resident memory (VmHWM) again from what the process holds now.
inline void remettre_pic_a_zero()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
