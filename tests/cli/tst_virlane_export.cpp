/*
 * Runs the built virlane-export program as a separate process and checks its output bytes, exit
 * codes and standard error against the scanner, the generators and the comparison called in the
 * same process. Most runs go through lancer, which uses QProcess with text arguments.
 * lancer_octets forks and execs directly, so arguments can be raw bytes and a hook can set
 * descriptors or limits in the child before the program starts. The Site tree, built once in
 * initTestCase, is only read: exports and filter files are written beside it, and tests that
 * change a tree or its rights build their own. sans_date masks timestamps so that runs made at
 * different moments compare equal.
 */
#include "analysis/comparaison.h"
#include "analysis/instantane.h"
#include "analysis/ordre_arbre.h"
#include "analysis/scan_thread.h"
#include "analysis/statut_analyse.h"
#include "analysis/tailles.h"
#include "common/installation.h"
#include "export/export_html.h"
#include "export/export_texte.h"
#include "export/generer_docx.h"
#include "export/service_export.h"
#include "support/arbre_temporaire.h"
#include "support/execution_sans_privileges.h"
#include "support/fichiers_essai.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The result of one run. code is -1 until it is set, signal tells whether the process ended from a
// signal, and sortie and erreur hold the captured standard output and standard error.
struct Execution {
    int code = -1;
    bool signal = false;
    QByteArray sortie;
    QByteArray erreur;
};

// Starts the program at the VIRLANE_EXPORT path with the given arguments and waits up to 60
// seconds. Both output streams are read only after the process has ended, so each is collected
// whole.
Execution lancer(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(VIRLANE_EXPORT), arguments);
    Execution e;
    // On timeout the child is killed and waited for, so the exit status and any buffered output
    // are still read.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    e.code = p.exitCode();
    e.signal = p.exitStatus() == QProcess::CrashExit;
    e.sortie = p.readAllStandardOutput();
    e.erreur = p.readAllStandardError();
    return e;
}

// The local time written in Markdown and HTML exports and a snapshot's time, replaced so that
// two runs compare.
QByteArray sans_date(QByteArray texte)
{
    // Matches a day-style stamp: two digits, two digits and four digits, an optional " à", then
    // hh:mm with optional seconds. It also matches the digits after "timestamp": in a snapshot;
    // the lookbehind leaves the key itself in place. Each match becomes DATE.
    static const QRegularExpression date(QStringLiteral(
        "\\d\\d/\\d\\d/\\d{4}( à)? \\d\\d:\\d\\d(:\\d\\d)?|(?<=\"timestamp\":)\\d+"));
    // The bytes are decoded as UTF-8 so the regular expression works on text, then encoded back so
    // they can be compared with QByteArray.
    return QString::fromUtf8(texte).replace(date, QStringLiteral("DATE")).toUtf8();
}

// Builds, from the generators, the bytes a run should print for a format. Any format other than
// ascii, markdown or csv is treated as HTML. The CSV branch adds the fixed prefix the program
// writes before the table.
QByteArray attendu(const QString& format, const QString& racine, const Scan& s)
{
    if (format == u"ascii")
        return generate_ascii(racine, s.arbre);
    if (format == u"markdown")
        return generate_markdown(racine, s.arbre);
    if (format == u"csv")
        return "\xEF\xBB\xBF" + generate_csv(racine, s.arbre);
    // The page's size badge says when sizes are on disk: it reads the whole report.
    DemandeExport d;
    d.format = u"html"_qs;
    d.racine = racine;
    d.arbre = s.arbre;
    d.avec_tailles = s.rapport.avec_tailles;
    d.taille_totale = s.rapport.taille_totale;
    d.nb_fichiers_total = s.rapport.nb_fichiers_total;
    d.rapport = s.rapport;
    const Resultat<QByteArray> page = exporter_en_memoire(d);
    // A failed in-process export returns a marker that no run can print, so the comparison fails
    // visibly.
    return page ? *page : QByteArray("<échec>");
}

// Site: docs/ (img/, a.txt 2 000 bytes), src/ (main.c), a;b "c".txt, README.md, and what the
// default rules leave out: node_modules/, .git/, .env.
void construire(ArbreTemporaire& t)
{
    // filtres_data, fichier_de_filtres and arguments_invalides rely on exactly these entries and
    // sizes. For example, the size 1 of a;b "c".txt appears in document_word's expected line.
    t.dossier(u"Site/docs/img"_qs);
    t.fichier(u"Site/docs/a.txt"_qs, 2000);
    t.fichier(u"Site/src/main.c"_qs, 10);
    t.fichier(u"Site/a;b \"c\".txt"_qs, 1);
    t.fichier(u"Site/README.md"_qs, 340);
    t.fichier(u"Site/node_modules/x/index.js"_qs);
    t.dossier(u"Site/.git/objects"_qs);
    t.fichier(u"Site/.env"_qs);
}

} // namespace

class TstVirlaneExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void formats_data();
    void formats();
    void document_word();
    void instantane_data();
    void instantane();
    void instantane_illisible_data();
    void instantane_illisible();
    void comparer_data();
    void comparer();
    void comparer_options_data();
    void comparer_options();
    void filtres_data();
    void filtres();
    void fichier_de_filtres();
    void arguments_invalides_data();
    void arguments_invalides();
    void sortie_impossible_data();
    void sortie_impossible();
    void remplace_le_fichier();
    void fichier_protege_data();
    void fichier_protege();
    void racine_inutilisable();
    void cibles_speciales();
    void noms_non_utf8();
    void noms_qui_balisent();
    void limite_de_taille();
    void memoire_insuffisante();
    void instantane_trop_grand();
    void ordre_data();
    void ordre();
    void aide();

private:
    ArbreTemporaire _arbre;
    QString _racine;
};

// Built once for the whole class. Tests that need to change files or rights make their own
// ArbreTemporaire, so Site stays as construire describes it.
void TstVirlaneExport::initTestCase()
{
    construire(_arbre);
    _racine = _arbre.chemin(u"Site"_qs);
}

// Each of the four text formats appears plain and with files and sizes, plus rows for sizes
// without files, disk usage and each sort order. autres is passed to the program as it stands, and
// formats reads it again to reproduce the same scan in the process.
void TstVirlaneExport::formats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("fichiers");
    QTest::addColumn<bool>("tailles");
    QTest::addColumn<QStringList>("autres"); // --disk-usage, --sort ORDER
    for (const char* format : {"html", "ascii", "markdown", "csv"}) {
        QTest::addRow("%s", format)
            << QString::fromLatin1(format) << false << false << QStringList();
        QTest::addRow("%s files sizes", format)
            << QString::fromLatin1(format) << true << true << QStringList();
    }
    QTest::newRow("html sizes without files") << u"html"_qs << false << true << QStringList();
    QTest::newRow("html sizes on disk")
        << u"html"_qs << true << false << QStringList{u"--disk-usage"_qs};
    QTest::newRow("html sorted by size")
        << u"html"_qs << true << true << QStringList{u"--sort"_qs, u"size"_qs};
    QTest::newRow("markdown sorted by size")
        << u"markdown"_qs << true << true << QStringList{u"--sort"_qs, u"size"_qs};
    QTest::newRow("csv sorted by date")
        << u"csv"_qs << true << true << QStringList{u"--sort"_qs, u"date"_qs};
    QTest::newRow("ascii sorted by count, on disk")
        << u"ascii"_qs << true << false
        << QStringList{u"--sort"_qs, u"count"_qs, u"--disk-usage"_qs};
}

