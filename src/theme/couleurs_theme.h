#pragma once

#include <QColor>
#include <QString>

// The theme's colours, as style-sheet texts: the one place where they are spelled out. The
// palette, the style sheets and the code that paints are all built from these names.

// Grounds, from the darkest up.
inline const QString COULEUR_OMBRE = QStringLiteral("#000000");
inline const QString COULEUR_SOMBRE = QStringLiteral("#1e1e1e");
inline const QString COULEUR_SURFACE = QStringLiteral("#232323");     // fields, lists, tree
inline const QString COULEUR_FOND = QStringLiteral("#2b2b2b");        // windows
inline const QString COULEUR_LIGNE_ARBRE = QStringLiteral("#2c2c2c"); // between the tree's rows
inline const QString COULEUR_SURVOL = QStringLiteral("#333333");      // a row under the pointer
inline const QString COULEUR_ENTETE = QStringLiteral("#353535");      // column headers, status bar
inline const QString COULEUR_BOUTON_BAS = QStringLiteral("#363636");
inline const QString COULEUR_PANNEAU = QStringLiteral("#3a3a3a");
inline const QString COULEUR_BOUTON_HAUT = QStringLiteral("#404040");
inline const QString COULEUR_BORDURE = QStringLiteral("#454545");
inline const QString COULEUR_BORDURE_VIVE = QStringLiteral("#555555");

// Texts, from the faintest up.
inline const QString COULEUR_TEXTE_INACTIF = QStringLiteral("#5a5a5a");
inline const QString COULEUR_TEXTE_FICHIER = QStringLiteral("#6a6a6a"); // files in the tree
inline const QString COULEUR_TEXTE_SECONDAIRE = QStringLiteral("#8a8a8a");
inline const QString COULEUR_TEXTE_DOUX = QStringLiteral("#d0d0d0");     // folders, check boxes
inline const QString COULEUR_TEXTE_SURLIGNE = QStringLiteral("#e0e0e0"); // on the search's green
inline const QString COULEUR_TEXTE = QStringLiteral("#e6e6e6");
inline const QString COULEUR_TEXTE_VIF = QStringLiteral("#ffffff"); // hovered and selected

// Greens.
inline const QString VERT_ACCENT = QStringLiteral("#2e9c63");
inline const QString VERT_SELECTION = QStringLiteral("#2f7050");
inline const QString VERT_PRESSE = QStringLiteral("#265f44");
inline const QString VERT_VIF = QStringLiteral("#4ee08a");
inline const QString VERT_SURLIGNAGE = QStringLiteral("#2f5a40"); // rows the search finds
// The action button's gradient, at rest and under the pointer.
inline const QString VERT_ACTION_HAUT = QStringLiteral("#2e7d4f");
inline const QString VERT_ACTION_BAS = QStringLiteral("#226340");
inline const QString VERT_ACTION_SURVOL_HAUT = QStringLiteral("#34a86a");
inline const QString VERT_ACTION_SURVOL_BAS = QStringLiteral("#2e8a58");

// Folders the analysis could not read.
inline const QString ORANGE_ALERTE = QStringLiteral("#c98a3a");

// The states of a comparison of two trees: added, removed, grown, shrunk (as the exported
// page shows them), modified (same size, another date).
inline const QString COULEUR_AJOUTE = QStringLiteral("#4fc37f");
inline const QString COULEUR_SUPPRIME = QStringLiteral("#e06c6c");
inline const QString COULEUR_AGRANDI = QStringLiteral("#e0a84f");
inline const QString COULEUR_REDUIT = QStringLiteral("#5fa8e0");
inline const QString COULEUR_MODIFIE = QStringLiteral("#b58ee6");

// The map of sizes: files by family (FamilleFichier's order: images, video, audio, archives,
// documents, code, programs and libraries, others), then its folders and remainders.
inline const QString CARTE_IMAGES = QStringLiteral("#4a86c5");
inline const QString CARTE_VIDEO = QStringLiteral("#8d63c2");
inline const QString CARTE_AUDIO = QStringLiteral("#c4608f");
inline const QString CARTE_ARCHIVES = QStringLiteral("#c9a74a");
inline const QString CARTE_DOCUMENTS = QStringLiteral("#3fa3a0");
inline const QString CARTE_CODE = QStringLiteral("#7fae4e");
inline const QString CARTE_EXECUTABLES = QStringLiteral("#c0573f");
inline const QString CARTE_AUTRES = QStringLiteral("#6b7785");
inline const QString CARTE_CADRE = QStringLiteral("#141414");        // a folder's frame
inline const QString CARTE_TITRE = QStringLiteral("#1d2420");        // a folder's name strip
inline const QString CARTE_FOND_DOSSIER = QStringLiteral("#29302c"); // room its children leave
inline const QString CARTE_DOSSIER = QStringLiteral("#4d5b53");      // a folder shown whole
inline const QString CARTE_RESTE = QStringLiteral("#383838");        // children gathered
inline const QString CARTE_RESTE_HACHURE = QStringLiteral("#5e5e5e");

// The dark red "Quitter" button of the main window's header.
inline const QString ROUGE_QUITTER_FOND = QStringLiteral("#3d1420");
inline const QString ROUGE_QUITTER_TEXTE = QStringLiteral("#e3c8cd");
inline const QString ROUGE_QUITTER_BORDURE = QStringLiteral("#6b2434");
inline const QString ROUGE_QUITTER_SURVOL = QStringLiteral("#5a1c2c");
inline const QString ROUGE_QUITTER_BORDURE_SURVOL = QStringLiteral("#8c2f42");
inline const QString ROUGE_QUITTER_PRESSE = QStringLiteral("#2a0d16");

// `couleur` with the opacity `alpha` (0 transparent, 255 opaque).
inline QColor avec_opacite(const QString& couleur, int alpha)
{
    QColor c(couleur);
    c.setAlpha(alpha);
    return c;
}
