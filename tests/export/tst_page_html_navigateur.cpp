/*
 * Builds trees of nodes of several shapes in memory, writes each as an HTML page with
 * generate_html into a temporary folder, and has Node's test runner check them in a browser-like
 * run of page_html.test.js. The test runner finds each page through an environment variable, so
 * all five pages must be written before it starts. Its TAP output is printed whatever happens, and
 * the test passes only if the runner exits with 0.
 */
#include "export/export_html.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Sizes and file counts roll up from the children given: a folder's size is its own `taille` plus
// its children's sizes, and its count adds 1 per child file plus each child folder's own count.
Node noeud(const QString& nom, bool fichier, QList<Node> enfants = {}, qint64 taille = 0)
{
    Node n;
    n.name = nom;
    n.is_file = fichier;
    n.has_sizes = true;
    n.size = taille;
    for (const Node& e : enfants) {
        n.size += e.size;
        n.nb_files += e.is_file ? 1 : e.nb_files;
    }
    // The children are moved in only after the loop above has read them.
    n.children = std::move(enfants);
    return n;
}

// A small tree with a deep branch, names with pattern characters, a name that looks like
// markup and one with control characters; sizes on every node.
QList<Node> arbre(const QString& r)
{
    const QString a = r + u"/alpha"_qs;
    const QString b = a + u"/beta"_qs;
    const QString g = b + u"/gamma"_qs;
    const QString d = g + u"/delta"_qs;
    const QString p6 = d + u"/profond6"_qs;
    const QString p7 = p6 + u"/profond7"_qs;
    Node profond = noeud(u"profond6"_qs, false,
                         {noeud(u"profond7"_qs, false, {noeud(u"profond8"_qs, false)})});
    Node delta = noeud(u"delta"_qs, false,
                       {noeud(u"cible.profonde"_qs, false), profond,
                        noeud(u"fichier_delta.txt"_qs, true, {}, 100)});
    Node gamma = noeud(u"gamma"_qs, false, {delta, noeud(u"autre"_qs, false)});
    Node alpha =
        noeud(u"alpha"_qs, false,
              {noeud(u"beta"_qs, false, {gamma}), noeud(u"readme.txt"_qs, true, {}, 2048)});
    // Sizes roll up so that alpha holds 100 + 2048 = 2148 over 2 files; with zeta.txt (10) and
    // z.txt (0), the top level totals 2158 bytes over 4 files.
    return {alpha,
            noeud(u"a.b (c)"_qs, false),
            noeud(u"axb (c)"_qs, false),
            noeud(u"<img src=x onerror=window.__pirate=1>"_qs, false),
            noeud(u"Été été"_qs, false),
            noeud(u"deux\nlignes\u0085fin"_qs, false),
            noeud(u"zeta-dossier"_qs, false, {noeud(u"z.txt"_qs, true)}),
            noeud(u"zeta.txt"_qs, true, {}, 10)};
}

// The same kind of tree with folders only.
QList<Node> arbre_sans_fichiers()
{
    return {noeud(u"alpha"_qs, false,
                  {noeud(u"beta"_qs, false, {noeud(u"cible.profonde"_qs, false)}),
                   noeud(u"autre"_qs, false)}),
            noeud(u"zeta-dossier"_qs, false)};
}

// More than 5,000 nodes: 50 folders dossier_NN, each holding a folder sous_NN of 100 files
// fichier_NN_MMM.txt.
QList<Node> grand_arbre()
{
    QList<Node> arbre;
    for (int i = 0; i < 50; ++i) {
        // Zero-padded to two digits, so 7 gives "07" and the names sort in creation order.
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        QList<Node> fichiers;
        for (int j = 0; j < 100; ++j) {
            fichiers.append(noeud(
                QStringLiteral("fichier_%1_%2.txt").arg(n).arg(j, 3, 10, QLatin1Char('0')), true));
        }
        arbre.append(
            noeud(u"dossier_"_qs + n, false, {noeud(u"sous_"_qs + n, false, std::move(fichiers))}));
    }
    return arbre;
}

// A chain of folders niveau_1 to niveau_PROFONDEUR_CHAINE, the last one holding fond.txt:
// deeper than the browser nests what it reads from a page.
constexpr int PROFONDEUR_CHAINE = 1000;

QList<Node> chaine()
{
    Node bas = noeud(u"fond.txt"_qs, true);
    // Built from the bottom up: each pass wraps the chain so far in a new parent, ending with
    // niveau_1 as the single top-level node.
    for (int i = PROFONDEUR_CHAINE; i >= 1; --i) {
        Node d = noeud(u"niveau_"_qs + QString::number(i), false, {std::move(bas)});
        bas = std::move(d);
    }
    return {bas};
}

// About NOEUDS_ENORME nodes with sizes, shaped like a project tree: 10 folders at the top, 10
// in each, 5 in each of those, every folder holding files (12 in the deepest ones), folders
// named dossier_N and files fichier_N.txt, numbered in the page's order. Recursion is bounded
// by the four levels.
constexpr int NOEUDS_ENORME = 70000;

