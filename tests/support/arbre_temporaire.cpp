/*
 * Test support that builds throwaway file trees under a fresh temporary folder, scans them and
 * renders the results as text for comparison. ArbreTemporaire creates the folder in its
 * constructor and offers helpers that make folders, sized files, FIFOs, sockets, links and mode
 * changes by relative path, each failing the current test through QVERIFY. On POSIX its destructor
 * removes the folder's contents by descriptor. scanner runs a ScanThread on the calling thread and
 * gathers the tree, report and progress texts into a Scan. dessin, dessin_detaille, etats and
 * chemins flatten a Node tree into strings in depth-first order.
 */
#include "support/arbre_temporaire.h"

#include "analysis/scan_thread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <string>
#include <vector>

#ifndef Q_OS_WIN
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

namespace {

#ifndef Q_OS_WIN
// The names in the folder `fd`, "." and ".." left out.
std::vector<std::string> noms_de(int fd)
{
    std::vector<std::string> noms;
    // fdopendir takes ownership of its descriptor and closedir closes it, so listing through a
    // copy keeps `fd` open for the caller.
    const int copie = ::dup(fd);
    DIR* flux = copie >= 0 ? fdopendir(copie) : nullptr;
    if (!flux) {
        if (copie >= 0)
            ::close(copie);
        return noms;
    }
    // The copy shares its position with `fd`, at the end after a first listing.
    rewinddir(flux);
    // The entry's name is only valid until the next readdir, which is why it is copied into a
    // std::string.
    while (const dirent* d = readdir(flux)) {
        const char* n = d->d_name;
        // Skips exactly "." and ".."; other dotted names such as ".vider-0" are kept and removed
        // like any entry.
        if (!(n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))))
            noms.emplace_back(n);
    }
    closedir(flux);
    return noms;
}

// Removes everything inside the folder `fd` (closed on return), going by descriptors so that
// unreadable folders and paths longer than PATH_MAX go too. Without recursion and with two
// descriptors open at most: a folder that is not empty has its entries moved up into `fd`
// before it goes, so a chain of any depth comes down one level per round.
void vider(int fd)
{
    // Never reset within one call, so every entry moved up gets its own ".vider-N" name.
    unsigned long long numero = 0;
    for (;;) {
        // Listed again each round, because entries moved up in the previous round are new names in
        // `fd`.
        const std::vector<std::string> noms = noms_de(fd);
        if (noms.empty())
            break;
        bool progres = false;
        for (const std::string& nom : noms) {
            const char* n = nom.c_str();
            // First as a file, link or socket, then as an empty folder; either success counts as
            // progress.
            if (unlinkat(fd, n, 0) == 0 || unlinkat(fd, n, AT_REMOVEDIR) == 0) {
                progres = true;
                continue;
            }
            // Gives the owner full rights so a folder without read or search permission can be
            // opened and listed; a failure here shows up in openat below.
            fchmodat(fd, n, 0700, 0);
            // O_NOFOLLOW keeps the walk from entering a folder through a link.
            const int sous = openat(fd, n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sous < 0)
                continue;
            // Example: with a/b/c inside `fd`, round one moves b up as ".vider-0" and removes a,
            // round two moves c up and removes .vider-0, round three unlinks c.
            for (const std::string& petit : noms_de(sous)) {
                const std::string haut = ".vider-" + std::to_string(numero++);
                if (renameat(sous, petit.c_str(), fd, haut.c_str()) == 0)
                    progres = true;
            }
            ::close(sous);
            if (unlinkat(fd, n, AT_REMOVEDIR) == 0)
                progres = true;
        }
        // A round that removed or moved nothing ends the loop, so entries that cannot go stop it
        // instead of looping forever.
        if (!progres)
            break;
    }
    ::close(fd);
}
#endif

// Recursive form of the layout used by dessin: two spaces per level and "/" after folders.
void dessiner(const QList<Node>& arbre, int niveau, QStringList& lignes)
{
    for (const Node& n : arbre) {
        QString ligne =
            QString(niveau * 2, u' ') + n.name + (n.is_file ? QString() : QStringLiteral("/"));
        if (n.has_sizes)
            ligne += QStringLiteral(" %1:%2").arg(n.size).arg(n.nb_files);
        lignes.append(ligne);
        dessiner(n.children, niveau + 1, lignes);
    }
}

} // namespace

// An empty `parent` places the folder under the system temporary path; XXXXXX is replaced with a
// unique suffix.
ArbreTemporaire::ArbreTemporaire(const QString& parent)
    : _dossier(parent.isEmpty() ? QDir::tempPath() + u"/virlane-XXXXXX"_qs
                                : parent + u"/virlane-XXXXXX"_qs)
{
    // On failure QVERIFY2 returns from the constructor before the permissions are set.
    QVERIFY2(_dossier.isValid(), qPrintable(_dossier.errorString()));
    // Readable by others too, so that a scan run as an unprivileged user can enter it.
    QFile::setPermissions(_dossier.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadOther | QFile::ExeOther |
                                               QFile::ReadGroup | QFile::ExeGroup);
}

