#pragma once

// What the options dialog reports to the window that opened it.
struct ResultatOptions {
    // The user closed the dialog with "Valider"; the settings record holds the choices.
    bool valide = false;
    // A backup was imported while the dialog was open: the configuration files on disk are
    // now the imported ones, and the caller must close without writing any of them, then
    // start the program again.
    bool import_effectue = false;

    explicit operator bool() const { return valide; }
};
