/*
 * Checks how lire_instantane reads one byte buffer, presented as mutant.json, in five modes.
 * verifier_lecture reads the bytes in each mode listed in LECTURES, and every reading must agree
 * on success and on the exact error text. A failure must name the file and a line and column whose
 * byte matches what the message claims. A success must give, in each mode, a tree and report that
 * verifier_arbre finds consistent, and resume must show that readings in different modes agree on
 * whatever both keep. Each check returns an empty string when all is well, or a description of the
 * first fault.
 */
#include "verification_instantane.h"

#include "analysis/ordre_noms.h"
#include "analysis/tailles.h"
#include "common/noms_natifs.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSet>

#include <array>
#include <optional>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// This is the name given to the reader; the pattern in verifier_echec expects every error message
// to start with it between « ».
const QString NOM = u"mutant.json"_s;

// Each mutant is read in every mode: sizes apparent or on disk, with or without file nodes,
// without sizes.
struct Lecture {
    const char* nom;
    OptionsInstantane options;
};
// Judging by the labels, the three flags are sizes on disk, file nodes kept and sizes taken. Index
// 0 is the reference that the other readings are first compared with.
const std::array<Lecture, 5> LECTURES = {{
    {"apparente", {false, true, true}},
    {"sur le disque", {true, true, true}},
    {"apparente sans fichiers", {false, false, true}},
    {"sur le disque sans fichiers", {true, false, true}},
    {"sans tailles", {false, true, false}},
}};

// The byte at the place a failure gives (-1: the end of the data) is what the failure says
// is there.
bool place_plausible(const QString& quoi, int c)
{
    // A JSON number may begin with a minus sign or a digit.
    const auto chiffre = [c] { return c == '-' || (c >= '0' && c <= '9'); };
    // apres gives the character just after a known prefix, or a null QChar when the message is no
    // longer than that prefix; this reads the character the message quotes.
    const auto apres = [&quoi](QStringView debut) {
        return quoi.startsWith(debut) && quoi.size() > debut.size() ? quoi.at(debut.size())
                                                                    : QChar();
    };
    // Names first: they may hold any text.
    if (quoi.endsWith(u"» figure deux fois dans le dossier qui finit ici"))
        return c == ']';
    if (quoi.startsWith(u"nom d'entrée") || quoi.startsWith(u"nom de racine") ||
        quoi.startsWith(u"entrée sans"))
        return c == '{';
    if (quoi.startsWith(u"membre « ") || quoi.startsWith(u"texte trop long"))
        return c == '"';
    if (quoi.startsWith(u"fin de fichier inattendue"))
        return c == -1;
    // The message quotes the unexpected character right after the prefix, and c must be that very
    // byte. c ≥ 0 rules out the end of the data.
    if (quoi.startsWith(u"caractère inattendu « "))
        return c >= 0 && apres(u"caractère inattendu « ") == QChar(c);
    if (quoi.startsWith(u"octet inattendu 0x"))
        return c == quoi.mid(18).section(u' ', 0, 0).toInt(nullptr, 16);
    if (quoi.startsWith(u"échappement") || quoi.startsWith(u"moitié"))
        return c == '\\';
    if (quoi.startsWith(u"caractère de contrôle"))
        return c >= 0 && c < 0x20;
    if (quoi.startsWith(u"nombre mal formé") || quoi.endsWith(u"» : nombre hors limites") ||
        quoi.startsWith(u"version du format") || quoi.startsWith(u"numéro de version mineure i"))
        return chiffre();
    if (quoi.startsWith(u"valeur JSON invalide"))
        return c >= 'a' && c <= 'z';
    if (quoi.startsWith(u"données après la fin"))
        return c >= 0 && c != ' ' && c != '\t' && c != '\r' && c != '\n';
    // The byte found is whatever stood where a [ or { was needed, so it must be neither of them.
    if (quoi.startsWith(u"dossier « [ » ou fichier « { » attendu"))
        return c != '[' && c != '{';
    // The message names the other accepted closer after « , » ou «; the byte found must be neither
    // a comma nor that closer.
    if (quoi.startsWith(u"« , » ou « "))
        return c != ',' && QChar(c) != apres(u"« , » ou « ");
    // Messages not listed above place no constraint on the byte.
    return true;
}

