#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// Small file helpers shared by the configuration tests.

inline QByteArray lire_octets(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

inline bool ecrire_octets(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

// Everything directly inside `dossier`, hidden entries included, sorted.
inline QStringList contenu(const QString& dossier)
{
    return QDir(dossier).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Sets the modification and access times of a file.
inline bool dater(const QString& chemin, const QDateTime& modification, const QDateTime& acces)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadWrite) &&
           f.setFileTime(modification, QFileDevice::FileModificationTime) &&
           f.setFileTime(acces, QFileDevice::FileAccessTime);
}