// Computes the expected bytes once, then runs the program twice, once to standard output and once
// into a file. Both runs must give those bytes once dates are masked.
void TstVirlaneExport::formats()
{
    QFETCH(QString, format);
    QFETCH(bool, fichiers);
    QFETCH(bool, tailles);
    QFETCH(QStringList, autres);
    // The same scan in-process: sizes on disk imply sizes; an order sorts its tree.
    Filtres filtres;
    // Sizes on disk imply sizes: with --disk-usage, the scan collects sizes even when the tailles
    // column is false.
    filtres.taille_disque = autres.contains(u"--disk-usage"_qs);
    Scan s = scanner(_racine, fichiers, tailles || filtres.taille_disque, filtres);
    // The order's name is the argument right after --sort, so rows must give a name that
    // ordre_depuis_nom knows.
    const qsizetype tri = autres.indexOf(u"--sort"_qs);
    if (tri >= 0)
        trier_arbre(s.arbre, *ordre_depuis_nom(autres[tri + 1]));
    const QByteArray voulu = sans_date(attendu(format, _racine, s));

    // --files and --sizes are placed in front; the format and the root come last.
    QStringList arguments = autres + QStringList{u"--format"_qs, format, _racine};
    if (fichiers)
        arguments.prepend(u"--files"_qs);
    if (tailles)
        arguments.prepend(u"--sizes"_qs);

    // Standard output, then a file: the same bytes, those of the generators.
    const Execution vers_sortie = lancer(arguments);
    QCOMPARE(vers_sortie.code, 0);
    QCOMPARE(sans_date(vers_sortie.sortie), voulu);

    // The second run writes export.<format> beside Site, not inside it. Standard output must then
    // be empty, and no .tmp file may remain.
    const QString fichier = _arbre.chemin(u"export."_qs + format);
    const Execution vers_fichier = lancer(QStringList{u"--output"_qs, fichier} + arguments);
    QCOMPARE(vers_fichier.code, 0);
    QVERIFY(vers_fichier.sortie.isEmpty());
    QCOMPARE(sans_date(lire_octets(fichier)), voulu);
    QVERIFY(!QFile::exists(fichier + u".tmp"_qs));

    // Standard error ends with the main window's summary.
    const QString bilan = texte_statut_final(s.arbre, s.rapport, fichiers) + u'\n';
    // The summary is compared exactly, final newline included, on the run that wrote a file.
    QCOMPARE(QString::fromUtf8(vers_fichier.erreur), bilan);
}

namespace {

// The paragraphs of a Word document, as python-docx reads them.
QString paragraphes(const QString& docx)
{
    // Runs python3 with the python-docx package and prints one paragraph per line. If python3
    // fails or takes longer than 60 seconds, the result is "<illisible> " followed by its standard
    // error, so a comparison fails and shows why.
    QProcess python;
    python.start(u"/usr/bin/python3"_qs,
                 {u"-c"_qs,
                  u"import docx, sys\n"
                  "for p in docx.Document(sys.argv[1]).paragraphs: print(p.text)"_qs,
                  docx});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return u"<illisible> "_qs + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(sans_date(python.readAllStandardOutput()));
}

} // namespace

void TstVirlaneExport::document_word()
{
    // The document generer_docx writes for the same scan, in a folder left without any
    // temporary file. The body's scratch file goes beside the document: a system temporary
    // folder that cannot be used does not matter.
    QTemporaryDir dossier;
    const QString cible = dossier.filePath(u"arbre.docx"_qs);
    // TMPDIR is pointed at a path that does not exist for this run only. It is then restored
    // exactly, or unset if it was unset before, so later tests see the original environment.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dossier.filePath(u"absent"_qs)));
    const Execution e =
        lancer({u"--format=docx"_qs, u"--files"_qs, u"--sizes"_qs, u"--output"_qs, cible, _racine});
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
    QCOMPARE(e.code, 0);
    QVERIFY(e.sortie.isEmpty());
    // Only arbre.docx may remain in the folder: the body's scratch file and any temporary file
    // must be gone.
    QCOMPARE(QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"arbre.docx"_qs});

    // The reference document comes from generer_docx with a scan that has files and sizes and with
    // the same size formatting functions. The two documents are then compared paragraph by
    // paragraph.
    const Scan s = scanner(_racine, true, true);
    OptionsDocx options;
    options.avec_tailles = true;
    options.taille_totale = s.rapport.taille_totale;
    options.nb_fichiers_total = s.rapport.nb_fichiers_total;
    options.texte_taille = texte_taille;
    options.format_taille = format_taille;
    const QString reference = dossier.filePath(u"reference.docx"_qs);
    QVERIFY(generer_docx(_racine, s.arbre, reference, options).ok());
    const QString texte = paragraphes(cible);
    // One paragraph is checked word for word, so two unreadable documents that fail in the same
    // way cannot pass the comparison below.
    QVERIFY2(texte.contains(u"📄  a;b \"c\".txt   1 o"_qs), qPrintable(texte));
    QCOMPARE(texte, paragraphes(reference));

    // A folder that does not exist: nothing written, exit code 1.
    const Execution echec = lancer(
        {u"--format=docx"_qs, u"--output"_qs, dossier.filePath(u"absent/arbre.docx"_qs), _racine});
    QCOMPARE(echec.code, 1);
}

void TstVirlaneExport::instantane_data()
{
    QTest::addColumn<QStringList>("options");
    for (const char* format : {"html", "ascii", "markdown", "csv", "json"})
        QTest::addRow("%s", format) << QStringList{u"--format"_qs, QString::fromLatin1(format)};
    QTest::newRow("csv, files") << QStringList{u"--format=csv"_qs, u"--files"_qs};
    QTest::newRow("html, sizes on disk, sorted by size")
        << QStringList{u"--format=html"_qs, u"--files"_qs, u"--disk-usage"_qs, u"--sort=size"_qs};
    QTest::newRow("html, sizes, sorted by date")
        << QStringList{u"--format=html"_qs, u"--files"_qs, u"--sizes"_qs, u"--sort=date"_qs};
}

// A snapshot of the folder exports as a scan of the folder does, with the same options.
void TstVirlaneExport::instantane()
{
    QFETCH(QStringList, options);
    QTemporaryDir dossier;
    const QString instantane = dossier.filePath(u"s.json"_qs);
    // The snapshot is written without --files or --sizes. The summary must still match a full scan
    // with both, which shows that the snapshot holds every file and size.
    const Execution ecrit = lancer({u"--format=json"_qs, u"--output"_qs, instantane, _racine});
    QCOMPARE(ecrit.code, 0);
    // With every file and its figures, whatever else is asked.
    QCOMPARE(QString::fromUtf8(ecrit.erreur),
             texte_statut_final(scanner(_racine, true, true).arbre,
                                scanner(_racine, true, true).rapport, true) +
                 u'\n');

    // The folder and its snapshot are exported with the same options. Apart from dates their
    // outputs must match, and their summaries must match exactly.
    const Execution analyse = lancer(options + QStringList{_racine});
    const Execution relu = lancer(options + QStringList{u"--from"_qs, instantane});
    QCOMPARE(relu.code, 0);
    QCOMPARE(sans_date(relu.sortie), sans_date(analyse.sortie));
    QCOMPARE(relu.erreur, analyse.erreur);

    // From standard input too.
    QProcess p;
    // --from=- reads the snapshot from standard input, which is fed here from the same file.
    p.setStandardInputFile(instantane);
    p.start(QStringLiteral(VIRLANE_EXPORT), options + QStringList{u"--from=-"_qs});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(sans_date(p.readAllStandardOutput()), sans_date(analyse.sortie));
}

void TstVirlaneExport::instantane_illisible_data()
{
    QTest::addColumn<QByteArray>("contenu"); // "<absent>": no file
    QTest::addColumn<QString>("erreur");     // after "virlane-export : « FILE »"
    QTest::newRow("absent") << QByteArray("<absent>") << u" : No such file or directory\n"_qs;
    QTest::newRow("tronqué") << QByteArray("[1,2,{},\n[{\"name\":\"/r\"},\n[{\"name\":\"a\"}")
                             << u", ligne 3, colonne 14 : fin de fichier inattendue : "
                                "l'instantané est tronqué.\n"_qs;
    QTest::newRow("pas un instantané") << QByteArray("{\"exclusions\": []}")
                                       << u", ligne 1, colonne 1 : ce n'est pas un instantané : "
                                          "il commence par [1, 2, {…}, […]].\n"_qs;
}

