// Snapshots exchanged with the disk-usage tools that read and write the same format: ncdu reads
// ours back into what its own scan of the folder gives, gdu reads ours with our figures, and
// we read theirs into the very documents a scan of the folder gives, in every text format.
#include "analysis/comparaison.h"
#include "analysis/instantane.h"
#include "analysis/tailles.h"
#include "common/noms_natifs.h"
#include "export/service_export.h"
#include "support/arbre_temporaire.h"
#include "support/fichiers_essai.h"

#include <QBuffer>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Sortie {
    bool reussi = false;
    QByteArray octets;
    QString diagnostic;
};

// Runs a tool and waits for it to end.
Sortie outil(const QString& programme, const QStringList& arguments)
{
    QProcess p;
    p.start(programme, arguments);
    Sortie s;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    s.octets = p.readAllStandardOutput();
    s.reussi = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!s.reussi)
        s.diagnostic = programme + u' ' + arguments.join(u' ') + u" : "_s +
                       QString::fromLocal8Bit(p.readAllStandardError());
    return s;
}

Resultat<Instantane> lire(const QByteArray& octets, const OptionsInstantane& options = {})
{
    QBuffer tampon;
    tampon.setData(octets);
    tampon.open(QIODevice::ReadOnly);
    return lire_instantane(tampon, u"essai.json"_s, options);
}

// Everything the filters would leave out is kept: the tools list every entry.
Filtres tout_garder(bool disque)
{
    Filtres f(QStringList(), false);
    f.taille_disque = disque;
    return f;
}

// The document as written.
QByteArray document(const QString& format, const QString& racine, const QList<Node>& arbre,
                    const ScanReport& rapport)
{
    DemandeExport d;
    d.format = format;
    d.racine = racine;
    d.arbre = arbre;
    d.avec_tailles = rapport.avec_tailles;
    d.taille_totale = rapport.taille_totale;
    d.nb_fichiers_total = rapport.nb_fichiers_total;
    d.rapport = rapport;
    d.fins_de_ligne = FinsDeLigne::lf;
    Resultat<QByteArray> octets = exporter_en_memoire(d);
    return octets ? *octets : "<échec : " + octets.erreur().toUtf8() + '>';
}

// The same with the dates it holds blanked: they may change from one export to the next.
QByteArray exporter(const QString& format, const QString& racine, const QList<Node>& arbre,
                    const ScanReport& rapport)
{
    const QByteArray octets = document(format, racine, arbre, rapport);
    static const QRegularExpression date(
        u"\\d\\d/\\d\\d/\\d{4} à \\d\\d:\\d\\d(:\\d\\d)?|(?<=\"timestamp\":)\\d+"_s);
    const QByteArray bom = "\xEF\xBB\xBF";
    const qsizetype debut = octets.startsWith(bom) ? bom.size() : 0;
    return octets.left(debut) +
           QString::fromUtf8(octets.mid(debut)).replace(date, u"DATE"_s).toUtf8();
}

// Creates the file `nom` (bytes) of `taille` bytes in the folder `dossier`.
bool fichier_natif(const QString& dossier, const QByteArray& nom, qint64 taille)
{
    const QByteArray chemin = QFile::encodeName(dossier) + '/' + nom;
    const int fd = ::open(chemin.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::ftruncate(fd, taille) == 0;
    ::close(fd);
    return ok;
}

// The top-level entries of gdu's non-interactive listing: name (a folder's after "/") and
// size.
QMap<QString, qint64> lignes_gdu(const QByteArray& sortie)
{
    QMap<QString, qint64> tailles;
    static const QRegularExpression ligne(u"^[@ ]\\s*(\\d+) (.*)$"_s);
    for (const QString& texte : QString::fromUtf8(sortie).split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = ligne.match(texte);
        if (m.hasMatch())
            tailles.insert(m.captured(2), m.captured(1).toLongLong());
    }
    return tailles;
}

} // namespace

class TstInstantaneOutils : public QObject {
    Q_OBJECT
    ArbreTemporaire _t;
    QTemporaryDir _sorties;
    QString _racine;        // a tree every tool spells the same
    QString _racine_octets; // the same with a name that is not UTF-8 and case twins

