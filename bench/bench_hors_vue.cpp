// The tree the views show, made from a scan's tree: the entries kept for snapshots alone
// (pipes, sockets, links that lead to no file) taken out. Times the pass on 1,000,000 and
// 10,000,000 nodes without such entries (the usual case: a walk, nothing copied) and with one
// in a hundred folders (only the folders on the way to one are copied), and a 100,000-level
// chain with one at the bottom.
#include "analysis/entrees_hors_vue.h"
#include "analysis/tailles.h"

#include <QElapsedTimer>
#include <cstdio>

namespace {

// Folders of ten files, a hundred folders per level-one folder; `avec`: a pipe in one folder
// of a hundred.
QList<Node> arbre(qint64 n, bool avec)
{
    QList<Node> racine;
    qint64 faits = 0;
    int numero = 0;
    while (faits < n) {
        Node groupe;
        groupe.name = QStringLiteral("groupe_%1").arg(numero);
        for (int d = 0; d < 100 && faits < n; ++d, ++numero) {
            Node dossier;
            dossier.name = QStringLiteral("dossier_%1").arg(numero);
            for (int f = 0; f < 10; ++f) {
                Node fichier;
                fichier.name = QStringLiteral("fichier_%1.txt").arg(f);
                fichier.is_file = true;
                dossier.children << fichier;
            }
            if (avec && numero % 100 == 0) {
                Node tube;
                tube.name = QStringLiteral("tube");
                tube.is_file = true;
                tube.etat = Node::SPECIAL;
                dossier.children << tube;
            }
            groupe.children << dossier;
            faits += 11;
        }
        racine << groupe;
    }
    return racine;
}

double mesurer(const QList<Node>& a, qint64& garde)
{
    QElapsedTimer chrono;
    chrono.start();
    const QList<Node> vue = arbre_sans_hors_vue(a);
    const double ms = double(chrono.nsecsElapsed()) / 1e6;
    garde = count_nodes(vue, true);
    return ms;
}

} // namespace

int main()
{
    for (const qint64 n : {1000000LL, 10000000LL}) {
        for (const bool avec : {false, true}) {
            const QList<Node> a = arbre(n, avec);
            qint64 garde = 0;
            const double ms = mesurer(a, garde);
            std::printf("%lld nodes, %s: %.1f ms (%lld kept)\n", static_cast<long long>(n),
                        avec ? "a pipe in 1 folder of 100" : "none to take out", ms,
                        static_cast<long long>(garde));
        }
    }
    // A chain 100,000 folders deep with a pipe at the bottom: every folder is on the way.
    Node bas;
    bas.name = QStringLiteral("tube");
    bas.is_file = true;
    bas.etat = Node::SPECIAL;
    QList<Node> chaine{bas};
    for (int i = 0; i < 100000; ++i) {
        Node d;
        d.name = QStringLiteral("d");
        d.children = std::move(chaine);
        chaine = QList<Node>{d};
    }
    qint64 garde = 0;
    const double ms = mesurer(chaine, garde);
    std::printf("chain of 100,000 folders, a pipe at the bottom: %.1f ms (%lld kept)\n", ms,
                static_cast<long long>(garde));
    return 0;
}
