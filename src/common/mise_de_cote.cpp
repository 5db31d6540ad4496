#include "common/mise_de_cote.h"

#include "common/renommage.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace {

// Beyond this many files set aside in the same second, something else is wrong.
constexpr int ESSAIS_MAX = 1000;

QString chemin_absolu(const QString& chemin)
{
    return QDir::cleanPath(QFileInfo(chemin).absoluteFilePath());
}

struct Registre {
    QMutex verrou;
    QList<MiseDeCote> notees;
    QSet<QString> protegees;
};

Registre& registre()
{
    static Registre r;
    return r;
}

} // namespace

QString nom_mis_de_cote(const QString& nom, const QDateTime& moment, int essai)
{
    QString resultat =
        nom + QStringLiteral(".illisible-") + moment.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (essai > 1)
        resultat += QLatin1Char('-') + QString::number(essai);
    return resultat;
}

Resultat<QString> mettre_de_cote(const QString& chemin, const QDateTime& moment)
{
    const QFileInfo info(chemin);
    const QDir dossier = info.dir();
    for (int essai = 1; essai <= ESSAIS_MAX; ++essai) {
        const QString cible = dossier.filePath(nom_mis_de_cote(info.fileName(), moment, essai));
        QString erreur;
        switch (renommer_sans_remplacer(chemin, cible, &erreur)) {
        case Renommage::Fait:
            return cible;
        case Renommage::Pris:
            continue;
        case Renommage::Echec:
            return Echec{erreur};
        }
    }
    return Echec{QStringLiteral("aucun nom libre")};
}

void noter_mise_de_cote(const MiseDeCote& mise)
{
    Registre& r = registre();
    const QMutexLocker verrou(&r.verrou);
    r.notees.append(mise);
    if (!mise.nouveau)
        r.protegees.insert(chemin_absolu(mise.chemin));
}

QList<MiseDeCote> relever_mises_de_cote(const QString& dossier)
{
    const QString voulu = chemin_absolu(dossier);
    Registre& r = registre();
    const QMutexLocker verrou(&r.verrou);
    QList<MiseDeCote> releve;
    QList<MiseDeCote> restent;
    for (MiseDeCote& mise : r.notees) {
        if (QFileInfo(chemin_absolu(mise.chemin)).path() == voulu)
            releve.append(std::move(mise));
        else
            restent.append(std::move(mise));
    }
    r.notees = std::move(restent);
    return releve;
}

bool ecriture_protegee(const QString& chemin)
{
    Registre& r = registre();
    const QMutexLocker verrou(&r.verrou);
    return !r.protegees.isEmpty() && r.protegees.contains(chemin_absolu(chemin));
}
