#include "analysis/scan_thread.h"
#include "analysis/tailles.h"
#include "support/arbre_temporaire.h"
#include "support/execution_sans_privileges.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <random>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// The scan on one thread and on several: the same tree (names, paths, order, sizes), the same
// report (counts, refused folders in the same order) and the same progress texts. Returns the
// latter.
Scan scanner_verifie(const QString& racine, bool fichiers, bool tailles,
                     const Filtres& filtres = Filtres())
{
    const Scan un = scanner(racine, fichiers, tailles, filtres, 1);
    Scan plusieurs = scanner(racine, fichiers, tailles, filtres, 4);
    [&] {
        QCOMPARE(dessin(plusieurs.arbre), dessin(un.arbre));
        QCOMPARE(chemins(racine, plusieurs.arbre), chemins(racine, un.arbre));
        QVERIFY(plusieurs.arbre == un.arbre);
        QCOMPARE(plusieurs.rapport, un.rapport);
        QCOMPARE(plusieurs.progressions, un.progressions);
        QCOMPARE(plusieurs.emissions, 1);
    }();
    return plusieurs;
}

// A tree of a few thousand entries drawn at random (the same every time) below `racine`:
// folders up to about ten levels, files of random sizes, names that differ only in letter case
// (equal sort keys), names with bytes that are not UTF-8, spaces, a line break, characters
// outside the BMP, hidden and excluded names; links to files, to folders and to nothing; a
// dozen folders that cannot be listed, some inside others; and hard links.
void generer_arbre_varie(const QString& racine)
{
    std::mt19937 alea(20261216);
    const QByteArray base = QFile::encodeName(racine);
    const QList<QByteArray> noms = {"a b",
                                    "\xc3\x89",
                                    "\xc3\xa9",
                                    "e",
                                    "E",
                                    "Dup",
                                    "dup",
                                    "bad\xff",
                                    "-",
                                    "'q'",
                                    "new\nline",
                                    "\xf0\x9f\x98\x80",
                                    ".cach\xc3\xa9",
                                    "node_modules",
                                    "\xce\xa6\xce\x91\xce\xa3",
                                    "\xef\xbd\x80"};
    const auto nom = [&](int i) {
        QByteArray n = noms[int(alea() % noms.size())];
        if (alea() % 3 != 0)
            n += '_' + QByteArray::number(i);
        return n;
    };
    std::vector<QByteArray> dossiers{QByteArray()};
    const auto au_hasard = [&] {
        const std::size_t n = dossiers.size();
        return dossiers[alea() % 3 == 0 ? alea() % n
                                        : n - 1 - alea() % std::min<std::size_t>(n, 20)];
    };
    for (int i = 0; i < 400; ++i) {
        const QByteArray chemin = au_hasard() + '/' + nom(i);
        if (::mkdir((base + chemin).constData(), 0755) == 0)
            dossiers.push_back(chemin);
    }
    std::vector<QByteArray> fichiers;
    for (int i = 0; i < 2500; ++i) {
        const QByteArray chemin = dossiers[alea() % dossiers.size()] + '/' + nom(i) + ".txt";
        const int fd = ::open((base + chemin).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            continue;
        QVERIFY(::ftruncate(fd, off_t(alea() % 100000)) == 0);
        ::close(fd);
        fichiers.push_back(chemin);
    }
    for (int i = 0; i < 90; ++i) {
        const QByteArray cible = i % 3 == 0   ? base + fichiers[alea() % fichiers.size()]
                                 : i % 3 == 1 ? base + dossiers[alea() % dossiers.size()]
                                              : QByteArray("/nulle/part");
        const QByteArray lien =
            base + dossiers[alea() % dossiers.size()] + "/lien_" + QByteArray::number(i);
        QVERIFY(::symlink(cible.constData(), lien.constData()) == 0);
    }
    for (int i = 0; i < 12; ++i)
        ::chmod((base + dossiers[1 + alea() % (dossiers.size() - 1)]).constData(), 0);
    // Hard links, some beside their first name, most elsewhere in the tree.
    for (int i = 0; i < 60; ++i) {
        const QByteArray cible = base + fichiers[alea() % fichiers.size()];
        const QByteArray lien =
            base + dossiers[alea() % dossiers.size()] + "/dur_" + QByteArray::number(i);
        QVERIFY(::link(cible.constData(), lien.constData()) == 0);
    }
}

// The places where the comb of budget_de_descripteurs goes on.
void creer_peigne(const QString& racine, int profondeur)
{
    int fd = ::open(QFile::encodeName(racine).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    for (int i = 0; i < profondeur; ++i) {
        QVERIFY(::mkdirat(fd, "a", 0755) == 0);
        QVERIFY(::mkdirat(fd, "b", 0755) == 0);
        ::close(::openat(fd, "b/f", O_WRONLY | O_CREAT, 0644));
        const int sous = ::openat(fd, "a", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        QVERIFY(sous >= 0);
        fd = sous;
    }
    ::close(fd);
}

// Every folder's size and count are those of the files below it, and the report's totals
// those of the whole tree. Returns the pair (bytes, files) of `arbre`.
std::pair<qint64, qint64> verifier_sommes(const QList<Node>& arbre, bool& juste)
{
    qint64 taille = 0;
    qint64 nb = 0;
    for (const Node& n : arbre) {
        if (n.is_file) {
            taille += n.size;
            nb += 1;
            continue;
        }
        const auto [t, f] = verifier_sommes(n.children, juste);
        juste = juste && n.size == t && n.nb_files == f;
        taille += t;
        nb += f;
    }
    return {taille, nb};
}

// Creates a chain of `profondeur` folders named `nom` below `racine`, going by descriptors
// because the full path soon exceeds PATH_MAX; a file of `taille` bytes sits at the bottom.
void creer_chaine(const QString& racine, const char* nom, int profondeur, off_t taille)
{
    int fd = ::open(QFile::encodeName(racine).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    for (int i = 0; i < profondeur; ++i) {
        QVERIFY(::mkdirat(fd, nom, 0755) == 0);
        const int sous = ::openat(fd, nom, O_RDONLY | O_DIRECTORY);
        ::close(fd);
        QVERIFY(sous >= 0);
        fd = sous;
    }
    const int f = ::openat(fd, "fond.txt", O_WRONLY | O_CREAT, 0644);
    QVERIFY(f >= 0);
    QVERIFY(::ftruncate(f, taille) == 0);
    ::close(f);
    ::close(fd);
}

// The largest length a sparse file may take in `dossier`: tmpfs takes 2^63 - 1 bytes, ext4
// stops at 16 Tio. -1 when not even 2^40 bytes are accepted.
qint64 plus_grande_taille(const QString& dossier)
{
    const QByteArray essai = QFile::encodeName(dossier + u"/essai"_qs);
    const int fd = ::open(essai.constData(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0)
        return -1;
    constexpr qint64 maxi = std::numeric_limits<qint64>::max();
    qint64 taille = maxi; // then 2^62, 2^61...
    while (taille >= (qint64(1) << 40) && ::ftruncate(fd, off_t(taille)) != 0)
        taille = taille == maxi ? qint64(1) << 62 : taille / 2;
    ::close(fd);
    ::unlink(essai.constData());
    return taille >= (qint64(1) << 40) ? taille : -1;
}

// Opens the folder `chemin` (components separated by '/') below `racine`, one level at a time.
int ouvrir_profond(const QString& racine, const QByteArray& chemin)
{
    int fd = ::open(QFile::encodeName(racine).constData(), O_RDONLY | O_DIRECTORY);
    for (const QByteArray& nom : chemin.split('/')) {
        if (fd < 0 || nom.isEmpty())
            continue;
        const int sous = ::openat(fd, nom.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        ::close(fd);
        fd = sous;
    }
    return fd;
}

// A folder outside the scanned root that mirrors a chain of `profondeur` folders named "d",
// with a marker file at every level: whatever depth a scan would reach through a link to it,
// it would list a marker.
void creer_miroir(const QString& dossier, int profondeur)
{
    QVERIFY(QDir().mkpath(dossier));
    int fd = ::open(QFile::encodeName(dossier).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    for (int i = 0; i <= profondeur; ++i) {
        ::close(::openat(fd, "MARQUEUR.txt", O_WRONLY | O_CREAT, 0644));
        if (i == profondeur)
            break;
        QVERIFY(::mkdirat(fd, "d", 0755) == 0);
        const int sous = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        QVERIFY(sous >= 0);
        fd = sous;
    }
    ::close(fd);
}

bool contient_nom(const QList<Node>& arbre, const QString& nom)
{
    for (const Node& n : arbre) {
        if (n.name == nom || contient_nom(n.children, nom))
            return true;
    }
    return false;
}

// A chain "r/d/d/.../d" deeper than the folders a scan keeps open, a link "lien" beside one of
// its deep folders pointing at a mirror outside "r", and the descriptor of the folder holding
// both, through which the test swaps them.
struct ChaineEtLien {
    static constexpr int PROFONDEUR = 300;
    static constexpr int NIVEAU_ECHANGE = 140; // depth of the swapped folder
    ArbreTemporaire t;
    int parent = -1;

    ChaineEtLien()
    {
        t.dossier(u"r"_qs);
        creer_chaine(t.chemin(u"r"_qs), "d", PROFONDEUR, 1);
        creer_miroir(t.chemin(u"dehors"_qs), PROFONDEUR);
        QByteArray chemin = "r";
        for (int i = 1; i < NIVEAU_ECHANGE; ++i)
            chemin += "/d";
        parent = ouvrir_profond(t.racine(), chemin);
        QVERIFY(parent >= 0);
        QVERIFY(::symlinkat(QFile::encodeName(t.chemin(u"dehors"_qs)).constData(), parent,
                            "lien") == 0);
    }
    ~ChaineEtLien()
    {
        if (parent >= 0)
            ::close(parent);
    }
    // The real folder takes the link's name and the link the folder's, in one step.
    bool echanger() const { return ::renameat2(parent, "d", parent, "lien", RENAME_EXCHANGE) == 0; }
};

// Writes `longueur` bytes of data, allocated on disk, into the new file `relatif`.
void ecrire_plein(const ArbreTemporaire& t, const QString& relatif, qint64 longueur)
{
    QDir().mkpath(QFileInfo(t.chemin(relatif)).path());
    QFile f(t.chemin(relatif));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(QByteArray(longueur, 'v')), longueur);
}

// A sparse file `longueur` bytes long of which only 4,096 bytes at `ecrit_a` are written.
void ecrire_creux(const ArbreTemporaire& t, const QString& relatif, qint64 longueur, qint64 ecrit_a)
{
    QFile f(t.chemin(relatif));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.seek(ecrit_a));
    QCOMPARE(f.write(QByteArray(4096, 'c')), qint64(4096));
    QVERIFY(f.resize(longueur));
}

// A second name `lien` for the file `cible`.
void lier(const ArbreTemporaire& t, const QString& cible, const QString& lien)
{
    QDir().mkpath(QFileInfo(t.chemin(lien)).path());
    QVERIFY2(::link(QFile::encodeName(t.chemin(cible)).constData(),
                    QFile::encodeName(t.chemin(lien)).constData()) == 0,
             qPrintable(lien));
}

// An entry as find(1) describes it.
struct Trouve {
    QString chemin; // relative to the folder searched
    quint64 dev = 0;
    quint64 ino = 0;
    quint32 nlink = 0;
    qint64 taille = 0;
    qint64 blocs = 0; // of 512 bytes
    qint64 mtime = 0;
};

// The entries of kind `type` ("f", "d") below `racine`, as find lists them.
QList<Trouve> trouver(const QString& racine, const QString& type)
{
    QProcess find;
    find.start(u"find"_qs, {racine, u"-mindepth"_qs, u"1"_qs, u"-type"_qs, type, u"-printf"_qs,
                            u"%D %i %n %s %b %T@ %P\\n"_qs});
    QList<Trouve> liste;
    if (!find.waitForFinished(60000) || find.exitCode() != 0)
        return liste;
    for (const QByteArray& ligne : find.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> c = ligne.split(' ');
        if (c.size() < 7)
            continue;
        Trouve e;
        e.dev = c[0].toULongLong();
        e.ino = c[1].toULongLong();
        e.nlink = c[2].toUInt();
        e.taille = c[3].toLongLong();
        e.blocs = c[4].toLongLong();
        e.mtime = c[5].split('.').first().toLongLong();
        e.chemin = QString::fromUtf8(ligne.mid(ligne.indexOf(' ' + c[6]) + 1));
        liste.append(e);
    }
    return liste;
}

// Whether the entry at `a` comes before the one at `b` in a scanned tree: at each level the
// folders first, then by name (the fixtures' names are lower-case ASCII).
bool avant_dans_arbre(const QString& a, const QString& b)
{
    const QStringList pa = a.split(u'/');
    const QStringList pb = b.split(u'/');
    for (qsizetype i = 0; i < pa.size() && i < pb.size(); ++i) {
        if (pa[i] == pb[i])
            continue;
        const bool dossier_a = i + 1 < pa.size();
        const bool dossier_b = i + 1 < pb.size();
        if (dossier_a != dossier_b)
            return dossier_a;
        return pa[i] < pb[i];
    }
    return pa.size() < pb.size();
}

// Every node with its path relative to the root, in the order of the tree.
std::vector<std::pair<QString, const Node*>> noeuds_et_chemins(const QList<Node>& arbre)
{
    std::vector<std::pair<QString, const Node*>> liste;
    struct Etage {
        const QList<Node>* noeuds;
        qsizetype suivant;
        QString chemin;
    };
    std::vector<Etage> pile{{&arbre, 0, QString()}};
    while (!pile.empty()) {
        Etage& etage = pile.back();
        if (etage.suivant == etage.noeuds->size()) {
            pile.pop_back();
            continue;
        }
        const Node& n = (*etage.noeuds)[etage.suivant++];
        QString chemin = etage.chemin.isEmpty() ? n.name : etage.chemin + u'/' + n.name;
        liste.emplace_back(chemin, &n);
        if (!n.children.isEmpty())
            pile.push_back({&n.children, 0, chemin});
    }
    return liste;
}

} // namespace

class TstScanThread : public QObject {
    Q_OBJECT
private slots:
    void ordre();
    void ordre_minuscules_data();
    void ordre_minuscules();
    void modes_data();
    void modes();
    void profondeur_data();
    void profondeur();
    void liens();
    void tailles_enormes_data();
    void tailles_enormes();
    void exclusions();
    void progression_data();
    void progression();
    void arret_avant_depart();
    void arret_pendant_le_scan();
    void arret_a_tout_moment();
    void noms_invalides();
    void chaine_profonde();
    void chaine_de_20000_dossiers();
    void dossier_refuse_en_profondeur_data();
    void dossier_refuse_en_profondeur();
    void budget_de_descripteurs();
    void lien_substitue_en_profondeur();
    void lien_substitue_pendant_les_scans();
    void racine_vide_ou_absente();
    void dossiers_illisibles_data();
    void dossiers_illisibles();
    void meme_arbre_sur_plusieurs_threads_data();
    void meme_arbre_sur_plusieurs_threads();
    void tailles_sur_disque_data();
    void tailles_sur_disque();
    void autre_systeme_de_fichiers_data();
    void autre_systeme_de_fichiers();
    void ignores_data();
    void ignores();
    void entrees_speciales_data();
    void entrees_speciales();
    void figures_en_direct();
};

void TstScanThread::ordre()
{
    ArbreTemporaire t;
    t.dossier(u"b"_qs);
    t.dossier(u"A"_qs);
    t.fichier(u"c.txt"_qs);
    t.fichier(u"B.txt"_qs);
    // U+FF40 sorts before U+1F600 by code point, though its UTF-16 unit is larger.
    t.fichier(u"\U0001F600.txt"_qs);
    t.fichier(u"\uFF40.txt"_qs);
    t.fichier(u"\u00C9t\u00E9.txt"_qs); // É lowers to é (U+00E9), after every ASCII letter
    const Scan s = scanner_verifie(t.racine(), true, false);
    QCOMPARE(dessin(s.arbre), u"A/\nb/\nB.txt\nc.txt\nÉté.txt\n\uFF40.txt\n\U0001F600.txt"_qs);
    QCOMPARE(chemins(t.racine(), s.arbre)[0], t.racine() + u"/A"_qs);
    QCOMPARE(chemins(t.racine(), s.arbre)[2], t.racine() + u"/B.txt"_qs);
    QVERIFY(!s.arbre[0].is_file);
    QVERIFY(s.arbre[2].is_file);

    // A root given with a trailing separator is joined without doubling it.
    const Scan barre = scanner_verifie(t.racine() + u'/', false, false);
    QCOMPARE(chemins(t.racine() + u'/', barre.arbre)[0], t.racine() + u"/A"_qs);
}

void TstScanThread::ordre_minuscules_data()
{
    QTest::addColumn<QStringList>("noms"); // files, created in this order
    QTest::addColumn<QStringList>("attendu");
    // "xΣ" lowers to "xς", a prefix of "xςa"; a plain σ would sort it after.
    QTest::newRow("final sigma") << QStringList{u"xςa"_qs, u"xΣ"_qs}
                                 << QStringList{u"xΣ"_qs, u"xςa"_qs};
    QTest::newRow("sigma inside a word")
        << QStringList{u"ΑΣΑ"_qs, u"ασ"_qs, u"ας"_qs} << QStringList{u"ας"_qs, u"ασ"_qs, u"ΑΣΑ"_qs};
    // İ lowers to i and a combining dot (U+0307), which sorts after á (U+00E1).
    QTest::newRow("dotted capital I")
        << QStringList{u"İz"_qs, u"iá"_qs} << QStringList{u"iá"_qs, u"İz"_qs};
}

void TstScanThread::ordre_minuscules()
{
    QFETCH(QStringList, noms);
    QFETCH(QStringList, attendu);
    ArbreTemporaire t;
    for (const QString& nom : noms)
        t.fichier(nom);
    QCOMPARE(dessin(scanner_verifie(t.racine(), true, false).arbre), attendu.join(u'\n'));
}

void TstScanThread::modes_data()
{
    QTest::addColumn<bool>("fichiers");
    QTest::addColumn<bool>("tailles");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<qint64>("nb_fichiers");
    QTest::addColumn<qint64>("taille_totale");
    QTest::addColumn<qint64>("nb_fichiers_total");
    QTest::newRow("files off, sizes off")
        << false << false << "a/\n  sub/" << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("files on, sizes off") << true << false << "a/\n  sub/\n    y.txt\n  x.txt\nf.txt"
                                         << qint64(3) << qint64(0) << qint64(0);
    QTest::newRow("files off, sizes on")
        << false << true << "a/ 150:2\n  sub/ 50:1" << qint64(0) << qint64(160) << qint64(3);
    QTest::newRow("files on, sizes on")
        << true << true << "a/ 150:2\n  sub/ 50:1\n    y.txt 50:0\n  x.txt 100:0\nf.txt 10:0"
        << qint64(3) << qint64(160) << qint64(3);
}

void TstScanThread::modes()
{
    QFETCH(bool, fichiers);
    QFETCH(bool, tailles);
    QFETCH(QString, attendu);
    QFETCH(qint64, nb_fichiers);
    QFETCH(qint64, taille_totale);
    QFETCH(qint64, nb_fichiers_total);
    ArbreTemporaire t;
    t.fichier(u"a/x.txt"_qs, 100);
    t.fichier(u"a/sub/y.txt"_qs, 50);
    t.fichier(u"f.txt"_qs, 10);
    const Scan s = scanner_verifie(t.racine(), fichiers, tailles);
    QCOMPARE(dessin(s.arbre), attendu);
    QCOMPARE(s.emissions, 1);
    QCOMPARE(s.rapport.dossiers, qint64(2));
    QCOMPARE(s.rapport.fichiers, nb_fichiers);
    QCOMPARE(s.rapport.avec_tailles, tailles);
    QCOMPARE(s.rapport.taille_totale, taille_totale);
    QCOMPARE(s.rapport.nb_fichiers_total, nb_fichiers_total);
    QVERIFY(s.rapport.refuses.isEmpty());
    QVERIFY(!s.rapport.interrompu);
}

void TstScanThread::profondeur_data()
{
    QTest::addColumn<int>("limite");
    QTest::addColumn<bool>("tailles");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<qint64>("dossiers");
    QTest::addColumn<QString>("marques"); // the folders at the limit, not entered
    QTest::newRow("no limit") << 0 << false << "a/\n  b/\n    c/\n      z.txt\n  m.txt\ntop.txt"
                              << qint64(3) << "";
    QTest::newRow("depth 1") << 1 << false << "a/\ntop.txt" << qint64(1) << "a:L";
    QTest::newRow("depth 1 with sizes")
        << 1 << true << "a/ 10:2\ntop.txt 1:0" << qint64(1) << "a:L";
    QTest::newRow("depth 2") << 2 << false << "a/\n  b/\n  m.txt\ntop.txt" << qint64(2) << "a/b:L";
    QTest::newRow("depth 2 with sizes")
        << 2 << true << "a/ 10:2\n  b/ 7:1\n  m.txt 3:0\ntop.txt 1:0" << qint64(2) << "a/b:L";
    QTest::newRow("negative acts like 1") << -5 << false << "a/\ntop.txt" << qint64(1) << "a:L";
    QTest::newRow("lowest int acts like 1")
        << std::numeric_limits<int>::min() << false << "a/\ntop.txt" << qint64(1) << "a:L";
    QTest::newRow("deeper than the tree")
        << 100 << false << "a/\n  b/\n    c/\n      z.txt\n  m.txt\ntop.txt" << qint64(3) << "";
}

void TstScanThread::profondeur()
{
    QFETCH(int, limite);
    QFETCH(bool, tailles);
    QFETCH(QString, attendu);
    QFETCH(qint64, dossiers);
    ArbreTemporaire t;
    t.fichier(u"a/b/c/z.txt"_qs, 7);
    t.fichier(u"a/m.txt"_qs, 3);
    t.fichier(u"top.txt"_qs, 1);
    const Scan s = scanner_verifie(t.racine(), true, tailles, Filtres(std::nullopt, true, limite));
    QCOMPARE(dessin(s.arbre), attendu);
    QTEST(etats(s.arbre), "marques");
    QCOMPARE(s.rapport.dossiers, dossiers);
    QCOMPARE(s.rapport.dossiers, count_nodes(s.arbre));
    // A folder at the limit still has its own status, entered or not.
    const Node& a = s.arbre[0];
    QVERIFY(a.mtime > 0 && a.taille_propre > 0 && a.disque_propre > 0);
    QCOMPARE(s.rapport.nb_fichiers_total, tailles ? qint64(3) : qint64(0));
    QCOMPARE(s.rapport.taille_totale, tailles ? qint64(11) : qint64(0));
}

void TstScanThread::liens()
{
    ArbreTemporaire t;
    t.fichier(u"cible.txt"_qs, 500);
    t.lien(u"lien.txt"_qs, u"cible.txt"_qs); // its own size: the 9 bytes of its target
    t.fichier(u"d/in.txt"_qs, 20);
    t.lien(u"vers_dossier"_qs, u"d"_qs);
    t.lien(u"casse"_qs, u"nulle_part"_qs);
    const Scan s = scanner_verifie(t.racine(), true, true);
    // Links that lead to no file are kept for the snapshots, marked, with their own figures
    // (never followed) and counted in no total.
    QCOMPARE(dessin(s.arbre), u"d/ 20:1\n  in.txt 20:0\ncasse 0:0\ncible.txt 500:0\nlien.txt 9:0\n"
                              "vers_dossier 0:0"_qs);
    QCOMPARE(etats(s.arbre), u"casse:K, vers_dossier:K"_qs);
    QCOMPARE(s.arbre.at(1).taille_propre, qint64(10)); // "nulle_part"
    QCOMPARE(s.arbre.at(4).taille_propre, qint64(1));  // "d"
    QVERIFY(s.arbre.at(4).mtime > 0);
    QCOMPARE(s.rapport.taille_totale, qint64(529));
    QCOMPARE(s.rapport.nb_fichiers_total, qint64(3));
    QCOMPARE(s.rapport.dossiers, qint64(1));
    QCOMPARE(s.arbre.at(0).size, qint64(20));

    // Without files the link still counts in the sizes, and is never a node; nor are the
    // others.
    const Scan sans = scanner_verifie(t.racine(), false, true);
    QCOMPARE(dessin(sans.arbre), u"d/ 20:1"_qs);
    QCOMPARE(sans.rapport.taille_totale, qint64(529));
    const Scan sans_tailles = scanner_verifie(t.racine(), true, false);
    QCOMPARE(dessin(sans_tailles.arbre),
             u"d/\n  in.txt\ncasse\ncible.txt\nlien.txt\nvers_dossier"_qs);
    QCOMPARE(etats(sans_tailles.arbre), u"casse:K, vers_dossier:K"_qs);
}

void TstScanThread::tailles_enormes_data()
{
    QTest::addColumn<QString>("parent");
    QTest::newRow("temporary folder") << QString();
    QTest::newRow("tmpfs") << u"/dev/shm"_qs;
}

void TstScanThread::tailles_enormes()
{
    // Sparse files as large as the file system allows: on tmpfs, three files of 2^63 - 1 bytes,
    // whose sums stop at the largest size instead of wrapping round to negative values.
    QFETCH(QString, parent);
    if (!parent.isEmpty() && !QFileInfo(parent).isWritable())
        QSKIP("no tmpfs folder here");
    ArbreTemporaire t(parent);
    const qint64 l = plus_grande_taille(t.racine());
    if (l < 0)
        QSKIP("this file system refuses sparse files of 2^40 bytes");
    qInfo("largest sparse file: %lld bytes", static_cast<long long>(l));
    t.fichier(u"a/f1"_qs, l);
    t.fichier(u"a/f2"_qs, l);
    t.fichier(u"a/sous/f3"_qs, l);
    t.fichier(u"b/petit"_qs, 1);
    const auto sature = [](__int128 n) {
        return qint64(std::min<__int128>(n, std::numeric_limits<qint64>::max()));
    };
    const qint64 a = sature(__int128(3) * l);
    const qint64 total = sature(__int128(3) * l + 1);
    const QString attendu = QStringLiteral("a/ %1:3\n  sous/ %2:1\n    f3 %2:0\n  f1 %2:0\n  "
                                           "f2 %2:0\nb/ 1:1\n  petit 1:0")
                                .arg(a)
                                .arg(l);
    const Scan s = scanner_verifie(t.racine(), true, true);
    QCOMPARE(dessin(s.arbre), attendu);
    QCOMPARE(s.rapport.taille_totale, total);
    QCOMPARE(s.rapport.nb_fichiers_total, qint64(4));

    // The size-only descent below the depth limit sums the same way.
    const Scan borne = scanner_verifie(t.racine(), false, true, Filtres(std::nullopt, true, 1));
    QCOMPARE(dessin(borne.arbre), QStringLiteral("a/ %1:3\nb/ 1:1").arg(a));
    QCOMPARE(borne.rapport.taille_totale, total);
}

void TstScanThread::exclusions()
{
    ArbreTemporaire t;
    t.fichier(u"projet/Node_Modules/lourd.bin"_qs, 1000000);
    t.fichier(u"projet/.cache/c.bin"_qs, 100);
    t.fichier(u"projet/.env"_qs, 4);
    t.fichier(u"projet/venv"_qs, 8); // a file with an excluded name goes too
    t.fichier(u"projet/src/main.c"_qs, 2);
    t.fichier(u"projet/garde.txt"_qs, 1);
    t.fichier(u"projet/.git/config"_qs, 16);

    const Scan defaut = scanner_verifie(t.chemin(u"projet"_qs), true, true);
    QCOMPARE(dessin(defaut.arbre), u"src/ 2:1\n  main.c 2:0\ngarde.txt 1:0"_qs);
    QCOMPARE(defaut.rapport.taille_totale, qint64(3));
    QCOMPARE(defaut.rapport.dossiers, qint64(1));

    const Scan visibles =
        scanner_verifie(t.chemin(u"projet"_qs), true, false, Filtres(std::nullopt, false));
    QCOMPARE(dessin(visibles.arbre), u".cache/\n  c.bin\nsrc/\n  main.c\n.env\ngarde.txt"_qs);

    // The root itself is never tested against the rules.
    const Scan racine_exclue = scanner_verifie(t.chemin(u"projet/Node_Modules"_qs), true, false);
    QCOMPARE(dessin(racine_exclue.arbre), u"lourd.bin"_qs);
}

void TstScanThread::progression_data()
{
    QTest::addColumn<int>("nb_dossiers");
    QTest::addColumn<QStringList>("attendu");
    QTest::newRow("99") << 99 << QStringList();
    QTest::newRow("100") << 100 << QStringList{u"⏳ Analyse en cours… 100 dossier(s)"_qs};
    QTest::newRow("250") << 250
                         << QStringList{u"⏳ Analyse en cours… 100 dossier(s)"_qs,
                                        u"⏳ Analyse en cours… 200 dossier(s)"_qs};
}

void TstScanThread::progression()
{
    QFETCH(int, nb_dossiers);
    QFETCH(QStringList, attendu);
    ArbreTemporaire t;
    for (int i = 0; i < nb_dossiers; ++i) // spread over two levels
        t.dossier(QStringLiteral("g%1/d%2").arg(i % 10).arg(i));
    const Scan s = scanner_verifie(t.racine(), false, false);
    QCOMPARE(s.rapport.dossiers, qint64(nb_dossiers + std::min(nb_dossiers, 10)));
    QStringList attendu_total;
    for (int n = 100; n <= s.rapport.dossiers; n += 100)
        attendu_total.append(QStringLiteral("⏳ Analyse en cours… %1 dossier(s)").arg(n));
    QCOMPARE(s.progressions, attendu_total);

    // Exactly the counts of the table when every folder is at the top level.
    ArbreTemporaire plat;
    for (int i = 0; i < nb_dossiers; ++i)
        plat.dossier(QStringLiteral("d%1").arg(i));
    QCOMPARE(scanner_verifie(plat.racine(), false, false).progressions, attendu);
}

void TstScanThread::arret_avant_depart()
{
    ArbreTemporaire t;
    t.fichier(u"a/b.txt"_qs, 1);
    Scan s;
    ScanThread scan(t.racine(), true, nullptr, true);
    s.recevoir(scan);
    scan.demander_arret();
    scan.demander_arret();
    scan.run();
    QCOMPARE(s.emissions, 1);
    QVERIFY(s.rapport.interrompu);
    QVERIFY(s.arbre.isEmpty());
    QCOMPARE(s.rapport.dossiers, qint64(0));
}

void TstScanThread::arret_pendant_le_scan()
{
    ArbreTemporaire t;
    for (int i = 0; i < 300; ++i)
        t.fichier(QStringLiteral("g%1/d%2/f.txt").arg(i % 6).arg(i), 1);

    // The scan runs on its own thread; the stop is requested from that thread at the first
    // progress text, so it lands at a known point: right after the 100th folder is counted.
    // On one thread: others would count a few more folders before they see the request.
    ScanThread scan(t.racine(), true, nullptr, true);
    scan.fixer_nb_threads(1);
    connect(&scan, &ScanThread::progression, &scan, &ScanThread::demander_arret,
            Qt::DirectConnection);
    Scan s;
    s.recevoir(scan, this);
    scan.start();
    QVERIFY(scan.wait(30000));
    QTRY_COMPARE(s.emissions, 1);
    // The thread has ended: a second result would already wait in the queue.
    QCoreApplication::processEvents();
    QCOMPARE(s.emissions, 1);
    QVERIFY(s.rapport.interrompu);
    // Listed: the root's six folders, g0 and its 50 folders, then g1, cut while its 44th
    // folder was counted. What was never listed (g1's folders, g2 to g5) is not in the tree:
    // an empty folder there would look like one read empty.
    QCOMPARE(dessin(s.arbre).count(u'/'), 52);
    QCOMPARE(s.rapport.dossiers, qint64(52));
    QCOMPARE(count_nodes(s.arbre), qint64(52)); // the cut folder is still in the tree
    QVERIFY(dessin(s.arbre).startsWith(u"g0/ 50:50\n  d0/ 1:1\n    f.txt 1:0\n"_qs));
    QVERIFY(dessin(s.arbre).endsWith(u"    f.txt 1:0\ng1/ 0:0"_qs));
    QVERIFY(s.rapport.nb_fichiers_total < 300);
    QCOMPARE(s.rapport.nb_fichiers_total, count_nodes(s.arbre, true) - count_nodes(s.arbre));
}

void TstScanThread::arret_a_tout_moment()
{
    // 3,294 folders over three levels, a file of one byte in each folder of the last level.
    ArbreTemporaire t;
    for (int i = 0; i < 3000; ++i)
        t.fichier(QStringLiteral("g%1/h%2/d%3/f.txt").arg(i % 7).arg(i % 41).arg(i), 1);
    constexpr qint64 DOSSIERS = 7 + 7 * 41 + 3000;
    const quint32 graine = QRandomGenerator::global()->generate();
    qInfo("seed %u", graine);
    std::mt19937 alea(graine);
    for (int tour = 0; tour < 24; ++tour) {
        // The stop comes before the start, or at a progress text: from the thread that counted
        // the folder, or from this thread when the text reaches it, wherever the scan is then.
        const int rang = int(alea() % 33);
        const bool depuis_ici = alea() % 2 == 0;
        ScanThread scan(t.racine(), true, nullptr, true);
        scan.fixer_nb_threads(1 + int(alea() % 8));
        int vus_par_le_scan = 0;
        int vus_ici = 0;
        Scan s;
        connect(
            &scan, &ScanThread::progression, &scan,
            [&] {
                if (++vus_par_le_scan == rang && !depuis_ici)
                    scan.demander_arret();
            },
            Qt::DirectConnection);
        connect(
            &scan, &ScanThread::progression, this,
            [&] {
                if (++vus_ici == rang && depuis_ici)
                    scan.demander_arret();
            },
            Qt::QueuedConnection);
        s.recevoir(scan, this);
        if (rang == 0)
            scan.demander_arret();
        scan.start();
        QTRY_COMPARE_WITH_TIMEOUT(s.emissions, 1, 60000);
        QVERIFY(scan.wait(60000));
        QCoreApplication::processEvents(); // whatever else was queued arrives now
        const QString cas = QStringLiteral("round %1: stop at text %2 from %3, %4 threads")
                                .arg(tour)
                                .arg(rang)
                                .arg(depuis_ici ? u"here"_qs : u"the scan"_qs)
                                .arg(scan.nb_threads());
        QVERIFY2(s.emissions == 1, qPrintable(cas));
        if (!depuis_ici)
            QVERIFY2(s.rapport.interrompu, qPrintable(cas));
        if (!s.rapport.interrompu)
            QCOMPARE(s.rapport.dossiers, DOSSIERS);
        // Whatever was cut, the tree and the report agree.
        QVERIFY2(s.rapport.dossiers == count_nodes(s.arbre), qPrintable(cas));
        QVERIFY2(s.rapport.fichiers == count_nodes(s.arbre, true) - s.rapport.dossiers,
                 qPrintable(cas));
        QVERIFY2(s.rapport.nb_fichiers_total == s.rapport.fichiers, qPrintable(cas));
        QVERIFY2(s.rapport.taille_totale == s.rapport.fichiers, qPrintable(cas));
        bool juste = true;
        verifier_sommes(s.arbre, juste);
        QVERIFY2(juste, qPrintable(cas));
    }
}

void TstScanThread::noms_invalides()
{
    ArbreTemporaire t;
    const QByteArray racine = QFile::encodeName(t.racine());
    const auto creer = [&](const QByteArray& relatif) {
        const int fd = ::open((racine + '/' + relatif).constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        QVERIFY(::ftruncate(fd, relatif.size()) == 0);
        ::close(fd);
    };
    // Two folders whose names differ only in a byte that is not UTF-8, each holding a file and
    // a folder; a file likewise; a valid name that is not ASCII.
    for (const char* n : {"bad\xff", "bad\xfe"}) {
        const QByteArray nom(n);
        QVERIFY(::mkdir((racine + '/' + nom).constData(), 0755) == 0);
        QVERIFY(::mkdir((racine + '/' + nom + "/sous").constData(), 0755) == 0);
        creer(nom + "/sous/dedans.txt");
    }
    creer("mauvais\xff.txt");
    creer("\xc3\x89t\xc3\xa9.txt");
    const Scan s = scanner_verifie(t.racine(), true, true);
    QCOMPARE(dessin(s.arbre), uR"(bad\xFE/ 20:1
  sous/ 20:1
    dedans.txt 20:0
bad\xFF/ 20:1
  sous/ 20:1
    dedans.txt 20:0
mauvais\xFF.txt 12:0
Été.txt 9:0)"_qs);
    const QStringList liste = chemins(t.racine(), s.arbre);
    QCOMPARE(liste[0], t.racine() + uR"(/bad\xFE)"_qs);
    QCOMPARE(liste[3], t.racine() + uR"(/bad\xFF)"_qs);
    QCOMPARE(liste[5], t.racine() + uR"(/bad\xFF/sous/dedans.txt)"_qs);
    QCOMPARE(liste[6], t.racine() + uR"(/mauvais\xFF.txt)"_qs);
    QVERIFY(s.rapport.refuses.isEmpty());
    QCOMPARE(s.rapport.dossiers, qint64(4));
}

void TstScanThread::chaine_profonde()
{
    // 2,000 nested folders: far beyond PATH_MAX and beyond the usual limit of open files.
    ArbreTemporaire t;
    creer_chaine(t.racine(), "dossier", 2000, 5);
    for (const bool tailles : {false, true}) {
        const Scan s = scanner_verifie(t.racine(), true, tailles);
        QCOMPARE(s.rapport.dossiers, qint64(2000));
        QVERIFY(s.rapport.refuses.isEmpty());
        QCOMPARE(count_nodes(s.arbre), qint64(2000));
        QCOMPARE(count_nodes(s.arbre, true), qint64(2001));
        if (tailles) {
            QCOMPARE(s.arbre[0].size, qint64(5));
            QCOMPARE(s.arbre[0].nb_files, qint64(1));
        }
        const QStringList liste = chemins(t.racine(), s.arbre);
        const QString& fond = liste[1999]; // the deepest folder, then its file
        QCOMPARE(fond.size(), t.racine().size() + 2000 * 8);
        QVERIFY(fond.endsWith(u"/dossier/dossier"_qs));
        QCOMPARE(liste[2000], fond + u"/fond.txt"_qs);
    }
    // With a depth limit the deep part is only measured.
    const Scan borne = scanner_verifie(t.racine(), false, true, Filtres(std::nullopt, true, 3));
    QCOMPARE(dessin(borne.arbre), u"dossier/ 5:1\n  dossier/ 5:1\n    dossier/ 5:1"_qs);
}

void TstScanThread::chaine_de_20000_dossiers()
{
    // A chain anyone can make in a shared folder. The scan keeps no path per pending folder
    // and needs no stack per level: it runs here on a thread of 256 Kio, as does the freeing
    // of the tree it gives (going down the stack once per level would take far more).
    constexpr int PROFONDEUR = 20000;
    ArbreTemporaire t;
    t.dossier(u"r"_qs);
    creer_chaine(t.chemin(u"r"_qs), "d", PROFONDEUR, 3);
    if (QTest::currentTestFailed())
        return;

    ScanThread scan(t.chemin(u"r"_qs), true, nullptr, true);
    scan.fixer_nb_threads(1);
    scan.setStackSize(256 * 1024);
    Scan s;
    s.recevoir(scan);
    scan.start();
    QVERIFY(scan.wait());
    QCOMPARE(s.emissions, 1);
    QVERIFY(s.rapport.refuses.isEmpty());
    QVERIFY(!s.rapport.memoire_insuffisante);
    QCOMPARE(s.rapport.dossiers, qint64(PROFONDEUR));
    QCOMPARE(s.rapport.taille_totale, qint64(3));
    QCOMPARE(count_nodes(s.arbre, true), qint64(PROFONDEUR + 1));

    // Every level: one folder "d" holding the file's size, the last one holds the file.
    int profondeur = 0;
    int differents = 0;
    const QList<Node>* niveau = &s.arbre;
    while (niveau->size() == 1 && !niveau->first().is_file) {
        const Node& n = niveau->first();
        differents += n.name == u"d" && n.size == 3 && n.nb_files == 1 ? 0 : 1;
        niveau = &n.children;
        ++profondeur;
    }
    QCOMPARE(profondeur, PROFONDEUR);
    QCOMPARE(differents, 0);
    QCOMPARE(niveau->size(), 1);
    QCOMPARE(niveau->first().name, u"fond.txt"_qs);

    QList<Node> arbre = std::move(s.arbre);
    std::unique_ptr<QThread> liberation(QThread::create([&arbre] { arbre = QList<Node>(); }));
    liberation->setStackSize(256 * 1024);
    liberation->start();
    QVERIFY(liberation->wait());
    QVERIFY(arbre.isEmpty());
}

void TstScanThread::dossier_refuse_en_profondeur_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("dossiers");
    QTest::newRow("files and sizes") << QStringList{u"--files"_qs, u"--sizes"_qs} << 2500;
    QTest::newRow("folders only") << QStringList() << 2500;
    // Below the limit the folder is only measured, on a way of its own.
    QTest::newRow("sizes, below the depth limit")
        << QStringList{u"--sizes"_qs, u"--depth"_qs, u"5"_qs} << 5;
}

void TstScanThread::dossier_refuse_en_profondeur()
{
    // A folder that cannot be listed 2,500 levels down, far past PATH_MAX, is reported with
    // its full path, made from the names on the way.
    QFETCH(QStringList, options);
    QFETCH(int, dossiers);
    const ExecutionSansPrivileges sonde(QStringLiteral(SCAN_PROBE));
    QVERIFY2(sonde.erreur().isEmpty(), qPrintable(sonde.erreur()));
    ArbreTemporaire t(sonde.dossier());
    t.dossier(u"r"_qs);
    creer_chaine(t.chemin(u"r"_qs), "d", 3000, 1);
    QByteArray parent = "r";
    for (int i = 1; i < 2500; ++i)
        parent += "/d";
    const int fd = ouvrir_profond(t.racine(), parent);
    QVERIFY(fd >= 0);
    QVERIFY(::fchmodat(fd, "d", 0, 0) == 0);
    ::close(fd);

    const ExecutionSansPrivileges::Resultat r =
        sonde.lancer(options << u"--sans-arbre"_qs << t.chemin(u"r"_qs));
    QVERIFY2(r.reussi, qPrintable(r.diagnostic));
    const QJsonObject sortie = QJsonDocument::fromJson(r.sortie).object();
    QCOMPARE(sortie[u"dossiers"_qs].toInteger(), qint64(dossiers));
    const QJsonArray refuses = sortie[u"refuses"_qs].toArray();
    QCOMPARE(refuses.size(), 1);
    QCOMPARE(refuses[0].toString(), t.chemin(u"r"_qs) + u"/d"_qs.repeated(2500));
}

void TstScanThread::budget_de_descripteurs()
{
    // Under the usual limit of 1,024 open files: a comb 2,000 levels deep, where each level
    // still has a folder to scan ("b") while the level below ("a") is scanned, and a folder of
    // 3,000 sub-folders. A scan that held a descriptor per pending folder would run out.
    rlimit avant{};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &avant) == 0);
    if (avant.rlim_cur < 1024)
        QSKIP("the limit of open files is already below 1,024");
    const rlimit limite{1024, avant.rlim_max};
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &limite) == 0);
    const auto retablir = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &avant); });

    ArbreTemporaire t;
    t.dossier(u"peigne"_qs);
    creer_peigne(t.chemin(u"peigne"_qs), 2000);
    for (int i = 0; i < 3000; ++i)
        t.fichier(QStringLiteral("large/d%1/f").arg(i), 1);
    const Scan s = scanner_verifie(t.racine(), true, true);
    QVERIFY(s.rapport.refuses.isEmpty());
    QCOMPARE(s.rapport.dossiers, qint64(1 + 2 * 2000 + 1 + 3000));
    QCOMPARE(s.rapport.fichiers, qint64(2000 + 3000));
    QCOMPARE(s.rapport.taille_totale, qint64(3000));
}

