#include "analysis/dossier_lu.h"

#include "analysis/ordre_noms.h"
#include "analysis/test_exclusion.h"
#include "common/chemins.h"

#include <windows.h>

namespace {

QString depuis_large(const wchar_t* texte)
{
    return QString::fromWCharArray(texte);
}

} // namespace

DossierLu::~DossierLu() = default;

bool DossierLu::lire(const QString& chemin_acces, const QByteArray&)
{
    return _lister(chemin_acces);
}

bool DossierLu::lire(const DossierLu& parent, const EntreeListee& entree)
{
    return _lister(joindre_chemin(parent._chemin_acces, entree.nom, StyleChemin::Windows));
}

bool DossierLu::_lister(const QString& chemin_acces)
{
    _chemin_acces = chemin_acces;
    const QString motif = joindre_chemin(chemin_acces, QStringLiteral("*"), StyleChemin::Windows);
    WIN32_FIND_DATAW donnees;
    HANDLE recherche =
        FindFirstFileExW(reinterpret_cast<const wchar_t*>(motif.utf16()), FindExInfoBasic, &donnees,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (recherche == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND; // an empty drive root lists nothing

    const TestExclusion& exclusion = *_besoins.exclusion;
    bool complet = true;
    do {
        const wchar_t* n = donnees.cFileName;
        if (n[0] == L'.' && (n[1] == L'\0' || (n[1] == L'.' && n[2] == L'\0')))
            continue;
        QString nom = depuis_large(n);
        QString cle = minuscules(nom);
        if (exclusion.exclu(nom, cle))
            continue;
        const DWORD attributs = donnees.dwFileAttributes;
        const bool renvoi = attributs & FILE_ATTRIBUTE_REPARSE_POINT;
        if (attributs & FILE_ATTRIBUTE_DIRECTORY) {
            // Links and junctions to folders are never entered.
            if (!renvoi)
                ajouter(std::move(nom), std::move(cle), nullptr, 0, true, 0);
            continue;
        }
        if (!_besoins.fichiers)
            continue;
        if (renvoi && donnees.dwReserved0 == IO_REPARSE_TAG_SYMLINK) {
            // A link to a file counts as a file when its target exists and is not a folder.
            const QString complet_nom = joindre_chemin(chemin_acces, nom, StyleChemin::Windows);
            const DWORD cible =
                GetFileAttributesW(reinterpret_cast<const wchar_t*>(complet_nom.utf16()));
            if (cible == INVALID_FILE_ATTRIBUTES || (cible & FILE_ATTRIBUTE_DIRECTORY))
                continue;
        }
        const qint64 taille =
            _besoins.tailles ? qint64((quint64(donnees.nFileSizeHigh) << 32) | donnees.nFileSizeLow)
                             : 0;
        ajouter(std::move(nom), std::move(cle), nullptr, 0, false, taille);
    } while (FindNextFileW(recherche, &donnees));
    if (GetLastError() != ERROR_NO_MORE_FILES)
        complet = false;
    FindClose(recherche);
    return complet;
}