Node dossier_enorme(int niveau, int& dossiers, int& fichiers, int& noeuds)
{
    // Indexed by niveau - 1: level 4 folders hold no subfolders, which ends the recursion.
    constexpr int sous_dossiers[] = {10, 10, 5, 0};
    constexpr int nb_fichiers[] = {9, 8, 3, 12};
    QList<Node> enfants;
    const QString nom = u"dossier_"_qs + QString::number(++dossiers);
    ++noeuds;
    // The counter is checked before each child, so no folder or file is added once NOEUDS_ENORME
    // nodes exist.
    for (int i = 0; i < sous_dossiers[niveau - 1] && noeuds < NOEUDS_ENORME; ++i)
        enfants.append(dossier_enorme(niveau + 1, dossiers, fichiers, noeuds));
    // Files follow the subfolders, so a folder's files are numbered after every file beneath its
    // subfolders. A level-4 folder counts 1 + 12 = 13 nodes, level 3 1 + 5×13 + 3 = 69, level 2 1
    // + 10×69 + 8 = 699, level 1 1 + 10×699 + 9 = 7000.
    for (int i = 0; i < nb_fichiers[niveau - 1] && noeuds < NOEUDS_ENORME; ++i) {
        ++noeuds;
        enfants.append(noeud(u"fichier_"_qs + QString::number(++fichiers) + u".txt"_qs, true, {},
                             1000 + 37 * i));
    }
    return noeud(nom, false, std::move(enfants));
}

QList<Node> enorme_arbre()
{
    QList<Node> arbre;
    int dossiers = 0;
    int fichiers = 0;
    int noeuds = 0;
    // At 7000 nodes per top-level folder, this makes ten folders and exactly 70000 nodes.
    while (noeuds < NOEUDS_ENORME)
        arbre.append(dossier_enorme(1, dossiers, fichiers, noeuds));
    return arbre;
}

void ecrire(const QString& chemin, const QByteArray& page)
{
    QFile f(chemin);
    // A failed QVERIFY here returns only from this helper, which is why comportement checks
    // currentTestFailed after writing the pages.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(page), page.size());
}

} // namespace

class TstPageHtmlNavigateur : public QObject {
    Q_OBJECT
private slots:
    void comportement();
};

void TstPageHtmlNavigateur::comportement()
{
    const QString racine = u"/srv/Projet (v2)"_qs;
    const QList<Node> noeuds = arbre(racine);
    qint64 total = 0;
    qint64 fichiers = 0;
    // The page's totals are taken from the top level, because noeud has already rolled each
    // folder's figures up.
    for (const Node& n : noeuds) {
        total += n.size;
        fichiers += n.is_file ? 1 : n.nb_files;
    }
    QTemporaryDir dossier;
    const QString page = dossier.filePath(u"page.html"_qs);
    ecrire(page, generate_html(racine, noeuds, true, total, fichiers, StyleChemin::Posix));
    const QString sans_fichiers = dossier.filePath(u"dossiers.html"_qs);
    ecrire(sans_fichiers, generate_html(u"/srv/Dossiers"_qs, arbre_sans_fichiers()));
    const QString grande = dossier.filePath(u"grande.html"_qs);
    ecrire(grande, generate_html(u"/srv/Grande"_qs, grand_arbre()));
    const QString profonde = dossier.filePath(u"chaine.html"_qs);
    ecrire(profonde, generate_html(u"/srv/Chaine"_qs, chaine()));
    const QList<Node> enorme = enorme_arbre();
    qint64 total_enorme = 0;
    qint64 fichiers_enorme = 0;
    // Every top-level node here is a folder, so only nb_files is added: 6389 files per top folder,
    // 63890 in all.
    for (const Node& n : enorme) {
        total_enorme += n.size;
        fichiers_enorme += n.nb_files;
    }
    const QString tres_grande = dossier.filePath(u"enorme.html"_qs);
    ecrire(tres_grande,
           generate_html(u"/srv/Enorme"_qs, enorme, true, total_enorme, fichiers_enorme));
    // Stops before starting the test runner if any page could not be written.
    if (QTest::currentTestFailed())
        return;

    QProcess node;
    node.setWorkingDirectory(QStringLiteral(NAVIGATEUR_DIR));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"PAGE_HTML"_qs, page);
    env.insert(u"PAGE_HTML_DOSSIERS"_qs, sans_fichiers);
    env.insert(u"PAGE_HTML_GRANDE"_qs, grande);
    env.insert(u"PAGE_HTML_CHAINE"_qs, profonde);
    env.insert(u"PAGE_HTML_ENORME"_qs, tres_grande);
    env.insert(u"PROFONDEUR_CHAINE"_qs, QString::number(PROFONDEUR_CHAINE));
    node.setProcessEnvironment(env);
    // Merged so that a single readAll captures both the TAP report and any error output.
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(u"node"_qs, {u"--test"_qs, u"--test-reporter=tap"_qs, u"page_html.test.js"_qs});
    QVERIFY2(node.waitForStarted(), "node is missing");
    // The limit is 900000 ms, fifteen minutes, to leave time for the page of 70000 nodes and the
    // chain of 1000 levels.
    QVERIFY(node.waitForFinished(900000));
    const QByteArray sortie = node.readAll();
    qInfo().noquote() << QString::fromUtf8(sortie);
    QCOMPARE(node.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TstPageHtmlNavigateur)
#include "tst_page_html_navigateur.moc"
