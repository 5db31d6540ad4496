// The JSON snapshot as written: each entry's info object, the layout of folders, the root and
// the metadata; and read back by the snapshot reader into the same tree and report.
#include "analysis/instantane.h"
#include "analysis/tailles.h"
#include "common/installation.h"
#include "common/noms_natifs.h"
#include "export/service_export.h"
#include "support/arbre_temporaire.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Builds a bare node from a name, a file-or-folder flag and children moved in. Every other field
// keeps Node's defaults, so each test row sets only the figures it checks.
Node entree(const QString& nom, bool fichier, QList<Node> enfants = {})
{
    Node n;
    n.name = nom;
    n.is_file = fichier;
    n.children = std::move(enfants);
    return n;
}

// Fixes the root at "/srv/r", POSIX paths and LF line ends so that expected bytes can be written
// as literals. With the default report, dev_racine is 0, which is why the empty-tree checks expect
// "dev":0 on the root line.
DemandeExport demande_json(const QList<Node>& arbre, const ScanReport& rapport = {})
{
    DemandeExport d;
    d.format = u"json"_s;
    d.racine = u"/srv/r"_s;
    d.arbre = arbre;
    d.rapport = rapport;
    d.style = StyleChemin::Posix;
    d.fins_de_ligne = FinsDeLigne::lf;
    return d;
}

// On failure the result is a marker holding the error text rather than an empty array, so a failed
// export shows its reason in the QCOMPARE diff.
QByteArray json(const DemandeExport& d)
{
    Resultat<QByteArray> octets = exporter_en_memoire(d);
    return octets ? *octets : "<échec : " + octets.erreur().toUtf8() + ">";
}

// The snapshot's lines after the metadata.
QList<QByteArray> lignes_arbre(const QByteArray& document)
{
    // The first element is the metadata line. The document ends on its last bracket with no
    // newline, so splitting leaves no empty trailing element: a one-entry tree gives exactly the
    // root line and the entry line.
    QList<QByteArray> lignes = document.split('\n');
    lignes.removeFirst();
    return lignes;
}

// The bytes are served from a read-only in-memory buffer. "relu.json" is only the name the reader
// is given for that source.
Resultat<Instantane> relire(const QByteArray& octets, const OptionsInstantane& options)
{
    QBuffer tampon;
    tampon.setData(octets);
    tampon.open(QIODevice::ReadOnly);
    return lire_instantane(tampon, u"relu.json"_s, options);
}

} // namespace

// Each slot ending in _data fills a table of rows, and QtTest runs the slot of the same name once
// per row.
class TstExportJson : public QObject {
    Q_OBJECT
private slots:
    void entrees_data();
    void entrees();
    void document();
    void racine_data();
    void racine();
    void relecture_data();
    void relecture();
};

