// The snapshot reader on damaged copies of valid snapshots: whatever the bytes, it gives either
// a tree that keeps every promise of instantane.h, or a failure that names the file and a
// place inside it; never a crash, an endless loop or memory out of proportion.
//
// VIRLANE_MUTATIONS sets the number of mutants (20,000 by default), VIRLANE_MUTATIONS_GRAINE
// the run's seed (printed). A mutant that breaks a promise, or on which the program dies
// (signal, sanitizer report, Qt Test's watchdog on a loop that never ends: raise
// QTEST_FUNCTION_TIMEOUT for long runs), is saved beside this program, its seed and index
// printed; VIRLANE_MUTANT names such a file to check it alone.
#include "analysis/instantane.h"
#include "analysis/ordre_noms.h"
#include "analysis/tailles.h"
#include "common/noms_natifs.h"
#include "export/service_export.h"
#include "mutateur_json.h"
#include "support/arbre_temporaire.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// ---- The mutant being read, saved when the program dies on it ----

struct MutantCourant {
    const char* octets = nullptr;
    std::size_t taille = 0;
    char chemin[4096] = {};
    char message[8192] = {};
    volatile sig_atomic_t sauve = 0;
};
MutantCourant g_courant;
const std::array<int, 5> SIGNAUX_FATALS = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_avant[32];

// Writes the current mutant to its file and says so; safe in a signal handler.
void sauver_mutant_courant() noexcept
{
    if (!g_courant.octets || g_courant.sauve)
        return;
    g_courant.sauve = 1;
    const int fd = ::open(g_courant.chemin, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        std::size_t fait = 0;
        while (fait < g_courant.taille) {
            const ssize_t n = ::write(fd, g_courant.octets + fait, g_courant.taille - fait);
            if (n <= 0)
                break;
            fait += std::size_t(n);
        }
        ::close(fd);
    }
    const ssize_t ecrit = ::write(STDERR_FILENO, g_courant.message, std::strlen(g_courant.message));
    Q_UNUSED(ecrit);
}

// Saves the mutant, then hands the signal to whoever handled it before (Qt Test's report).
void sur_signal_fatal(int signal)
{
    sauver_mutant_courant();
    sigaction(signal, &g_avant[signal], nullptr);
    raise(signal);
}

void installer_garde()
{
    static char pile_secours[64 * 1024];
    stack_t pile{};
    pile.ss_sp = pile_secours;
    pile.ss_size = sizeof pile_secours;
    sigaltstack(&pile, nullptr);
    struct sigaction action {};
    action.sa_handler = sur_signal_fatal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int s : SIGNAUX_FATALS)
        sigaction(s, &action, &g_avant[s]);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(sauver_mutant_courant);
#endif
}

// `octets` is the mutant read from now on: `nom` its file beside this program, `quoi` how to
// make it again.
void suivre(const QString& nom, const QString& quoi, const QByteArray& octets)
{
    const QByteArray chemin =
        QFile::encodeName(QCoreApplication::applicationDirPath() + u'/' + nom);
    std::snprintf(g_courant.chemin, sizeof g_courant.chemin, "%s", chemin.constData());
    std::snprintf(g_courant.message, sizeof g_courant.message, "%s : enregistré dans %s\n",
                  quoi.toUtf8().constData(), chemin.constData());
    g_courant.octets = octets.constData();
    g_courant.taille = std::size_t(octets.size());
    g_courant.sauve = 0;
}

// ---- What the reader promises ----

const QString NOM = u"mutant.json"_s;

// Each mutant is read in every mode: sizes apparent or on disk, with or without file nodes,
// without sizes.
struct Lecture {
    const char* nom;
    OptionsInstantane options;
};
const std::array<Lecture, 5> LECTURES = {{
    {"apparente", {false, true, true}},
    {"sur le disque", {true, true, true}},
    {"apparente sans fichiers", {false, false, true}},
    {"sur le disque sans fichiers", {true, false, true}},
    {"sans tailles", {false, true, false}},
}};