    // The snapshot of `racine` that `programme` writes (its own scan).
    QByteArray instantane_de(const QString& programme, const QString& racine, bool etendu)
    {
        const QString cible = _sorties.filePath(u"outil.json"_s);
        QFile::remove(cible);
        QStringList arguments;
        if (programme == u"ncdu")
            arguments = {u"-0"_s, u"-o"_s, cible, racine};
        else
            arguments = {u"-p"_s, u"-n"_s, u"-o"_s, cible, racine};
        if (etendu)
            arguments.prepend(u"-e"_s);
        const Sortie s = outil(programme, arguments);
        if (!s.reussi)
            return "<échec : " + s.diagnostic.toUtf8() + '>';
        return lire_octets(cible);
    }

    // Our snapshot of a scan of `racine`, with files and sizes.
    QByteArray notre_instantane(const QString& racine, bool disque)
    {
        const Scan s = scanner(racine, true, true, tout_garder(disque));
        return document(u"json"_s, racine, s.arbre, s.rapport);
    }

private slots:
    void initTestCase();
    void ncdu_relit_le_notre_data();
    void ncdu_relit_le_notre();
    void ncdu_relit_les_etats();
    void gdu_lit_le_notre_data();
    void gdu_lit_le_notre();
    void nous_lisons_les_leurs_data();
    void nous_lisons_les_leurs();
    void sans_ecart_data();
    void sans_ecart();
};

void TstInstantaneOutils::initTestCase()
{
    for (const char* programme : {"ncdu", "gdu"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(programme)).isEmpty())
            QFAIL(
                qPrintable(u"%1 est introuvable : installer les paquets de test "
                           "(scripts/installer.sh --tests)."_s.arg(QLatin1StringView(programme))));
    }
    QVERIFY(_sorties.isValid());
    // Folders at several depths, an empty one, files of every size (a sparse one), names
    // that need escapes or are not ASCII, a hidden entry, two links to one file, a link to a
    // file.
    for (const QString& racine : {u"R"_s, u"O"_s}) {
        _t.dossier(racine + u"/docs/img"_s);
        _t.dossier(racine + u"/vide"_s);
        _t.fichier(racine + u"/docs/a.txt"_s, 2000);
        _t.fichier(racine + u"/src/main.c"_s, 10);
        _t.fichier(racine + u"/a;b \"c\" \\ d.txt"_s, 1);
        _t.fichier(racine + u"/Été à l'école.md"_s, 340);
        _t.fichier(racine + u"/emoji 😀.txt"_s, 4);
        _t.fichier(racine + u"/creux"_s, 3 * 1024 * 1024);
        _t.fichier(racine + u"/.cache/x"_s, 70);
        _t.fichier(racine + u"/liens/l1"_s, 5000);
        QVERIFY(::link(QFile::encodeName(_t.chemin(racine + u"/liens/l1"_s)).constData(),
                       QFile::encodeName(_t.chemin(racine + u"/liens/l2"_s)).constData()) == 0);
        _t.lien(racine + u"/vers_a"_s, u"docs/a.txt"_s);
        QFile ecrit(_t.chemin(racine + u"/docs/plein.bin"_s));
        QVERIFY(ecrit.open(QIODevice::WriteOnly));
        ecrit.write(QByteArray(10000, 'x'));
    }
    // The scan keeps the order of listing between names that differ only in case; gdu
    // lists them in an order of its own.
    QVERIFY(fichier_natif(_t.chemin(u"O/docs"_s), "caf\xE9\xFF.txt", 3));
    _t.fichier(u"O/src/Main.C"_s, 12);
    _t.fichier(u"O/SRC/x"_s, 1);
    _racine = _t.chemin(u"R"_s);
    _racine_octets = _t.chemin(u"O"_s);

    // A folder as a project holds it: hidden entries, excluded folders, links of every kind
    // (the file's date older than its link's), a pipe.
    _t.fichier(u"C/a.txt"_s, 6);
    _t.fichier(u"C/.cache"_s, 4);
    _t.fichier(u"C/.config/reglages"_s, 9);
    _t.fichier(u"C/node_modules/pkg/i.js"_s, 2);
    _t.fichier(u"C/.git/HEAD"_s, 2);
    _t.fichier(u"C/sous/f"_s, 2);
    _t.lien(u"C/lien_dossier"_s, u"sous"_s);
    _t.lien(u"C/lien_casse"_s, u"nulle_part"_s);
    _t.lien(u"C/lien_fichier"_s, u"a.txt"_s);
    _t.lien(u"C/sous/vers_haut"_s, u".."_s);
    const struct timeval anciennes[2] = {{1600000000, 0}, {1600000000, 0}};
    QVERIFY(::utimes(QFile::encodeName(_t.chemin(u"C/a.txt"_s)).constData(), anciennes) == 0);
    QVERIFY(::mkfifo(QFile::encodeName(_t.chemin(u"C/tube"_s)).constData(), 0600) == 0);
}