// Nothing is written: exit code 1 and the reason, with its place.
void TstVirlaneExport::instantane_illisible()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QString, erreur);
    QTemporaryDir dossier;
    const QString instantane = dossier.filePath(u"s.json"_qs);
    if (contenu != "<absent>")
        QVERIFY(ecrire_octets(instantane, contenu));
    const QString sortie = dossier.filePath(u"sortie.html"_qs);
    const Execution e = lancer({u"--from"_qs, instantane, u"--output"_qs, sortie});
    QCOMPARE(e.code, 1);
    QCOMPARE(QString::fromUtf8(e.erreur),
             u"virlane-export : « "_qs + instantane + u" »"_qs + erreur);
    // No output file and no temporary file remain. The snapshot remains only when this row wrote
    // one.
    QCOMPARE(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden),
             contenu == "<absent>" ? QStringList() : QStringList{u"s.json"_qs});
}

void TstVirlaneExport::comparer_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("dossier"); // compared with the folder itself, or its snapshot
    for (const char* format : {"html", "markdown", "csv"}) {
        QTest::addRow("%s, dossier", format) << QString::fromLatin1(format) << true;
        QTest::addRow("%s, instantané", format) << QString::fromLatin1(format) << false;
    }
}

// A snapshot, then the folder changed: the export of their comparison, as the comparison and
// its generators give it; the summary counts each state.
void TstVirlaneExport::comparer()
{
    QFETCH(QString, format);
    QFETCH(bool, dossier);
    ArbreTemporaire t;
    t.fichier(u"P/garde.txt"_qs, 10);
    t.fichier(u"P/grandit.txt"_qs, 10);
    t.fichier(u"P/part.txt"_qs, 10);
    t.fichier(u"P/sous/b.txt"_qs, 4);
    const QString racine = t.chemin(u"P"_qs);
    const QString avant = t.chemin(u"avant.json"_qs);
    QCOMPARE(lancer({u"--format=json"_qs, u"--output"_qs, avant, racine}).code, 0);
    t.fichier(u"P/grandit.txt"_qs, 30);
    QVERIFY(QFile::remove(t.chemin(u"P/part.txt"_qs)));
    t.fichier(u"P/sous/neuf.txt"_qs, 2);
    const QString apres = t.chemin(u"apres.json"_qs);
    QCOMPARE(lancer({u"--format=json"_qs, u"--output"_qs, apres, racine}).code, 0);

    // dossier chooses whether the second side is the live folder P or the apres snapshot. Either
    // way the export must equal the in-process comparison of the two snapshots.
    const Execution e =
        lancer({u"--format"_qs, format, u"--compare"_qs, avant, dossier ? racine : apres});
    QCOMPARE(e.code, 0);
    const Resultat<Instantane> a = lire_instantane(avant);
    const Resultat<Instantane> b = lire_instantane(apres);
    QVERIFY(a.ok() && b.ok());
    DemandeComparaison d;
    d.format = format;
    // exporter_comparaison_en_memoire takes the comparison through a shared pointer to const, so
    // the result of ::comparer is copied into one.
    d.comparaison = std::make_shared<const Comparaison>(*::comparer(*a, *b));
    const Resultat<QByteArray> attendu = exporter_comparaison_en_memoire(d);
    QVERIFY(attendu.ok());
    QCOMPARE(sans_date(e.sortie), sans_date(*attendu));
    // Against the folder, the scan's rules were applied to the snapshot.
    QCOMPARE(QString::fromUtf8(e.erreur),
             u"✅ Comparaison terminée — 2 identique(s), 1 ajouté(s), 1 supprimé(s), "
             "2 agrandi(s), 0 réduit(s), 0 modifié(s)%1.\n"_qs.arg(
                 dossier ? u" — filtres de l'analyse appliqués à l'instantané"_qs : QString()));
}

void TstVirlaneExport::comparer_options_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("noms"); // the rows of the CSV table, the root first
    QTest::newRow("par nom") << QStringList()
                             << u"P sous b.txt neuf.txt garde.txt grandit.txt part.txt"_qs;
    QTest::newRow("--sort=size") << QStringList{u"--sort=size"_qs}
                                 << u"P sous b.txt neuf.txt grandit.txt garde.txt part.txt"_qs;
    QTest::newRow("--differences-only")
        << QStringList{u"--differences-only"_qs} << u"P sous neuf.txt grandit.txt part.txt"_qs;
    QTest::newRow("les deux") << QStringList{u"--differences-only"_qs, u"--sort"_qs, u"size"_qs}
                              << u"P sous neuf.txt grandit.txt part.txt"_qs;
    QTest::newRow("par date") << QStringList{u"--sort=date"_qs, u"--differences-only"_qs}
                              << u"P sous neuf.txt part.txt grandit.txt"_qs;
}

// What changed since the snapshot, in the order asked for; the files the scan skips (hidden,
// excluded) are not taken for removed.
void TstVirlaneExport::comparer_options()
{
    QFETCH(QStringList, options);
    ArbreTemporaire t;
    t.fichier(u"P/garde.txt"_qs, 10);
    t.fichier(u"P/grandit.txt"_qs, 10);
    t.fichier(u"P/part.txt"_qs, 10);
    t.fichier(u"P/sous/b.txt"_qs, 40);
    t.fichier(u"P/.cache"_qs, 3);
    t.fichier(u"P/node_modules/m.js"_qs, 3);
    const QString racine = t.chemin(u"P"_qs);
    const QString avant = t.chemin(u"avant.json"_qs);
    // The before snapshot includes .cache (hidden) and node_modules (excluded by default). The
    // comparison then scans with the default rules, yet the summary must show only part.txt as
    // removed.
    QCOMPARE(lancer({u"--format=json"_qs, u"--hidden"_qs, u"--no-default-excludes"_qs,
                     u"--output"_qs, avant, racine})
                 .code,
             0);
    t.fichier(u"P/grandit.txt"_qs, 30);
    QVERIFY(QFile::remove(t.chemin(u"P/part.txt"_qs)));
    t.fichier(u"P/sous/neuf.txt"_qs, 2);
    // Dates that put the entries in another order than their names and sizes.
    for (const auto& [nom, date] :
         {std::pair{u"sous/neuf.txt"_qs, 3000LL}, std::pair{u"grandit.txt"_qs, 1000LL},
          std::pair{u"sous"_qs, 4000000000LL}}) {
        // Each entry's access and modification times are set to the given second. sous gets a date
        // far later than those of its files.
        const timespec dates[2] = {{date, 0}, {date, 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(racine + u'/' + nom).constData(), dates,
                            0) == 0);
    }

    const Execution e =
        lancer(options + QStringList{u"--format=csv"_qs, u"--compare"_qs, avant, racine});
    QCOMPARE(e.code, 0);
    QStringList noms;
    // Skips the header row, then takes the second ';' field of each row, the entry's name. The
    // blank line after the last row is ignored.
    for (const QByteArray& ligne : e.sortie.split('\n').mid(1)) {
        if (!ligne.isEmpty())
            noms.append(QString::fromUtf8(ligne.split(';').value(1)));
    }
    QTEST(noms.join(u' '), "noms");
    // One addition and one removal, whatever the options: the skipped .cache and node_modules are
    // not counted as removed.
    QVERIFY2(e.erreur.contains("1 ajouté(s), 1 supprimé(s)"), e.erreur.constData());
}

