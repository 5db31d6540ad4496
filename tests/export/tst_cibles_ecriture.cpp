// Every kind of file the program writes (a text export, a Word document, a configuration
// file) against every kind of target: what ends on disk, and what is reported.

#include "common/ecriture_sure.h"
#include "common/fichier_json.h"
#include "export/generer_docx.h"
#include "support/fichiers_essai.h"
#include "support/lecture_tube.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The window's exports do not wait for a pipe's reader; the command line's do.
enum class Ecrivain { Texte, Word, TexteFenetre, WordFenetre, Configuration };
enum class Cible {
    Nouvelle,
    Existante0600,
    LectureSeule, // 0444, in a folder the user may write
    AutreProprietaire,
    LienVersFichier,
    LienVersAbsent,
    Tube,
    TubeSansLecteur,
    Peripherique,
    Dossier,
    DossierAbsent,
    DossierLectureSeule,
    SystemePlein,
    NomLong,
};

const QByteArray ANCIEN = "contenu précédent, qui doit rester entier\n";

// The content each writer produces, large enough to need several blocks.
QByteArray texte_attendu()
{
    QByteArray t;
    for (int i = 0; i < 2000; ++i)
        t += "ligne " + QByteArray::number(i) + " — arborescence\n";
    return t;
}

JsonOrdonne configuration()
{
    JsonOrdonne objet = JsonOrdonne::object();
    objet["dernier_dossier"] = "/home/é/projets";
    objet["format_export_defaut"] = "html";
    return objet;
}

QList<Node> petit_arbre()
{
    QList<Node> arbre;
    for (int i = 0; i < 50; ++i) {
        Node n;
        n.name = u"dossier_"_s + QString::number(i);
        arbre.append(n);
    }
    return arbre;
}

// Writes with `ecrivain`; returns empty text or the reported failure.
QString ecrire(Ecrivain ecrivain, const QString& cible)
{
    EcritureSure fenetre(cible);
    if (ecrivain == Ecrivain::TexteFenetre || ecrivain == Ecrivain::WordFenetre) {
        fenetre.sans_attendre_lecteur();
        if (auto ouvert = fenetre.ouvrir(); !ouvert)
            return ouvert.erreur();
    }
    switch (ecrivain) {
    case Ecrivain::Texte: {
        const QByteArray t = texte_attendu();
        if (auto ecrit = ecrire_fichier(cible, {t}); !ecrit) {
            return ecrit.erreur().isEmpty() ? u"<échec sans description>"_s : ecrit.erreur();
        }
        return QString();
    }
    case Ecrivain::TexteFenetre: {
        const QByteArray t = texte_attendu();
        auto ecrit = fenetre.ecrire(t);
        if (ecrit)
            ecrit = fenetre.valider();
        return ecrit.erreur();
    }
    case Ecrivain::Word:
    case Ecrivain::WordFenetre:
        if (ecrivain == Ecrivain::Word)
            return generer_docx(u"/racine"_s, petit_arbre(), cible).erreur();
        return generer_docx(u"/racine"_s, petit_arbre(), fenetre, cible).erreur();
    case Ecrivain::Configuration:
        // The configuration writer reports nothing by design: a failure is only "false".
        return ecrire_json(cible, configuration()) ? QString() : u"échec"_s;
    }
    return QString();
}

bool contenu_valide(Ecrivain ecrivain, const QByteArray& octets)
{
    switch (ecrivain) {
    case Ecrivain::Texte:
    case Ecrivain::TexteFenetre:
        return octets == texte_attendu();
    case Ecrivain::Word:
    case Ecrivain::WordFenetre:
        // A whole zip archive: local header first, end of central directory last.
        return octets.startsWith("PK\x03\x04") && octets.contains("word/document.xml") &&
               octets.lastIndexOf("PK\x05\x06") == octets.size() - 22;
    case Ecrivain::Configuration:
        return octets == texte_json(configuration(), false);
    }
    return false;
}

void poser(const QString& chemin, const QByteArray& octets, mode_t droits = 0644)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(octets), octets.size());
    f.close();
    QCOMPARE(::chmod(QFile::encodeName(chemin).constData(), droits), 0);
}

// Names in `dossier` other than those expected: a leftover temporary file shows here.
QStringList restes(const QString& dossier, const QStringList& attendus)
{
    QStringList noms = QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    for (const QString& n : attendus)
        noms.removeAll(n);
    return noms;
}