// A failure names the file and a place that is in it (line and column counted in bytes),
// where the byte is what the failure says.
QString verifier_echec(const QString& erreur, const QByteArray& octets)
{
    // The pattern captures the line, the column and the message body without its final period.
    // DotMatchesEverythingOption lets the body span a newline that a quoted name may hold.
    static const QRegularExpression forme(
        u"^« mutant\\.json », ligne (\\d+), colonne (\\d+) : (\\S.*)\\.$"_s,
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = forme.match(erreur);
    if (!m.hasMatch())
        return u"message sans le fichier ou sans la place : "_s + erreur;
    const qint64 ligne = m.captured(1).toLongLong();
    const qint64 colonne = m.captured(2).toLongLong();
    qsizetype debut = 0;
    for (qint64 l = 1; l < ligne && debut >= 0; ++l) {
        debut = octets.indexOf('\n', debut);
        if (debut >= 0)
            ++debut;
    }
    if (ligne < 1 || debut < 0)
        return u"ligne hors du fichier : "_s + erreur;
    const qsizetype fin = octets.indexOf('\n', debut);
    const qsizetype longueur = (fin < 0 ? octets.size() : fin) - debut;
    // Column longueur + 1 is allowed: it is the place just past the line's last byte, which is
    // either the newline or the end of the data.
    if (colonne < 1 || colonne > longueur + 1)
        return u"colonne hors de la ligne (%1 octets) : "_s.arg(longueur) + erreur;
    const qsizetype place = debut + qsizetype(colonne) - 1;
    // −1 stands for the end of the data, which place_plausible requires for an unexpected end of
    // file.
    const int octet = place < octets.size() ? static_cast<unsigned char>(octets.at(place)) : -1;
    if (!place_plausible(m.captured(3), octet))
        return u"l'octet %1 n'est pas ce que dit : "_s.arg(octet) + erreur;
    return {};
}

// The test runs on the bytes that octets_natifs gives, not on the QString.
bool nom_possible(const QString& nom)
{
    const QByteArray o = octets_natifs(nom);
    return !o.isEmpty() && o != "." && o != ".." && !o.contains('/') && !o.contains('\0');
}

// The tree and report as instantane.h describes them for `options`: names a folder can hold,
// each once in their folder, in the scanner's order; each state where it belongs; a file's
// size its own figure (none for a special entry); a folder's the sum of its files below, a
// file of several links counted once on disk, where the tree first meets it; the rare facts
// numbered in the tree's order; the report's counts, totals and refused folders those of the
// tree. A failure gives what is wrong and where.
QString verifier_arbre(const Instantane& lu, const OptionsInstantane& o)
{
    const ScanReport& r = lu.rapport;
    if (lu.racine.isEmpty())
        return u"racine sans nom"_s;
    // A snapshot read back must not be interrupted, short of memory or have skipped hidden
    // entries. Its size mode must echo the options, and its count of excluded entries must not be
    // negative.
    if (r.avec_tailles != o.tailles || r.taille_disque != o.taille_disque || r.interrompu ||
        r.memoire_insuffisante || r.ignores_caches != 0 || r.ignores_exclus < 0)
        return u"drapeaux du rapport"_s;

    // One level of the depth-first walk: the children being visited, the index of the next one,
    // and the running size and file totals of the children already closed.
    struct Etage {
        const QList<Node>* enfants;
        const Node* dossier; // null for the root
        QString chemin;
        qsizetype suivant = 0;
        qint64 taille = 0;
        qint64 fichiers = 0;
    };
    std::vector<Etage> pile;
    qint64 dossiers = 0;
    qint64 fichiers = 0;
    // Counts the nodes that carry rare facts, in walk order. Each such node's rare index must
    // equal the next count, so the indices run 1, 2, 3 down the tree.
    quint32 rares = 0;
    QStringList refuses;
    // Holds the (dev, ino) pairs of hard-linked files already met, so that with sizes on disk a
    // second link to the same file adds no size.
    QSet<std::pair<quint64, quint64>> liens_vus;
    // Checks a folder's children before its level is pushed. Names must be possible and unique,
    // folders must come before files, and names within each kind must follow comparer_noms. The
    // first fault is returned and nothing is pushed.
    const auto entrer = [&](const QList<Node>& enfants, const Node* dossier,
                            const QString& chemin) -> QString {
        QSet<QString> noms;
        for (qsizetype i = 0; i < enfants.size(); ++i) {
            const Node& n = enfants.at(i);
            if (!nom_possible(n.name))
                return u"nom impossible dans « %1 » : « %2 »"_s.arg(chemin, n.name);
            if (noms.contains(n.name))
                return u"« %1 » deux fois dans « %2 »"_s.arg(n.name, chemin);
            noms.insert(n.name);
            if (i == 0)
                continue;
            const Node& a = enfants.at(i - 1);
            if ((a.is_file && !n.is_file) ||
                (a.is_file == n.is_file && comparer_noms(a.name, n.name) > 0))
                return u"« %1 » avant « %2 » dans « %3 »"_s.arg(a.name, n.name, chemin);
        }
        pile.push_back({&enfants, dossier, chemin});
        return {};
    };
    if (QString faute = entrer(lu.arbre, nullptr, lu.racine); !faute.isEmpty())
        return faute;
    // The top level hands out its next child, and pushing a folder's level makes its children
    // next. Once a level runs out, it is closed and its totals are checked and added to its
    // parent.
    while (!pile.empty()) {
        Etage& e = pile.back();
        if (e.suivant < e.enfants->size()) {
            const Node& n = e.enfants->at(e.suivant++);
            const QString chemin = chemin_enfant(e.chemin, n.name);
            if (n.has_sizes != o.tailles)
                return u"has_sizes de « %1 »"_s.arg(chemin);
            // rare is 1-based, and 0 means no rare facts, so ++rares advances only for nodes that
            // have them.
            if (n.rare && n.rare != ++rares)
                return u"faits rares de « %1 » hors de l'ordre de l'arbre"_s.arg(chemin);
            if (n.rare > quint32(r.rares.size()))
                return u"faits rares de « %1 » absents du rapport"_s.arg(chemin);
            if (n.taille_propre < 0 || n.disque_propre < 0 || n.mtime < 0)
                return u"chiffres propres négatifs : « %1 »"_s.arg(chemin);
            if (n.is_file) {
                ++fichiers;
                // Special entries and links that lead to no file count in no total.
                const bool special = n.etat & Node::HORS_VUE;
                if (!o.fichiers)
                    return u"fichier gardé sans les fichiers : « %1 »"_s.arg(chemin);
                if (!n.children.isEmpty() || n.nb_files != 0 ||
                    (n.etat & ~(Node::HORS_VUE | Node::DEJA_COMPTE)))
                    return u"fichier avec des enfants ou un état de dossier : « %1 »"_s.arg(chemin);
                const qint64 propre = o.taille_disque ? n.disque_propre : n.taille_propre;
                // Without sizes, or for a special entry, the size must be 0. Otherwise it is the
                // node's own figure for the chosen size mode.
                if (n.size != (o.tailles && !special ? propre : 0))
                    return u"taille du fichier « %1 » : %2"_s.arg(chemin).arg(n.size);
                bool compte = !special;
                // Only with sizes on disk does a repeated link matter. The first one met in walk
                // order counts, and later ones add no size.
                if (compte && o.taille_disque && n.rare) {
                    const InfosRares& lien = r.rares.at(n.rare - 1);
                    compte = !liens_vus.contains({lien.dev, lien.ino});
                    liens_vus.insert({lien.dev, lien.ino});
                }
                // A hard link met again says so, with sizes on disk.
                if (bool(n.etat & Node::DEJA_COMPTE) != (o.tailles && !special && !compte))
                    return u"lien dur compté ailleurs mal marqué : « %1 »"_s.arg(chemin);
                if (compte)
                    e.taille = somme_saturee(e.taille, n.size);
                // The file count takes ordinary files only when sizes are on, and a hard link met
                // again still counts here.
                if (!special && o.tailles)
                    e.fichiers = somme_saturee(e.fichiers, 1);
                continue;
            }
            ++dossiers;
            if (n.etat & ~(Node::REFUSE | Node::AUTRE_FS))
                return u"état de fichier sur le dossier « %1 »"_s.arg(chemin);
            // A folder's rare facts must leave both the inode and the link count at zero.
            if (n.rare && (r.rares.at(n.rare - 1).ino || r.rares.at(n.rare - 1).nlink))
                return u"lien dur sur le dossier « %1 »"_s.arg(chemin);
            // Refused folders are gathered in walk order so they can be compared with the report's
            // list.
            if (n.etat & Node::REFUSE)
                refuses.append(chemin);
            if (QString faute = entrer(n.children, &n, chemin); !faute.isEmpty())
                return faute;
            continue;
        }
        // A folder, or the root, is complete: its totals are its files' (known only with them)
        // and, on disk, its own blocks (not those of another file system's folder).
        Etage fini = std::move(pile.back());
        pile.pop_back();
        if (o.tailles && o.taille_disque) {
            // The root's own blocks come from the report. A folder marked as on another file
            // system adds none of its own.
            const qint64 propres =
                !fini.dossier ? r.disque_propre_racine
                : (fini.dossier->etat & Node::AUTRE_FS) ? 0
                                                        : fini.dossier->disque_propre;
            fini.taille = somme_saturee(fini.taille, propres);
        }
        const qint64 taille = fini.dossier ? fini.dossier->size : r.taille_totale;
        const qint64 nombre = fini.dossier ? fini.dossier->nb_files : r.nb_fichiers_total;
        // With sizes but without file nodes, the files cannot be summed, so only the sign is
        // checked. Otherwise a folder's stated totals must equal what was summed below it, and
        // both are 0 without sizes.
        if ((o.fichiers || !o.tailles) && (taille != fini.taille || nombre != fini.fichiers))
            return u"totaux de « %1 » : %2 octets pour %3, %4 fichiers pour %5"_s.arg(fini.chemin)
                .arg(taille)
                .arg(fini.taille)
                .arg(nombre)
                .arg(fini.fichiers);
        if (taille < 0 || nombre < 0)
            return u"totaux négatifs : « %1 »"_s.arg(fini.chemin);
        // The parent adds the stated totals of the closed folder, which have just been checked.
        if (!pile.empty()) {
            pile.back().taille = somme_saturee(pile.back().taille, taille);
            pile.back().fichiers = somme_saturee(pile.back().fichiers, nombre);
        }
    }
    if (r.dossiers != dossiers || r.fichiers != fichiers)
        return u"compte du rapport : %1 dossiers pour %2, %3 fichiers pour %4"_s.arg(r.dossiers)
            .arg(dossiers)
            .arg(r.fichiers)
            .arg(fichiers);
    if (r.rares.size() != qsizetype(rares))
        return u"%1 faits rares au rapport pour %2 dans l'arbre"_s.arg(r.rares.size()).arg(rares);
    // The report may also list the root itself as refused, ahead of the folders found in the tree.
    if (r.refuses != refuses && r.refuses != QStringList{lu.racine} + refuses)
        return u"dossiers refusés du rapport : "_s + r.refuses.join(u", "_s);
    return {};
}

// What two readings of one file in different modes share, as text: the report, and the tree
// depth first, its files or its sizes left out if wanted, rare facts by their content.
QString resume(const Instantane& lu, bool avec_fichiers, bool avec_tailles)
{
    // The text holds every field that a mode does not change. avec_fichiers false hides file nodes
    // and the file count, and avec_tailles false hides all derived sizes and counts.
    const ScanReport& r = lu.rapport;
    const auto nombre = [](qint64 n) { return QString::number(n); };
    QString t = lu.racine + u' ' + nombre(lu.horodatage) + u' ' + lu.programme + u' ' + lu.version +
                u" | "_s + nombre(r.dossiers) + u" dossiers, refusés "_s + r.refuses.join(u',') +
                u" | ["_s + nombre(r.taille_propre_racine) + u' ' + nombre(r.disque_propre_racine) +
                u' ' + nombre(r.mtime_racine) + u' ' + QString::number(r.dev_racine) +
                u"] | exclus "_s + nombre(r.ignores_exclus) + u'\n';
    if (avec_fichiers)
        t += nombre(r.fichiers) + u" fichiers\n"_s;
    if (avec_tailles)
        t += u"total "_s + nombre(r.taille_totale) + u':' + nombre(r.nb_fichiers_total) + u'\n';
    std::vector<std::pair<const QList<Node>*, qsizetype>> pile{{&lu.arbre, 0}};
    while (!pile.empty()) {
        auto& [enfants, suivant] = pile.back();
        if (suivant == enfants->size()) {
            pile.pop_back();
            continue;
        }
        const Node& n = enfants->at(suivant++);
        if (n.is_file && !avec_fichiers)
            continue;
        // Depth is the stack size, 1 for the root's children, so the text also records nesting.
        t += nombre(qint64(pile.size())) + u' ' + n.name + (n.is_file ? u""_s : u"/"_s) + u" ["_s +
             nombre(n.taille_propre) + u' ' + nombre(n.disque_propre) + u' ' + nombre(n.mtime) +
             // A hard link met again is marked only when sizes on disk count it once.
             u"] "_s + nombre(n.etat & ~Node::DEJA_COMPTE);
        if (avec_tailles)
            t += u' ' + nombre(n.size) + u':' + nombre(n.nb_files);
        // The rare facts are written by their content rather than by the node's index.
        if (n.rare) {
            const InfosRares& f = r.rares.at(n.rare - 1);
            t += u" {"_s + QString::number(f.dev) + u' ' + QString::number(f.ino) + u' ' +
                 QString::number(f.nlink) + u'}';
        }
        t += u'\n';
        if (!n.children.isEmpty())
            pile.push_back({&n.children, 0});
    }
    return t;
}

} // namespace