void TstVirlaneExport::filtres_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("dessin");
    // dessin lists the names in the order of the ASCII drawing, without the root, and folders end
    // with '/'. By default no files, no hidden entries and no node_modules appear.
    QTest::newRow("defaults") << QStringList{} << u"docs/ img/ src/"_qs;
    QTest::newRow("files") << QStringList{u"--files"_qs}
                           << u"docs/ img/ a.txt src/ main.c a;b \"c\".txt README.md"_qs;
    QTest::newRow("exclude, case ignored")
        << QStringList{u"--files"_qs, u"--exclude"_qs, u"DOCS"_qs, u"--exclude=readme.md"_qs}
        << u"src/ main.c a;b \"c\".txt"_qs;
    QTest::newRow("hidden") << QStringList{u"--hidden"_qs, u"--files"_qs, u"--exclude"_qs,
                                           u"docs"_qs}
                            << u"src/ main.c .env a;b \"c\".txt README.md"_qs;
    QTest::newRow("no default excludes")
        << QStringList{u"--no-default-excludes"_qs, u"--exclude"_qs, u"docs"_qs}
        << u"node_modules/ x/ src/"_qs;
    QTest::newRow("no default excludes, hidden")
        << QStringList{u"--no-default-excludes"_qs, u"--hidden"_qs, u"--exclude"_qs, u"docs"_qs}
        << u".git/ objects/ node_modules/ x/ src/"_qs;
    // Everything counted: no exclusion at all, not even those asked for, hidden entries kept.
    QTest::newRow("all") << QStringList{u"--all"_qs, u"--exclude"_qs, u"docs"_qs}
                         << u".git/ objects/ docs/ img/ node_modules/ x/ src/"_qs;
    // Depth 1 keeps only the root's direct children, so img, a.txt and main.c disappear while the
    // root's own files remain.
    QTest::newRow("depth") << QStringList{u"--depth"_qs, u"1"_qs, u"--files"_qs}
                           << u"docs/ src/ a;b \"c\".txt README.md"_qs;
    QTest::newRow("depth 0 is no limit") << QStringList{u"--depth=0"_qs} << u"docs/ img/ src/"_qs;
    // Nothing else is mounted below the root: staying on its file system changes nothing.
    QTest::newRow("one file system") << QStringList{u"-x"_qs, u"--files"_qs}
                                     << u"docs/ img/ a.txt src/ main.c a;b \"c\".txt README.md"_qs;
    QTest::newRow("one file system, long form")
        << QStringList{u"--one-file-system"_qs} << u"docs/ img/ src/"_qs;
}

void TstVirlaneExport::filtres()
{
    QFETCH(QStringList, options);
    QFETCH(QString, dessin);
    // The names of the ASCII lines, in order, without the root line.
    const Execution e = lancer(options + QStringList{u"--format=ascii"_qs, _racine});
    QCOMPARE(e.code, 0);
    QStringList noms;
    // The text after "── " is the name, which drops the drawing of branches and indentation.
    for (const QString& ligne : QString::fromUtf8(e.sortie).split(u'\n', Qt::SkipEmptyParts).mid(1))
        noms.append(ligne.section(u"── "_qs, 1));
    QCOMPARE(noms.join(u' '), dessin);
}

void TstVirlaneExport::fichier_de_filtres()
{
    // Any file name; then the command line's options apply on top of it.
    const QString chemin = _arbre.chemin(u"mes filtres.json"_qs);
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // This file excludes src and img, keeps hidden entries and sets no depth limit. The expected
    // drawing shows .git and node_modules, so the file's exclusions take the place of the default
    // ones.
    f.write(R"({"exclusions": ["src", "img"], "ignorer_caches": false, "profondeur_max": 0})");
    f.close();
    Execution e = lancer({u"--format=ascii"_qs, u"--filters"_qs, chemin, _racine});
    QCOMPARE(e.code, 0);
    QCOMPARE(e.sortie,
             QByteArray("Site/\n├── .git/\n│   └── objects/\n├── docs/\n└── node_modules/\n"
                        "    └── x/\n"));
    // Command-line options apply on top of the file: --depth=1 removes the subfolders, and
    // --exclude .git adds to the file's exclusions.
    e = lancer({u"--format=ascii"_qs, u"--filters"_qs, chemin, u"--depth=1"_qs, u"--exclude"_qs,
                u".git"_qs, _racine});
    QCOMPARE(e.sortie, QByteArray("Site/\n├── docs/\n└── node_modules/\n"));

    // A folder holding a filtres.json is read like the data folder.
    QVERIFY(QFile::copy(chemin, _arbre.chemin(u"filtres.json"_qs)));
    // A folder given to --filters is searched for filtres.json, so this run must draw the same
    // tree as the file itself.
    e = lancer({u"--format=ascii"_qs, u"--filters"_qs, _arbre.racine(), _racine});
    QCOMPARE(e.sortie,
             QByteArray("Site/\n├── .git/\n│   └── objects/\n├── docs/\n└── node_modules/\n"
                        "    └── x/\n"));

    // A damaged file gives the defaults, with a warning.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // With damaged JSON the defaults apply again: src and img come back, hidden and
    // default-excluded entries go, and the run still ends with code 0.
    f.write("{pas du json");
    f.close();
    e = lancer({u"--format=ascii"_qs, u"--filters"_qs, chemin, _racine});
    QCOMPARE(e.code, 0);
    QCOMPARE(e.sortie, QByteArray("Site/\n├── docs/\n│   └── img/\n└── src/\n"));
    QVERIFY(e.erreur.contains("avertissement"));
}

// Each message is a substring that standard error must contain. ROOT, FILE and MISSING are
// replaced in arguments_invalides by the Site path, a file inside it and a path that does not
// exist.
void TstVirlaneExport::arguments_invalides_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString r = QStringLiteral("ROOT");
    QTest::newRow("no root") << QStringList{u"--files"_qs} << u"il manque le dossier RACINE"_qs;
    QTest::newRow("two roots") << QStringList{r, r} << u"un seul dossier RACINE"_qs;
    QTest::newRow("unknown option")
        << QStringList{u"--fichiers"_qs, r} << u"option inconnue : « --fichiers »"_qs;
    QTest::newRow("missing value")
        << QStringList{r, u"--format"_qs} << u"« --format » attend une valeur"_qs;
    QTest::newRow("unknown format")
        << QStringList{u"--format=pdf"_qs, r} << u"format inconnu : « pdf »"_qs;
    QTest::newRow("format in capitals")
        << QStringList{u"--format=HTML"_qs, r} << u"format inconnu"_qs;
    QTest::newRow("negative depth")
        << QStringList{u"--depth"_qs, u"-1"_qs, r} << u"« --depth » attend"_qs;
    QTest::newRow("depth not a number")
        << QStringList{u"--depth=deux"_qs, r} << u"« --depth » attend"_qs;
    QTest::newRow("flag with a value")
        << QStringList{u"--files=oui"_qs, r} << u"ne prend pas de valeur"_qs;
    QTest::newRow("docx to standard output")
        << QStringList{u"--format=docx"_qs, r} << u"--output FICHIER"_qs;
    QTest::newRow("docx to -") << QStringList{u"--format=docx"_qs, u"--output=-"_qs, r}
                               << u"--output FICHIER"_qs;
    QTest::newRow("root is a file") << QStringList{u"FILE"_qs} << u"n'est pas un dossier"_qs;
    QTest::newRow("filters file missing")
        << QStringList{u"--filters=MISSING"_qs, r} << u"fichier de filtres introuvable"_qs;
}

void TstVirlaneExport::arguments_invalides()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // The replacement also applies inside an argument, so --filters=MISSING keeps its option name.
    for (QString& a : arguments) {
        a.replace(u"ROOT"_qs, _racine);
        a.replace(u"FILE"_qs, _arbre.chemin(u"Site/README.md"_qs));
        a.replace(u"MISSING"_qs, _arbre.chemin(u"absent"_qs));
    }
    const Execution e = lancer(arguments);
    // Any usage error exits with 2, prints nothing on standard output and starts standard error
    // with the program's name.
    QCOMPARE(e.code, 2);
    QVERIFY(e.sortie.isEmpty());
    QVERIFY2(QString::fromUtf8(e.erreur).startsWith(u"virlane-export : "_qs), e.erreur.constData());
    QVERIFY2(QString::fromUtf8(e.erreur).contains(message), e.erreur.constData());
}

void TstVirlaneExport::sortie_impossible_data()
{
    QTest::addColumn<QString>("sortie");
    QTest::newRow("missing folder") << u"absent/arbre.html"_qs;
    QTest::newRow("a folder") << u"Site/docs"_qs;
}

void TstVirlaneExport::sortie_impossible()
{
    QFETCH(QString, sortie);
    const QString chemin = _arbre.chemin(sortie);
    const Execution e = lancer({u"--output"_qs, chemin, _racine});
    // Exit code 1, not 2: the arguments are valid, but the target cannot be written. The .tmp
    // check shows nothing is left beside it, including when the target is the docs folder.
    QCOMPARE(e.code, 1);
    QVERIFY2(e.erreur.contains("impossible d'écrire"), e.erreur.constData());
    QVERIFY(!QFile::exists(chemin + u".tmp"_qs));
}