void TstInstantaneOutils::ncdu_relit_le_notre_data()
{
    QTest::addColumn<bool>("disque");
    QTest::newRow("tailles apparentes") << false;
    QTest::newRow("tailles sur le disque") << true;
}

// Our snapshot, read and written back by ncdu, is what ncdu's own scan of the folder gives:
// the same entries, figures, devices, links and dates.
void TstInstantaneOutils::ncdu_relit_le_notre()
{
    QFETCH(bool, disque);
    const QString notre = _sorties.filePath(u"notre.json"_s);
    QVERIFY(ecrire_octets(notre, notre_instantane(_racine_octets, disque)));
    const Sortie relu = outil(u"ncdu"_s, {u"-0"_s, u"-e"_s, u"-f"_s, notre, u"-o"_s, u"-"_s});
    QVERIFY2(relu.reussi, qPrintable(relu.diagnostic));
    const QByteArray sien = instantane_de(u"ncdu"_s, _racine_octets, true);

    OptionsInstantane options;
    options.taille_disque = disque;
    const Resultat<Instantane> a = lire(relu.octets, options);
    const Resultat<Instantane> b = lire(sien, options);
    QVERIFY2(a.ok(), qPrintable(a.erreur()));
    QVERIFY2(b.ok(), qPrintable(b.erreur()));
    QCOMPARE(a->racine, b->racine);
    QCOMPARE(dessin_detaille(a->arbre, a->rapport), dessin_detaille(b->arbre, b->rapport));
    QCOMPARE(a->rapport, b->rapport);
    QCOMPARE(a->programme, u"ncdu"_s);
}

// What only a snapshot of ours can hold here (a folder that could not be read, another file
// system, special entries, names of any bytes) survives ncdu's reading.
void TstInstantaneOutils::ncdu_relit_les_etats()
{
    const auto noeud = [](const QString& nom, bool fichier, qint64 taille = 0) {
        Node n;
        n.name = nom;
        n.is_file = fichier;
        n.taille_propre = taille;
        n.disque_propre = taille ? 4096 : 0;
        n.mtime = 1700000000 + taille;
        return n;
    };
    Node refuse = noeud(u"ro"_s, false, 4096);
    refuse.etat = Node::REFUSE;
    Node monte = noeud(u"mnt"_s, false, 4096);
    monte.etat = Node::AUTRE_FS;
    monte.rare = 1;
    Node tube = noeud(u"tube"_s, true);
    tube.etat = Node::SPECIAL;
    Node l1 = noeud(u"l1"_s, true, 9);
    l1.rare = 2;
    Node l2 = noeud(u"l2"_s, true, 9);
    l2.rare = 3;
    Node d = noeud(u"d"_s, false, 4096);
    d.children = {l1, l2, noeud(nom_visible("\x01\n\"\\\xFF\\x41 \xC3\xA9"), true, 3)};
    ScanReport rapport;
    rapport.dev_racine = 2049;
    rapport.mtime_racine = 1600000000;
    rapport.taille_propre_racine = 4096;
    rapport.disque_propre_racine = 4096;
    rapport.rares = {{77, 0, 0}, {2049, 5, 2}, {2049, 5, 2}};
    const QByteArray notre =
        document(u"json"_s, u"/srv/racine"_s, {d, monte, refuse, tube}, rapport);
    const QString chemin = _sorties.filePath(u"etats.json"_s);
    QVERIFY(ecrire_octets(chemin, notre));
    const Sortie relu = outil(u"ncdu"_s, {u"-0"_s, u"-e"_s, u"-f"_s, chemin, u"-o"_s, u"-"_s});
    QVERIFY2(relu.reussi, qPrintable(relu.diagnostic));

    const Resultat<Instantane> a = lire(notre);
    const Resultat<Instantane> b = lire(relu.octets);
    QVERIFY2(a.ok(), qPrintable(a.erreur()));
    QVERIFY2(b.ok(), qPrintable(b.erreur()));
    QCOMPARE(b->racine, u"/srv/racine"_s);
    QCOMPARE(dessin_detaille(b->arbre, b->rapport), dessin_detaille(a->arbre, a->rapport));
    QCOMPARE(b->rapport, a->rapport);
    QCOMPARE(a->rapport.refuses, QStringList{u"/srv/racine/ro"_s});
}