// The files this process holds open in `dossier`, unnamed ones (O_TMPFILE) included: where its
// temporary files are while they are written.
QStringList ouverts_dans(const QString& dossier)
{
    QStringList fichiers;
    const QByteArray prefixe = QFile::encodeName(QFileInfo(dossier).canonicalFilePath()) + '/';
    for (const QString& fd : QDir(u"/proc/self/fd"_s).entryList(QDir::AllEntries | QDir::System)) {
        char cible[4096];
        const ssize_t n = ::readlink(QFile::encodeName(u"/proc/self/fd/"_s + fd).constData(), cible,
                                     sizeof cible);
        if (n > 0 && QByteArray(cible, n).startsWith(prefixe))
            fichiers.append(QFile::decodeName(QByteArray(cible, n).mid(prefixe.size())));
    }
    return fichiers;
}

// Runs `action` in a child process as the unprivileged user 65534 and returns what it
// returned (its text through a pipe), or a text starting with "<" when it could not run.
QString comme_utilisateur_ordinaire(const std::function<QString()>& action)
{
    int tube[2];
    if (::pipe(tube) != 0)
        return u"<pipe>"_s;
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        ::close(tube[0]);
        QByteArray reponse;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
            ::setresuid(65534, 65534, 65534) != 0)
            reponse = "<setresuid>";
        else
            reponse = action().toUtf8();
        const ssize_t n = ::write(tube[1], reponse.constData(), size_t(reponse.size()));
        ::_exit(n == reponse.size() ? 0 : 1);
    }
    ::close(tube[1]);
    QByteArray lu;
    char tampon[4096];
    ssize_t n;
    while ((n = ::read(tube[0], tampon, sizeof tampon)) > 0)
        lu.append(tampon, n);
    ::close(tube[0]);
    int etat = 0;
    ::waitpid(enfant, &etat, 0);
    if (!WIFEXITED(etat) || WEXITSTATUS(etat) != 0)
        return u"<l'enfant a échoué>"_s;
    return QString::fromUtf8(lu);
}

} // namespace

class TstCiblesEcriture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cibles_data();
    void cibles();
    void ecrivains_concurrents();
    void nom_tmp_de_l_utilisateur();
    void lien_vers_lien_relatif();
    void corps_provisoire_data();
    void corps_provisoire();

private:
    // A private mount namespace (root only): a small file system to fill, device nodes.
    bool _espace_prive = false;
    QTemporaryDir _montages;
    QString _petit;     // a small tmpfs, filled to the last block by the test that needs it
    QString _appareils; // a tmpfs that allows device nodes
};

void TstCiblesEcriture::initTestCase()
{
    QVERIFY(_montages.isValid());
    if (::geteuid() != 0)
        return;
    // The mounts are seen by this thread alone, and vanish with the process.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
        return;
    _petit = _montages.filePath(u"petit"_s);
    _appareils = _montages.filePath(u"appareils"_s);
    QVERIFY(QDir().mkpath(_petit) && QDir().mkpath(_appareils));
    _espace_prive =
        ::mount("tmpfs", QFile::encodeName(_petit).constData(), "tmpfs", 0, "size=256k") == 0 &&
        ::mount("tmpfs", QFile::encodeName(_appareils).constData(), "tmpfs", 0, "size=64k") == 0;
}

void TstCiblesEcriture::cleanupTestCase()
{
    if (_espace_prive) {
        ::umount2(QFile::encodeName(_petit).constData(), MNT_DETACH);
        ::umount2(QFile::encodeName(_appareils).constData(), MNT_DETACH);
    }
}

