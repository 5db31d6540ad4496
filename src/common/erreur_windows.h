#pragma once

// Windows only: the system's own description of an error code, as the writers report it.

#include <QString>

#include <windows.h>

inline QString texte_erreur_windows(DWORD code)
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