void TstInstantaneOutils::gdu_lit_le_notre_data()
{
    QTest::addColumn<bool>("disque");
    QTest::newRow("tailles apparentes") << false;
    QTest::newRow("tailles sur le disque") << true;
}

// gdu lists our snapshot's top level with the sizes our figures give: a folder's own and its
// content's, a file of several links once.
void TstInstantaneOutils::gdu_lit_le_notre()
{
    QFETCH(bool, disque);
    const Scan s = scanner(_racine, true, true, tout_garder(false));
    const QString notre = _sorties.filePath(u"pour_gdu.json"_s);
    QVERIFY(ecrire_octets(notre, document(u"json"_s, _racine, s.arbre, s.rapport)));
    QStringList arguments = {u"-f"_s, notre, u"-n"_s, u"-p"_s, u"-c"_s, u"--no-prefix"_s};
    if (!disque)
        arguments.append(u"-a"_s);
    const Sortie lu = outil(u"gdu"_s, arguments);
    QVERIFY2(lu.reussi, qPrintable(lu.diagnostic));

    // Each top-level entry's sum of its own figures and those below it.
    QMap<QString, qint64> attendu;
    std::set<std::pair<quint64, quint64>> vus;
    for (const Node& haut : s.arbre) {
        qint64 total = 0;
        std::vector<const Node*> pile{&haut};
        while (!pile.empty()) {
            const Node* n = pile.back();
            pile.pop_back();
            bool compte = true;
            if (n->rare && s.rapport.rares.at(n->rare - 1).ino) {
                const InfosRares& r = s.rapport.rares.at(n->rare - 1);
                compte = vus.insert({r.dev, r.ino}).second;
            }
            if (compte)
                total += disque ? n->disque_propre : n->taille_propre;
            for (const Node& enfant : n->children)
                pile.push_back(&enfant);
        }
        attendu.insert((haut.is_file ? QString() : u"/"_s) + haut.name, total);
    }
    QCOMPARE(lignes_gdu(lu.octets), attendu);
}

void TstInstantaneOutils::nous_lisons_les_leurs_data()
{
    QTest::addColumn<QString>("programme");
    QTest::addColumn<bool>("etendu"); // its extended information (dates, modes)
    QTest::addColumn<bool>("octets"); // a name that is not UTF-8 in the tree
    QTest::addColumn<bool>("disque");
    QTest::addColumn<QStringList>("formats");

    const QStringList texte = {u"html"_s, u"ascii"_s, u"markdown"_s, u"csv"_s};
    QTest::newRow("ncdu") << u"ncdu"_s << false << true << false << texte;
    QTest::newRow("ncdu sur le disque") << u"ncdu"_s << false << true << true << texte;
    // With dates, every figure of ours is there: our own snapshot too is the same.
    QTest::newRow("ncdu -e") << u"ncdu"_s << true << true << false
                             << texte + QStringList{u"json"_s};
    QTest::newRow("ncdu -e sur le disque")
        << u"ncdu"_s << true << true << true << texte + QStringList{u"json"_s};
    // gdu writes a name that is not UTF-8 with replacement characters, and gives the first
    // of several links no inode (so that, on disk, both would count).
    QTest::newRow("gdu") << u"gdu"_s << false << false << false << texte;
}