ArbreTemporaire::~ArbreTemporaire()
{
#ifndef Q_OS_WIN
    // The descriptor is handed to vider, which closes it.
    const int fd =
        ::open(QFile::encodeName(_dossier.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        vider(fd);
#endif
}

QString ArbreTemporaire::chemin(const QString& relatif) const
{
    return _dossier.filePath(relatif);
}

void ArbreTemporaire::dossier(const QString& relatif)
{
    QVERIFY2(QDir().mkpath(chemin(relatif)), qPrintable(relatif));
}

void ArbreTemporaire::fichier(const QString& relatif, qint64 taille)
{
    const QString complet = chemin(relatif);
    // The result of mkpath is not checked; a missing parent makes the open below fail instead.
    QDir().mkpath(QFileInfo(complet).path());
    QFile f(complet);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(relatif));
    QVERIFY(f.resize(taille));
}

#ifndef Q_OS_WIN
void ArbreTemporaire::tube(const QString& relatif)
{
    const QString complet = chemin(relatif);
    QDir().mkpath(QFileInfo(complet).path());
    QVERIFY2(::mkfifo(QFile::encodeName(complet).constData(), 0644) == 0, qPrintable(relatif));
}

void ArbreTemporaire::prise(const QString& relatif)
{
    const QString complet = chemin(relatif);
    QDir().mkpath(QFileInfo(complet).path());
    const QByteArray nom = QFile::encodeName(complet);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    // Strict less-than leaves room for the terminating zero that the zero-initialised `adresse`
    // already holds.
    QVERIFY2(std::size_t(nom.size()) < sizeof(adresse.sun_path), qPrintable(relatif));
    std::memcpy(adresse.sun_path, nom.constData(), std::size_t(nom.size()));
    const int prise = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(prise >= 0);
    // The socket's file stays once its descriptor is closed.
    const bool lie = ::bind(prise, reinterpret_cast<const sockaddr*>(&adresse), sizeof(adresse)) == 0;
    ::close(prise);
    QVERIFY2(lie, qPrintable(relatif));
}
#endif

void ArbreTemporaire::lien(const QString& relatif, const QString& cible)
{
    const QString complet = chemin(relatif);
    QDir().mkpath(QFileInfo(complet).path());
#ifndef Q_OS_WIN
    // `cible` is stored as given, so a relative target is resolved from the link's own folder.
    QVERIFY2(::symlink(QFile::encodeName(cible).constData(),
                       QFile::encodeName(complet).constData()) == 0,
             qPrintable(relatif));
#else
    QVERIFY2(QFile::link(cible, complet), qPrintable(relatif));
#endif
}

void ArbreTemporaire::droits(const QString& relatif, unsigned mode)
{
#ifndef Q_OS_WIN
    QVERIFY(::chmod(QFile::encodeName(chemin(relatif)).constData(), mode) == 0);
#else
    // On Windows modes are not changed.
    Q_UNUSED(relatif);
    Q_UNUSED(mode);
#endif
}

// Lines joined by '\n' with no trailing newline; an empty tree gives an empty string.
QString dessin(const QList<Node>& arbre)
{
    QStringList lignes;
    dessiner(arbre, 0, lignes);
    return lignes.join(u'\n');
}

// One line per node, two spaces per level: "name/" or "name", " size:nb_files", then its own
// figures as "[asize dsize mtime]" when one is set, its state bits and its rare facts.
QString dessin_detaille(const QList<Node>& arbre, const ScanReport& rapport)
{
    QStringList lignes;
    struct Etage {
        const QList<Node>* liste;
        qsizetype suivant;
    };
    // Explicit stack of levels; indentation comes from its depth, so top-level nodes (depth 1) get
    // no spaces.
    std::vector<Etage> pile{{&arbre, 0}};
    while (!pile.empty()) {
        Etage& e = pile.back();
        if (e.suivant == e.liste->size()) {
            pile.pop_back();
            continue;
        }
        const Node& n = e.liste->at(e.suivant++);
        QString ligne = QString(2 * (pile.size() - 1), u' ') + n.name +
                        (n.is_file ? QString() : QStringLiteral("/"));
        if (n.has_sizes)
            ligne += QStringLiteral(" %1:%2").arg(n.size).arg(n.nb_files);
        if (n.taille_propre || n.disque_propre || n.mtime)
            ligne += QStringLiteral(" [%1 %2 %3]")
                         .arg(n.taille_propre)
                         .arg(n.disque_propre)
                         .arg(n.mtime);
        if (n.etat & Node::REFUSE)
            ligne += QStringLiteral(" REFUSE");
        if (n.etat & Node::AUTRE_FS)
            ligne += QStringLiteral(" AUTRE_FS");
        if (n.etat & Node::SPECIAL)
            ligne += QStringLiteral(" SPECIAL");
        if (n.etat & Node::LIMITE)
            ligne += QStringLiteral(" LIMITE");
        if (n.etat & Node::LIEN)
            ligne += QStringLiteral(" LIEN");
        if (n.etat & Node::DEJA_COMPTE)
            ligne += QStringLiteral(" DEJA_COMPTE");
        // `rare` is a 1-based index into rapport.rares, 0 meaning none: with two entries, 2 reads
        // at(1) and 3 prints "hors de la table".
        if (n.rare > quint32(rapport.rares.size())) {
            ligne += QStringLiteral(" #%1 hors de la table").arg(n.rare);
        } else if (n.rare) {
            const InfosRares& r = rapport.rares.at(n.rare - 1);
            ligne += QStringLiteral(" #%1{dev %2 ino %3 nlink %4}")
                         .arg(n.rare)
                         .arg(r.dev)
                         .arg(r.ino)
                         .arg(r.nlink);
        }
        lignes.append(ligne);
        if (!n.children.isEmpty())
            pile.push_back({&n.children, 0});
    }
    return lignes.join(u'\n');
}

// Letters in the fixed order R A S L K D; "-" when none of these six bits is set.
QString lettres_etat(quint8 etat)
{
    QString lettres;
    if (etat & Node::REFUSE)
        lettres += u'R';
    if (etat & Node::AUTRE_FS)
        lettres += u'A';
    if (etat & Node::SPECIAL)
        lettres += u'S';
    if (etat & Node::LIMITE)
        lettres += u'L';
    if (etat & Node::LIEN)
        lettres += u'K';
    if (etat & Node::DEJA_COMPTE)
        lettres += u'D';
    return lettres.isEmpty() ? QStringLiteral("-") : lettres;
}

// Lists only nodes whose state is nonzero, as "path:letters" separated by ", ", e.g. "a/b:RK".
QString etats(const QList<Node>& arbre)
{
    QStringList marques;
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
        // Paths are relative to the tree's top, without a leading '/'.
        const QString chemin = etage.chemin.isEmpty() ? n.name : etage.chemin + u'/' + n.name;
        if (n.etat != 0)
            marques.append(chemin + u':' + lettres_etat(n.etat));
        if (!n.children.isEmpty())
            pile.push_back({&n.children, 0, chemin});
    }
    return marques.join(QStringLiteral(", "));
}