// Every expected line ends with the brackets that close the document. A file line ends in "]]",
// closing the root's array and then the document. A folder line is its own array "[{...}]"
// followed by those same two brackets.
void TstExportJson::entrees_data()
{
    QTest::addColumn<Node>("noeud");
    QTest::addColumn<QList<InfosRares>>("rares");
    QTest::addColumn<QByteArray>("ligne");

    Node f = entree(u"f.txt"_s, true);
    QTest::newRow("fichier sans chiffres")
        << f << QList<InfosRares>() << QByteArray("{\"name\":\"f.txt\"}]]");
    // The fields are written in a fixed order: asize from taille_propre, dsize from disque_propre,
    // then mtime. The total in size is left out.
    f.taille_propre = 5000;
    f.disque_propre = 8192;
    f.mtime = 1700000000;
    f.size = 99; // a total is never written
    QTest::newRow("fichier et ses chiffres")
        << f << QList<InfosRares>()
        << QByteArray("{\"name\":\"f.txt\",\"asize\":5000,\"dsize\":8192,\"mtime\":1700000000}]]");
    // A negative date is dropped altogether rather than written, so the line reads as if no date
    // were known.
    Node date_negative = entree(u"vieux"_s, true);
    date_negative.mtime = -86400;
    QTest::newRow("date avant 1970, que les lecteurs refusent")
        << date_negative << QList<InfosRares>() << QByteArray("{\"name\":\"vieux\"}]]");
    // rare is a 1-based index into rapport.rares: 2 picks the second entry, {7, 10955588, 3},
    // giving dev, ino and nlink. Its dev equals the report's dev_racine of 7, so no "dev" is
    // written. The next row's dev of 8 adds "dev":8 before "ino".
    Node lien = entree(u"l"_s, true);
    lien.taille_propre = 6;
    lien.rare = 2;
    QTest::newRow("liens durs")
        << lien << QList<InfosRares>{{}, {7, 10955588, 3}}
        << QByteArray("{\"name\":\"l\",\"asize\":6,\"ino\":10955588,\"hlnkc\":true,\"nlink\":3}]]");
    QTest::newRow("liens durs sur un autre appareil")
        << lien << QList<InfosRares>{{}, {8, 12, 2}}
        << QByteArray("{\"name\":\"l\",\"asize\":6,\"dev\":8,\"ino\":12,\"hlnkc\":true,"
                      "\"nlink\":2}]]");
    // SPECIAL gives "notreg":true. No size field appears because none was set.
    Node special = entree(u"tube"_s, true);
    special.etat = Node::SPECIAL;
    QTest::newRow("spécial") << special << QList<InfosRares>()
                             << QByteArray("{\"name\":\"tube\",\"notreg\":true}]]");
    // A link that leads to no file, with its own length, as ncdu writes a link.
    Node casse = entree(u"casse"_s, true);
    // LIEN is written as "notreg":true like a special file, keeping its own length in asize.
    casse.etat = Node::LIEN;
    casse.taille_propre = 10;
    QTest::newRow("lien qui ne mène à aucun fichier")
        << casse << QList<InfosRares>()
        << QByteArray("{\"name\":\"casse\",\"asize\":10,\"notreg\":true}]]");

    Node d = entree(u"d"_s, false);
    QTest::newRow("dossier vide") << d << QList<InfosRares>() << QByteArray("[{\"name\":\"d\"}]]]");
    // REFUSE adds "read_error":true after the size fields.
    d.etat = Node::REFUSE;
    d.taille_propre = 4096;
    QTest::newRow("dossier refusé")
        << d << QList<InfosRares>()
        << QByteArray("[{\"name\":\"d\",\"asize\":4096,\"read_error\":true}]]]");
    // rare 1 picks {42, 0, 0}. Its dev differs from the root's 7, so it is written, followed by
    // the otherfs exclusion. An ino of 0 writes no "ino" field.
    Node monte = entree(u"mnt"_s, false);
    monte.etat = Node::AUTRE_FS;
    monte.rare = 1;
    QTest::newRow("autre système de fichiers")
        << monte << QList<InfosRares>{{42, 0, 0}}
        << QByteArray("[{\"name\":\"mnt\",\"dev\":42,\"excluded\":\"otherfs\"}]]]");
    // Without a state flag and on the root's device, nothing beyond the name is written.
    monte.etat = 0;
    QTest::newRow("même appareil que la racine")
        << monte << QList<InfosRares>{{7, 0, 0}} << QByteArray("[{\"name\":\"mnt\"}]]]");
    // Index 5 lies past a one-entry table. The export writes no extra field and does not fail.
    monte.rare = 5;
    QTest::newRow("indice hors de la table")
        << monte << QList<InfosRares>{{9, 0, 0}} << QByteArray("[{\"name\":\"mnt\"}]]]");

    // Names byte for byte, JSON's escapes where JSON needs them.
    const auto nom = [](const QString& n) { return entree(n, true); };
    QTest::newRow("guillemet et barre oblique inverse")
        << nom(u"a\"b\\c"_s) << QList<InfosRares>() << QByteArray("{\"name\":\"a\\\"b\\\\c\"}]]");
    QTest::newRow("caractères de contrôle")
        << nom(u"\n\t\r\b\f\u0001\u001f\u007f"_s) << QList<InfosRares>()
        << QByteArray("{\"name\":\"\\n\\t\\r\\b\\f\\u0001\\u001f\\u007f\"}]]");
    QTest::newRow("C1 et non ASCII tels quels")
        << nom(u"\u0085é😀/"_s.chopped(1)) << QList<InfosRares>()
        << QByteArray("{\"name\":\"\xC2\x85\xC3\xA9\xF0\x9F\x98\x80\"}]]");
    // The raw bytes of the name are written unchanged. The literal backslash before "x41" is
    // JSON-escaped to two backslashes.
    QTest::newRow("octets qui ne sont pas de l'UTF-8")
        << nom(nom_visible("bad\xFF\xFE\\x41")) << QList<InfosRares>()
        << QByteArray("{\"name\":\"bad\xFF\xFE\\\\x41\"}]]");
}

