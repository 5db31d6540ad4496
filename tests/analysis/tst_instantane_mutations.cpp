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
#include "export/service_export.h"
#include "mutateur_json.h"
#include "support/arbre_temporaire.h"
#include "verification_instantane.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
        const Resultat<Instantane> lu = lire_mutant(g, {});
        QVERIFY2(lu.ok(), qPrintable(u"graine %1 : "_s.arg(i) + lu.erreur()));
        const QString faute = verifier_lecture(g);
        QVERIFY2(faute.isEmpty(), qPrintable(u"graine %1 : "_s.arg(i) + faute));
    }
    // What the mutants start from: the exported tree with its two links of one file, a
    // refused folder and excluded entries in the one written by hand.
    const Resultat<Instantane> exporte = lire_mutant(_graines.last(), {true, true, true});
    QVERIFY(exporte.ok());
    QCOMPARE(exporte->rapport.rares.size(), 2);
    QCOMPARE(exporte->arbre.size(), 6);
    const Resultat<Instantane> a_la_main = lire_mutant(GRAINE_MAIN, {true, true, true});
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
            if (lire_mutant(debut, {}).ok()) {
                sauver_mutant_courant();
                QFAIL(qPrintable(u"graine %1 coupée à %2 octets : lue"_s.arg(i).arg(n)));
            }
            const QString faute = verifier_lecture(debut);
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
        const QString faute = verifier_lecture(octets);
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
        const QString faute = verifier_lecture(mutant, &arbre);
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
