#pragma once

#include <QString>
#include <optional>

// Lexical path rules. Every function takes the path style explicitly so the Windows rules
// (drive letters, UNC shares, both separators) run and are tested on any system.
enum class StyleChemin { Posix, Windows };

constexpr StyleChemin style_natif()
{
#ifdef Q_OS_WIN
    return StyleChemin::Windows;
#else
    return StyleChemin::Posix;
#endif
}

// The separator written by this style: '\' on Windows, '/' elsewhere.
QChar separateur(StyleChemin style);

// On Windows both '\' and '/' separate; elsewhere only '/'.
bool est_separateur(QChar c, StyleChemin style);

// `parent` followed by `nom`, with one separator between them unless `parent` already ends
// with a separator (a drive root such as C:\ or the POSIX root). An empty parent gives `nom`.
QString joindre_chemin(const QString& parent, const QString& nom, StyleChemin style);

// The same join in place, for a path built as a walk goes down: appends `nom` to `chemin`.
// Returns whether a separator was put between them.
bool ajouter_au_chemin(QString& chemin, QStringView nom, StyleChemin style);

// The last component of `racine` (after its last separator), or the whole of `racine` when
// that component is empty, as for a drive root or "/".
QString nom_racine(const QString& racine, StyleChemin style);

// `chemin` without the separators that end it, unless they are all that is left of a root:
// "/home/a/" gives "/home/a", while "/", "C:\" and "\\srv\part\" keep one (repeated
// separators after a root become one). An empty path stays empty.
QString sans_separateur_final(const QString& chemin, StyleChemin style);

// The name every export gives the root `racine`: the last component once the separators that
// end it are removed (see sans_separateur_final), or the whole of what is left when that is a
// root ("/", "C:\", "\\server\share\"). "/home/moi/Photos/" gives "Photos".
QString nom_racine_export(const QString& racine, StyleChemin style);

// The default name of a favourite: every trailing '/' and '\' removed (in both styles), then
// the last component, the drive set apart on Windows; the whole of `racine` when that is
// empty ("/", "C:\", "\\server\share\"). "/home/moi/Photos/" gives "Photos".
QString nom_racine_sans_separateur_final(const QString& racine, StyleChemin style);

// Splits a Windows path into its drive ("C:", "\\server\share") and the rest.
// POSIX paths have no drive: the first part is always empty.
struct CheminDecoupe {
    QString lecteur;
    QString reste;
};
CheminDecoupe separer_lecteur(const QString& chemin, StyleChemin style);

// Absolute: "/..." on POSIX; a drive letter followed by a separator, or a network path
// (\\server\share...), on Windows.
bool est_chemin_absolu(const QString& chemin, StyleChemin style);

// Collapses doubled separators, "." and ".." segments; on Windows '/' becomes '\'.
// Paths already in the \\?\ or \\.\ form are returned unchanged. An empty result is ".".
QString normaliser_chemin(const QString& chemin, StyleChemin style);

// `chemin` made absolute against `dossier_courant`, then normalised.
QString chemin_absolu(const QString& chemin, const QString& dossier_courant, StyleChemin style);

// The form used to open a folder listing: on Windows the extended-length form
// (\\?\C:\... or \\?\UNC\server\share\...) of the absolute path, so listings work beyond
// 260 characters; a path already in that form is kept. Other styles return `chemin` as is.
QString chemin_acces_long(const QString& chemin, const QString& dossier_courant, StyleChemin style);

// The folder that holds `chemin`: everything before its last separator, without trailing
// separators unless they are the root itself ("/", "C:\", "\\server\share\"). A root is its
// own parent; a bare name has an empty parent.
QString dossier_parent(const QString& chemin, StyleChemin style);
// The form in which two paths of this style are compared: on Windows lowered, with '/' turned
// into '\'; elsewhere unchanged.
QString forme_comparable(const QString& chemin, StyleChemin style);

// Where `chemin` lies below `base`, both absolute and normalised: the components of `chemin`
// that follow those of `base`, in `chemin`'s own letter case, joined with the style's
// separator, or "." when both name the same folder. No value when `chemin` is not inside
// `base`: the comparison goes component by component (C:\Apps\Arbo2 is not inside C:\Apps\Arbo)
// on the comparable forms, and paths on different drives or network shares never match, nor
// do paths in the literal \\?\ or \\.\ forms.
std::optional<QString> chemin_relatif(const QString& chemin, const QString& base,
                                      StyleChemin style);
