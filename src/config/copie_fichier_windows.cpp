#include "copie_fichier.h"

#include <windows.h>

namespace {

QString texte_erreur(DWORD code)
{
    wchar_t* texte = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&texte), 0, nullptr);
    QString message = n ? QString::fromWCharArray(texte, static_cast<qsizetype>(n)).trimmed()
                        : QStringLiteral("Erreur système %1").arg(code);
    if (texte)
        LocalFree(texte);
    return message;
}

const wchar_t* large(const QString& chemin)
{
    return reinterpret_cast<const wchar_t*>(chemin.utf16());
}

} // namespace

QString copier_fichier(const QString& source, const QString& destination)
{
    // CopyFileW keeps the content, the attributes (read-only included) and the modification
    // time; the access time is copied afterwards. A read-only leftover is cleared first. The
    // copy is not flushed here: that needs write access, which a read-only copy refuses.
    SetFileAttributesW(large(destination), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(large(destination));
    if (!CopyFileW(large(source), large(destination), TRUE))
        return texte_erreur(GetLastError());

    HANDLE de = CreateFileW(large(source), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (de == INVALID_HANDLE_VALUE)
        return texte_erreur(GetLastError());
    FILETIME creation, acces, ecriture;
    const BOOL lu = GetFileTime(de, &creation, &acces, &ecriture);
    const DWORD erreur_lecture = GetLastError();
    CloseHandle(de);
    if (!lu)
        return texte_erreur(erreur_lecture);

    HANDLE vers = CreateFileW(large(destination), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (vers == INVALID_HANDLE_VALUE)
        return texte_erreur(GetLastError());
    const BOOL ecrit = SetFileTime(vers, nullptr, &acces, &ecriture);
    const DWORD erreur_ecriture = GetLastError();
    CloseHandle(vers);
    return ecrit ? QString() : texte_erreur(erreur_ecriture);
}

QString texte_derniere_erreur()
{
    return texte_erreur(GetLastError());
}