void TstCiblesEcriture::cibles_data()
{
    QTest::addColumn<Ecrivain>("ecrivain");
    QTest::addColumn<Cible>("cible");
    QTest::addColumn<QString>("erreur"); // the failure's description, empty for success

    const struct {
        Ecrivain ecrivain;
        const char* nom;
    } ecrivains[] = {{Ecrivain::Texte, "texte"},
                     {Ecrivain::Word, "word"},
                     {Ecrivain::TexteFenetre, "texte de la fenêtre"},
                     {Ecrivain::WordFenetre, "word de la fenêtre"},
                     {Ecrivain::Configuration, "configuration"}};
    const struct {
        Cible cible;
        const char* nom;
        const char* erreur;
    } cibles[] = {
        {Cible::Nouvelle, "nouveau fichier", ""},
        {Cible::Existante0600, "fichier 0600", ""},
        {Cible::LectureSeule, "fichier en lecture seule", "Permission denied"},
        {Cible::AutreProprietaire, "fichier d'un autre", ""},
        {Cible::LienVersFichier, "lien vers un fichier", ""},
        {Cible::LienVersAbsent, "lien vers un absent", ""},
        {Cible::Tube, "tube nommé", ""},
        {Cible::TubeSansLecteur, "tube sans lecteur", "aucun lecteur"},
        {Cible::Peripherique, "périphérique", ""},
        {Cible::Dossier, "dossier", "Is a directory"},
        {Cible::DossierAbsent, "dossier absent", "No such file or directory"},
        {Cible::DossierLectureSeule, "dossier en lecture seule", "Permission denied"},
        {Cible::SystemePlein, "système plein", "No space left on device"},
        {Cible::NomLong, "nom de 253 octets", ""},
    };
    for (const auto& e : ecrivains) {
        for (const auto& c : cibles) {
            // Configuration files have short names of their own, and keep NAME.tmp beside.
            if (e.ecrivain == Ecrivain::Configuration && c.cible == Cible::NomLong)
                continue;
            // The command line waits for a pipe's reader, as a shell user expects.
            if ((e.ecrivain == Ecrivain::Texte || e.ecrivain == Ecrivain::Word) &&
                c.cible == Cible::TubeSansLecteur)
                continue;
            const QString erreur = e.ecrivain == Ecrivain::Configuration && *c.erreur
                                       ? u"échec"_s
                                       : QString::fromUtf8(c.erreur);
            QTest::addRow("%s, %s", e.nom, c.nom) << e.ecrivain << c.cible << erreur;
        }
    }
}