void TstVirlaneExport::remplace_le_fichier()
{
    // An existing file is replaced whole; nothing is left beside it. A trailing separator
    // on the root changes nothing.
    const QString chemin = _arbre.chemin(u"arbre.md"_qs);
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The old file is far larger than the new export, so any leftover bytes would show in the
    // comparison of contents.
    f.write(QByteArray(100000, 'x'));
    f.close();
    const Execution e =
        lancer({u"--format=markdown"_qs, u"--output"_qs, chemin, _racine + u"//"_qs});
    QCOMPARE(e.code, 0);
    QCOMPARE(sans_date(lire_octets(chemin)),
             sans_date(generate_markdown(_racine, scanner(_racine, false, false).arbre)));
    // The pattern arbre.md* would list any sibling, such as a temporary file, that starts with the
    // target's name.
    QCOMPARE(QDir(_arbre.racine()).entryList({u"arbre.md*"_qs}), QStringList{u"arbre.md"_qs});
}

// Runs virlane-export with arguments given as bytes (names that are not valid UTF-8 stay as
// they are); `dans_l_enfant` runs in the child just before the program starts.
Execution lancer_octets(const QList<QByteArray>& arguments,
                        const std::function<void()>& dans_l_enfant = {})
{
    // Two pipes, one for standard output and one for standard error. If either cannot be created,
    // an empty Execution with code -1 is returned.
    int sortie[2];
    int erreur[2];
    if (::pipe(sortie) != 0 || ::pipe(erreur) != 0)
        return {};
    const QByteArray programme = QFile::encodeName(QStringLiteral(VIRLANE_EXPORT));
    // argv needs char* pointers that stay valid until execv. The copies give the writable buffers,
    // and programme and copies outlive the fork.
    QList<QByteArray> copies = arguments;
    std::vector<char*> argv{const_cast<char*>(programme.constData())};
    for (QByteArray& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t enfant = ::fork();
    // In the child, the write ends become standard output and standard error, and all four
    // original descriptors are closed. The hook runs after that, so it can install its own
    // descriptors or limits. If execv fails, _exit(127) ends the child without running the test's
    // exit handlers.
    if (enfant == 0) {
        ::dup2(sortie[1], STDOUT_FILENO);
        ::dup2(erreur[1], STDERR_FILENO);
        for (int fd : {sortie[0], sortie[1], erreur[0], erreur[1]})
            ::close(fd);
        if (dans_l_enfant)
            dans_l_enfant();
        ::execv(programme.constData(), argv.data());
        ::_exit(127);
    }
    ::close(sortie[1]);
    ::close(erreur[1]);
    Execution e;
    // Both pipes are read together through poll, so a program that fills one pipe while the other
    // is not being read cannot block. A read of 0 bytes or an error closes that side, and setting
    // fd to -1 makes poll skip it.
    pollfd attentes[2] = {{sortie[0], POLLIN, 0}, {erreur[0], POLLIN, 0}};
    QByteArray* recus[2] = {&e.sortie, &e.erreur};
    int ouverts = 2;
    while (ouverts > 0 && ::poll(attentes, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (attentes[i].fd < 0 || !attentes[i].revents)
                continue;
            char tampon[65536];
            const ssize_t n = ::read(attentes[i].fd, tampon, sizeof tampon);
            if (n > 0) {
                recus[i]->append(tampon, n);
            } else {
                ::close(attentes[i].fd);
                attentes[i].fd = -1;
                --ouverts;
            }
        }
    }
    int etat = 0;
    ::waitpid(enfant, &etat, 0);
    e.signal = WIFSIGNALED(etat);
    // code stays -1 when the child ended from a signal. The caller checks signal to tell the two
    // cases apart.
    e.code = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
    return e;
}

// Lists every entry, including hidden and system ones, so a leftover temporary file, pipe or link
// shows up.
QStringList noms(const QString& dossier)
{
    return QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                   QDir::NoDotAndDotDot);
}

void TstVirlaneExport::fichier_protege_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("markdown") << u"markdown"_qs;
    QTest::newRow("docx") << u"docx"_qs;
}

// A file its user may not write (0444) is not replaced, although its folder would let the
// rename through: tried by an ordinary user, as root writes anything.
void TstVirlaneExport::fichier_protege()
{
    QFETCH(QString, format);
    // Prepares a copy of the program that an ordinary user runs, with a folder that user can
    // reach. An empty erreur() means the preparation worked.
    const ExecutionSansPrivileges ordinaire(QStringLiteral(VIRLANE_EXPORT));
    QCOMPARE(ordinaire.erreur(), QString());
    ArbreTemporaire u(ordinaire.dossier());
    u.fichier(u"R/a.txt"_qs);
    const QString sortie = u.chemin(u"arbre.out"_qs);
    const QByteArray ancien("contenu protégé\n");
    {
        QFile f(sortie);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(ancien), ancien.size());
    }
    // 0444 makes the file read-only for its owner and for everyone else.
    u.droits(u"arbre.out"_qs, 0444);
    // When the test runs as root, the folder and the file are given to PERSONNE. The folder then
    // lets that user rename entries, but the file stays unwritable for its owner.
    if (::geteuid() == 0) {
        for (const QString& chemin : {u.racine(), sortie})
            QCOMPARE(::chown(QFile::encodeName(chemin).constData(),
                             ExecutionSansPrivileges::PERSONNE, ExecutionSansPrivileges::PERSONNE),
                     0);
    }
    const ExecutionSansPrivileges::Resultat r =
        ordinaire.lancer({u"--format="_qs + format, u"--output"_qs, sortie, u.chemin(u"R"_qs)});
    QVERIFY(!r.reussi);
    QVERIFY2(
        r.diagnostic.contains(u"exit code 1"_qs) &&
            r.diagnostic.contains(u"impossible d'écrire « %1 » : Permission denied"_qs.arg(sortie)),
        qPrintable(r.diagnostic));
    QCOMPARE(lire_octets(sortie), ancien);
    // Only the file and R remain: no temporary file is left beside the protected one.
    QCOMPARE(noms(u.racine()), (QStringList{u"arbre.out"_qs, u"R"_qs}));
}

