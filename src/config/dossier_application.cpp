#include "config/dossier_application.h"

#include "common/ecriture_sure.h"
#include "common/fichier_regulier.h"
#include "common/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString dossier_courant()
{
    return QDir::toNativeSeparators(QDir::currentPath());
}

// True when `dossier` exists (or could be created) and a file can really be created in it.
// Permission bits alone do not tell: a read-only medium, or an administrator's folder on
// Windows where the bits say nothing, only shows itself when a file is made.
bool dossier_utilisable(const QString& dossier)
{
    if (!QDir().mkpath(dossier) || !QFileInfo(dossier).isDir())
        return false;
    QTemporaryFile essai(QDir(dossier).filePath(QStringLiteral(".essai_ecriture_XXXXXX")));
    return essai.open();
}

// Gives a fallback data folder that holds no configuration yet (a new one, as a rule) a copy
// of the configuration files found in the folder beside the executable, so that the settings
// of a read-only copy carry over and its later changes persist.
void semer_depuis(const QString& portable, const QString& repli)
{
    const QDir source(portable);
    const QDir cible(repli);
    for (const QString& nom : FICHIERS_CONFIGURATION) {
        if (QFileInfo::exists(cible.filePath(nom)))
            return;
    }
    for (const QString& nom : FICHIERS_CONFIGURATION) {
        const std::optional<QByteArray> octets = lire_fichier_regulier(source.filePath(nom));
        if (octets)
            (void)ecrire_fichier(cible.filePath(nom), {*octets}, EcritureSure::Provisoire::NomTmp);
    }
}

// An installed program (bin/virlane with share/virlane beside bin) keeps its settings per
// user even where it could write beside itself, as root can in /usr/bin.
bool programme_installe(const QString& dossier_app)
{
    return QFileInfo(QDir(dossier_app).filePath(DONNEES_INSTALLEES)).isDir();
}

} // namespace

QString dossier_application()
{
    const QString dossier = QCoreApplication::applicationDirPath();
    if (dossier.isEmpty())
        return dossier_courant();
    return chemin_absolu(QDir::toNativeSeparators(dossier), dossier_courant(), style_natif());
}

QString dossier_donnees_depuis(const QString& dossier_app, const QString& dossier_repli)
{
    const QString portable = joindre_chemin(dossier_app, NOM_DOSSIER_DONNEES, style_natif());
    if (!programme_installe(dossier_app) && dossier_utilisable(portable))
        return portable;
    if (!dossier_repli.isEmpty()) {
        const QString repli = joindre_chemin(dossier_repli, NOM_DOSSIER_DONNEES, style_natif());
        if (dossier_utilisable(repli)) {
            semer_depuis(portable, repli);
            return repli;
        }
    }
    return portable;
}

QString dossier_donnees()
{
    const QString repli = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return dossier_donnees_depuis(dossier_application(),
                                  repli.isEmpty() ? repli : QDir::toNativeSeparators(repli));
}

QString vers_relatif(const QString& chemin, const QString& base, const QString& dossier_courant,
                     StyleChemin style)
{
    if (chemin.isEmpty())
        return chemin;
    const QString base_absolue = chemin_absolu(base, dossier_courant, style);
    const QString absolu = chemin_absolu(chemin, dossier_courant, style);
    const std::optional<QString> relatif = chemin_relatif(absolu, base_absolue, style);
    // A first component such as "c:" would read back as a drive: such a path stays absolute.
    if (!relatif || !separer_lecteur(*relatif, style).lecteur.isEmpty())
        return absolu;
    return *relatif;
}

QString vers_absolu(const QString& stocke, const QString& base, const QString& dossier_courant,
                    StyleChemin style)
{
    if (stocke.isEmpty())
        return stocke;
    if (est_chemin_absolu(stocke, style))
        return normaliser_chemin(stocke, style);
    return chemin_absolu(stocke, chemin_absolu(base, dossier_courant, style), style);
}

QString vers_relatif(const QString& chemin, const QString& base)
{
    return vers_relatif(chemin, base.isEmpty() ? dossier_application() : base, dossier_courant(),
                        style_natif());
}

QString vers_absolu(const QString& stocke, const QString& base)
{
    return vers_absolu(stocke, base.isEmpty() ? dossier_application() : base, dossier_courant(),
                       style_natif());
}