Resultat<Instantane> lire(const QByteArray& octets, const OptionsInstantane& options)
{
    QBuffer tampon;
    tampon.setData(octets);
    tampon.open(QIODevice::ReadOnly);
    return lire_instantane(tampon, NOM, options);
}

// The byte at the place a failure gives (-1: the end of the data) is what the failure says
// is there.
bool place_plausible(const QString& quoi, int c)
{
    const auto chiffre = [c] { return c == '-' || (c >= '0' && c <= '9'); };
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
    if (quoi.startsWith(u"dossier « [ » ou fichier « { » attendu"))
        return c != '[' && c != '{';
    if (quoi.startsWith(u"« , » ou « "))
        return c != ',' && QChar(c) != apres(u"« , » ou « ");
    return true;
}

// A failure names the file and a place that is in it (line and column counted in bytes),
// where the byte is what the failure says.
QString verifier_echec(const QString& erreur, const QByteArray& octets)
{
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
    if (colonne < 1 || colonne > longueur + 1)
        return u"colonne hors de la ligne (%1 octets) : "_s.arg(longueur) + erreur;
    const qsizetype place = debut + qsizetype(colonne) - 1;
    const int octet = place < octets.size() ? static_cast<unsigned char>(octets.at(place)) : -1;
    if (!place_plausible(m.captured(3), octet))
        return u"l'octet %1 n'est pas ce que dit : "_s.arg(octet) + erreur;
    return {};
}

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
    if (r.avec_tailles != o.tailles || r.taille_disque != o.taille_disque || r.interrompu ||
        r.memoire_insuffisante || r.ignores_caches != 0 || r.ignores_exclus < 0)
        return u"drapeaux du rapport"_s;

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
    quint32 rares = 0;
    QStringList refuses;
    QSet<std::pair<quint64, quint64>> liens_vus;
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
    while (!pile.empty()) {
        Etage& e = pile.back();
        if (e.suivant < e.enfants->size()) {
            const Node& n = e.enfants->at(e.suivant++);
            const QString chemin = chemin_enfant(e.chemin, n.name);
            if (n.has_sizes != o.tailles)
                return u"has_sizes de « %1 »"_s.arg(chemin);
            if (n.rare && n.rare != ++rares)
                return u"faits rares de « %1 » hors de l'ordre de l'arbre"_s.arg(chemin);
            if (n.rare > quint32(r.rares.size()))
                return u"faits rares de « %1 » absents du rapport"_s.arg(chemin);
            if (n.taille_propre < 0 || n.disque_propre < 0 || n.mtime < 0)
                return u"chiffres propres négatifs : « %1 »"_s.arg(chemin);
            if (n.is_file) {
                ++fichiers;
                const bool special = n.etat & Node::SPECIAL;
                if (!o.fichiers)
                    return u"fichier gardé sans les fichiers : « %1 »"_s.arg(chemin);
                if (!n.children.isEmpty() || n.nb_files != 0 || (n.etat & ~Node::SPECIAL))
                    return u"fichier avec des enfants ou un état de dossier : « %1 »"_s.arg(chemin);
                const qint64 propre = o.taille_disque ? n.disque_propre : n.taille_propre;
                if (n.size != (o.tailles && !special ? propre : 0))
                    return u"taille du fichier « %1 » : %2"_s.arg(chemin).arg(n.size);
                bool compte = !special;
                if (compte && o.taille_disque && n.rare) {
                    const InfosRares& lien = r.rares.at(n.rare - 1);
                    compte = !liens_vus.contains({lien.dev, lien.ino});
                    liens_vus.insert({lien.dev, lien.ino});
                }
                if (compte)
                    e.taille = somme_saturee(e.taille, n.size);
                if (!special && o.tailles)
                    e.fichiers = somme_saturee(e.fichiers, 1);
                continue;
            }
            ++dossiers;
            if (n.etat & ~(Node::REFUSE | Node::AUTRE_FS))
                return u"état de fichier sur le dossier « %1 »"_s.arg(chemin);
            if (n.rare && (r.rares.at(n.rare - 1).ino || r.rares.at(n.rare - 1).nlink))
                return u"lien dur sur le dossier « %1 »"_s.arg(chemin);
            if (n.etat & Node::REFUSE)
                refuses.append(chemin);
            if (QString faute = entrer(n.children, &n, chemin); !faute.isEmpty())
                return faute;
            continue;
        }
        // A folder, or the root, is complete: its totals are its files' (known only with them).
        const Etage fini = std::move(pile.back());
        pile.pop_back();
        const qint64 taille = fini.dossier ? fini.dossier->size : r.taille_totale;
        const qint64 nombre = fini.dossier ? fini.dossier->nb_files : r.nb_fichiers_total;
        if ((o.fichiers || !o.tailles) && (taille != fini.taille || nombre != fini.fichiers))
            return u"totaux de « %1 » : %2 octets pour %3, %4 fichiers pour %5"_s.arg(fini.chemin)
                .arg(taille)
                .arg(fini.taille)
                .arg(nombre)
                .arg(fini.fichiers);
        if (taille < 0 || nombre < 0)
            return u"totaux négatifs : « %1 »"_s.arg(fini.chemin);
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
    if (r.refuses != refuses && r.refuses != QStringList{lu.racine} + refuses)
        return u"dossiers refusés du rapport : "_s + r.refuses.join(u", "_s);
    return {};
}

