#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>
#include <thread>

// A configuration file that a loader must not read, put at `chemin` for the life of the
// object. `document` is what a loader would get if it did read it (a valid file with values
// other than the defaults), so that a loader that reads it fails its test instead of hanging:
// - Tube: a named pipe with no writer. A helper thread opens it for writing and sends
//   `document` as soon as some reader opens it the waiting way; a reader that does not wait
//   finds it empty and without writer. The pipe may be renamed or replaced meanwhile.
// - Zero: a symbolic link to /dev/zero, which never ends.
// - Gros: a regular file of 17 MB, `document` followed by white space.
class FichierPiege {
public:
    enum Sorte { Tube, Zero, Gros };

    FichierPiege(const QString& chemin, Sorte sorte, const QByteArray& document);
    ~FichierPiege();
    FichierPiege(const FichierPiege&) = delete;
    FichierPiege& operator=(const FichierPiege&) = delete;

    // True when the file could be made.
    bool pret() const { return _pret; }

private:
    QByteArray _nom;
    std::thread _ecrivain;
    int _tube = -1;   // the pipe itself, whatever becomes of its name (O_PATH)
    ino_t _inode = 0; // what was made at `_nom`: removed at the end only if still there
    bool _pret = false;
};