void TstScanThread::lien_substitue_en_profondeur()
{
    // The swap happens at a known point: when the 200th folder of the chain is counted, just
    // before it is opened through a path that crosses the swapped folder (level 140).
    ChaineEtLien c;
    QVERIFY(c.parent >= 0);
    for (const bool tailles : {false, true}) {
        ScanThread scan(c.t.chemin(u"r"_qs), true, nullptr, tailles);
        int echanges = 0;
        connect(
            &scan, &ScanThread::progression, this,
            [&](const QString& texte) {
                if (texte.contains(u" 200 "_qs))
                    echanges += c.echanger() ? 1 : 0;
            },
            Qt::DirectConnection);
        Scan s;
        s.recevoir(scan);
        scan.run();
        QCOMPARE(echanges, 1);
        QVERIFY(!contient_nom(s.arbre, u"MARQUEUR.txt"_qs));
        // The folder reached through the link is refused, not read.
        QCOMPARE(s.rapport.dossiers, qint64(200));
        QCOMPARE(s.rapport.refuses.size(), 1);
        QCOMPARE(s.rapport.refuses[0].count(u"/d"_qs), 200);
        QVERIFY(c.echanger()); // back in place for the next round
    }
}

void TstScanThread::lien_substitue_pendant_les_scans()
{
    // Another thread keeps swapping a deep folder and a link to a folder outside the root
    // while the same tree is scanned again and again: whenever the scan looks, the link must
    // never be followed, at any component of the way.
    ChaineEtLien c;
    QVERIFY(c.parent >= 0);
    std::atomic<bool> fini{false};
    std::atomic<int> echanges{0};
    std::thread echangeur([&] {
        while (!fini.load())
            echanges += c.echanger() ? 1 : 0;
    });
    constexpr int TOURS = 60;
    int troubles = 0;
    int fuites = 0;
    for (int i = 0; i < TOURS; ++i) {
        const Scan s = scanner(c.t.chemin(u"r"_qs), true, false);
        fuites += contient_nom(s.arbre, u"MARQUEUR.txt"_qs) ? 1 : 0;
        troubles += s.rapport.dossiers != ChaineEtLien::PROFONDEUR ? 1 : 0;
    }
    fini = true;
    echangeur.join();
    qInfo("%d scans disturbed by %d swaps", troubles, echanges.load());
    QCOMPARE(fuites, 0);
}

