#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class EcritureSure;
struct zip;
struct zip_source;

// A new ZIP archive written into an open EcritureSure when closed, its entries deflated. Every
// entry's size is known before it is written, so the archive needs no ZIP64 extensions, which
// some office suites reject. The archive is written in place when the file can be
// repositioned, otherwise (a pipe) made in memory first and then written out.
class ArchiveZip {
public:
    // `nom` names the target in messages. Throws ErreurDocx when the archive cannot be
    // started.
    ArchiveZip(EcritureSure& ecriture, const QString& nom);
    ~ArchiveZip(); // an archive not closed is discarded: nothing more is written
    ArchiveZip(const ArchiveZip&) = delete;
    ArchiveZip& operator=(const ArchiveZip&) = delete;

    // An entry holding `contenu`.
    void ajouter(const char* nom, const QByteArray& contenu);
    // An entry holding the file `fichier`, read (and compressed) when the archive is closed.
    void ajouter_fichier(const char* nom, const QString& fichier);

    // Writes the archive. Throws ErreurDocx with libzip's text, which carries the system's.
    // `abandon`, when given, is asked now and then while the entries are compressed: true
    // gives the archive up (ErreurDocx again).
    void fermer(const std::function<bool()>& abandon = {});

    // What libzip asks of the file it writes (internal).
    struct Sortie;

private:
    [[noreturn]] void echouer(const QString& raison);
    void ajouter_source(const char* nom, zip_source* source);

    EcritureSure& _ecriture;
    QString _nom;
    Sortie* _sortie = nullptr;
    zip_source* _memoire = nullptr; // the archive made in memory, when not written in place
    struct zip* _zip = nullptr;
    QList<QByteArray> _contenus; // libzip reads them only when the archive is closed
};
