#include "identite_windows.h"

#ifdef Q_OS_WIN
#include <windows.h>
#include <shobjidl.h>

void declarer_identite_windows()
{
    SetCurrentProcessExplicitAppUserModelID(reinterpret_cast<PCWSTR>(APP_ID.utf16()));
}

#else

void declarer_identite_windows() {}

#endif
