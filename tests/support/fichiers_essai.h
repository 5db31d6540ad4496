#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>

// Small file helpers shared by the tests of the configuration, the dialogs and the window.

// A file's bytes, or "<absent>" when it cannot be read.
inline QByteArray lire_octets(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Writes `octets` over the file at `chemin`, creating the folders above it.
inline bool ecrire_octets(const QString& chemin, const QByteArray& octets)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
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

// Every entry below `racine`, by relative path: a file's bytes and modification time, or a
// folder mark. Two equal photos mean nothing was written, created or removed there.
inline QMap<QString, QByteArray> photo_dossier(const QString& racine)
{
    QMap<QString, QByteArray> p;
    QDirIterator it(racine, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        const QFileInfo info(chemin);
        p.insert(QDir(racine).relativeFilePath(chemin),
                 info.isDir() ? QByteArray("<dossier>")
                              : lire_octets(chemin) + '@' +
                                    QByteArray::number(info.lastModified().toMSecsSinceEpoch()));
    }
    return p;
}