void TstScanThread::racine_vide_ou_absente()
{
    ArbreTemporaire t;
    t.dossier(u"vide"_qs);
    const Scan vide = scanner_verifie(t.chemin(u"vide"_qs), true, true);
    QVERIFY(vide.arbre.isEmpty());
    // Nothing but the root's own status.
    struct stat etat {};
    QVERIFY(::stat(QFile::encodeName(t.chemin(u"vide"_qs)).constData(), &etat) == 0);
    ScanReport attendu;
    attendu.avec_tailles = true;
    attendu.mtime_racine = etat.st_mtime;
    attendu.taille_propre_racine = etat.st_size;
    attendu.disque_propre_racine = qint64(etat.st_blocks) * 512;
    attendu.dev_racine = etat.st_dev;
    QCOMPARE(vide.rapport, attendu);

    for (const QString& racine : {t.chemin(u"absent"_qs), t.chemin(u"fichier.txt"_qs)}) {
        t.fichier(u"fichier.txt"_qs);
        const Scan s = scanner_verifie(racine, true, false);
        QCOMPARE(s.emissions, 1);
        QVERIFY(s.arbre.isEmpty());
        QCOMPARE(s.rapport.refuses, QStringList{racine});
        QCOMPARE(s.rapport.dossiers, qint64(0));
    }
}