void TstVirlaneExport::memoire_insuffisante()
{
    // The program waits on its filters, read from a pipe; meanwhile its address space is
    // capped a little above what it already uses: room for the scanner's thread, not for the
    // tree of a chain of 100,000 folders. It ends with a message, never with an abort.
    ArbreTemporaire t;
    t.dossier(u"r"_qs);
    // Builds a chain of 100,000 nested folders named d, each made and opened relative to the
    // descriptor of its parent so no path grows long. Each parent is closed once its child is
    // open, and a failure ends the loop with fd at -1.
    int fd = ::open(QFile::encodeName(t.chemin(u"r"_qs)).constData(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < 100000 && fd >= 0; ++i) {
        const int sous = ::mkdirat(fd, "d", 0755) == 0 ? ::openat(fd, "d", O_RDONLY) : -1;
        ::close(fd);
        fd = sous;
    }
    QVERIFY(fd >= 0);
    ::close(fd);
    const QByteArray tube = QFile::encodeName(t.chemin(u"filtres.json"_qs));
    // filtres.json is a named pipe, so the program stops while reading it. This gives time to
    // measure its memory and cap it before the scan starts.
    QCOMPARE(::mkfifo(tube.constData(), 0600), 0);
    const QString sortie = t.chemin(u"arbre.csv"_qs);

    QProcess p;
    p.start(QStringLiteral(VIRLANE_EXPORT),
            {u"--format=csv"_qs, u"--filters"_qs, t.chemin(u"filtres.json"_qs), u"--output"_qs,
             sortie, t.chemin(u"r"_qs)});
    QVERIFY(p.waitForStarted());
    // Opening the pipe for writing returns once the program has opened it for reading.
    const int ecriture = ::open(tube.constData(), O_WRONLY | O_CLOEXEC);
    QVERIFY(ecriture >= 0);
    // The VmSize line in /proc/PID/status gives the virtual size in kB: after "VmSize:" come
    // spaces, the number and "kB", so the number is the first word once trimmed.
    QFile etat(QStringLiteral("/proc/%1/status").arg(p.processId()));
    QVERIFY(etat.open(QIODevice::ReadOnly));
    const QByteArray lignes = etat.readAll();
    const qsizetype debut = lignes.indexOf("VmSize:");
    QVERIFY(debut >= 0);
    const qint64 taille_ko = lignes.mid(debut + 7, lignes.indexOf('\n', debut) - debut - 7)
                                 .trimmed()
                                 .split(' ')[0]
                                 .toLongLong();
    QVERIFY(taille_ko > 0);
    // The cap is the measured size plus 96 MiB (96 << 20 bytes). For example, 200,000 kB gives
    // 204,800,000 + 100,663,296 = 305,463,296 bytes.
    const rlim_t plafond = rlim_t(taille_ko) * 1024 + (rlim_t(96) << 20);
    const rlimit limite{plafond, plafond};
    // prlimit sets both the soft and the hard RLIMIT_AS of the running child, which the child
    // cannot raise again.
    QCOMPARE(::prlimit(pid_t(p.processId()), RLIMIT_AS, &limite, nullptr), 0);
    // Writing {} gives empty filters, and closing the pipe lets the program read to the end of it
    // and start the scan under the cap.
    QCOMPARE(::write(ecriture, "{}", 2), ssize_t(2));
    ::close(ecriture);

    QVERIFY(p.waitForFinished(-1));
    // A normal exit with code 1 means the program reported the failure itself instead of ending
    // from a signal. No output file may exist.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    const QByteArray erreur = p.readAllStandardError();
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(erreur.contains("virlane-export : mémoire insuffisante."), erreur.constData());
    QVERIFY(!QFile::exists(sortie));
}

// A snapshot larger than the memory left: read from a pipe into a process whose address space
// is capped once it waits on the pipe, it ends with a message naming the file, not an abort.
void TstVirlaneExport::instantane_trop_grand()
{
    QTemporaryDir dossier;
    const QByteArray tube = QFile::encodeName(dossier.filePath(u"s.json"_qs));
    QCOMPARE(::mkfifo(tube.constData(), 0600), 0);
    const QString sortie = dossier.filePath(u"arbre.csv"_qs);
    QProcess p;
    p.start(QStringLiteral(VIRLANE_EXPORT),
            {u"--format=csv"_qs, u"--files"_qs, u"--from"_qs, dossier.filePath(u"s.json"_qs),
             u"--output"_qs, sortie});
    QVERIFY(p.waitForStarted());
    const int ecriture = ::open(tube.constData(), O_WRONLY | O_CLOEXEC);
    QVERIFY(ecriture >= 0);
    QFile etat(QStringLiteral("/proc/%1/status").arg(p.processId()));
    QVERIFY(etat.open(QIODevice::ReadOnly));
    const QByteArray lignes = etat.readAll();
    const qsizetype debut = lignes.indexOf("VmSize:");
    QVERIFY(debut >= 0);
    const qint64 taille_ko = lignes.mid(debut + 7, lignes.indexOf('\n', debut) - debut - 7)
                                 .trimmed()
                                 .split(' ')[0]
                                 .toLongLong();
    // The same cap as in memoire_insuffisante: the size measured while the program waits on the
    // pipe, plus 96 MiB.
    const rlim_t plafond = rlim_t(taille_ko) * 1024 + (rlim_t(96) << 20);
    const rlimit limite{plafond, plafond};
    QCOMPARE(::prlimit(pid_t(p.processId()), RLIMIT_AS, &limite, nullptr), 0);
    // 3,000,000 files in one folder, more than 96 MB of nodes; written until the reader stops
    // reading (SIGPIPE ignored: the write then fails).
    const auto ancien = std::signal(SIGPIPE, SIG_IGN);
    // A fixed 23-byte opening, then 300 blocks of 10,000 entries named f0 to f2999999, each with a
    // size of 1. The loop stops at the first short or failed write.
    bool ecrit = ::write(ecriture, "[1,2,{},\n[{\"name\":\"/r\"}", 23) == 23;
    for (int bloc = 0; ecrit && bloc < 300; ++bloc) {
        QByteArray entrees;
        for (int i = 0; i < 10000; ++i)
            entrees += ",{\"name\":\"f" + QByteArray::number(bloc * 10000 + i) + "\",\"asize\":1}";
        ecrit = ::write(ecriture, entrees.constData(), size_t(entrees.size())) == entrees.size();
    }
    // The closing brackets are written only if every block went through; otherwise the reader has
    // already stopped and the data stays unfinished.
    if (ecrit)
        ecrit = ::write(ecriture, "]]", 2) == 2;
    ::close(ecriture);
    std::signal(SIGPIPE, ancien);

    QVERIFY(p.waitForFinished(-1));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QByteArray erreur = p.readAllStandardError();
    // The message names the pipe by the path given to --from.
    QCOMPARE(erreur, "virlane-export : « " + tube + " » : mémoire insuffisante.\n");
    QVERIFY(!QFile::exists(sortie));
}

void TstVirlaneExport::racine_inutilisable()
{
    ArbreTemporaire t;
    const QString sortie = t.chemin(u"arbre.html"_qs);
    // A root that does not exist: nothing is exported, not even an empty tree.
    Execution e = lancer({u"--output"_qs, sortie, t.chemin(u"absent"_qs)});
    // A missing root gives exit code 1 and the word introuvable, and no output file is created.
    QCOMPARE(e.code, 1);
    QVERIFY2(e.erreur.contains("introuvable"), e.erreur.constData());
    QVERIFY(!QFile::exists(sortie));

    // A root that cannot be read, tried by an ordinary user (root reads everything), with a
    // copy of the program and a fixture that user can reach wherever the checkout lives.
    const ExecutionSansPrivileges ordinaire(QStringLiteral(VIRLANE_EXPORT));
    QCOMPARE(ordinaire.erreur(), QString());
    ArbreTemporaire u(ordinaire.dossier());
    u.dossier(u"ferme/dedans"_qs);
    // ferme gets mode 0, so the ordinary user cannot list it. The tree's root is opened to 0777 so
    // that user could create the output beside it.
    u.droits(u"ferme"_qs, 0);
    QCOMPARE(::chmod(QFile::encodeName(u.racine()).constData(), 0777), 0);
    const QString sortie_u = u.chemin(u"arbre.html"_qs);
    const ExecutionSansPrivileges::Resultat r =
        ordinaire.lancer({u"--output"_qs, sortie_u, u.chemin(u"ferme"_qs)});
    // The mode is restored right after the run, so the temporary tree can be removed.
    u.droits(u"ferme"_qs, 0755);
    QVERIFY(!r.reussi);
    QVERIFY2(r.diagnostic.contains(u"exit code 1"_qs) &&
                 r.diagnostic.contains(u"impossible de lire"_qs) &&
                 r.diagnostic.contains(u"Permission denied"_qs),
             qPrintable(r.diagnostic));
    QVERIFY(!QFile::exists(sortie_u));
    QVERIFY(r.sortie.isEmpty());
}

void TstVirlaneExport::cibles_speciales()
{
    ArbreTemporaire t;
    const QByteArray attendu_ascii = generate_ascii(_racine, scanner(_racine, false, false).arbre);

    // Our own link to this process's standard output: written there, the link stays.
    const QString lien = t.chemin(u"vers_sortie"_qs);
    // /proc/self/fd/1 points to the standard output of whichever process opens it. For the program
    // this is the pipe that lancer reads, so the bytes must arrive in sortie, and the link must
    // still be a link afterwards.
    QVERIFY(QFile::link(u"/proc/self/fd/1"_qs, lien));
    Execution e = lancer({u"--format=ascii"_qs, u"--output"_qs, lien, _racine});
    QCOMPARE(e.code, 0);
    QCOMPARE(e.sortie, attendu_ascii);
    QVERIFY(QFileInfo(lien).isSymLink());

    // A named pipe with its reader: written into, still a pipe, and nothing beside it.
    const QString tube = t.chemin(u"tube"_qs);
    QCOMPARE(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
    QByteArray lu;
    // Opening a named pipe for reading blocks until a writer opens it, so the reader runs in its
    // own thread while the program writes. join waits for the end of the file.
    std::thread lecteur([&] {
        QFile f(tube);
        if (f.open(QIODevice::ReadOnly))
            lu = f.readAll();
    });
    e = lancer({u"--format=ascii"_qs, u"--output"_qs, tube, _racine});
    lecteur.join();
    QCOMPARE(e.code, 0);
    QCOMPARE(lu, attendu_ascii);
    QVERIFY(QFileInfo(tube).exists() && !QFileInfo(tube).isFile());
    QCOMPARE(noms(t.racine()), (QStringList{u"tube"_qs, u"vers_sortie"_qs}));

    // A process substitution, filters included: descriptors handed down as /dev/fd/N.
    int filtres[2];
    int sortie[2];
    // The filters pipe is filled and its write end closed before the run, so the program reads the
    // whole JSON and then the end of the file. A thread drains the output pipe so the program's
    // writes cannot fill it and block.
    QCOMPARE(::pipe(filtres), 0);
    QCOMPARE(::pipe(sortie), 0);
    const QByteArray json = R"({"exclusions": ["docs"], "ignorer_caches": true})";
    QCOMPARE(::write(filtres[1], json.constData(), size_t(json.size())), ssize_t(json.size()));
    ::close(filtres[1]);
    QByteArray recu;
    std::thread lecteur_sortie([&] {
        char tampon[65536];
        ssize_t n;
        while ((n = ::read(sortie[0], tampon, sizeof tampon)) > 0)
            recu.append(tampon, n);
    });
    // The hook duplicates the two pipes onto descriptors 3 and 4 in the child, so /dev/fd/3 and
    // /dev/fd/4 name them. The parent then closes its write end of the output pipe; without that
    // the reading thread would never see the end of the file.
    e = lancer_octets({"--format=ascii", "--filters", "/dev/fd/3", "--output", "/dev/fd/4",
                       QFile::encodeName(_racine)},
                      [&] {
                          ::dup2(filtres[0], 3);
                          ::dup2(sortie[1], 4);
                      });
    ::close(filtres[0]);
    ::close(sortie[1]);
    lecteur_sortie.join();
    ::close(sortie[0]);
    QCOMPARE(e.code, 0);
    Filtres sans_docs;
    sans_docs.exclusions = QStringList{u"docs"_qs};
    // The expected drawing has no docs folder and no hidden entries, as the JSON asks.
    QCOMPARE(recu, generate_ascii(_racine, scanner(_racine, false, false, sans_docs).arbre));

    // Help to a full device: a failure, said so.
    e = lancer_octets({"--help"}, [] {
        const int plein = ::open("/dev/full", O_WRONLY);
        ::dup2(plein, STDOUT_FILENO);
    });
    // Every write to /dev/full fails with "No space left on device". Help sent there must be
    // reported as a failure with code 1, not 0.
    QCOMPARE(e.code, 1);
    QVERIFY2(e.erreur.contains("No space left on device"), e.erreur.constData());
}

void TstVirlaneExport::noms_non_utf8()
{
    // An output name that is not valid UTF-8 is used byte for byte.
    ArbreTemporaire t;
    const QByteArray dossier = QFile::encodeName(t.racine());
    const QByteArray nom = dossier + "/r\xe9sultat.csv";
    const Execution e =
        lancer_octets({"--format=csv", "--output", nom, QFile::encodeName(_racine)});
    QCOMPARE(e.code, 0);
    // The output exists under its exact bytes as a regular file that is not empty.
    struct stat etat {};
    QCOMPARE(::stat(nom.constData(), &etat), 0);
    QVERIFY(S_ISREG(etat.st_mode) && etat.st_size > 0);
    // Nothing else in the folder: no file named with a replacement character beside it.
    DIR* d = ::opendir(dossier.constData());
    // readdir returns raw names, so a second file whose name had been re-encoded would appear in
    // the list.
    QVERIFY(d);
    QList<QByteArray> entrees;
    while (const dirent* entree = ::readdir(d)) {
        if (qstrcmp(entree->d_name, ".") && qstrcmp(entree->d_name, ".."))
            entrees.append(entree->d_name);
    }
    ::closedir(d);
    QCOMPARE(entrees, QList<QByteArray>{"r\xe9sultat.csv"});

    // A root whose name is not valid UTF-8 is analysed, and shown with a visible form.
    const QByteArray racine = dossier + "/dup\xff";
    QCOMPARE(::mkdir(racine.constData(), 0755), 0);
    QCOMPARE(::mkdir((racine + "/dedans").constData(), 0755), 0);
    const Execution f = lancer_octets({"--format=ascii", racine});
    QCOMPARE(f.code, 0);
    // The invalid byte in the root's name is shown as \xFF in the first line of the drawing.
    QVERIFY2(f.sortie.startsWith("dup\\xFF"), f.sortie.constData());
    QVERIFY2(f.sortie.contains("dedans"), f.sortie.constData());
}

void TstVirlaneExport::noms_qui_balisent()
{
    // Names that Markdown would render as markup, or a spreadsheet run as formulas: the
    // Markdown list shows them escaped, the CSV puts an apostrophe before the formulas.
    ArbreTemporaire t;
    // The file names contain Markdown emphasis, an HTML tag, a spreadsheet formula and a leading
    // dash.
    for (const QString& nom : {u"__init__.py"_qs, u"<img src=x onerror=alert(1)>.txt"_qs,
                               u"=HYPERLINK(\"x\")"_qs, u"-rf"_qs})
        t.fichier(u"Noms/"_qs + nom);
    const QString racine = t.chemin(u"Noms"_qs);

    const Execution md = lancer({u"--files"_qs, u"--format=markdown"_qs, racine});
    QCOMPARE(md.code, 0);
    // Each name must appear as its own list line under the root, indented by two spaces.
    // Underscores are escaped with a backslash, angle brackets become entities, and the formula
    // and the dash are left as they are.
    for (const QString& ligne :
         {u"- 📄 \\_\\_init\\_\\_.py"_qs, u"- 📄 &lt;img src=x onerror=alert(1)&gt;.txt"_qs,
          u"- 📄 =HYPERLINK(\"x\")"_qs, u"- 📄 -rf"_qs})
        QVERIFY2(md.sortie.contains("\n  " + ligne.toUtf8() + "\n"), md.sortie.constData());

    const Execution csv = lancer({u"--files"_qs, u"--format=csv"_qs, racine});
    QCOMPARE(csv.code, 0);
    const QByteArray chemin = racine.toUtf8() + "/";
    // Fields are separated by ';', and the last one is 1 for each file. A field holding quotes is
    // enclosed in quotes, with inner quotes doubled. A name starting with = or - gets an
    // apostrophe in the name field, but the path field keeps the name as it is.
    for (const QByteArray& ligne :
         {"Fichier;__init__.py;" + chemin + "__init__.py;1",
          "Fichier;<img src=x onerror=alert(1)>.txt;" + chemin +
              "<img src=x onerror=alert(1)>.txt;1",
          "Fichier;\"'=HYPERLINK(\"\"x\"\")\";\"" + chemin + "=HYPERLINK(\"\"x\"\")\";1",
          "Fichier;'-rf;" + chemin + "-rf;1"})
        QVERIFY2(csv.sortie.contains("\n" + ligne + "\n"), csv.sortie.constData());
}

void TstVirlaneExport::limite_de_taille()
{
    // Past the file-size limit: a failure reported with its reason, the previous file whole,
    // no temporary file left.
    ArbreTemporaire t;
    // 300 folders make the HTML page large enough to pass the 16,384-byte limit set in the child.
    for (int i = 0; i < 300; ++i)
        t.dossier(u"grand/dossier_"_qs + QString::number(i));
    const QString cible = t.chemin(u"page.html"_qs);
    {
        QFile f(cible);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ancien");
    }
    // The limit is set in the child just before exec, so only the program is bound by it. The
    // program must report EFBIG as "File too large" and exit with 1, not end from the signal the
    // limit raises, and the old contents and the folder must stay as they were.
    const Execution e = lancer_octets(
        {"--output", QFile::encodeName(cible), QFile::encodeName(t.chemin(u"grand"_qs))}, [] {
            const rlimit limite{16384, 16384};
            ::setrlimit(RLIMIT_FSIZE, &limite);
        });
    QVERIFY(!e.signal);
    QCOMPARE(e.code, 1);
    QVERIFY2(e.erreur.contains("File too large"), e.erreur.constData());
    QCOMPARE(lire_octets(cible), QByteArray("ancien"));
    QCOMPARE(noms(t.racine()), (QStringList{u"grand"_qs, u"page.html"_qs}));
}

void TstVirlaneExport::ordre_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("noms");
    // Sizes: a_un 10, b_trois 300 (three files of 100), c_gros 5000, x.txt 1, y.txt 2000, and
    // z_lien 5000 as a hard link to g. Sorting by size gives c_gros, then g and z_lien at 5000,
    // y.txt, b_trois, a_un and x.txt.
    QTest::newRow("name") << QStringList{u"--sizes"_qs}
                          << u"a_un/ u b_trois/ t1 t2 t3 c_gros/ g x.txt y.txt z_lien"_qs;
    QTest::newRow("size") << QStringList{u"--sizes"_qs, u"--sort=size"_qs}
                          << u"c_gros/ g z_lien y.txt b_trois/ t1 t2 t3 a_un/ u x.txt"_qs;
    QTest::newRow("count") << QStringList{u"--sizes"_qs, u"--sort"_qs, u"count"_qs}
                           << u"b_trois/ t1 t2 t3 a_un/ u c_gros/ g x.txt y.txt z_lien"_qs;
    // Folders and files are ordered together, latest first: x.txt 5000, a_un 3000, c_gros 2000,
    // b_trois 1000 with t3, t2 and t1 inside, z_lien 400 (the time of g, since they share an
    // inode), then y.txt 10.
    QTest::newRow("date") << QStringList{u"--sizes"_qs, u"--sort"_qs, u"date"_qs}
                          << u"x.txt a_un/ u c_gros/ g b_trois/ t3 t2 t1 z_lien y.txt"_qs;
    // Without sizes the files are not examined: they keep the order of names.
    QTest::newRow("date without sizes")
        << QStringList{u"--sort=date"_qs}
        << u"a_un/ u c_gros/ g b_trois/ t1 t2 t3 x.txt y.txt z_lien"_qs;
    QTest::newRow("size without sizes")
        << QStringList{u"--sort=size"_qs}
        << u"a_un/ u b_trois/ t1 t2 t3 c_gros/ g x.txt y.txt z_lien"_qs;
    // On disk each small file takes a whole block (4 Kio here): b_trois outweighs c_gros, and
    // x.txt and y.txt weigh the same.
    QTest::newRow("size on disk") << QStringList{u"--disk-usage"_qs, u"--sort=size"_qs}
                                  << u"b_trois/ t1 t2 t3 c_gros/ g a_un/ u z_lien x.txt y.txt"_qs;
}

void TstVirlaneExport::ordre()
{
    QFETCH(QStringList, options);
    QFETCH(QString, noms);
    // Folders whose names, sizes, counts and dates give four different orders.
    QTemporaryDir dossier;
    const QString racine = dossier.filePath(u"T"_qs);
    // Writes the file, creating its folders, then sets its access and modification times to the
    // given second.
    const auto ecrire = [&](const QString& relatif, qint64 octets, qint64 date) {
        const QString chemin = racine + u'/' + relatif;
        QDir().mkpath(QFileInfo(chemin).path());
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(QByteArray(octets, 'o')), octets);
        f.close();
        const timespec dates[2] = {{date, 0}, {date, 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(chemin).constData(), dates, 0) == 0);
    };
    ecrire(u"a_un/u"_qs, 10, 50);
    ecrire(u"b_trois/t1"_qs, 100, 100);
    ecrire(u"b_trois/t2"_qs, 100, 200);
    ecrire(u"b_trois/t3"_qs, 100, 300);
    ecrire(u"c_gros/g"_qs, 5000, 400);
    ecrire(u"x.txt"_qs, 1, 5000);
    ecrire(u"y.txt"_qs, 2000, 10);
    // z_lien is a hard link to c_gros/g, so it has the same size and modification time as g.
    QVERIFY(::link(QFile::encodeName(racine + u"/c_gros/g"_qs).constData(),
                   QFile::encodeName(racine + u"/z_lien"_qs).constData()) == 0);
    // Folder times are set after their files are written, because creating a file in a folder
    // updates that folder's modification time.
    for (const auto& [nom, date] : {std::pair{u"a_un"_qs, 3000}, std::pair{u"c_gros"_qs, 2000},
                                    std::pair{u"b_trois"_qs, 1000}}) {
        const timespec dates[2] = {{date, 0}, {date, 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(racine + u'/' + nom).constData(), dates,
                            0) == 0);
    }

    const Execution e = lancer(options + QStringList{u"--files"_qs, u"--format=ascii"_qs, racine});
    QCOMPARE(e.code, 0);
    QStringList lus;
    for (const QString& ligne : QString::fromUtf8(e.sortie).split(u'\n', Qt::SkipEmptyParts).mid(1))
        lus.append(ligne.section(u"── "_qs, 1));
    QCOMPARE(lus.join(u' '), noms);

    // A Word document in the same order.
    if (!options.contains(u"--sort=size"_qs) || !options.contains(u"--sizes"_qs))
        return;
    // Only rows that sort by size with --sizes are also exported to Word and checked in the same
    // order.
    const QString docx = dossier.filePath(u"arbre.docx"_qs);
    const Execution w = lancer(
        options + QStringList{u"--files"_qs, u"--format=docx"_qs, u"--output"_qs, docx, racine});
    QCOMPARE(w.code, 0);
    QStringList paragraphes_lus;
    // An entry's paragraph starts with a folder or file icon and two spaces. The name runs up to
    // three spaces, after which the size follows. The root's paragraph is dropped, and names carry
    // no '/', so the slashes are removed from the expected list.
    for (const QString& p : paragraphes(docx).split(u'\n')) {
        const qsizetype debut = p.indexOf(u"  "_qs);
        if (p.startsWith(u"📁"_qs) || p.startsWith(u"📂"_qs) || p.startsWith(u"📄"_qs))
            paragraphes_lus.append(p.mid(debut + 2).section(u"   "_qs, 0, 0));
    }
    QCOMPARE(paragraphes_lus.mid(1).join(u' '), QString(noms).remove(u'/')); // the root first
}

