// Times the live filter and the two buttons of an exported HTML page in headless Chromium:
// writes a page of 70,000 nodes with files and sizes through the export service, then runs
// mesurer_page_html.js (playwright-core, from the browser test's lock file) on it, which
// types a few queries key by key, pastes one and clears the field, and reports each keystroke,
// then expands and collapses the whole tree twice and reports each call.
//
//   bench_page_html [NODES [PASSES [PAGE]]]   (PAGE: where the page is written and kept)
//
// The tree: 10 folders at the top, 10 in each of them, 5 in each of those, each folder
// holding files (12 in the deepest ones): about one folder for ten files. Names are
// dossier_N and fichier_N.txt, numbered in the page's order.

#include "common/ecriture_sure.h"
#include "export/destination_export.h"
#include "export/service_export.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <vector>

namespace {

struct Compteurs {
    qint64 voulu;
    qint64 noeuds = 0;
    qint64 dossiers = 0;
    qint64 fichiers = 0;
};

// The folders at each level below a folder of that level, and the files each one holds.
constexpr int SOUS_DOSSIERS[] = {10, 10, 5, 0};
constexpr int FICHIERS[] = {9, 8, 3, 12};

// Builds the folder `nom` at `niveau` (1 for the top), its subfolders first; the depth is
// fixed and small, so the recursion is bounded.
Node dossier_banc(Compteurs& c, int niveau)
{
    Node d;
    d.name = QStringLiteral("dossier_%1").arg(++c.dossiers);
    d.has_sizes = true;
    ++c.noeuds;
    for (int i = 0; i < SOUS_DOSSIERS[niveau - 1] && c.noeuds < c.voulu; ++i) {
        Node sous = dossier_banc(c, niveau + 1);
        d.size += sous.size;
        d.nb_files += sous.nb_files;
        d.children.append(std::move(sous));
    }
    for (int i = 0; i < FICHIERS[niveau - 1] && c.noeuds < c.voulu; ++i) {
        Node f;
        f.name = QStringLiteral("fichier_%1.txt").arg(++c.fichiers);
        f.is_file = true;
        f.has_sizes = true;
        f.size = 1000 + 37 * i;
        ++c.noeuds;
        d.size += f.size;
        d.nb_files += 1;
        d.children.append(std::move(f));
    }
    return d;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const qint64 voulu = argc > 1 ? QByteArray(argv[1]).toLongLong() : 70000;
    const QString passes = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("3");

    Compteurs c{voulu};
    DemandeExport demande;
    demande.format = QStringLiteral("html");
    demande.racine = QStringLiteral("/home/utilisateur/projets/virlane-banc");
    demande.avec_tailles = true;
    while (c.noeuds < c.voulu) {
        Node d = dossier_banc(c, 1);
        demande.taille_totale += d.size;
        demande.nb_fichiers_total += d.nb_files;
        demande.arbre.append(std::move(d));
    }

    const bool garder = argc > 3;
    const QString chemin =
        garder ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("/tmp/virlane-bench-page.html");
    {
        EcritureSure ecriture(chemin);
        if (!ecriture.ouvrir())
            qFatal("cannot open %s", qPrintable(chemin));
        DestinationFichier destination(ecriture);
        if (!exporter(demande, destination))
            qFatal("export failed");
    }
    std::printf("page : %lld nœuds (%lld dossiers, %lld fichiers), %.1f Mo\n",
                static_cast<long long>(c.noeuds), static_cast<long long>(c.dossiers),
                static_cast<long long>(c.fichiers), QFile(chemin).size() / 1048576.0);
    std::fflush(stdout);

    QProcess node;
    node.setWorkingDirectory(QStringLiteral(NAVIGATEUR_BANC));
    node.setProcessChannelMode(QProcess::ForwardedChannels);
    node.start(QStringLiteral("node"), {QStringLiteral("mesurer_page_html.js"), chemin, passes});
    if (!node.waitForStarted())
        qFatal("node is missing");
    node.waitForFinished(-1);
    if (!garder)
        QFile::remove(chemin);
    return node.exitStatus() == QProcess::NormalExit ? node.exitCode() : 1;
}