void TstScanThread::dossiers_illisibles_data()
{
    QTest::addColumn<QString>("racine");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<QStringList>("refuses");
    QTest::addColumn<QString>("marques");
    QTest::newRow("unreadable subfolder")
        << "r" << QStringList{u"--files"_qs, u"--sizes"_qs}
        << "cache/ 3:1\n  bas/ 0:0\n  vu.txt 3:0\nferme/ 0:0\nouvert/ 5:1\n  a.txt 5:0\nlibre.txt 1:0"
        << QStringList{u"r/cache/bas"_qs, u"r/ferme"_qs} << "cache/bas:R, ferme:R";
    QTest::newRow("unreadable root")
        << "r/ferme" << QStringList{u"--files"_qs} << "" << QStringList{u"r/ferme"_qs} << "";
    // Measured below the limit: only the folder's own failure marks it.
    QTest::newRow("below the depth limit, with sizes")
        << "r" << QStringList{u"--depth"_qs, u"1"_qs, u"--sizes"_qs}
        << "cache/ 3:1\nferme/ 0:0\nouvert/ 5:1" << QStringList{u"r/cache/bas"_qs, u"r/ferme"_qs}
        << "cache:L, ferme:RL, ouvert:L";
    QTest::newRow("below the depth limit, without sizes")
        << "r" << QStringList{u"--depth"_qs, u"1"_qs} << "cache/\nferme/\nouvert/" << QStringList()
        << "cache:L, ferme:L, ouvert:L";
}