void TstVirlaneExport::aide()
{
    // Help goes to standard output with code 0, starts with the usage line, names each option and
    // leaves standard error empty.
    const Execution e = lancer({u"--help"_qs});
    QCOMPARE(e.code, 0);
    const QString aide = QString::fromUtf8(e.sortie);
    QVERIFY(aide.startsWith(u"Usage : virlane-export [OPTIONS] RACINE\n"_qs));
    for (const char* option :
         {"--format", "--output", "--files", "--sizes", "--disk-usage", "--one-file-system", "-x,",
          "--sort", "--depth", "--exclude", "--no-default-excludes", "--hidden", "--filters",
          "--help", "--version"})
        QVERIFY2(aide.contains(QLatin1StringView(option)), option);
    QVERIFY(e.erreur.isEmpty());
    // -h after the root still shows the help and exits with 0.
    QCOMPARE(lancer({_racine, u"-h"_qs}).code, 0);

    // The version, whatever follows it: the program's name and the project's version.
    for (const QStringList& arguments :
         {QStringList{u"--version"_qs}, QStringList{u"--version"_qs, u"--format=rien"_qs}}) {
        const Execution v = lancer(arguments);
        QCOMPARE(v.code, 0);
        QCOMPARE(QString::fromUtf8(v.sortie), u"virlane-export "_qs + VERSION_VIRLANE + u'\n');
        QVERIFY(v.erreur.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TstVirlaneExport)
#include "tst_virlane_export.moc"
