#pragma once

#include "common/resultat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The one way this program writes a file: configuration files, exports, command-line output.
//
// A regular file (new or existing) is replaced whole or not at all: the content goes to a
// temporary file created exclusively beside it, is flushed to the disk, takes the permission
// bits of the file it replaces (and its owner and group when running as root), then is renamed
// over it in one step. A symbolic link is followed: the file it leads to is replaced and the
// link stays a link. A target that exists and is not a regular file (a named pipe, a device, a
// socket, /dev/stdout, /proc/self/fd/N) is opened and written directly, with no temporary file.
// An existing regular file that the user may not write (mode 0444) is not replaced: the
// writing fails with the system's "Permission denied", as in a folder the user may not write.
//
// Every failure carries the system's own description ("No space left on device").
class EcritureSure {
public:
    enum class Provisoire {
        Unique, // a short unique hidden name (.virlane-….tmp) in the target's folder
        NomTmp, // the target's name followed by ".tmp" (a stale one is removed first); a
                // pipe with no reader is not waited for (configuration files)
    };

    // The text of the failure when a named pipe has no reader and the writer does not wait.
    static inline const QString AUCUN_LECTEUR = QStringLiteral("aucun lecteur");

    explicit EcritureSure(const QString& cible, Provisoire provisoire = Provisoire::Unique);
    // A target given as the system spells it (a name that is not valid UTF-8, say).
    explicit EcritureSure(const QByteArray& cible_native,
                          Provisoire provisoire = Provisoire::Unique);
    // Abandons the writing when it was not validated: the temporary file is removed.
    ~EcritureSure();
    EcritureSure(const EcritureSure&) = delete;
    EcritureSure& operator=(const EcritureSure&) = delete;

    // Before ouvrir(): a named pipe with no reader fails at once with AUCUN_LECTEUR instead of
    // being waited for (a window must not hang). Once a reader is there, writes wait for it as
    // usual. Always the case for Provisoire::NomTmp.
    void sans_attendre_lecteur() { _sans_attente = true; }
    // Finds where to write and opens it (creates the temporary file).
    Resultat<> ouvrir() { return _resultat(_ouvrir()); }
    // Appends bytes; on failure the writing is abandoned.
    Resultat<> ecrire(QByteArrayView octets) { return _resultat(_ecrire(octets)); }
    // Makes the content the target's: flush, permissions, rename. On failure the target is
    // as it was before (except in direct writing, which cannot be undone).
    Resultat<> valider() { return _resultat(_valider()); }
    // Completes the temporary file (permissions, flush) and closes every descriptor the
    // writing holds, ready for valider(), which then only renames it: many copies can wait
    // to replace their targets together without holding one descriptor each. On failure the
    // writing is abandoned. Writing in place is left as it is.
    Resultat<> terminer() { return _resultat(_terminer()); }
    // Removes the temporary file, if any; the target stays as it was.
    void abandonner();

    // True when the target is written in place (a pipe, a device…).
    bool direct() const { return _direct; }
    // The open descriptor (POSIX) or handle (Windows, as an integer), -1 when closed.
    qintptr descripteur() const { return _descripteur; }
    // Whether the open file can be repositioned (false for a pipe or a terminal), and its
    // position: for writers that go back to fill in what they wrote (the zip writer).
    bool positionnable() const;
    qint64 position() const;
    Resultat<> positionner(qint64 position) { return _resultat(_positionner(position)); }
    // The temporary file (empty in direct writing): what a signal handler must remove if the
    // process ends before validation. Its native form is the system's spelling (POSIX).
    const QByteArray& chemin_provisoire_natif() const { return _provisoire_complet; }
    QString chemin_provisoire() const;
    // Permission bits that the new file takes, instead of the replaced file's (copies).
    void imposer_droits(unsigned droits) { _droits_imposes = int(droits); }

private:
    // Every failure's description is the first one met: a later failure (removing the
    // temporary file, say) does not hide its cause.
    Resultat<> _resultat(bool ok) const { return ok ? Resultat<>() : Resultat<>(Echec{_erreur}); }
    bool _ouvrir();
    bool _ecrire(QByteArrayView octets);
    bool _valider();
    bool _terminer();
    bool _positionner(qint64 position);
    bool _echouer(int code);
    bool _ouvrir_direct(const QByteArray& chemin, bool regulier);
    bool _cible_modifiable();
    void _fermer();
    bool _completer();

    QByteArray _cible;
    Provisoire _provisoire;
    bool _sans_attente = false;
    QString _erreur;
    bool _direct = false;
    bool _ouvert = false;
    bool _termine = false; // complete and closed, waiting for its rename (terminer)
    qintptr _descripteur = -1;
    qintptr _dossier = -1;      // the target's folder (POSIX descriptor), for *at calls
    QByteArray _nom;            // the target's own name in that folder
    QByteArray _nom_provisoire; // the temporary file's name in that folder
    QByteArray _provisoire_complet;
    bool _existait = false;
    unsigned _droits = 0;
    unsigned _proprietaire = 0;
    unsigned _groupe = 0;
    int _droits_imposes = -1;
};

// Writes `parties` one after another into `cible` through EcritureSure.
Resultat<> ecrire_fichier(const QString& cible, const QList<QByteArrayView>& parties,
                          EcritureSure::Provisoire provisoire = EcritureSure::Provisoire::Unique);