void TstCiblesEcriture::cibles()
{
    QFETCH(Ecrivain, ecrivain);
    QFETCH(Cible, cible);
    QFETCH(QString, erreur);

    // An ordinary user must reach the read-only folder wherever the tests run: it is made in
    // the system's shared temporary folder rather than in a private one.
    const bool ordinaire = cible == Cible::DossierLectureSeule || cible == Cible::LectureSeule;
    QTemporaryDir dossier(ordinaire ? u"/tmp/virlane-public-XXXXXX"_s
                                    : QDir::tempPath() + u"/tst_cibles_ecriture-XXXXXX"_s);
    QVERIFY(dossier.isValid());
    const QString d = dossier.path();
    QString chemin = dossier.filePath(u"sortie.bin"_s);
    QString lu_par; // where the written content is expected, when not at `chemin`
    QStringList attendus{u"sortie.bin"_s};
    QByteArray recu; // what a pipe's reader got
    std::thread lecteur;
    std::atomic<bool> ecrit{false}; // the writer has returned

    switch (cible) {
    case Cible::Nouvelle:
        break;
    case Cible::Existante0600:
        poser(chemin, ANCIEN, 0600);
        break;
    case Cible::LectureSeule:
        poser(chemin, ANCIEN, 0444);
        if (::geteuid() == 0) {
            // The ordinary user's own file in its own folder: only the file's bits say no.
            QCOMPARE(::chown(QFile::encodeName(d).constData(), 65534, 65534), 0);
            QCOMPARE(::chown(QFile::encodeName(chemin).constData(), 65534, 65534), 0);
        }
        break;
    case Cible::AutreProprietaire:
        if (::geteuid() != 0)
            QSKIP("only root can keep another user's ownership");
        poser(chemin, ANCIEN, 0640);
        QCOMPARE(::chown(QFile::encodeName(chemin).constData(), 65534, 65534), 0);
        break;
    case Cible::LienVersFichier:
        poser(dossier.filePath(u"vrai.bin"_s), ANCIEN, 0640);
        QVERIFY(QFile::link(u"vrai.bin"_s, chemin));
        lu_par = dossier.filePath(u"vrai.bin"_s);
        attendus.append(u"vrai.bin"_s);
        break;
    case Cible::LienVersAbsent:
        QVERIFY(QDir(d).mkdir(u"ailleurs"_s));
        QVERIFY(QFile::link(u"ailleurs/nouveau.bin"_s, chemin));
        lu_par = dossier.filePath(u"ailleurs/nouveau.bin"_s);
        attendus.append(u"ailleurs"_s);
        break;
    case Cible::Tube: {
        // The reader is there before the writer comes (a configuration file does not wait
        // for one), and reads until the writer has come and gone. It reads nothing before the
        // pipe is full, or the writer done: a writer that cannot wait for room fails there.
        QCOMPARE(::mkfifo(QFile::encodeName(chemin).constData(), 0600), 0);
        const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        QVERIFY(::fcntl(fd, F_SETPIPE_SZ, 4096) > 0);
        // A writing end of the test's own, to see when the pipe has no room left.
        const int sonde = ::open(QFile::encodeName(chemin).constData(), O_WRONLY | O_NONBLOCK);
        QVERIFY(sonde >= 0);
        lecteur = std::thread([fd, sonde, &recu, &ecrit] {
            pollfd place{sonde, POLLOUT, 0};
            while (!ecrit && ::poll(&place, 1, 0) == 1 && (place.revents & POLLOUT))
                std::this_thread::yield();
            ::close(sonde);
            recu = lire_tube_jusqu_a_la_fin(fd);
        });
        break;
    }
    case Cible::TubeSansLecteur:
        QCOMPARE(::mkfifo(QFile::encodeName(chemin).constData(), 0600), 0);
        break;
    case Cible::Peripherique:
        if (::geteuid() == 0) {
            if (!_espace_prive)
                QSKIP("no private mount namespace here");
            // A null device of our own, in a file system that allows devices.
            chemin = _appareils + u"/nul"_s;
            QFile::remove(chemin);
            QCOMPARE(::mknod(QFile::encodeName(chemin).constData(), S_IFCHR | 0666, makedev(1, 3)),
                     0);
        } else {
            chemin = u"/dev/null"_s; // an ordinary user cannot replace it anyway
        }
        break;
    case Cible::Dossier:
        QVERIFY(QDir(d).mkdir(u"sortie.bin"_s));
        break;
    case Cible::DossierAbsent:
        chemin = dossier.filePath(u"absent/sortie.bin"_s);
        attendus.clear();
        break;
    case Cible::DossierLectureSeule:
        poser(chemin, ANCIEN);
        break;
    case Cible::SystemePlein: {
        if (!_espace_prive)
            QSKIP("no private mount namespace here (root only)");
        chemin = _petit + u"/sortie.bin"_s;
        QFile::remove(_petit + u"/remplissage"_s);
        poser(chemin, ANCIEN);
        // Fill the file system to its last byte.
        QFile remplissage(_petit + u"/remplissage"_s);
        QVERIFY(remplissage.open(QIODevice::WriteOnly));
        const QByteArray bloc(4096, 'x');
        while (remplissage.write(bloc) == bloc.size() && remplissage.flush()) {}
        remplissage.close();
        break;
    }
    case Cible::NomLong:
        chemin = dossier.filePath(QString(249, u'n') + u".bin"_s);
        attendus = QStringList{QString(249, u'n') + u".bin"_s};
        break;
    }

    QString recu_erreur;
    if (cible == Cible::LectureSeule) {
        // Root would write anyway: an ordinary user tries.
        recu_erreur = ::geteuid() == 0
                          ? comme_utilisateur_ordinaire([&] { return ecrire(ecrivain, chemin); })
                          : ecrire(ecrivain, chemin);
    } else if (cible == Cible::DossierLectureSeule) {
        if (::geteuid() == 0) {
            // Root would write anyway: an ordinary user tries.
            QCOMPARE(::chmod(QFile::encodeName(d).constData(), 0555), 0);
            QCOMPARE(::chmod(QFile::encodeName(chemin).constData(), 0666), 0);
            recu_erreur = comme_utilisateur_ordinaire([&] { return ecrire(ecrivain, chemin); });
        } else {
            QCOMPARE(::chmod(QFile::encodeName(d).constData(), 0555), 0);
            recu_erreur = ecrire(ecrivain, chemin);
        }
        ::chmod(QFile::encodeName(d).constData(), 0755);
    } else {
        recu_erreur = ecrire(ecrivain, chemin);
    }
    ecrit = true;
    if (lecteur.joinable())
        lecteur.join();

    // What is reported.
    if (erreur.isEmpty())
        QCOMPARE(recu_erreur, QString());
    else
        QVERIFY2(recu_erreur.contains(erreur), qPrintable(recu_erreur));

    // What ends on disk.
    struct stat apres {};
    const QByteArray natif = QFile::encodeName(chemin);
    switch (cible) {
    case Cible::Nouvelle:
    case Cible::NomLong:
        QVERIFY(contenu_valide(ecrivain, lire_octets(chemin)));
        break;
    case Cible::Existante0600:
        QVERIFY(contenu_valide(ecrivain, lire_octets(chemin)));
        QCOMPARE(::stat(natif.constData(), &apres), 0);
        QCOMPARE(apres.st_mode & 07777, mode_t(0600));
        break;
    case Cible::AutreProprietaire:
        QVERIFY(contenu_valide(ecrivain, lire_octets(chemin)));
        QCOMPARE(::stat(natif.constData(), &apres), 0);
        QCOMPARE(apres.st_uid, uid_t(65534));
        QCOMPARE(apres.st_gid, gid_t(65534));
        QCOMPARE(apres.st_mode & 07777, mode_t(0640));
        break;
    case Cible::LienVersFichier:
    case Cible::LienVersAbsent:
        QCOMPARE(::lstat(natif.constData(), &apres), 0);
        QVERIFY(S_ISLNK(apres.st_mode)); // the link stays a link
        QVERIFY(contenu_valide(ecrivain, lire_octets(lu_par)));
        QCOMPARE(restes(QFileInfo(lu_par).absolutePath(),
                        {QFileInfo(lu_par).fileName(), u"sortie.bin"_s}),
                 QStringList());
        break;
    case Cible::LectureSeule:
        QCOMPARE(lire_octets(chemin), ANCIEN);
        QCOMPARE(::stat(natif.constData(), &apres), 0);
        QCOMPARE(apres.st_mode & 07777, mode_t(0444));
        break;
    case Cible::Tube:
        QCOMPARE(::lstat(natif.constData(), &apres), 0);
        QVERIFY(S_ISFIFO(apres.st_mode));
        QVERIFY(contenu_valide(ecrivain, recu));
        break;
    case Cible::TubeSansLecteur:
        QCOMPARE(::lstat(natif.constData(), &apres), 0);
        QVERIFY(S_ISFIFO(apres.st_mode));
        break;
    case Cible::Peripherique:
        QCOMPARE(::lstat(natif.constData(), &apres), 0);
        QVERIFY(S_ISCHR(apres.st_mode));
        break;
    case Cible::Dossier:
        QVERIFY(QFileInfo(chemin).isDir());
        QVERIFY(QDir(chemin).isEmpty());
        break;
    case Cible::DossierAbsent:
        QVERIFY(!QFileInfo::exists(QFileInfo(chemin).absolutePath()));
        break;
    case Cible::DossierLectureSeule:
        QCOMPARE(lire_octets(chemin), ANCIEN);
        break;
    case Cible::SystemePlein:
        QCOMPARE(lire_octets(chemin), ANCIEN);
        QCOMPARE(restes(_petit, {u"sortie.bin"_s, u"remplissage"_s}), QStringList());
        QFile::remove(_petit + u"/remplissage"_s);
        break;
    }
    if (cible != Cible::Peripherique && cible != Cible::SystemePlein)
        QCOMPARE(restes(d, attendus), QStringList()); // no temporary file left
}

