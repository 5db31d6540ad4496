#pragma once

#include <QString>

// The theme's colours, as style-sheet texts. The style sheets below spell them out in full;
// these names are for code that builds a colour or a style at run time.
inline const QString COULEUR_FOND = QStringLiteral("#2b2b2b");
inline const QString COULEUR_SURFACE = QStringLiteral("#232323");
inline const QString COULEUR_PANNEAU = QStringLiteral("#3a3a3a");
inline const QString COULEUR_BORDURE = QStringLiteral("#454545");
inline const QString COULEUR_TEXTE = QStringLiteral("#e6e6e6");
inline const QString COULEUR_TEXTE_SECONDAIRE = QStringLiteral("#8a8a8a");
inline const QString VERT_ACCENT = QStringLiteral("#2e9c63");
inline const QString VERT_SELECTION = QStringLiteral("#2f7050");
inline const QString VERT_PRESSE = QStringLiteral("#265f44");
inline const QString VERT_VIF = QStringLiteral("#4ee08a");
