/*
 * Declares the process's application user model identifier on Windows; on other systems the
 * function does nothing.
 */
#include "app/identite_windows.h"

#ifdef Q_OS_WIN
#include <shobjidl.h>
#include <windows.h>

void declarer_identite_windows()
{
    SetCurrentProcessExplicitAppUserModelID(reinterpret_cast<PCWSTR>(APP_ID.utf16()));
}

#else

void declarer_identite_windows() {}

#endif
