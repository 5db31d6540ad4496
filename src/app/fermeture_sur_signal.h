#pragma once

// Makes SIGTERM, SIGINT and SIGHUP close the program's windows, as the user would, instead of
// ending the process at once: the main window then saves its settings, so that a session
// that ends, or a `kill`, loses nothing. A second such signal ends the process outright.
// Call once, after the application object is made. Does nothing on Windows.
void fermer_sur_signal();
