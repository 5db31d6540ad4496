/*
 * On Windows, sets the window manager's dark-mode attribute on a widget's native window, and
 * optionally the same attribute under its older number. The return codes are not checked. On other
 * platforms the function does nothing.
 */
#include "theme/barre_titre_sombre.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include <dwmapi.h>
#include <windows.h>

namespace {
constexpr DWORD ATTRIBUT_MODE_SOMBRE = 20;        // DWMWA_USE_IMMERSIVE_DARK_MODE
constexpr DWORD ATTRIBUT_MODE_SOMBRE_ANCIEN = 19; // its number before Windows 10 20H1
} // namespace

void activer_barre_titre_sombre(QWidget* fenetre, bool aussi_ancien_attribut)
{
    const HWND hwnd = reinterpret_cast<HWND>(fenetre->winId());
    const BOOL actif = TRUE; // a 32-bit integer holding 1
    DwmSetWindowAttribute(hwnd, ATTRIBUT_MODE_SOMBRE, &actif, sizeof actif);
    if (aussi_ancien_attribut)
        DwmSetWindowAttribute(hwnd, ATTRIBUT_MODE_SOMBRE_ANCIEN, &actif, sizeof actif);
}

#else

void activer_barre_titre_sombre(QWidget*, bool) {}

#endif
