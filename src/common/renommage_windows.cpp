#include "renommage.h"

#include <QDir>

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

} // namespace

Renommage renommer_sans_remplacer(const QString& source, const QString& cible, QString* erreur)
{
    const QString de = QDir::toNativeSeparators(source);
    const QString vers = QDir::toNativeSeparators(cible);
    // Without MOVEFILE_REPLACE_EXISTING, an existing target makes the move fail.
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(de.utf16()),
                    reinterpret_cast<const wchar_t*>(vers.utf16()), 0))
        return Renommage::Fait;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
        return Renommage::Pris;
    if (erreur)
        *erreur = texte_erreur(code);
    return Renommage::Echec;
}
