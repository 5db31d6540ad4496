/*
 * Creates an empty file beside the target under a random name, retrying when that name is taken.
 * The caller writes it, then remplacer_cible flushes it to disk and renames it over the target;
 * the destructor deletes it unless that rename succeeded.
 */
#include "fichier_provisoire.h"

#include "erreur_docx.h"
#include "remplacement_fichier.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void echouer(const QString& cible, const QString& raison)
{
    throw ErreurDocx(u"« %1 » : %2"_s.arg(cible, raison));
}

} // namespace

FichierProvisoire::FichierProvisoire(const QString& cible)
    : _cible(cible)
{
    const QFileInfo info(cible);
    // A failed exclusive open on a path that exists is taken as a name collision and retried, 21
    // tries at most; any other failure ends at once with the system's reason.
    for (int essai = 0;; ++essai) {
        const QString suffixe = QString::number(QRandomGenerator::global()->generate(), 36);
        // Short, whatever the target's name: a name near the system's limit still works.
        _chemin = info.path() + u"/.virlane-"_s + suffixe + u".tmp"_s;
        QFile fichier(_chemin);
        if (fichier.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        if (!QFile::exists(_chemin) || essai == 20) {
            const QString raison = fichier.errorString();
            _chemin.clear();
            echouer(cible, raison);
        }
    }
}

FichierProvisoire::~FichierProvisoire()
{
    if (!_remplace && !_chemin.isEmpty())
        QFile::remove(_chemin);
}

void FichierProvisoire::remplacer_cible()
{
    if (!synchroniser_fichier(_chemin))
        echouer(_cible, qt_error_string());
    if (!renommer_en_remplacant(_chemin, _cible))
        echouer(_cible, qt_error_string());
    _remplace = true;
}