// A tool's snapshot of a folder, read and exported, gives the same bytes as a scan of the
// folder, whatever the format.
void TstInstantaneOutils::nous_lisons_les_leurs()
{
    QFETCH(QString, programme);
    QFETCH(bool, etendu);
    QFETCH(bool, octets);
    QFETCH(bool, disque);
    QFETCH(QStringList, formats);
    const QString racine = octets ? _racine_octets : _racine;
    const QByteArray sien = instantane_de(programme, racine, etendu);
    OptionsInstantane options;
    options.taille_disque = disque;
    const Resultat<Instantane> lu = lire(sien, options);
    QVERIFY2(lu.ok(), qPrintable(lu.erreur()));
    QCOMPARE(lu->racine, racine);
    const Scan s = scanner(racine, true, true, tout_garder(disque));
    QCOMPARE(dessin(lu->arbre), dessin(s.arbre));
    for (const QString& format : formats) {
        QCOMPARE(exporter(format, lu->racine, lu->arbre, lu->rapport),
                 exporter(format, racine, s.arbre, s.rapport));
    }
}

void TstInstantaneOutils::sans_ecart_data()
{
    QTest::addColumn<QString>("programme");
    QTest::addColumn<bool>("etendu");
    QTest::addColumn<bool>("disque");
    QTest::newRow("ncdu") << u"ncdu"_s << false << false;
    QTest::newRow("ncdu -e") << u"ncdu"_s << true << false;
    QTest::newRow("ncdu -e sur le disque") << u"ncdu"_s << true << true;
    QTest::newRow("gdu") << u"gdu"_s << false << false;
    QTest::newRow("gdu sur le disque") << u"gdu"_s << false << true;
    QTest::newRow("virlane") << u"virlane"_s << false << false;
    QTest::newRow("virlane sur le disque") << u"virlane"_s << false << true;
}

// A folder that has not changed, compared with a tool's snapshot of it (or ours) with the
// default filters: no difference. The tools list what the scan skips (hidden entries,
// excluded names) and every link as a file; our snapshot holds what the scan does.
void TstInstantaneOutils::sans_ecart()
{
    QFETCH(QString, programme);
    QFETCH(bool, etendu);
    QFETCH(bool, disque);
    const QString racine = _t.chemin(u"C"_s);
    Filtres filtres;
    filtres.taille_disque = disque;
    const Scan s = scanner(racine, true, true, filtres);
    const QByteArray sien = programme == u"virlane"
                                ? document(u"json"_s, racine, s.arbre, s.rapport)
                                : instantane_de(programme, racine, etendu);
    OptionsInstantane options;
    options.taille_disque = disque;
    options.filtres = &filtres;
    const Resultat<Instantane> avant = lire(sien, options);
    QVERIFY2(avant.ok(), qPrintable(avant.erreur()));
    Instantane apres;
    apres.racine = racine;
    apres.arbre = s.arbre;
    apres.rapport = s.rapport;
    const Resultat<Comparaison> c = comparer(*avant, apres);
    QVERIFY2(c.ok(), qPrintable(c.erreur()));
    // Every entry that is not unchanged, with its state.
    QStringList ecarts;
    for (std::size_t i = 0; i < c->ecarts.size(); ++i) {
        if (c->ecarts[i].etat != EtatComparaison::identique)
            ecarts.append((i ? c->noeuds[i]->name : u"(racine)"_s) + u' ' +
                          texte_etat(c->ecarts[i].etat));
    }
    QCOMPARE(ecarts.join(u", "_s), QString());
    // Both sides hold every entry the folder lists, but what the filters skip: the links
    // that lead to no file and the pipe, kept out of view.
    QStringList hors_vue;
    for (std::size_t i = 1; i < c->noeuds.size(); ++i) {
        if (c->noeuds[i]->etat & Node::HORS_VUE)
            hors_vue.append(c->noeuds[i]->name);
    }
    hors_vue.sort();
    QCOMPARE(hors_vue,
             (QStringList{u"lien_casse"_s, u"lien_dossier"_s, u"tube"_s, u"vers_haut"_s}));
    // The root's total, as the scan has it; on disk gdu gives no folder its own blocks, which
    // then count on neither side.
    QCOMPARE(c->ecarts.front().avant, c->ecarts.front().apres);
    if (programme != u"gdu" || !disque)
        QCOMPARE(c->ecarts.front().avant, s.rapport.taille_totale);
}

QTEST_GUILESS_MAIN(TstInstantaneOutils)
#include "tst_instantane_outils.moc"