// Two exports to one name at the same time: both succeed, and the file is one of them whole.
void TstCiblesEcriture::ecrivains_concurrents()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"commun.txt"_s);
    const QByteArray a(8 << 20, 'a');
    const QByteArray b(8 << 20, 'b');
    for (int essai = 0; essai < 5; ++essai) {
        bool ok_a = false;
        bool ok_b = false;
        std::thread premier([&] { ok_a = ecrire_fichier(chemin, {a}).ok(); });
        std::thread second([&] { ok_b = ecrire_fichier(chemin, {b}).ok(); });
        premier.join();
        second.join();
        QVERIFY(ok_a);
        QVERIFY(ok_b);
        const QByteArray fin = lire_octets(chemin);
        QVERIFY(fin == a || fin == b);
        QCOMPARE(restes(dossier.path(), {u"commun.txt"_s}), QStringList());
    }
}

// A file of the user's that happens to be called like the target plus ".tmp" is none of the
// export's business: never truncated, never removed.
void TstCiblesEcriture::nom_tmp_de_l_utilisateur()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"page.html"_s);
    poser(chemin + u".tmp"_s, "mes notes\n");
    QVERIFY(ecrire_fichier(chemin, {"<html>"}));
    QCOMPARE(lire_octets(chemin), QByteArray("<html>"));
    QCOMPARE(lire_octets(chemin + u".tmp"_s), QByteArray("mes notes\n"));
    QVERIFY(generer_docx(u"/racine"_s, petit_arbre(), chemin).ok());
    QCOMPARE(lire_octets(chemin + u".tmp"_s), QByteArray("mes notes\n"));
}