void TstExportJson::entrees()
{
    QFETCH(Node, noeud);
    QFETCH(QList<InfosRares>, rares);
    QFETCH(QByteArray, ligne);
    // The root device is set to 7, so the root line shows "dev":7, and an entry on device 7 writes
    // no dev of its own.
    ScanReport rapport;
    rapport.dev_racine = 7;
    rapport.rares = rares;
    const QList<QByteArray> lignes = lignes_arbre(json(demande_json({noeud}, rapport)));
    QCOMPARE(lignes.size(), 2);
    QCOMPARE(lignes.at(0), QByteArray("[{\"name\":\"/srv/r\",\"dev\":7},"));
    QCOMPARE(lignes.at(1), ligne);
}

// One entry a line; a folder's entries after its info object, its bracket closed after the
// last; nothing after the snapshot's own bracket.
void TstExportJson::document()
{
    ScanReport rapport;
    rapport.taille_propre_racine = 4096;
    rapport.disque_propre_racine = 4096;
    rapport.mtime_racine = 1600000000;
    rapport.dev_racine = 2049;
    const QList<Node> arbre = {
        entree(u"a"_s, false,
               {entree(u"b"_s, false, {entree(u"g"_s, true)}), entree(u"c"_s, false),
                entree(u"f"_s, true)}),
        entree(u"vide"_s, false),
        entree(u"z"_s, false, {entree(u"y"_s, false, {entree(u"x"_s, false)})}),
    };
    QByteArray ecrit = json(demande_json(arbre, rapport));
    // The pattern ends on the closing brace, so it captures only the metadata's timestamp.
    const QRegularExpression horodatage(u"\"timestamp\":(\\d+)\\}"_s);
    const auto trouve = horodatage.match(QString::fromUtf8(ecrit));
    QVERIFY(trouve.hasMatch());
    // The written time must lie within an hour of now. Replacing it with "T" lets the full text be
    // compared byte for byte.
    QVERIFY(qAbs(trouve.captured(1).toLongLong() - QDateTime::currentSecsSinceEpoch()) < 3600);
    ecrit.replace(trouve.captured(1).toUtf8(), "T");
    // Each folder's bracket closes on the line of its last entry. g closes b with one "]", f
    // closes a. The deepest chain ends "]]]]]": x, y, z, the root, then the document.
    QCOMPARE(ecrit, "[1,2,{\"progname\":\"virlane\",\"progver\":\"" + VERSION_VIRLANE.toUtf8() +
                        "\",\"timestamp\":T},\n"
                        "[{\"name\":\"/srv/r\",\"asize\":4096,\"dsize\":4096,\"dev\":2049,"
                        "\"mtime\":1600000000},\n"
                        "[{\"name\":\"a\"},\n"
                        "[{\"name\":\"b\"},\n"
                        "{\"name\":\"g\"}],\n"
                        "[{\"name\":\"c\"}],\n"
                        "{\"name\":\"f\"}],\n"
                        "[{\"name\":\"vide\"}],\n"
                        "[{\"name\":\"z\"},\n"
                        "[{\"name\":\"y\"},\n"
                        "[{\"name\":\"x\"}]]]]]");
    // No byte order mark, whatever the format's usage.
    QVERIFY(ecrit.startsWith('['));
    // An empty tree is the root alone.
    QVERIFY(json(demande_json({})).endsWith("\n[{\"name\":\"/srv/r\",\"dev\":0}]]"));
}

void TstExportJson::racine_data()
{
    QTest::addColumn<QString>("racine");
    QTest::addColumn<QByteArray>("nom"); // as written; "ABS/" stands for the current folder
    QTest::newRow("absolue") << u"/srv/x"_s << QByteArray("/srv/x");
    // A relative root becomes absolute from the current folder, and its "." component is dropped.
    QTest::newRow("relative") << u"r/./s"_s << QByteArray("ABS/r/s");
    QTest::newRow("octets qui ne sont pas de l'UTF-8")
        << nom_visible("/srv/\xE9t\xE9") << QByteArray("/srv/\xE9t\xE9");
    QTest::newRow("guillemets") << u"/\"q\""_s << QByteArray("/\\\"q\\\"");
}

