#pragma once

#include <QString>

// A folder typed or chosen in a dialog's field, in the form the dialogs hand on: white space
// around it removed, the platform's separators, "." and ".." collapsed, no trailing separator
// (a relative text stays relative); empty text when the field is blank.
QString chemin_saisi(const QString& texte);