// A chain of links, relative ones resolved from the folder of the link that holds them.
void TstCiblesEcriture::lien_vers_lien_relatif()
{
    QTemporaryDir dossier;
    QVERIFY(QDir(dossier.path()).mkpath(u"a/b"_s));
    QVERIFY(QFile::link(u"b/vrai.txt"_s, dossier.filePath(u"a/lien1"_s)));
    QVERIFY(QFile::link(u"a/lien1"_s, dossier.filePath(u"lien0"_s)));
    QVERIFY(ecrire_fichier(dossier.filePath(u"lien0"_s), {"fin"}));
    QCOMPARE(lire_octets(dossier.filePath(u"a/b/vrai.txt"_s)), QByteArray("fin"));
    QVERIFY(QFileInfo(dossier.filePath(u"lien0"_s)).isSymLink());
    QVERIFY(QFileInfo(dossier.filePath(u"a/lien1"_s)).isSymLink());
    // A loop of links is a failure with the system's text, not a hang.
    QVERIFY(QFile::link(u"boucle2"_s, dossier.filePath(u"boucle1"_s)));
    QVERIFY(QFile::link(u"boucle1"_s, dossier.filePath(u"boucle2"_s)));
    const Resultat<> boucle = ecrire_fichier(dossier.filePath(u"boucle1"_s), {"x"});
    QVERIFY(!boucle);
    const QString erreur = boucle.erreur();
    QVERIFY2(erreur.contains(u"symbolic links"_s), qPrintable(erreur));
}

void TstCiblesEcriture::corps_provisoire_data()
{
    QTest::addColumn<bool>("tube");
    QTest::newRow("fichier") << false;
    QTest::newRow("tube nommé") << true;
}

// The Word body's scratch file goes beside the document, so that a full or missing system
// temporary folder does not matter; a pipe has no folder of its own, and the system's
// temporary folder serves then. Either way it is gone afterwards.
void TstCiblesEcriture::corps_provisoire()
{
    QFETCH(bool, tube);
    QTemporaryDir dossier;
    QTemporaryDir systeme;
    QVERIFY(dossier.isValid() && systeme.isValid());
    const QString chemin = dossier.filePath(u"sortie.docx"_s);
    QByteArray recu;
    std::thread lecteur;
    if (tube) {
        QCOMPARE(::mkfifo(QFile::encodeName(chemin).constData(), 0600), 0);
        const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        lecteur = std::thread([fd, &recu] { recu = lire_tube_jusqu_a_la_fin(fd); });
    }

    // What is open in the two folders while the body is produced.
    bool vu = false;
    QStringList pendant_a_cote;
    QStringList pendant_systeme;
    OptionsDocx options;
    options.avec_tailles = true;
    options.texte_taille = [&](const Node&) {
        if (!vu) {
            vu = true;
            pendant_a_cote = ouverts_dans(dossier.path());
            pendant_systeme = ouverts_dans(systeme.path());
        }
        return QString();
    };
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tube ? systeme.path() : systeme.filePath(u"absent"_s)));
    const QString erreur = generer_docx(u"/racine"_s, petit_arbre(), chemin, options).erreur();
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
    if (lecteur.joinable())
        lecteur.join();

    QCOMPARE(erreur, QString());
    QVERIFY(vu);
    // Beside a file: the writer's own temporary file and the body's (which may have no name
    // yet). A pipe (open at both ends here): the body in the system's folder.
    pendant_a_cote.removeAll(u"sortie.docx"_s);
    QCOMPARE(pendant_a_cote.size(), tube ? 0 : 2);
    QCOMPARE(pendant_systeme.size(), tube ? 1 : 0);
    QVERIFY(contenu_valide(Ecrivain::Word, tube ? recu : lire_octets(chemin)));
    QCOMPARE(restes(dossier.path(), {u"sortie.docx"_s}), QStringList());
    QCOMPARE(restes(systeme.path(), {}), QStringList());
}

QTEST_GUILESS_MAIN(TstCiblesEcriture)
#include "tst_cibles_ecriture.moc"