// The root is named by its absolute path, in the system's bytes.
void TstExportJson::racine()
{
    QFETCH(QString, racine);
    QFETCH(QByteArray, nom);
    DemandeExport d = demande_json({});
    d.racine = racine;
    // The "ABS/" placeholder becomes the current folder in system bytes, so the expectation
    // follows wherever the test runs.
    nom.replace("ABS/", QFile::encodeName(QDir::currentPath()) + '/');
    // value(0) gives an empty array when no line exists, so a missing line fails the compare
    // instead of aborting the run.
    QCOMPARE(lignes_arbre(json(d)).value(0), "[{\"name\":\"" + nom + "\",\"dev\":0}]]");
}

void TstExportJson::relecture_data()
{
    QTest::addColumn<QList<Node>>("arbre");
    QTest::addColumn<ScanReport>("rapport");
    QTest::addColumn<bool>("disque");

    // Files and folders with every figure and state, in the scanner's order, sizes summed as
    // the scanner sums them.
    const auto fichier = [](const QString& nom, qint64 asize, qint64 dsize, qint64 mtime) {
        Node n = entree(nom, true);
        n.taille_propre = asize;
        n.disque_propre = dsize;
        n.mtime = mtime;
        return n;
    };
    // Entries 1 and 2 of the table below are both {7, 55, 2}: the same device and inode, so l1 and
    // l2 are two links to one file.
    Node lien1 = fichier(u"l1"_s, 10, 4096, 3);
    lien1.rare = 1;
    Node lien2 = fichier(u"l2"_s, 10, 4096, 3);
    lien2.rare = 2;
    // rare 3 is {8, 0, 0}: a folder on another device that is not excluded. rare 4 is {20, 0, 0},
    // marked AUTRE_FS.
    Node monte = entree(u"mnt"_s, false);
    monte.rare = 3;
    monte.mtime = 8;
    Node autre = entree(u"proc"_s, false);
    autre.etat = Node::AUTRE_FS;
    autre.rare = 4;
    Node refuse = entree(u"ro"_s, false);
    refuse.etat = Node::REFUSE;
    refuse.taille_propre = 4096;
    Node special = fichier(u"tube"_s, 0, 0, 5);
    special.etat = Node::SPECIAL;
    Node casse = fichier(u"casse"_s, 10, 0, 6);
    casse.etat = Node::LIEN;
    QList<Node> arbre = {
        entree(u"a"_s, false, {fichier(u"creux"_s, 1000000, 8192, 4), lien1}),
        entree(u"B"_s, false, {lien2}),
        monte,
        autre,
        refuse,
        fichier(nom_visible("\xFF\\x41\""), 1, 512, 2),
        casse,
        special,
        fichier(u"Été"_s, 2, 512, 2),
    };
    // The list above holds a copy of monte taken before it had children, so index 2, monte's
    // place, is overwritten with the updated node.
    monte.children = {fichier(u"sur_mnt"_s, 3, 4096, 1)};
    arbre[2] = monte;
    ScanReport rapport;
    rapport.dev_racine = 7;
    rapport.taille_propre_racine = 4096;
    rapport.disque_propre_racine = 4096;
    rapport.mtime_racine = 9;
    // Numbered in the tree's order, as the reader numbers them.
    rapport.rares = {{7, 55, 2}, {7, 55, 2}, {8, 0, 0}, {20, 0, 0}};
    // A refused folder is listed by its full path under the root.
    rapport.refuses = {u"/srv/r/ro"_s};
    QTest::newRow("apparente") << arbre << rapport << false;
    QTest::newRow("sur le disque") << arbre << rapport << true;

    // 100,000 folders one inside the other: written and read without recursion.
    Node chaine = fichier(u"fond"_s, 7, 4096, 1);
    // Each pass wraps the previous node in a new folder, so the list holds a single folder 100,000
    // levels deep with the file at the bottom.
    for (int i = 0; i < 100000; ++i)
        chaine = entree(u"d"_s, false, {chaine});
    QTest::newRow("chaîne de 100 000 dossiers") << QList<Node>{chaine} << ScanReport() << false;
}