// Wraps the bytes in a read-only in-memory device so the reader runs on them directly and names
// the source mutant.json in its messages.
Resultat<Instantane> lire_mutant(const QByteArray& octets, const OptionsInstantane& options)
{
    QBuffer tampon;
    tampon.setData(octets);
    tampon.open(QIODevice::ReadOnly);
    return lire_instantane(tampon, NOM, options);
}

QString verifier_lecture(const QByteArray& octets, bool* arbre)
{
    // std::optional lets the array start empty and be filled one reading at a time with emplace.
    std::array<std::optional<Resultat<Instantane>>, LECTURES.size()> lus;
    for (std::size_t k = 0; k < LECTURES.size(); ++k)
        lus[k].emplace(lire_mutant(octets, LECTURES[k].options));
    const Resultat<Instantane>& premier = *lus[0];
    // When the pointer is given, it receives whether the reference mode read a tree.
    if (arbre)
        *arbre = premier.ok();
    for (std::size_t k = 1; k < LECTURES.size(); ++k) {
        // The modes change only what is kept, so success and the exact error text must be the same
        // in every mode.
        if (lus[k]->ok() != premier.ok() || lus[k]->erreur() != premier.erreur())
            return u"lu « %1 » : %2 ; lu « %3 » : %4"_s.arg(
                QString::fromLatin1(LECTURES[0].nom), premier.ok() ? u"arbre"_s : premier.erreur(),
                QString::fromLatin1(LECTURES[k].nom), lus[k]->ok() ? u"arbre"_s : lus[k]->erreur());
    }
    // Every mode failed with the same message, so only that one message needs its place checked.
    if (!premier.ok())
        return verifier_echec(premier.erreur(), octets);
    for (std::size_t k = 0; k < LECTURES.size(); ++k) {
        const QString faute = verifier_arbre(**lus[k], LECTURES[k].options);
        if (!faute.isEmpty())
            return u"lu « %1 » : "_s.arg(QString::fromLatin1(LECTURES[k].nom)) + faute;
    }
    // Files left out change nothing else; sizes left out change nothing else.
    const auto comparer = [&](std::size_t a, std::size_t b, bool fichiers, bool tailles) {
        const QString ra = resume(**lus[a], fichiers, tailles);
        const QString rb = resume(**lus[b], fichiers, tailles);
        if (ra == rb)
            return QString();
        return u"lu « %1 » :\n%2\nlu « %3 » :\n%4"_s.arg(QString::fromLatin1(LECTURES[a].nom), ra,
                                                         QString::fromLatin1(LECTURES[b].nom), rb);
    };
    // Pairs that differ in a flag are compared with that flag's part hidden. 0/2 and 1/3 differ in
    // files, 0/4 in sizes, and 1/4 in sizes and disk mode. 2/3 differ in disk mode without files,
    // and 0/1 in disk mode with files, with sizes hidden in both.
    for (const auto& [a, b, fichiers, tailles] :
         std::array<std::tuple<int, int, bool, bool>, 6>{{{0, 2, false, true},
                                                          {1, 3, false, true},
                                                          {0, 4, true, false},
                                                          {1, 4, true, false},
                                                          {2, 3, false, false},
                                                          {0, 1, true, false}}}) {
        if (QString faute = comparer(a, b, fichiers, tailles); !faute.isEmpty())
            return faute;
    }
    return {};
}
