#include "export/export_html.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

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
    return {alpha,
            noeud(u"a.b (c)"_qs, false),
            noeud(u"axb (c)"_qs, false),
            noeud(u"<img src=x onerror=window.__pirate=1>"_qs, false),
            noeud(u"Été été"_qs, false),
            noeud(u"deux\nlignes\u0085fin"_qs, false),
            noeud(u"zeta-dossier"_qs, false, {noeud(u"z.txt"_qs, true)}),
            noeud(u"zeta.txt"_qs, true, {}, 10)};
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
    for (const Node& n : noeuds) {
        total += n.size;
        fichiers += n.is_file ? 1 : n.nb_files;
    }
    QTemporaryDir dossier;
    const QString page = dossier.filePath(u"page.html"_qs);
    QFile f(page);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(generate_html(racine, noeuds, true, total, fichiers, StyleChemin::Posix));
    f.close();

    QProcess node;
    node.setWorkingDirectory(QStringLiteral(NAVIGATEUR_DIR));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"PAGE_HTML"_qs, page);
    node.setProcessEnvironment(env);
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(u"node"_qs, {u"--test"_qs, u"--test-reporter=tap"_qs, u"page_html.test.js"_qs});
    QVERIFY2(node.waitForStarted(), "node is missing");
    QVERIFY(node.waitForFinished(300000));
    const QByteArray sortie = node.readAll();
    qInfo().noquote() << QString::fromUtf8(sortie);
    QCOMPARE(node.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TstPageHtmlNavigateur)
#include "tst_page_html_navigateur.moc"