// Written, then read: the same tree and report as a scan would give, sizes included.
void TstExportJson::relecture()
{
    QFETCH(QList<Node>, arbre);
    QFETCH(ScanReport, rapport);
    QFETCH(bool, disque);

    // What the reader computes: totals from the files' own figures (a file of several links
    // once, on disk, marked where it is met again) and, on disk, the folders' own blocks,
    // every node carrying sizes, counts.
    std::vector<std::pair<quint64, quint64>> vus;
    // One open folder in the walk: its children and the index of the next child to visit.
    struct Etage {
        QList<Node>* liste;
        qsizetype suivant;
    };
    Node racine;
    racine.children = arbre;
    // chemin holds the folders still open, with the root sentinel first. pile holds their child
    // lists in step with it.
    std::vector<Node*> chemin{&racine};
    std::vector<Etage> pile{{&racine.children, 0}};
    qint64 dossiers = 0;
    qint64 fichiers = 0;
    while (!pile.empty()) {
        Etage& e = pile.back();
        // A folder is finished once its index reaches the end of its list. It is popped, and its
        // size and file count are added to its parent.
        if (e.suivant == e.liste->size()) {
            pile.pop_back();
            Node* fini = chemin.back();
            chemin.pop_back();
            // An empty chemin after the pop means the sentinel root just finished. Its own blocks
            // are added at the end from disque_propre_racine. A folder on another filesystem adds
            // no blocks of its own.
            if (disque && !chemin.empty() && !(fini->etat & Node::AUTRE_FS))
                fini->size += fini->disque_propre;
            if (!chemin.empty()) {
                chemin.back()->size += fini->size;
                chemin.back()->nb_files += fini->nb_files;
            }
            continue;
        }
        // The index advances before push_back, because push_back may reallocate pile and leave e
        // dangling.
        Node& n = (*e.liste)[e.suivant++];
        n.has_sizes = true;
        if (n.is_file) {
            ++fichiers;
            if (n.etat & Node::HORS_VUE)
                continue; // in no total
            // In the disk mode a file counts its blocks, otherwise its length. The second link to
            // a shared inode still counts as a file.
            n.size = disque ? n.disque_propre : n.taille_propre;
            bool compte = true;
            // Only on disk, and only when an inode is known, is a link checked against vus. l1
            // adds its 4096 to a. l2 adds nothing to B and is marked DEJA_COMPTE.
            if (disque && n.rare && rapport.rares.at(n.rare - 1).ino) {
                const InfosRares& r = rapport.rares.at(n.rare - 1);
                compte = std::find(vus.begin(), vus.end(), std::pair(r.dev, r.ino)) == vus.end();
                vus.emplace_back(r.dev, r.ino);
            }
            chemin.back()->size += compte ? n.size : 0;
            if (!compte)
                n.etat |= Node::DEJA_COMPTE;
            chemin.back()->nb_files += 1;
            continue;
        }
        ++dossiers;
        chemin.push_back(&n);
        pile.push_back({&n.children, 0});
    }
    ScanReport attendu = rapport;
    attendu.dossiers = dossiers;
    attendu.fichiers = fichiers;
    attendu.avec_tailles = true;
    attendu.taille_disque = disque;
    // The total is the root's summed size plus, on disk, the root's own 4096 blocks.
    attendu.taille_totale = racine.size + (disque ? rapport.disque_propre_racine : 0);
    attendu.nb_fichiers_total = racine.nb_files;

    DemandeExport d = demande_json(arbre, rapport);
    d.taille_bloc = 4096;
    OptionsInstantane options;
    options.taille_disque = disque;
    const Resultat<Instantane> lu = relire(json(d), options);
    QVERIFY2(lu.ok(), qPrintable(lu.erreur()));
    QCOMPARE(lu->racine, u"/srv/r"_s);
    // A drawing tells what differs, on trees small enough to draw.
    if (count_nodes(arbre, true) < 1000)
        QCOMPARE(dessin_detaille(lu->arbre, lu->rapport),
                 dessin_detaille(racine.children, attendu));
    // Full equality is checked on every tree, including the chain that is too deep to draw.
    QVERIFY(lu->arbre == racine.children);
    QCOMPARE(lu->rapport, attendu);
    QCOMPARE(lu->programme, u"virlane"_s);
    QCOMPARE(lu->version, VERSION_VIRLANE);
}

QTEST_GUILESS_MAIN(TstExportJson)
#include "tst_export_json.moc"
