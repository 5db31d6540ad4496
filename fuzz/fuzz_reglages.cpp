// Reglages::charger on arbitrary bytes: never fails, keeps its invariants, and what it loads
// is saved and read back unchanged.
#include "common/chemins.h"
#include "config/reglages.h"
#include "fuzz_commun.h"

#include <QDir>

namespace {
bool chemin_en_memoire(const QString& chemin)
{
    return chemin.isEmpty() || est_chemin_absolu(chemin, style_natif());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    preparer_qt(false);
    ecrire_fichier(Reglages::FICHIER, donnees, taille);
    const Reglages lu = Reglages::charger(dossier_essai());
    oublier_mises_de_cote();
    EXIGER(Reglages::FORMATS_VALIDES.contains(lu.format_export_defaut));
    EXIGER(!lu.largeur_favoris || *lu.largeur_favoris > 0);
    EXIGER(chemin_en_memoire(lu.dernier_dossier));
    EXIGER(chemin_en_memoire(lu.dossier_sauvegarde));
    EXIGER(chemin_en_memoire(lu.dossier_icones));

    const QString autre = QDir(dossier_essai()).filePath(QStringLiteral("copie"));
    QDir().mkpath(autre);
    lu.sauver(autre);
    EXIGER(Reglages::charger(autre) == lu);
    return 0;
}
