#include "common/renommage.h"

#include <QDir>

#include <windows.h>

#include "common/erreur_windows.h"

namespace {

QString texte_erreur(DWORD code)
{
    return texte_erreur_windows(code);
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