// What two readings of one file in different modes share, as text: the report, and the tree
// depth first, its files or its sizes left out if wanted, rare facts by their content.
QString resume(const Instantane& lu, bool avec_fichiers, bool avec_tailles)
{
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
        t += nombre(qint64(pile.size())) + u' ' + n.name + (n.is_file ? u""_s : u"/"_s) + u" ["_s +
             nombre(n.taille_propre) + u' ' + nombre(n.disque_propre) + u' ' + nombre(n.mtime) +
             u"] "_s + nombre(n.etat);
        if (avec_tailles)
            t += u' ' + nombre(n.size) + u':' + nombre(n.nb_files);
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

// Everything that is wrong with the reading of `octets` in every mode; empty when nothing is.
// `*arbre`, when given, tells whether it was read into a tree.
QString verifier(const QByteArray& octets, bool* arbre = nullptr)
{
    std::array<std::optional<Resultat<Instantane>>, LECTURES.size()> lus;
    for (std::size_t k = 0; k < LECTURES.size(); ++k)
        lus[k].emplace(lire(octets, LECTURES[k].options));
    const Resultat<Instantane>& premier = *lus[0];
    if (arbre)
        *arbre = premier.ok();
    for (std::size_t k = 1; k < LECTURES.size(); ++k) {
        if (lus[k]->ok() != premier.ok() || lus[k]->erreur() != premier.erreur())
            return u"lu « %1 » : %2 ; lu « %3 » : %4"_s.arg(
                QString::fromLatin1(LECTURES[0].nom), premier.ok() ? u"arbre"_s : premier.erreur(),
                QString::fromLatin1(LECTURES[k].nom), lus[k]->ok() ? u"arbre"_s : lus[k]->erreur());
    }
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

// ---- The seeds ----

// Written by hand: nested folders, names that are not UTF-8 or need escapes, two links of one
// file in two folders, a refused folder, excluded entries, another file system, special
// entries, unknown members, devices and dates.
const QByteArray GRAINE_MAIN =
    "[1,2,{\"progname\":\"essai\",\"progver\":\"1.0\",\"timestamp\":1700000000,"
    "\"extra\":{\"a\":[1,2.5e3,null,true,\"\\u00e9\"]}},\n"
    "[{\"name\":\"/srv/r\\u00e9\",\"asize\":4096,\"dsize\":4096,\"dev\":2049,\"mtime\":1600000000},\n"
    "[{\"name\":\"Docs\",\"asize\":4096,\"mtime\":5},\n"
    "{\"name\":\"l\xFFn\",\"asize\":10,\"dsize\":4096,\"ino\":77,\"hlnkc\":true,\"nlink\":2},\n"
    "{\"name\":\"a\\\"b\\\\c\\td\",\"asize\":3,\"dsize\":512},\n"
    "[{\"name\":\"vide\"}],\n"
    "[{\"name\":\"Sous\"},[{\"name\":\"plus\"},{\"name\":\"bas\",\"asize\":12345678901}]]],\n"
    "[{\"name\":\"ro\",\"read_error\":true}],\n"
    "[{\"name\":\"mnt\",\"dev\":2050},{\"name\":\"autre\",\"asize\":1,\"dsize\":512}],\n"
    "[{\"name\":\"proc\",\"dev\":3,\"excluded\":\"othfs\"}],\n"
    "{\"name\":\"node_modules\",\"excluded\":\"pattern\"},\n"
    "[{\"name\":\"cache\",\"excluded\":\"pattern\"},{\"name\":\"x\",\"asize\":9}],\n"
    "{\"name\":\"lien\",\"asize\":7,\"notreg\":true},\n"
    "{\"name\":\"tube\",\"notreg\":true,\"mode\":4480},\n"
    "{\"name\":\"prise\",\"asize\":3,\"dsize\":512,\"notreg\":true,\"mode\":49645},\n"
    "{\"name\":\"l2\\u00e9\",\"asize\":10,\"dsize\":4096,\"ino\":77,\"hlnkc\":true,\"nlink\":2,"
    "\"uid\":0},\n"
    "{\"name\":\"\\ud83d\\ude00\",\"asize\":1,\"dsize\":4096}]]\n";

// As gdu writes: folders without figures, the first of several links without its inode.
const QByteArray GRAINE_GDU =
    "[1,2,{\"progname\":\"gdu\",\"progver\":\"v5\",\"timestamp\":1},\n"
    "[{\"name\":\"/r\",\"mtime\":9},\n"
    "[{\"name\":\"a\",\"mtime\":9},\n"
    "{\"name\":\"f\",\"asize\":6,\"dsize\":4096,\"mtime\":9},\n"
    "{\"name\":\"g\",\"asize\":6,\"dsize\":4096,\"mtime\":9,\"ino\":3,\"hlnkc\":true}],\n"
    "[{\"name\":\"b\",\"mtime\":9},{\"name\":\"G\",\"asize\":6,\"dsize\":4096,\"ino\":3,"
    "\"hlnkc\":true}],\n"
    "[{\"name\":\"vide\",\"mtime\":9}\n]]]\n";

// A byte order mark, line ends of two bytes, blanks everywhere, a chain of folders.
QByteArray graine_chaine()
{
    QByteArray d =
        "\xEF\xBB\xBF [ 1 , 0 , { } ,\r\n [ { \"name\" : \"/\" , \"read_error\" : false }";
    for (int i = 0; i < 12; ++i)
        d += " ,\r\n\t[ { \"name\" : \"d" + QByteArray::number(i) + "\" }";
    d += " , { \"name\" : \"f\" , \"asize\" : 1 , \"dsize\" : 0 }" + QByteArray(12, ']') + " ] ] ";
    return d;
}

// A small folder tree scanned and exported by this program, its figures that depend on the
// machine (dates, devices, inodes, allocation, the temporary folder's name) fixed first so
// that a seed and an index give the same mutant everywhere.
QByteArray graine_exportee()
{
    ArbreTemporaire t;
    t.fichier(u"a/b/c/profond"_s, 5000);
    t.fichier(u"a/f"_s, 100);
    t.dossier(u"vide"_s);
    t.fichier(u"Z/q\"\\"_s, 3);
    t.lien(u"lien"_s, u"a/f"_s);
    const QByteArray racine = QFile::encodeName(t.racine());
    const int fd = ::open((racine + "/n\xFF\xC3\xA9").constData(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0)
        ::close(fd);
    ::link((racine + "/a/f").constData(), (racine + "/Z/f2").constData());
    ::mkfifo((racine + "/tube").constData(), 0644);
    Scan scan = scanner(t.racine(), true, true);

    std::vector<QList<Node>*> a_voir{&scan.arbre};
    while (!a_voir.empty()) {
        QList<Node>* enfants = a_voir.back();
        a_voir.pop_back();
        for (Node& n : *enfants) {
            n.mtime = 1700000000;
            n.disque_propre = (n.taille_propre + 4095) / 4096 * 4096;
            a_voir.push_back(&n.children);
        }
    }
    ScanReport& r = scan.rapport;
    for (qsizetype i = 0; i < r.rares.size(); ++i) {
        InfosRares& f = r.rares[i];
        f.dev = f.dev == r.dev_racine ? 2049 : 2050;
        if (f.ino)
            f.ino = 1000;
    }
    r.dev_racine = 2049;
    r.mtime_racine = 1700000000;
    DemandeExport d;
    d.format = u"json"_s;
    d.racine = u"/tmp/arbre"_s;
    d.arbre = scan.arbre;
    d.rapport = r;
    d.style = StyleChemin::Posix;
    d.fins_de_ligne = FinsDeLigne::lf;
    const Resultat<QByteArray> octets = exporter_en_memoire(d);
    if (!octets)
        return {};
    QByteArray document = *octets;
    const qsizetype debut = document.indexOf("\"timestamp\":") + 12;
    qsizetype fin = debut;
    while (fin < document.size() && document.at(fin) >= '0' && document.at(fin) <= '9')
        ++fin;
    return document.replace(debut, fin - debut, "1700000000");
}

quint32 graine_du_lancement()
{
    bool ok = false;
    const quint32 g = qEnvironmentVariable("VIRLANE_MUTATIONS_GRAINE").toUInt(&ok);
    return ok ? g : 20240917u;
}

qint64 nombre_de_mutants()
{
    bool ok = false;
    const qint64 n = qEnvironmentVariable("VIRLANE_MUTATIONS").toLongLong(&ok);
    return ok && n >= 0 ? n : 20000;
}

// The peak of resident memory, in KiB; -1 when the system does not tell.
qint64 pic_memoire_ko()
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& ligne : f.readAll().split('\n')) {
        if (ligne.startsWith("VmHWM:"))
            return ligne.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

class TstInstantaneMutations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void graines();
    void troncatures();
    void mutants();

private:
    QList<QByteArray> _graines;
    quint32 _graine = 0;
    qint64 _nombre = 0;
};

void TstInstantaneMutations::initTestCase()
{
    installer_garde();
    _graines = {GRAINE_MAIN, GRAINE_GDU, graine_chaine(), graine_exportee()};
    _graine = graine_du_lancement();
    _nombre = nombre_de_mutants();
    qInfo("Graine %u (VIRLANE_MUTATIONS_GRAINE), %lld mutants (VIRLANE_MUTATIONS)", _graine,
          _nombre);
}

void TstInstantaneMutations::cleanup()
{
    g_courant.octets = nullptr;
}

// The seeds themselves are read, and keep the promises: the checks below hold on good files.
void TstInstantaneMutations::graines()
{
    for (qsizetype i = 0; i < _graines.size(); ++i) {
        const QByteArray& g = _graines.at(i);
        suivre(u"graine-%1.json"_s.arg(i), u"graine %1"_s.arg(i), g);
        const Resultat<Instantane> lu = lire(g, {});
        QVERIFY2(lu.ok(), qPrintable(u"graine %1 : "_s.arg(i) + lu.erreur()));
        const QString faute = verifier(g);
        QVERIFY2(faute.isEmpty(), qPrintable(u"graine %1 : "_s.arg(i) + faute));
    }
    // What the mutants start from: the exported tree with its two links of one file, a
    // refused folder and excluded entries in the one written by hand.
    const Resultat<Instantane> exporte = lire(_graines.last(), {true, true, true});
    QVERIFY(exporte.ok());
    QCOMPARE(exporte->rapport.rares.size(), 2);
    QCOMPARE(exporte->arbre.size(), 6);
    const Resultat<Instantane> a_la_main = lire(GRAINE_MAIN, {true, true, true});
    QCOMPARE(a_la_main->rapport.refuses, QStringList{u"/srv/ré/ro"_s});
    QCOMPARE(a_la_main->rapport.ignores_exclus, 2);
}

// Every beginning of a seed, cut anywhere before its last bracket, is refused at a place
// inside what is left.
void TstInstantaneMutations::troncatures()
{
    for (qsizetype i = 0; i < _graines.size(); ++i) {
        const QByteArray& g = _graines.at(i);
        for (qsizetype n = 0; n < g.lastIndexOf(']'); ++n) {
            const QByteArray debut = g.left(n);
            suivre(u"troncature-%1-%2.json"_s.arg(i).arg(n),
                   u"graine %1 coupée à %2 octets"_s.arg(i).arg(n), debut);
            if (lire(debut, {}).ok()) {
                sauver_mutant_courant();
                QFAIL(qPrintable(u"graine %1 coupée à %2 octets : lue"_s.arg(i).arg(n)));
            }
            const QString faute = verifier(debut);
            if (!faute.isEmpty()) {
                sauver_mutant_courant();
                QFAIL(qPrintable(u"graine %1 coupée à %2 octets : "_s.arg(i).arg(n) + faute));
            }
        }
    }
}

void TstInstantaneMutations::mutants()
{
    // A mutant saved by an earlier run, checked alone.
    if (const QString rejoue = qEnvironmentVariable("VIRLANE_MUTANT"); !rejoue.isEmpty()) {
        QFile fichier(rejoue);
        QVERIFY2(fichier.open(QIODevice::ReadOnly), qPrintable(rejoue));
        const QByteArray octets = fichier.readAll();
        const QString faute = verifier(octets);
        QVERIFY2(faute.isEmpty(), qPrintable(faute));
        return;
    }
    const MutateurJson mutateur(_graines);
    const qint64 pic_avant = pic_memoire_ko();
    qint64 lus = 0;
    for (qint64 i = 0; i < _nombre; ++i) {
        const QByteArray mutant = mutateur.mutant(_graine, quint64(i));
        const QString quoi = u"graine %1, mutant %2"_s.arg(_graine).arg(i);
        suivre(u"mutant-%1-%2.json"_s.arg(_graine).arg(i), quoi, mutant);
        bool arbre = false;
        const QString faute = verifier(mutant, &arbre);
        if (!faute.isEmpty()) {
            sauver_mutant_courant();
            QFAIL(qPrintable(quoi + u" : "_s + faute));
        }
        lus += arbre;
    }
    const qint64 pic_apres = pic_memoire_ko();
    qInfo("%lld mutants, %lld lus en arbre ; pic de mémoire : +%lld Kio", _nombre, lus,
          pic_apres - pic_avant);
    // Mutants of a few kilobytes (a few hundred at most) never need more than a few
    // megabytes each. (A sanitizer keeps freed memory back a while.)
#if !defined(__SANITIZE_ADDRESS__)
    if (pic_avant >= 0)
        QVERIFY2(
            pic_apres - pic_avant < 256 * 1024,
            qPrintable(u"pic de mémoire passé de %1 à %2 Kio"_s.arg(pic_avant).arg(pic_apres)));
#endif
}

QTEST_GUILESS_MAIN(TstInstantaneMutations)
#include "tst_instantane_mutations.moc"
