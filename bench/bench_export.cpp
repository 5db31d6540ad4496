// Times each export on an in-memory tree of about 1,000,000 nodes and reports the peak memory
// it adds on top of the tree: through the export service into a file (as the window and
// virlane-export write), into a destination that drops the bytes (the generator alone), and
// into memory (generate_*).
//
//   bench_export [NODES [NAME [FILE]]]  (NAME: run only the measures whose name contains it;
//                                        FILE: where the files go, /tmp/virlane-bench-export)
//
// The tree: about one folder for ten files, filled depth first down to 12 levels (so most
// nodes sit 10 to 12 levels down, with paths of about 170 characters), names of 10 to 20
// characters, sizes on every node.

#include "common/ecriture_sure.h"
#include "export/destination_export.h"
#include "export/export_html.h"
#include "export/export_texte.h"
#include "export/service_export.h"
#include "memoire_processus.h"

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

struct Forme {
    qint64 voulu;
    qint64 crees = 0;
};

// Folder `chemin` at `niveau`, filled until the shape has its count of nodes.
Node remplir(Forme& forme, const QString& nom, int niveau)
{
    Node dossier;
    dossier.name = nom;
    dossier.has_sizes = true;
    ++forme.crees;
    const int sous_dossiers = niveau < 12 ? (niveau < 3 ? 12 : 3) : 0;
    for (int i = 0; i < 10 && forme.crees < forme.voulu; ++i) {
        Node f;
        f.name = QStringLiteral("fichier_%1.txt").arg(i, 4, 10, QLatin1Char('0'));
        f.is_file = true;
        f.has_sizes = true;
        f.size = 1000 + 37 * i;
        dossier.size += f.size;
        dossier.nb_files += 1;
        dossier.children.append(std::move(f));
        ++forme.crees;
    }
    for (int i = 0; i < sous_dossiers && forme.crees < forme.voulu; ++i) {
        Node sous = remplir(forme, QStringLiteral("dossier_%1").arg(i, 3, 10, QLatin1Char('0')),
                            niveau + 1);
        dossier.size += sous.size;
        dossier.nb_files += sous.nb_files;
        dossier.children.insert(i, std::move(sous)); // folders first
    }
    return dossier;
}


// Processor time of this thread: what the generator cost, whatever else the machine runs.
double secondes_processeur()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

QByteArray seul; // when given, only the measures whose name contains it run

// Drops what it is given: the cost of the generator alone.
class DestinationNulle : public DestinationExport {
public:
    Resultat<> ecrire(QByteArrayView octets) override
    {
        taille += octets.size();
        return {};
    }
    qint64 taille = 0;
};

// Runs `demande` into the file `chemin`; returns the bytes written.
QByteArray vers_fichier(const DemandeExport& demande, const QString& chemin)
{
    EcritureSure ecriture(chemin);
    if (!ecriture.ouvrir())
        qFatal("cannot open the output file");
    DestinationFichier destination(ecriture);
    if (!exporter(demande, destination))
        qFatal("export failed");
    return QByteArray::number(QFile(chemin).size());
}

QByteArray vers_rien(const DemandeExport& demande)
{
    DestinationNulle destination;
    if (!exporter(demande, destination))
        qFatal("export failed");
    return QByteArray::number(destination.taille);
}

// `generer` returns the document, or its size in decimal when it did not keep it.
void mesurer(const char* nom, const std::function<QByteArray()>& generer)
{
    if (!seul.isEmpty() && !QByteArray(nom).contains(seul))
        return;
    double meilleur = 1e9;
    double processeur = 1e9;
    qint64 octets = 0;
    qint64 pic = 0;
    for (int essai = 0; essai < 3; ++essai) {
        remettre_pic_a_zero();
        const qint64 avant = ko_de("VmRSS:");
        QElapsedTimer chrono;
        chrono.start();
        const double debut = secondes_processeur();
        QByteArray texte = generer();
        const double secondes = chrono.nsecsElapsed() / 1e9;
        processeur = qMin(processeur, secondes_processeur() - debut);
        octets = texte.size() < 20 ? texte.toLongLong() : texte.size();
        pic = qMax(pic, ko_de("VmHWM:") - avant);
        meilleur = qMin(meilleur, secondes);
    }
    std::printf("%-22s %7.3f s (processeur %6.3f s) %8.1f Mo produits, pic %8.1f Mo "
                "en plus de l'arbre\n",
                nom, meilleur, processeur, octets / 1048576.0, pic / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    const qint64 voulu = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    seul = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const QString fichier =
        argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("/tmp/virlane-bench-export");
    const QString racine = QStringLiteral("/home/utilisateur/projets/virlane-banc");
    QElapsedTimer chrono;
    chrono.start();
    Forme forme{voulu};
    QList<Node> arbre;
    while (forme.crees < forme.voulu)
        arbre.append(remplir(forme, QStringLiteral("module_%1").arg(arbre.size()), 1));
    qint64 taille = 0;
    qint64 nb = 0;
    for (const Node& n : arbre) {
        taille += n.size;
        nb += n.nb_files;
    }
    std::printf("arbre : %lld nœuds construits en %.2f s, %.0f Mo en mémoire\n",
                static_cast<long long>(forme.crees), chrono.nsecsElapsed() / 1e9,
                ko_de("VmRSS:") / 1024.0);
    std::printf("(meilleur de 3 essais)\n");

    const auto demande = [&](const char* format, bool tailles) {
        DemandeExport d;
        d.format = QString::fromLatin1(format);
        d.racine = racine;
        d.arbre = arbre;
        d.avec_tailles = tailles;
        d.taille_totale = taille;
        d.nb_fichiers_total = nb;
        return d;
    };
    for (const char* format : {"csv", "html", "markdown", "ascii", "json"}) {
        const QByteArray f = format;
        mesurer(("fichier " + f).constData(), [&] {
            return vers_fichier(demande(format, false), fichier + u'.' + QString::fromLatin1(f));
        });
        mesurer(("generateur " + f).constData(), [&] { return vers_rien(demande(format, false)); });
    }
    mesurer("fichier html tailles",
            [&] { return vers_fichier(demande("html", true), fichier + QStringLiteral(".html")); });
    for (const char* format : {"csv", "html", "markdown", "ascii", "json"})
        QFile::remove(fichier + u'.' + QLatin1StringView(format));

    mesurer("generate_ascii", [&] { return generate_ascii(racine, arbre); });
    mesurer("generate_markdown", [&] { return generate_markdown(racine, arbre); });
    mesurer("generate_csv", [&] { return generate_csv(racine, arbre); });
    mesurer("generate_html", [&] { return generate_html(racine, arbre); });
    mesurer("generate_html tailles",
            [&] { return generate_html(racine, arbre, true, taille, nb); });
    return 0;
}