void TstScanThread::dossiers_illisibles()
{
    QFETCH(QString, racine);
    QFETCH(QStringList, options);
    QFETCH(QString, attendu);
    QFETCH(QStringList, refuses);
    // The scan runs in a child process, as an unprivileged user when the tests run as root;
    // the probe and the tree sit where that user can reach them.
    const ExecutionSansPrivileges sonde(QStringLiteral(SCAN_PROBE));
    QVERIFY2(sonde.erreur().isEmpty(), qPrintable(sonde.erreur()));
    ArbreTemporaire t(sonde.dossier());
    t.fichier(u"r/ferme/secret.txt"_qs, 7);
    t.fichier(u"r/ouvert/a.txt"_qs, 5);
    t.fichier(u"r/libre.txt"_qs, 1);
    t.fichier(u"r/cache/vu.txt"_qs, 3);
    t.fichier(u"r/cache/bas/secret.txt"_qs, 9);
    t.droits(u"r/ferme"_qs, 0);
    t.droits(u"r/cache/bas"_qs, 0);

    const ExecutionSansPrivileges::Resultat execution = sonde.lancer(options << t.chemin(racine));
    QVERIFY2(execution.reussi, qPrintable(execution.diagnostic));
    const QJsonObject sortie = QJsonDocument::fromJson(execution.sortie).object();
    QVERIFY2(!sortie.isEmpty(), execution.sortie.constData());
    QCOMPARE(sortie[u"arbre"_qs].toString(), attendu);
    QTEST(sortie[u"etats"_qs].toString(), "marques");
    QStringList attendus;
    for (const QString& r : refuses)
        attendus.append(t.chemin(r));
    QStringList obtenus;
    for (const QJsonValue& v : sortie[u"refuses"_qs].toArray())
        obtenus.append(v.toString());
    QCOMPARE(obtenus, attendus);
}

