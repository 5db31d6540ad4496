#pragma once

class QCoreApplication;

// Puts Qt's own texts in French: the buttons of the standard message boxes ("Oui", "Non"...),
// the standard folder chooser, the context menu of text fields. The translation of Qt's base
// module is looked for in the translations folder of the Qt in use, then in a "translations"
// folder beside the executable, where a deployment of the program puts it. Without it these
// texts stay in English. True when it was loaded.
bool traduire_textes_qt(QCoreApplication& app);
