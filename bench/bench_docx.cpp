// Times generer_docx on an in-memory tree of 1,000,000 nodes, with its peak memory.
//
//   bench_docx [OUTPUT.docx]
//
// The tree: 100 folders of 100 sub-folders of 99 files each, cut at 1,000,000 nodes, with
// sizes. Two documents are written: with size texts (the heavier one) and without.

#include "analysis/tailles.h"
#include "export/generer_docx.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 NOEUDS = 1'000'000;

double secondes_cpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double pic_mo()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

double memoire_mo()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> champs = statm.readAll().split(' ');
    return champs.size() > 1 ? double(champs[1].toLongLong() * sysconf(_SC_PAGESIZE)) / (1 << 20)
                             : 0;
}

QList<Node> construire_arbre(qint64& taille_totale, qint64& fichiers)
{
    QList<Node> arbre;
    qint64 n = 0;
    for (int i = 0; i < 100 && n < NOEUDS; ++i) {
        Node d;
        d.name = u"Projet %1 — archives"_s.arg(i);
        d.has_sizes = true;
        ++n;
        for (int j = 0; j < 100 && n < NOEUDS; ++j) {
            Node s;
            s.name = u"Séance_%1"_s.arg(j, 3, 10, QChar(u'0'));
            s.has_sizes = true;
            ++n;
            for (int k = 0; k < 99 && n < NOEUDS; ++k) {
                Node f;
                f.name = u"IMG_%1_%2.jpg"_s.arg(i * 100 + j).arg(k);
                f.is_file = true;
                f.size = 150'000 + (k * 7919) % 4'000'000;
                f.has_sizes = true;
                ++n;
                s.size += f.size;
                ++s.nb_files;
                s.children.append(f);
            }
            d.size += s.size;
            d.nb_files += s.nb_files;
            d.children.append(s);
        }
        taille_totale += d.size;
        fichiers += d.nb_files;
        arbre.append(d);
    }
    return arbre;
}

void mesurer(const char* titre, const QList<Node>& arbre, const QString& sortie,
             const OptionsDocx& options)
{
    const double cpu = secondes_cpu();
    QElapsedTimer chrono;
    chrono.start();
    if (const Resultat<> ecrit = generer_docx(u"/data/"_s, arbre, sortie, options); !ecrit) {
        std::fprintf(stderr, "%s\n", qPrintable(ecrit.erreur()));
        std::exit(1);
    }
    const double duree = double(chrono.nsecsElapsed()) / 1e9;
    std::printf("%-22s %6.2f s wall  %6.2f s CPU  %7.1f Mo file  peak RSS so far %6.0f Mo\n", titre,
                duree, secondes_cpu() - cpu, double(QFileInfo(sortie).size()) / (1 << 20),
                pic_mo());
}

} // namespace

int main(int argc, char** argv)
{
    const QString sortie =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"/tmp/virlane-bench-docx.docx"_s;
    qint64 taille_totale = 0;
    qint64 fichiers = 0;
    QElapsedTimer chrono;
    chrono.start();
    const QList<Node> arbre = construire_arbre(taille_totale, fichiers);
    std::printf("tree: %lld nodes built in %.2f s; RSS %.0f Mo (peak %.0f Mo)\n",
                static_cast<long long>(count_nodes(arbre, true)), double(chrono.elapsed()) / 1000,
                memoire_mo(), pic_mo());

    mesurer("docx with sizes:", arbre, sortie,
            {.avec_tailles = true,
             .taille_totale = taille_totale,
             .nb_fichiers_total = fichiers,
             .texte_taille = texte_taille,
             .format_taille = format_taille});
    mesurer("docx without sizes:", arbre, sortie, {});
    std::printf("RSS after: %.0f Mo\n", memoire_mo());
    QFile::remove(sortie);
    return 0;
}
