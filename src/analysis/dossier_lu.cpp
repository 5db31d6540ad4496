#include "analysis/dossier_lu.h"

#include "analysis/ordre_noms.h"
#include "analysis/test_exclusion.h"

#include <algorithm>

void BesoinsListage::compter_exclu(const QString& cle)
{
    if (!exclus_par_nom)
        return;
    if (const int rang = exclusion->rang(cle); rang >= 0)
        exclus_par_nom[rang].fetch_add(1, std::memory_order_relaxed);
}

void DossierLu::ajouter(QString nom, QString cle, const char* natif, qsizetype longueur_natif,
                        bool dossier, bool special, const InfosEntree& infos, bool lien)
{
    EntreeListee e;
    e.cle = std::move(cle);
    e.nom = std::move(nom);
    e.dossier = dossier;
    e.special = special;
    e.lien = lien;
    e.infos = infos;
#ifndef Q_OS_WIN
    if (dossier) {
        e.natif = _noms_natifs.size();
        _noms_natifs.append(natif, longueur_natif);
        _noms_natifs.append('\0');
    }
#else
    Q_UNUSED(natif);
    Q_UNUSED(longueur_natif);
#endif
    (dossier ? nb_dossiers : nb_fichiers) += 1;
    entrees.push_back(std::move(e));
}

void DossierLu::trier()
{
    std::stable_sort(entrees.begin(), entrees.end(),
                     [](const EntreeListee& a, const EntreeListee& b) {
                         if (a.dossier != b.dossier)
                             return a.dossier;
                         return comparer_points_de_code(a.cle, b.cle) < 0;
                     });
}