void TstScanThread::meme_arbre_sur_plusieurs_threads_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("files and sizes") << QStringList{u"--files"_qs, u"--sizes"_qs};
    QTest::newRow("neither") << QStringList();
    QTest::newRow("sizes, depth 2") << QStringList{u"--sizes"_qs, u"--depth"_qs, u"2"_qs};
    QTest::newRow("files, depth 3") << QStringList{u"--files"_qs, u"--depth"_qs, u"3"_qs};
    QTest::newRow("files and sizes, depth 3")
        << QStringList{u"--files"_qs, u"--sizes"_qs, u"--depth"_qs, u"3"_qs};
    QTest::newRow("files, sizes on disk")
        << QStringList{u"--files"_qs, u"--sizes"_qs, u"--disk"_qs};
    QTest::newRow("sizes on disk, depth 2")
        << QStringList{u"--sizes"_qs, u"--disk"_qs, u"--depth"_qs, u"2"_qs};
}

void TstScanThread::meme_arbre_sur_plusieurs_threads()
{
    // Run as an unprivileged user, so that the unreadable folders are refused.
    QFETCH(QStringList, options);
    const ExecutionSansPrivileges sonde(QStringLiteral(SCAN_PROBE));
    QVERIFY2(sonde.erreur().isEmpty(), qPrintable(sonde.erreur()));
    ArbreTemporaire t(sonde.dossier());
    generer_arbre_varie(t.racine());
    if (QTest::currentTestFailed())
        return;
    const auto scanner_avec = [&](int nb_threads) {
        const ExecutionSansPrivileges::Resultat r = sonde.lancer(
            QStringList(options) << u"--threads"_qs << QString::number(nb_threads) << t.racine());
        if (!r.reussi)
            qWarning("%s", qPrintable(r.diagnostic));
        return QJsonDocument::fromJson(r.sortie).object();
    };
    const QJsonObject un = scanner_avec(1);
    qInfo("%lld folders, %lld refused, %lld rare facts", un[u"dossiers"_qs].toInteger(),
          qint64(un[u"refuses"_qs].toArray().size()), qint64(un[u"rares"_qs].toArray().size()));
    if (options.contains(u"--files"_qs) && options.contains(u"--sizes"_qs) &&
        !options.contains(u"--depth"_qs))
        QVERIFY(un[u"rares"_qs].toArray().size() >= 30);
    QVERIFY(un[u"dossiers"_qs].toInteger() >= (options.contains(u"--depth"_qs) ? 20 : 200));
    const QJsonArray refuses = un[u"refuses"_qs].toArray();
    if (!options.contains(u"--depth"_qs))
        QVERIFY(refuses.size() >= 5);
    // The refused folders that are nodes come in the order of the tree.
    const QJsonArray chemins_arbre = un[u"chemins"_qs].toArray();
    qsizetype rang = -1;
    for (const QJsonValue& r : refuses) {
        const qsizetype ici = chemins_arbre.toVariantList().indexOf(r.toVariant());
        if (ici < 0)
            continue;
        QVERIFY2(ici > rang, qPrintable(r.toString()));
        rang = ici;
    }
    for (const int n : {2, 3, 8}) {
        const QJsonObject plusieurs = scanner_avec(n);
        QCOMPARE(plusieurs[u"arbre"_qs].toString(), un[u"arbre"_qs].toString());
        QCOMPARE(plusieurs[u"refuses"_qs].toArray(), refuses);
        QCOMPARE(plusieurs, un);
    }
}

