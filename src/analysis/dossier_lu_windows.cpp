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

// Seconds since 1970 from a FILETIME (100 ns units since 1601).
qint64 secondes_unix(const FILETIME& date)
{
    const quint64 unites = (quint64(date.dwHighDateTime) << 32) | date.dwLowDateTime;
    return qint64(unites / 10000000ULL) - 11644473600LL;
}

} // namespace

DossierLu::~DossierLu() = default;

bool DossierLu::lire(const QString& chemin_acces, const QByteArray&)
{
    WIN32_FILE_ATTRIBUTE_DATA donnees;
    if (GetFileAttributesExW(reinterpret_cast<const wchar_t*>(chemin_acces.utf16()),
                             GetFileExInfoStandard, &donnees)) {
        propres.mtime = secondes_unix(donnees.ftLastWriteTime);
        propres_lues = true;
    }
    return _lister(chemin_acces);
}

bool DossierLu::lire(const DossierLu& parent, const EntreeListee& entree)
{
    // The listing of the parent gave the folder's own figures; devices are not compared here.
    propres = entree.infos;
    propres_lues = true;
    return _lister(joindre_chemin(parent._chemin_acces, entree.nom, StyleChemin::Windows));
}

bool DossierLu::etat_sous_dossier(const EntreeListee& entree, InfosEntree& infos) const
{
    infos = entree.infos;
    return true;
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
        const DWORD attributs = donnees.dwFileAttributes;
        const bool renvoi = attributs & FILE_ATTRIBUTE_REPARSE_POINT;
        const bool est_dossier = attributs & FILE_ATTRIBUTE_DIRECTORY;
        const TestExclusion::Raison raison = exclusion.raison(nom, cle);
        if (raison != TestExclusion::Raison::aucune) {
            // Counted as left out only when it would have been kept otherwise.
            if ((est_dossier && !renvoi) || (!est_dossier && _besoins.fichiers)) {
                (raison == TestExclusion::Raison::cachee ? caches : exclus) += 1;
                if (raison == TestExclusion::Raison::nom)
                    _besoins.compter_exclu(cle);
            }
            continue;
        }
        InfosEntree infos;
        infos.mtime = secondes_unix(donnees.ftLastWriteTime);
        if (est_dossier) {
            // Links and junctions to folders are never entered.
            if (!renvoi)
                ajouter(std::move(nom), std::move(cle), nullptr, 0, true, false, infos);
            continue;
        }
        if (!_besoins.fichiers)
            continue;
        const auto complet_nom = [&] {
            return joindre_chemin(chemin_acces, nom, StyleChemin::Windows);
        };
        if (renvoi && donnees.dwReserved0 == IO_REPARSE_TAG_SYMLINK) {
            // A link to a file counts as a file when its target exists and is not a folder.
            const DWORD cible =
                GetFileAttributesW(reinterpret_cast<const wchar_t*>(complet_nom().utf16()));
            if (cible == INVALID_FILE_ATTRIBUTES || (cible & FILE_ATTRIBUTE_DIRECTORY))
                continue;
        }
        if (_besoins.tailles) {
            infos.taille = qint64((quint64(donnees.nFileSizeHigh) << 32) | donnees.nFileSizeLow);
            // What the file takes once compressed or sparse; its length otherwise.
            infos.disque = infos.taille;
            if (_besoins.disque) {
                DWORD haut = 0;
                const QString chemin = complet_nom();
                const DWORD bas =
                    GetCompressedFileSizeW(reinterpret_cast<const wchar_t*>(chemin.utf16()), &haut);
                if (bas != INVALID_FILE_SIZE || GetLastError() == NO_ERROR)
                    infos.disque = qint64((quint64(haut) << 32) | bas);
            }
        } else {
            infos = InfosEntree();
        }
        ajouter(std::move(nom), std::move(cle), nullptr, 0, false, false, infos);
    } while (FindNextFileW(recherche, &donnees));
    if (GetLastError() != ERROR_NO_MORE_FILES)
        complet = false;
    FindClose(recherche);
    return complet;
}
