/*
 * Makes and restores backups of the data folder's .json files. A backup is a new folder in the
 * chosen place, named from a timestamp or the user's name and suffixed when taken; each file is
 * copied into it through a side file, then put in place. Restoring first copies the current files
 * into a safety folder, then finishes every copy beside its target before any of them replaces its
 * file. Listing finds the subfolders that hold .json files, newest first.
 */
#include "config/sauvegarde.h"

#include "common/chemins.h"
#include "config/copie_fichier.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTime>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// The highest numeric suffix tried for a taken name, counting from "_2".
constexpr int SUFFIXE_MAX = 99;

QString natif(const QString& chemin)
{
    return QDir::toNativeSeparators(chemin);
}

QString absolu(const QString& chemin)
{
    return chemin_absolu(natif(chemin), natif(QDir::currentPath()), style_natif());
}

// Local time as day-month-year, then hour "h" minute, each part zero-padded and the year on four
// digits. There are no seconds, so two backups in the same minute get the same name, and the
// second one is suffixed.
QString horodatage(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::asprintf("%02d-%02d-%04d_%02dh%02d", d.day(), d.month(), d.year(), t.hour(),
                             t.minute());
}

// Code point order: unlike QString's own comparison of UTF-16 units, characters beyond
// U+FFFF sort after U+E000..U+FFFF.
bool avant_en_points_de_code(const QString& a, const QString& b)
{
    return a.toUcs4() < b.toUcs4();
}

bool est_dossier_existant(const QString& chemin)
{
    return !chemin.isEmpty() && QFileInfo(chemin).isDir();
}

// Creates `chemin` (missing parents too); the last component must not exist yet.
Resultat<> creer_dossier_neuf(const QString& chemin)
{
    const std::filesystem::path p = QFileInfo(chemin).filesystemFilePath();
    std::error_code erreur;
    // Missing parents are created first. create_directory then returns false without an error when
    // the last component already exists, and that is turned into file_exists, so an existing
    // folder (for instance one taken after its name was chosen) is refused instead of reused.
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path(), erreur);
    if (!erreur && !std::filesystem::create_directory(p, erreur) && !erreur)
        erreur = std::make_error_code(std::errc::file_exists);
    if (erreur)
        return Echec{QStringLiteral("Impossible de créer le dossier « %1 » : %2")
                         .arg(natif(chemin), QString::fromStdString(erreur.message()))};
    return {};
}

using Copie = std::unique_ptr<EcritureSure>;

// The failure to copy `nom` from `source` into `dossier`, for the system's `erreur`.
Echec echec_de_copie(const QString& source, const QString& dossier, const QString& nom,
                     const QString& erreur)
{
    return Echec{QStringLiteral("Impossible de copier « %1 » dans « %2 » : %3")
                     .arg(natif(QDir(source).filePath(nom)), natif(dossier), erreur)};
}

// Copies `nom` from `source` towards `dossier`: complete in `nom` + ".tmp" beside its target,
// ready to replace it.
Resultat<Copie> copier_a_cote(const QString& source, const QString& dossier, const QString& nom)
{
    // The copy is written to nom + ".tmp" in the target folder; the target itself is untouched
    // until valider.
    Copie copie = std::make_unique<EcritureSure>(QDir(dossier).filePath(nom),
                                                 EcritureSure::Provisoire::NomTmp);
    if (auto copiee = copier_dans(QDir(source).filePath(nom), *copie); !copiee)
        return echec_de_copie(source, dossier, nom, copiee.erreur());
    return copie;
}

// Puts a finished copy in place of its target.
Resultat<> mettre_en_place(EcritureSure& copie, const QString& cible)
{
    if (auto valide = copie.valider(); !valide)
        return Echec{QStringLiteral("Impossible de remplacer « %1 » : %2")
                         .arg(natif(cible), valide.erreur())};
    return {};
}

// Copies the named files of `source` into `dossier`, one complete file after another.
Resultat<> copier_tout(const QString& source, const QString& dossier, const QStringList& noms)
{
    // Files are put in place one by one: when one fails, the files before it are already in the
    // folder and the loop stops there.
    for (const QString& nom : noms) {
        Resultat<Copie> copie = copier_a_cote(source, dossier, nom);
        if (!copie)
            return Echec{copie.erreur()};
        if (auto mise = mettre_en_place(**copie, QDir(dossier).filePath(nom)); !mise)
            return mise;
    }
    return {};
}

// A new folder named after `voulu` (suffixed when taken) in `parent`; returns its full path.
Resultat<QString> creer_dossier_libre(const QString& parent, const QString& voulu)
{
    // nom_de_dossier_libre only picks a name; creer_dossier_neuf then refuses it if it exists by
    // now, so two backups never share a folder.
    const QString chemin = absolu(QDir(parent).filePath(nom_de_dossier_libre(parent, voulu)));
    if (auto cree = creer_dossier_neuf(chemin); !cree)
        return Echec{cree.erreur()};
    return chemin;
}