void TstScanThread::tailles_sur_disque_data()
{
    QTest::addColumn<bool>("fichiers");
    QTest::addColumn<bool>("disque");
    QTest::addColumn<int>("profondeur");
    QTest::newRow("lengths, files") << true << false << 0;
    QTest::newRow("lengths, folders only") << false << false << 0;
    QTest::newRow("on disk, files") << true << true << 0;
    QTest::newRow("on disk, folders only") << false << true << 0;
    // Measured below the limit: a link met there or before still counts once.
    QTest::newRow("on disk, depth 1") << true << true << 1;
    QTest::newRow("on disk, depth 2") << false << true << 2;
}

void TstScanThread::tailles_sur_disque()
{
    // Every folder's figure against find's: lengths add up link by link; bytes on disk count
    // each file once, in the first folder that holds one of its names in the order of the
    // tree (for the root: the sum over distinct inodes), a sparse file what it occupies.
    QFETCH(bool, fichiers);
    QFETCH(bool, disque);
    QFETCH(int, profondeur);
    ArbreTemporaire t;
    ecrire_plein(t, u"a/gros"_qs, 40000);
    lier(t, u"a/gros"_qs, u"a/gros_bis"_qs); // a second name in the same folder
    ecrire_creux(t, u"a/creux"_qs, 5000000, 1000000);
    ecrire_plein(t, u"a/sous/x"_qs, 100);
    lier(t, u"a/gros"_qs, u"b/autre"_qs);
    lier(t, u"a/sous/x"_qs, u"b/sous/y"_qs);
    ecrire_plein(t, u"b/sous/z"_qs, 7000);
    ecrire_plein(t, u"c/d/e/f"_qs, 3000);
    lier(t, u"b/sous/z"_qs, u"c/d/g"_qs);
    ecrire_plein(t, u"vide"_qs, 0);
    lier(t, u"c/d/e/f"_qs, u"zz"_qs); // the root's files come after every folder
    if (QTest::currentTestFailed())
        return;

    Filtres filtres(std::nullopt, true, profondeur);
    filtres.taille_disque = disque;
    const Scan s = scanner_verifie(t.racine(), fichiers, true, filtres);
    QCOMPARE(s.rapport.taille_disque, disque);

    QList<Trouve> trouves = trouver(t.racine(), u"f"_qs);
    QCOMPARE(trouves.size(), 11);
    std::sort(trouves.begin(), trouves.end(), [](const Trouve& a, const Trouve& b) {
        return avant_dans_arbre(a.chemin, b.chemin);
    });
    QSet<quint64> vus;
    std::vector<bool> premier;
    qint64 distincts = 0;
    for (const Trouve& f : trouves) {
        premier.push_back(!vus.contains(f.ino));
        if (premier.back())
            distincts += f.blocs * 512;
        vus.insert(f.ino);
    }
    // On disk, folders count their own blocks too, as du does: the root's and those of every
    // folder below.
    const QList<Trouve> dossiers = trouver(t.racine(), u"d"_qs);
    struct stat etat_racine {};
    QCOMPARE(::stat(QFile::encodeName(t.racine()).constData(), &etat_racine), 0);
    qint64 blocs_dossiers = qint64(etat_racine.st_blocks) * 512;
    for (const Trouve& d : dossiers)
        blocs_dossiers += d.blocs * 512;
    const auto attendu = [&](const QString& dossier, qint64& nb) {
        qint64 octets = 0;
        nb = 0;
        for (qsizetype i = 0; i < trouves.size(); ++i) {
            if (!dossier.isEmpty() && !trouves[i].chemin.startsWith(dossier + u'/'))
                continue;
            ++nb;
            if (!disque)
                octets += trouves[i].taille;
            else if (premier[std::size_t(i)])
                octets += trouves[i].blocs * 512;
        }
        if (disque && dossier.isEmpty())
            return octets + blocs_dossiers;
        for (const Trouve& d : dossiers) {
            if (disque && (d.chemin == dossier || d.chemin.startsWith(dossier + u'/')))
                octets += d.blocs * 512;
        }
        return octets;
    };
    qint64 nb_racine = 0;
    QCOMPARE(s.rapport.taille_totale, attendu(QString(), nb_racine));
    QCOMPARE(s.rapport.nb_fichiers_total, nb_racine);
    if (disque) {
        QCOMPARE(s.rapport.taille_totale, distincts + blocs_dossiers);
        // du's own figure for the whole tree.
        QProcess du;
        du.start(u"du"_qs, {u"-s"_qs, u"-B1"_qs, t.racine()});
        QVERIFY(du.waitForFinished(60000) && du.exitCode() == 0);
        QCOMPARE(s.rapport.taille_totale, du.readAllStandardOutput().split('\t').first().toLongLong());
    }

    QHash<QString, Trouve> par_chemin;
    for (const Trouve& e : trouves + dossiers)
        par_chemin.insert(e.chemin, e);
    QHash<QString, bool> compte_ici; // a file's bytes count in its folder
    for (qsizetype i = 0; i < trouves.size(); ++i)
        compte_ici.insert(trouves[i].chemin, !disque || premier[std::size_t(i)]);
    qsizetype nb_rares = 0;
    for (const auto& [chemin, n] : noeuds_et_chemins(s.arbre)) {
        QVERIFY2(par_chemin.contains(chemin), qPrintable(chemin));
        const Trouve& e = par_chemin[chemin];
        // The entry's own status, folders and files alike.
        QCOMPARE(n->mtime, e.mtime);
        QCOMPARE(n->taille_propre, e.taille);
        QCOMPARE(n->disque_propre, e.blocs * 512);
        if (!n->is_file) {
            qint64 nb = 0;
            QVERIFY2(n->size == attendu(chemin, nb), qPrintable(chemin));
            QCOMPARE(n->nb_files, nb);
            QCOMPARE(n->rare, quint32(0));
            continue;
        }
        QCOMPARE(n->size, disque ? e.blocs * 512 : e.taille);
        // A hard link met again says so, for the views to show it apart.
        QCOMPARE(bool(n->etat & Node::DEJA_COMPTE), !compte_ici.value(chemin));
        if (e.nlink > 1) {
            QVERIFY2(n->rare > 0, qPrintable(chemin));
            QCOMPARE(s.rapport.rares[n->rare - 1], (InfosRares{e.dev, e.ino, e.nlink}));
            ++nb_rares;
        } else {
            QCOMPARE(n->rare, quint32(0));
        }
    }
    QCOMPARE(s.rapport.rares.size(), nb_rares);
    if (fichiers && profondeur == 0)
        QCOMPARE(nb_rares, qsizetype(9));
}

void TstScanThread::autre_systeme_de_fichiers_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<QString>("marques");
    QTest::newRow("entered") << QStringList{u"--files"_qs, u"--sizes"_qs}
                             << "bas/ 15:3\n  monte/ 12:2\n    dedans/ 5:1\n      b.txt 5:0\n"
                                "    c.txt 7:0\n  d.txt 3:0\nici/ 10:1\n  a.txt 10:0\nz.txt 1:0"
                             << "";
    QTest::newRow("one file system")
        << QStringList{u"--files"_qs, u"--sizes"_qs, u"--one-file-system"_qs}
        << "bas/ 3:1\n  monte/ 0:0\n  d.txt 3:0\nici/ 10:1\n  a.txt 10:0\nz.txt 1:0"
        << "bas/monte:A";
    QTest::newRow("one file system, folders only")
        << QStringList{u"--one-file-system"_qs} << "bas/\n  monte/\nici/"
        << "bas/monte:A";
    // Below the limit the measure leaves the other file system out as well.
    QTest::newRow("one file system, measured below the limit")
        << QStringList{u"--sizes"_qs, u"--one-file-system"_qs, u"--depth"_qs, u"1"_qs}
        << "bas/ 3:1\nici/ 10:1"
        << "bas:L, ici:L";
    QTest::newRow("one file system, at the limit without sizes")
        << QStringList{u"--one-file-system"_qs, u"--depth"_qs, u"2"_qs} << "bas/\n  monte/\nici/"
        << "bas/monte:AL";
    QTest::newRow("at the limit, on disk")
        << QStringList{u"--sizes"_qs, u"--disk"_qs, u"--one-file-system"_qs, u"--depth"_qs, u"2"_qs}
        << "bas/ 8192:1\n  monte/ 0:0\nici/ 8192:1" // a file's block and the folder's own
        << "bas/monte:AL";
}

