#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct zip;

// A new ZIP archive written at `chemin` (created or replaced when closed), its entries
// deflated. Every entry's size is known before it is written, so the archive needs no ZIP64
// extensions, which some office suites reject.
class ArchiveZip {
public:
    // Throws ErreurDocx when the archive cannot be started.
    explicit ArchiveZip(const QString& chemin);
    ~ArchiveZip(); // an archive not closed is discarded: nothing is written
    ArchiveZip(const ArchiveZip&) = delete;
    ArchiveZip& operator=(const ArchiveZip&) = delete;

    // An entry holding `contenu`.
    void ajouter(const char* nom, const QByteArray& contenu);
    // An entry holding the file `fichier`, read (and compressed) when the archive is closed.
    void ajouter_fichier(const char* nom, const QString& fichier);

    // Writes the archive. Throws ErreurDocx with libzip's text, which carries the system's.
    void fermer();

private:
    [[noreturn]] void echouer(const QString& raison);
    void ajouter_source(const char* nom, struct zip_source* source);

    QString _chemin;
    struct zip* _zip = nullptr;
    QList<QByteArray> _contenus; // libzip reads them only when the archive is closed
};