bool meme_dossier(const QString& a, const QString& b)
{
    // Equal spellings, once made absolute and put in comparable form, match without touching the
    // disk. canonicalFilePath is empty for a path that does not exist, so two missing folders
    // never match on this second test.
    if (forme_comparable(absolu(a), style_natif()) == forme_comparable(absolu(b), style_natif()))
        return true;
    // Another spelling of the same folder (a link to it) is the same folder too.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

QString nom_sauvegarde(const QDateTime& moment)
{
    return PREFIXE + u'_' + horodatage(moment);
}

QString defaut_nom_sauvegarde(const QDateTime& moment)
{
    return nom_sauvegarde(moment);
}

Resultat<> verifier_nom(const QString& nom)
{
    const QString n = nom.trimmed();
    if (n.isEmpty())
        return Echec{QStringLiteral("Donnez un nom au dossier de sauvegarde.")};
    QList<QChar> trouves;
    for (const QChar c : CARACTERES_INTERDITS) {
        if (n.contains(c))
            trouves.append(c);
    }
    if (!trouves.isEmpty()) {
        // Sorted so that the message lists the characters in one fixed order, by UTF-16 value,
        // whatever the order of CARACTERES_INTERDITS.
        std::sort(trouves.begin(), trouves.end());
        QStringList morceaux;
        for (const QChar c : trouves)
            morceaux.append(QString(c));
        return Echec{QStringLiteral("Un nom de dossier ne peut pas contenir : ") +
                     morceaux.join(u' ')};
    }
    // Trailing spaces are already gone with trimmed, so of the two endings the message names only
    // the final dot is left to check.
    if (n.endsWith(u'.'))
        return Echec{QStringLiteral(
            "Un nom de dossier ne peut pas se terminer par un point ou une espace.")};
    // Counted in code points, so a character beyond U+FFFF counts once and not as its two UTF-16
    // units.
    if (n.toUcs4().size() > LONGUEUR_NOM_MAX)
        return Echec{QStringLiteral("Ce nom est trop long (120 caractères au maximum).")};
    return {};
}

QString nom_de_dossier_libre(const QString& parent, const QString& voulu)
{
    const QDir dossier(parent);
    const auto pris = [&dossier](const QString& nom) {
        const QFileInfo info(dossier.filePath(nom));
        return info.exists() || info.isSymLink(); // a dangling link takes the name too
    };
    if (!pris(voulu))
        return voulu;
    for (int i = 2; i <= SUFFIXE_MAX; ++i) {
        const QString nom = voulu + QStringLiteral("_%1").arg(i);
        if (!pris(nom))
            return nom;
    }
    // Once "_2" to "_99" are all taken, the name gets the current second on two digits without any
    // check; creer_dossier_neuf refuses it if that one is taken too.
    return voulu + QString::asprintf("_%02d", QTime::currentTime().second());
}

QStringList fichiers_a_sauver(const QString& dossier)
{
    QStringList noms;
    // An empty path gives no files instead of being handed to QDirIterator.
    if (dossier.isEmpty())
        return noms;
    // Only the folder's own entries are read, hidden and system ones included, with no descent
    // into subfolders; the ".json" test ignores case, so "A.JSON" is kept.
    QDirIterator it(dossier, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (info.isFile() && info.fileName().endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
            noms.append(info.fileName());
    }
    std::sort(noms.begin(), noms.end(), avant_en_points_de_code);
    return noms;
}

bool est_sauvegarde(const QString& dossier)
{
    // A folder counts as a backup by its content alone: it exists and holds at least one .json
    // file.
    return est_dossier_existant(dossier) && !fichiers_a_sauver(dossier).isEmpty();
}

QList<SauvegardeTrouvee> sauvegardes_disponibles(const QString& dossier)
{
    struct Candidat {
        SauvegardeTrouvee sauvegarde;
        QDateTime modifie;
    };
    QList<Candidat> candidats;
    if (!est_dossier_existant(dossier))
        return {};
    // Each direct subfolder holding at least one .json file becomes a candidate, with its file
    // count.
    QDirIterator it(dossier, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (!info.isDir())
            continue;
        const QString chemin = natif(info.absoluteFilePath());
        const qsizetype nb = fichiers_a_sauver(chemin).size();
        if (nb > 0)
            candidats.append(
                {{chemin, info.fileName(), static_cast<int>(nb)}, info.lastModified()});
    }
    // An invalid time (unreadable) compares lower than every valid one: the oldest.
    std::stable_sort(candidats.begin(), candidats.end(), [](const Candidat& a, const Candidat& b) {
        // Newest first. The sort is stable, so folders with equal times, and all folders with
        // invalid times, keep the order the iterator gave them.
        if (!b.modifie.isValid())
            return a.modifie.isValid();
        return a.modifie.isValid() && a.modifie > b.modifie;
    });
    QList<SauvegardeTrouvee> resultat;
    resultat.reserve(candidats.size());
    for (const Candidat& c : candidats)
        resultat.append(c.sauvegarde);
    return resultat;
}

Resultat<SauvegardeEffectuee> effectuer_sauvegarde(const QString& dossier_donnees,
                                                   const QString& cible, const QDateTime& moment,
                                                   const QString& nom)
{
    // Refusals first: nothing is written before every one of them is ruled out.
    if (cible.isEmpty())
        return Echec{QStringLiteral("Aucun dossier de sauvegarde n'a été choisi.")};
    if (!est_dossier_existant(cible))
        return Echec{QStringLiteral("Ce dossier n'existe pas :\n") + cible};
    const QStringList fichiers = fichiers_a_sauver(dossier_donnees);
    if (fichiers.isEmpty())
        return Echec{QStringLiteral("Aucun fichier de configuration à sauvegarder.")};
    // A blank or all-space name stands for the timestamped default; any given name is trimmed
    // before it is checked and used.
    const QString nom_choisi = nom.trimmed().isEmpty() ? nom_sauvegarde(moment) : nom.trimmed();
    if (auto nom_valide = verifier_nom(nom_choisi); !nom_valide)
        return Echec{nom_valide.erreur()};

    // Only from here on is anything written; a failed copy leaves the new folder holding the files
    // copied so far.
    const Resultat<QString> dossier = creer_dossier_libre(cible, nom_choisi);
    if (!dossier)
        return Echec{dossier.erreur()};
    if (auto copie = copier_tout(dossier_donnees, *dossier, fichiers); !copie)
        return Echec{copie.erreur()};
    return SauvegardeEffectuee{*dossier, fichiers};
}

Resultat<ImportEffectue> restaurer_sauvegarde(const QString& choix, const QString& dossier_donnees,
                                              const QString& parent_securite,
                                              const QDateTime& moment)
{
    if (choix.isEmpty())
        return Echec{QStringLiteral("Aucune sauvegarde n'a été choisie.")};
    if (!est_dossier_existant(choix))
        return Echec{QStringLiteral("Ce dossier n'existe pas :\n") + choix};
    if (!est_dossier_existant(dossier_donnees))
        return Echec{QStringLiteral("Le dossier de configuration de Virlane est introuvable.")};
    const QStringList a_restaurer = fichiers_a_sauver(choix);
    if (a_restaurer.isEmpty())
        return Echec{
            QStringLiteral("Ce dossier ne contient aucun fichier de configuration (.json) :\n") +
            choix};
    // Restoring a folder onto itself is refused, including when it is reached through a link.
    if (meme_dossier(choix, dossier_donnees))
        return Echec{
            QStringLiteral("Cette sauvegarde EST le dossier de configuration de Virlane.")};

    ImportEffectue resultat;
    const QStringList actuels = fichiers_a_sauver(dossier_donnees);
    // With no current .json files there is nothing to protect, so no safety folder is made and
    // copie_securite is not set.
    if (!actuels.isEmpty()) {
        const QString parent =
            parent_securite.isEmpty() ? QFileInfo(absolu(choix)).absolutePath() : parent_securite;
        const Resultat<QString> securite =
            creer_dossier_libre(parent, PREFIXE_AVANT_IMPORT + u'_' + horodatage(moment));
        if (!securite)
            return Echec{securite.erreur()};
        resultat.copie_securite = *securite;
        if (auto copie = copier_tout(dossier_donnees, resultat.copie_securite, actuels); !copie)
            return Echec{copie.erreur()};
    }

    // Every file is complete beside its target before the first one replaces anything; a
    // copy not put in place is removed when dropped. A finished copy holds no descriptor
    // while it waits, so a backup of any size stays within the open-files limit.
    std::vector<Copie> prets;
    // Any failure in this loop returns before the second one, so no data file has been replaced
    // yet.
    for (const QString& nom : a_restaurer) {
        Resultat<Copie> copie = copier_a_cote(choix, dossier_donnees, nom);
        if (!copie)
            return Echec{copie.erreur()};
        if (auto termine = (*copie)->terminer(); !termine)
            return echec_de_copie(choix, dossier_donnees, nom, termine.erreur());
        prets.push_back(std::move(*copie));
    }
    // prets follows the order of a_restaurer, so index i pairs each copy with its own target; a
    // failure here leaves the files before it replaced and the rest unchanged.
    for (qsizetype i = 0; i < a_restaurer.size(); ++i) {
        const QString cible = QDir(dossier_donnees).filePath(a_restaurer.at(i));
        if (auto mise = mettre_en_place(*prets[size_t(i)], cible); !mise)
            return Echec{mise.erreur()};
    }
    // Only a restore that completed in full reports its files.
    resultat.fichiers = a_restaurer;
    return resultat;
}
