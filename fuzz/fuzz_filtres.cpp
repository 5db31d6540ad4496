// Filtres::charger on arbitrary bytes: never fails, and what it loads is saved and read back
// unchanged.
#include "analysis/filtres.h"
#include "fuzz_commun.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    preparer_qt(false);
    ecrire_fichier(Filtres::FICHIER, donnees, taille);
    const Filtres lu = Filtres::charger(dossier_essai());
    oublier_mises_de_cote();
    const QString autre = QDir(dossier_essai()).filePath(QStringLiteral("copie"));
    QDir().mkpath(autre);
    lu.sauver(autre);
    EXIGER(Filtres::charger(autre) == lu);
    return 0;
}