void TstScanThread::autre_systeme_de_fichiers()
{
    // A file system mounted inside the tree: a tmpfs in a mount namespace of the probe's own
    // (unshare, as root or in a user namespace).
    QFETCH(QStringList, options);
    QFETCH(QString, attendu);
    ArbreTemporaire t;
    t.fichier(u"r/ici/a.txt"_qs, 10);
    t.fichier(u"r/bas/d.txt"_qs, 3);
    t.dossier(u"r/bas/monte"_qs);
    t.fichier(u"r/z.txt"_qs, 1);
    ecrire_plein(t, u"r/ici/a.txt"_qs, 10);
    ecrire_plein(t, u"r/bas/d.txt"_qs, 3);
    const QString monte = t.chemin(u"r/bas/monte"_qs);
    const QString script =
        u"mount -t tmpfs virlane \"$1\" && mkdir \"$1/dedans\" && printf 12345 > "
        "\"$1/dedans/b.txt\" && printf 1234567 > \"$1/c.txt\" && shift && exec \"$@\""_qs;
    QStringList arguments{u"sh"_qs, u"-c"_qs, script, u"sh"_qs, monte, QStringLiteral(SCAN_PROBE)};
    arguments << options << t.chemin(u"r"_qs);
    arguments.prepend(::geteuid() == 0 ? u"-m"_qs : u"-Urm"_qs);
    QProcess sonde;
    sonde.start(u"unshare"_qs, arguments);
    if (!sonde.waitForStarted())
        QSKIP("unshare cannot be started here");
    QVERIFY(sonde.waitForFinished(60000));
    if (sonde.exitCode() != 0) {
        const QByteArray raison = sonde.readAllStandardError().trimmed();
        QSKIP(qPrintable(u"no file system can be mounted here: "_qs + QString::fromUtf8(raison)));
    }
    const QJsonObject sortie = QJsonDocument::fromJson(sonde.readAllStandardOutput()).object();
    QCOMPARE(sortie[u"arbre"_qs].toString(), attendu);
    QTEST(sortie[u"etats"_qs].toString(), "marques");
    // The mounted folder's device, different from the root's, whether it is entered or not;
    // nothing from inside it.
    const QJsonArray rares = sortie[u"rares"_qs].toArray();
    const bool monte_noeud = attendu.contains(u"monte/"_qs);
    QCOMPARE(rares.size(), monte_noeud ? 1 : 0);
    if (monte_noeud) {
        const QStringList rare = rares[0].toString().split(u' ');
        QCOMPARE(rare.mid(1), (QStringList{u"0"_qs, u"0"_qs}));
        QVERIFY(rare[0] != sortie[u"dev_racine"_qs].toString());
        QVERIFY(sortie[u"dev_racine"_qs].toString() != u"0"_qs);
    }
}

void TstScanThread::ignores_data()
{
    QTest::addColumn<bool>("fichiers");
    QTest::addColumn<bool>("tailles");
    QTest::addColumn<bool>("caches"); // hidden entries skipped
    QTest::addColumn<int>("profondeur");
    QTest::addColumn<qint64>("nb_caches");
    QTest::addColumn<qint64>("nb_exclus");
    QTest::newRow("files") << true << false << true << 0 << qint64(4) << qint64(2);
    // Without files only what would have been a folder counts.
    QTest::newRow("folders only") << false << false << true << 0 << qint64(2) << qint64(1);
    // Hidden files would have counted in the sizes.
    QTest::newRow("sizes without files") << false << true << true << 0 << qint64(4) << qint64(2);
    QTest::newRow("hidden entries kept") << true << false << false << 0 << qint64(0) << qint64(3);
    // Only the folders listed in the tree: not those below the limit, measured or not.
    QTest::newRow("depth 1") << true << false << true << 1 << qint64(2) << qint64(1);
    QTest::newRow("depth 1 with sizes") << true << true << true << 1 << qint64(2) << qint64(1);
}

void TstScanThread::ignores()
{
    QFETCH(bool, fichiers);
    QFETCH(bool, tailles);
    QFETCH(bool, caches);
    QFETCH(int, profondeur);
    ArbreTemporaire t;
    t.fichier(u".cache/x.txt"_qs); // its content is not counted
    t.fichier(u".env"_qs);
    t.fichier(u"node_modules/p/q.js"_qs); // nor this one's
    t.dossier(u"src/.git/objets"_qs);     // hidden and listed: counted once, as hidden
    t.fichier(u"src/venv"_qs);            // a file with an excluded name
    t.fichier(u"src/main.c"_qs);
    t.fichier(u"src/profond/.h2"_qs);
    const Scan s =
        scanner_verifie(t.racine(), fichiers, tailles, Filtres(std::nullopt, caches, profondeur));
    QTEST(s.rapport.ignores_caches, "nb_caches");
    QTEST(s.rapport.ignores_exclus, "nb_exclus");
}

void TstScanThread::entrees_speciales_data()
{
    QTest::addColumn<bool>("fichiers");
    QTest::addColumn<bool>("tailles");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<QString>("marques");
    QTest::newRow("files and sizes")
        << true << true << "d/ 0:0\n  tube2 0:0\nf 5:0\nprise 0:0\ntube 0:0"
        << "d/tube2:S, prise:S, tube:S";
    QTest::newRow("files") << true << false << "d/\n  tube2\nf\nprise\ntube"
                           << "d/tube2:S, prise:S, tube:S";
    QTest::newRow("sizes only") << false << true << "d/ 0:0"
                                << "";
    QTest::newRow("neither") << false << false << "d/"
                             << "";
}

void TstScanThread::entrees_speciales()
{
    // Pipes and sockets are listed with the files, marked, and count in no total.
    QFETCH(bool, fichiers);
    QFETCH(bool, tailles);
    ArbreTemporaire t;
    t.fichier(u"f"_qs, 5);
    t.dossier(u"d"_qs);
    QVERIFY(::mkfifo(QFile::encodeName(t.chemin(u"tube"_qs)).constData(), 0644) == 0);
    QVERIFY(::mkfifo(QFile::encodeName(t.chemin(u"d/tube2"_qs)).constData(), 0644) == 0);
    const int prise = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(prise >= 0);
    const auto fermer = qScopeGuard([prise] { ::close(prise); });
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    const QByteArray chemin = QFile::encodeName(t.chemin(u"prise"_qs));
    QVERIFY(std::size_t(chemin.size()) < sizeof(adresse.sun_path));
    std::memcpy(adresse.sun_path, chemin.constData(), std::size_t(chemin.size()));
    QVERIFY(::bind(prise, reinterpret_cast<const sockaddr*>(&adresse), sizeof(adresse)) == 0);

    const Scan s = scanner_verifie(t.racine(), fichiers, tailles);
    QTEST(dessin(s.arbre), "attendu");
    QTEST(etats(s.arbre), "marques");
    // Kept for the snapshots, never counted: no view or document shows them.
    QCOMPARE(s.rapport.fichiers, fichiers ? qint64(1) : qint64(0));
    QCOMPARE(count_nodes(s.arbre, true) - count_nodes(s.arbre), s.rapport.fichiers);
    QCOMPARE(s.rapport.taille_totale, tailles ? qint64(5) : qint64(0));
    QCOMPARE(s.rapport.nb_fichiers_total, tailles ? qint64(1) : qint64(0));
}

void TstScanThread::figures_en_direct()
{
    // Read while the scan runs, from the thread that counts the 100th folder: a folder of the
    // tree being read and what was met so far; at the end, every entry and every byte.
    ArbreTemporaire t;
    for (int i = 0; i < 250; ++i)
        t.fichier(QStringLiteral("g%1/d%2/f.txt").arg(i % 5).arg(i), 10);
    ScanThread scan(t.racine(), true, nullptr, true);
    scan.fixer_nb_threads(2);
    QString pendant;
    qint64 entrees_pendant = -1;
    connect(
        &scan, &ScanThread::progression, &scan,
        [&] {
            if (entrees_pendant >= 0)
                return;
            pendant = scan.dossier_en_cours();
            entrees_pendant = scan.entrees_vues();
        },
        Qt::DirectConnection);
    QCOMPARE(scan.dossier_en_cours(), QString());
    Scan s;
    s.recevoir(scan);
    scan.run();
    QCOMPARE(s.emissions, 1);
    QVERIFY2(pendant.startsWith(t.racine()) && QFileInfo(pendant).isDir(), qPrintable(pendant));
    QVERIFY(entrees_pendant > 0 && entrees_pendant < 505);
    QCOMPARE(scan.entrees_vues(), qint64(5 + 250 + 250));
    QCOMPARE(scan.taille_vue(), qint64(2500));
    QCOMPARE(scan.dossier_en_cours(), QString());
}

QTEST_GUILESS_MAIN(TstScanThread)
#include "tst_scan_thread.moc"