// run() is called directly, so the scan runs on this thread and the direct connections fill `s`
// before returning; nb_threads of 0 or less keeps ScanThread's own count.
Scan scanner(const QString& racine, bool fichiers, bool tailles, const Filtres& filtres,
             int nb_threads)
{
    Scan s;
    ScanThread scan(racine, fichiers, &filtres, tailles);
    if (nb_threads > 0)
        scan.fixer_nb_threads(nb_threads);
    QObject::connect(&scan, &ScanThread::progression,
                     [&](const QString& texte) { s.progressions.append(texte); });
    s.recevoir(scan);
    scan.run();
    return s;
}

// With `contexte` the slot is queued to that object's thread, for a scan running on its own
// thread; without it the slot runs where the signal is emitted. `emissions` lets a test check how
// many times the result arrived.
void Scan::recevoir(ScanThread& scan, const QObject* contexte)
{
    const auto garder = [this](const QList<Node>& a, const ScanReport& r) {
        arbre = a;
        rapport = r;
        ++emissions;
    };
    if (contexte)
        QObject::connect(&scan, &ScanThread::analyse_finie, contexte, garder, Qt::QueuedConnection);
    else
        QObject::connect(&scan, &ScanThread::analyse_finie, garder);
}

// Every node gives one path built by chemin_enfant from its parent's path, listed in preorder
// starting from `racine`.
QStringList chemins(const QString& racine, const QList<Node>& arbre)
{
    QStringList liste;
    // Depth first without recursion: trees of the tests may be thousands of levels deep.
    struct Etage {
        const QList<Node>* noeuds;
        qsizetype suivant;
        QString chemin;
    };
    std::vector<Etage> pile{{&arbre, 0, racine}};
    while (!pile.empty()) {
        Etage& etage = pile.back();
        if (etage.suivant == etage.noeuds->size()) {
            pile.pop_back();
            continue;
        }
        const Node& n = (*etage.noeuds)[etage.suivant++];
        liste.append(chemin_enfant(etage.chemin, n.name));
        if (!n.children.isEmpty())
            pile.push_back({&n.children, 0, liste.last()});
    }
    return liste;
}
