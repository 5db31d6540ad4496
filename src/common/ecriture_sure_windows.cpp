/*
 * Implements EcritureSure with Win32 calls. _ouvrir resolves the target through chemin_final, then
 * does one of two things: it opens the target in place when it is not a disk file, or it creates a
 * temporary file beside the target's final path. _ecrire appends through the one open handle.
 * _valider flushes, closes and swaps the temporary file in, using ReplaceFileW when the target
 * existed and MoveFileExW when it did not. Paths live as null-terminated UTF-16 bytes in the
 * shared QByteArray members, and every failure goes through _echouer, which keeps the first error
 * text and abandons the writing.
 */
#include "common/ecriture_sure.h"

#include <QDir>
#include <QRandomGenerator>

#include <windows.h>

#include "common/erreur_windows.h"

// Windows: the same rules with the system's own calls. Paths are handled in their
// extended-length form once resolved, so long paths work; the replaced file keeps its
// attributes and access rights through ReplaceFileW.

namespace {

// Receives Windows error codes (GetLastError or ERROR_ constants) that _echouer carries as int and
// casts back to DWORD.
QString texte_erreur(DWORD code)
{
    return texte_erreur_windows(code);
}

// Paths travel as UTF-16 in a QByteArray, so that the class has one set of members.
QByteArray large(const QString& chemin)
{
    // The explicit trailing null lets texte_large hand the bytes straight to the wide API: "C:\a"
    // becomes 5 UTF-16 units, 10 bytes, ending in two zero bytes.
    const QString avec_nul = QDir::toNativeSeparators(chemin) + QChar(u'\0');
    return QByteArray(reinterpret_cast<const char*>(avec_nul.utf16()), avec_nul.size() * 2);
}

const wchar_t* texte_large(const QByteArray& octets)
{
    // Meaningful only for arrays built by large, which end with a UTF-16 null, and only while that
    // array is not modified.
    return reinterpret_cast<const wchar_t*>(octets.constData());
}

QString depuis_large(const QByteArray& octets)
{
    // With no length given, reads up to the null that large appended.
    return QString::fromWCharArray(texte_large(octets));
}

HANDLE poignee(qintptr valeur)
{
    return reinterpret_cast<HANDLE>(valeur);
}

// Where the path finally leads (links and junctions followed), or empty when it does not
// exist. `type` receives the kind of the object (FILE_TYPE_DISK for a file).
QString chemin_final(const QByteArray& chemin, DWORD& type, bool& dossier)
{
    // No access right is asked and all sharing modes are allowed, so the probe does not conflict
    // with other holders of the file; FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened
    // at all, so it can be recognised.
    HANDLE h =
        CreateFileW(texte_large(chemin), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A path that cannot be opened leaves type at FILE_TYPE_UNKNOWN and dossier as the caller set
    // it, which _ouvrir takes as a file to create.
    if (h == INVALID_HANDLE_VALUE)
        return QString();
    type = GetFileType(h);
    BY_HANDLE_FILE_INFORMATION info{};
    dossier =
        GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    QString final;
    // Only a disk object is given a final path; other kinds are handled by _ouvrir from their type
    // alone.
    if (type == FILE_TYPE_DISK) {
        wchar_t tampon[32768];
        const DWORD n = GetFinalPathNameByHandleW(h, tampon, 32768, VOLUME_NAME_DOS);
        // A result of 32768 or more is the size the system needed rather than a length written, so
        // it is dropped and the result stays empty.
        if (n > 0 && n < 32768)
            final = QString::fromWCharArray(tampon, n);
    }
    CloseHandle(h);
    return final;
}

} // namespace

EcritureSure::EcritureSure(const QString& cible, Provisoire provisoire)
    : _cible(large(cible))
    , _provisoire(provisoire)
{}

// The native bytes are read as UTF-8 and then go through the same UTF-16 conversion as a QString
// target.
EcritureSure::EcritureSure(const QByteArray& cible_native, Provisoire provisoire)
    : EcritureSure(QString::fromUtf8(cible_native), provisoire)
{}

EcritureSure::~EcritureSure()
{
    abandonner();
}

bool EcritureSure::_echouer(int code)
{
    if (_erreur.isEmpty())
        _erreur = texte_erreur(DWORD(code));
    abandonner();
    return false;
}

void EcritureSure::_fermer()
{
    // The handle is the only resource held here; _dossier is not used on Windows.
    if (_descripteur >= 0)
        CloseHandle(poignee(_descripteur));
    _descripteur = -1;
}

void EcritureSure::abandonner()
{
    // Taken before _fermer resets the handle: the temporary file is deleted here only while a
    // handle was still open.
    const bool provisoire = _descripteur >= 0 && !_provisoire_complet.isEmpty();
    // Closed before deleting, because the temporary file was created with no sharing and
    // DeleteFileW would fail while this handle is open.
    _fermer();
    if (provisoire)
        DeleteFileW(texte_large(_provisoire_complet));
    _nom_provisoire.clear();
    _provisoire_complet.clear();
    _ouvert = false;
}

QString EcritureSure::chemin_provisoire() const
{
    return _provisoire_complet.isEmpty() ? QString() : depuis_large(_provisoire_complet);
}

bool EcritureSure::positionnable() const
{
    // Pipes, consoles and NUL report another type and count as not repositionable.
    return _descripteur >= 0 && GetFileType(poignee(_descripteur)) == FILE_TYPE_DISK;
}

qint64 EcritureSure::position() const
{
    LARGE_INTEGER deplacement{};
    LARGE_INTEGER position{};
    // A zero move from FILE_CURRENT only reads the current position.
    if (_descripteur < 0 ||
        !SetFilePointerEx(poignee(_descripteur), deplacement, &position, FILE_CURRENT))
        return -1;
    return position.QuadPart;
}

bool EcritureSure::_positionner(qint64 position)
{
    if (!_ouvert)
        return _echouer(ERROR_INVALID_HANDLE);
    LARGE_INTEGER p{};
    p.QuadPart = position;
    if (!SetFilePointerEx(poignee(_descripteur), p, nullptr, FILE_BEGIN))
        return _echouer(int(GetLastError()));
    return true;
}

// Both arguments go unused: it opens _cible as given, and OPEN_EXISTING neither creates nor
// truncates, so NUL, a console or a pipe is written as it is.
bool EcritureSure::_ouvrir_direct(const QByteArray&, bool)
{
    _direct = true;
    HANDLE h = CreateFileW(texte_large(_cible), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return _echouer(int(GetLastError()));
    _descripteur = reinterpret_cast<qintptr>(h);
    _ouvert = true;
    return true;
}

bool EcritureSure::_ouvrir()
{
    abandonner();
    _erreur.clear();
    _direct = false;
    _existait = false;
    DWORD type = FILE_TYPE_UNKNOWN;
    bool dossier = false;
    QString final = chemin_final(_cible, type, dossier);
    if (dossier)
        return _echouer(ERROR_DIRECTORY);
    if (type != FILE_TYPE_UNKNOWN && type != FILE_TYPE_DISK)
        return _ouvrir_direct(_cible, false); // NUL, a console, a named pipe
    // An empty final path means the target could not be opened, so a new file will be created.
    _existait = !final.isEmpty();
    // "out\..\a.json" run from C:\w gives C:\w\a.json.
    if (final.isEmpty())
        final = QDir::toNativeSeparators(
            QDir::cleanPath(QDir().absoluteFilePath(depuis_large(_cible))));
    // Both forms use backslashes, so the last one splits the folder from the name; the temporary
    // file goes in that same folder.
    const qsizetype barre = final.lastIndexOf(u'\\');
    const QString dossier_cible = final.left(barre);
    _nom = large(final.mid(barre + 1));
    _nom_provisoire = large(final); // the target itself, for the final rename

    // Unique may try up to 32 random names; with NomTmp every outcome returns on the first
    // attempt.
    for (int essai = 0; essai < 32; ++essai) {
        QString nom;
        if (_provisoire == Provisoire::NomTmp) {
            nom = final + QStringLiteral(".tmp");
            // The result is ignored: if the old file stays, CREATE_NEW below reports
            // ERROR_FILE_EXISTS and the writing ends.
            DeleteFileW(texte_large(large(nom)));
        } else {
            // A 32-bit value in base 36 takes at most 7 characters; 35 gives "z".
            nom = dossier_cible + QStringLiteral("\\.virlane-") +
                  QString::number(QRandomGenerator::global()->generate(), 36) +
                  QStringLiteral(".tmp");
        }
        _provisoire_complet = large(nom);
        // CREATE_NEW never opens an existing file, and share mode 0 keeps other processes out
        // until the handle is closed.
        HANDLE h = CreateFileW(texte_large(_provisoire_complet), GENERIC_WRITE | WRITE_DAC, 0,
                               nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            _descripteur = reinterpret_cast<qintptr>(h);
            _ouvert = true;
            return true;
        }
        const DWORD code = GetLastError();
        // Only a name collision under Unique is worth another random name.
        if (code != ERROR_FILE_EXISTS || _provisoire == Provisoire::NomTmp) {
            _provisoire_complet.clear();
            return _echouer(int(code));
        }
    }
    _provisoire_complet.clear();
    return _echouer(ERROR_FILE_EXISTS);
}

bool EcritureSure::_ecrire(QByteArrayView octets)
{
    if (!_ouvert)
        return _echouer(ERROR_INVALID_HANDLE);
    const char* p = octets.data();
    qsizetype reste = octets.size();
    while (reste > 0) {
        // WriteFile takes a DWORD count, so a large view goes in pieces of at most 1 << 30 bytes:
        // 3 GiB needs at least three calls.
        const DWORD morceau = DWORD(qMin<qsizetype>(reste, 1 << 30));
        DWORD ecrits = 0;
        if (!WriteFile(poignee(_descripteur), p, morceau, &ecrits, nullptr))
            return _echouer(int(GetLastError()));
        // Advances by what the system reports written, which may be less than asked.
        p += ecrits;
        reste -= ecrits;
    }
    return true;
}

// A handle is not the scarce resource a descriptor is: the file stays open until valider().
bool EcritureSure::_terminer()
{
    if (!_ouvert)
        return _echouer(ERROR_INVALID_HANDLE);
    // Success here only means the writing is still open; _termine stays unset, so _valider still
    // flushes and swaps.
    return true;
}

bool EcritureSure::_valider()
{
    if (!_ouvert)
        return _echouer(ERROR_INVALID_HANDLE);
    if (_direct) {
        // Writing in place is only closed, with no flush and no swap.
        _fermer();
        _ouvert = false;
        return true;
    }
    if (!FlushFileBuffers(poignee(_descripteur)))
        return _echouer(int(GetLastError()));
    // Closed before the swap, since the unshared handle would stop ReplaceFileW or MoveFileExW
    // from moving the file.
    CloseHandle(poignee(_descripteur));
    _descripteur = -1;
    // ReplaceFileW keeps the replaced file's attributes and access rights.
    const bool remplace =
        _existait ? ReplaceFileW(texte_large(_nom_provisoire), texte_large(_provisoire_complet),
                                 nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                  : MoveFileExW(texte_large(_provisoire_complet), texte_large(_nom_provisoire),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!remplace) {
        const DWORD code = GetLastError();
        // The handle is already closed, so abandonner would no longer delete the temporary file;
        // it is deleted here.
        DeleteFileW(texte_large(_provisoire_complet));
        _provisoire_complet.clear();
        return _echouer(int(code));
    }
    // Cleared so that the destructor's abandonner has nothing left to delete.
    _provisoire_complet.clear();
    _ouvert = false;
    return true;
}
