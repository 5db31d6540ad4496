#include "arbre_temporaire.h"
#include "export_html.h"
#include "export_texte.h"
#include "generer_docx.h"
#include "scan_thread.h"
#include "statut_analyse.h"
#include "tailles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Execution {
    int code = -1;
    bool signal = false;
    QByteArray sortie;
    QByteArray erreur;
};

Execution lancer(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(VIRLANE_EXPORT), arguments);
    Execution e;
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

QByteArray lire(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// The local time written in Markdown and HTML exports, replaced so that two runs compare.
QByteArray sans_date(QByteArray texte)
{
    static const QRegularExpression date(
        QStringLiteral("\\d\\d/\\d\\d/\\d{4} à \\d\\d:\\d\\d(:\\d\\d)?"));
    return QString::fromUtf8(texte).replace(date, QStringLiteral("DATE")).toUtf8();
}

QByteArray attendu(const QString& format, const QString& racine, const Scan& s)
{
    if (format == u"ascii")
        return generate_ascii(racine, s.arbre);
    if (format == u"markdown")
        return generate_markdown(racine, s.arbre);
    if (format == u"csv")
        return "\xEF\xBB\xBF" + generate_csv(racine, s.arbre);
    return generate_html(racine, s.arbre, s.rapport.avec_tailles, s.rapport.taille_totale,
                         s.rapport.nb_fichiers_total);
}

// Site: docs/ (img/, a.txt 2 000 bytes), src/ (main.c), a;b "c".txt, README.md, and what the
// default rules leave out: node_modules/, .git/, .env.
void construire(ArbreTemporaire& t)
{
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
    void filtres_data();
    void filtres();
    void fichier_de_filtres();
    void arguments_invalides_data();
    void arguments_invalides();
    void sortie_impossible_data();
    void sortie_impossible();
    void remplace_le_fichier();
    void interruption_data();
    void interruption();
    void aide();

private:
    ArbreTemporaire _arbre;
    QString _racine;
};

void TstVirlaneExport::initTestCase()
{
    construire(_arbre);
    _racine = _arbre.chemin(u"Site"_qs);
}

void TstVirlaneExport::formats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("fichiers");
    QTest::addColumn<bool>("tailles");
    for (const char* format : {"html", "ascii", "markdown", "csv"}) {
        QTest::addRow("%s", format) << QString::fromLatin1(format) << false << false;
        QTest::addRow("%s files sizes", format) << QString::fromLatin1(format) << true << true;
    }
    QTest::newRow("html sizes without files") << u"html"_qs << false << true;
}

void TstVirlaneExport::formats()
{
    QFETCH(QString, format);
    QFETCH(bool, fichiers);
    QFETCH(bool, tailles);
    const Scan s = scanner(_racine, fichiers, tailles);
    const QByteArray voulu = sans_date(attendu(format, _racine, s));

    QStringList arguments = {u"--format"_qs, format, _racine};
    if (fichiers)
        arguments.prepend(u"--files"_qs);
    if (tailles)
        arguments.prepend(u"--sizes"_qs);

    // Standard output, then a file: the same bytes, those of the generators.
    const Execution vers_sortie = lancer(arguments);
    QCOMPARE(vers_sortie.code, 0);
    QCOMPARE(sans_date(vers_sortie.sortie), voulu);

    const QString fichier = _arbre.chemin(u"export."_qs + format);
    const Execution vers_fichier = lancer(QStringList{u"--output"_qs, fichier} + arguments);
    QCOMPARE(vers_fichier.code, 0);
    QVERIFY(vers_fichier.sortie.isEmpty());
    QCOMPARE(sans_date(lire(fichier)), voulu);
    QVERIFY(!QFile::exists(fichier + u".tmp"_qs));

    // Standard error ends with the main window's summary.
    const QString bilan = texte_statut_final(s.arbre, s.rapport, fichiers) + u'\n';
    QCOMPARE(QString::fromUtf8(vers_fichier.erreur), bilan);
}

namespace {

// The paragraphs of a Word document, as python-docx reads them.
QString paragraphes(const QString& docx)
{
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
    // temporary file.
    QTemporaryDir dossier;
    const QString cible = dossier.filePath(u"arbre.docx"_qs);
    const Execution e =
        lancer({u"--format=docx"_qs, u"--files"_qs, u"--sizes"_qs, u"--output"_qs, cible, _racine});
    QCOMPARE(e.code, 0);
    QVERIFY(e.sortie.isEmpty());
    QCOMPARE(QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"arbre.docx"_qs});

    const Scan s = scanner(_racine, true, true);
    OptionsDocx options;
    options.avec_tailles = true;
    options.taille_totale = s.rapport.taille_totale;
    options.nb_fichiers_total = s.rapport.nb_fichiers_total;
    options.texte_taille = texte_taille;
    options.format_taille = format_taille;
    const QString reference = dossier.filePath(u"reference.docx"_qs);
    generer_docx(_racine, s.arbre, reference, options);
    const QString texte = paragraphes(cible);
    QVERIFY2(texte.contains(u"📄  a;b \"c\".txt   1 o"_qs), qPrintable(texte));
    QCOMPARE(texte, paragraphes(reference));

    // A folder that does not exist: nothing written, exit code 1.
    const Execution echec = lancer(
        {u"--format=docx"_qs, u"--output"_qs, dossier.filePath(u"absent/arbre.docx"_qs), _racine});
    QCOMPARE(echec.code, 1);
}

void TstVirlaneExport::filtres_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("dessin");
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
    QTest::newRow("depth") << QStringList{u"--depth"_qs, u"1"_qs, u"--files"_qs}
                           << u"docs/ src/ a;b \"c\".txt README.md"_qs;
    QTest::newRow("depth 0 is no limit") << QStringList{u"--depth=0"_qs} << u"docs/ img/ src/"_qs;
}

void TstVirlaneExport::filtres()
{
    QFETCH(QStringList, options);
    QFETCH(QString, dessin);
    // The names of the ASCII lines, in order, without the root line.
    const Execution e = lancer(options + QStringList{u"--format=ascii"_qs, _racine});
    QCOMPARE(e.code, 0);
    QStringList noms;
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
    f.write(R"({"exclusions": ["src", "img"], "ignorer_caches": false, "profondeur_max": 0})");
    f.close();
    Execution e = lancer({u"--format=ascii"_qs, u"--filters"_qs, chemin, _racine});
    QCOMPARE(e.code, 0);
    QCOMPARE(e.sortie,
             QByteArray("Site/\n├── .git/\n│   └── objects/\n├── docs/\n└── node_modules/\n"
                        "    └── x/\n"));
    e = lancer({u"--format=ascii"_qs, u"--filters"_qs, chemin, u"--depth=1"_qs, u"--exclude"_qs,
                u".git"_qs, _racine});
    QCOMPARE(e.sortie, QByteArray("Site/\n├── docs/\n└── node_modules/\n"));

    // A folder holding a filtres.json is read like the data folder.
    QVERIFY(QFile::copy(chemin, _arbre.chemin(u"filtres.json"_qs)));
    e = lancer({u"--format=ascii"_qs, u"--filters"_qs, _arbre.racine(), _racine});
    QCOMPARE(e.sortie,
             QByteArray("Site/\n├── .git/\n│   └── objects/\n├── docs/\n└── node_modules/\n"
                        "    └── x/\n"));

    // A damaged file gives the defaults, with a warning.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{pas du json");
    f.close();
    e = lancer({u"--format=ascii"_qs, u"--filters"_qs, chemin, _racine});
    QCOMPARE(e.code, 0);
    QCOMPARE(e.sortie, QByteArray("Site/\n├── docs/\n│   └── img/\n└── src/\n"));
    QVERIFY(e.erreur.contains("avertissement"));
}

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
    QTest::newRow("root missing") << QStringList{u"MISSING"_qs} << u"n'est pas un dossier"_qs;
    QTest::newRow("filters file missing")
        << QStringList{u"--filters=MISSING"_qs, r} << u"fichier de filtres introuvable"_qs;
}

void TstVirlaneExport::arguments_invalides()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    for (QString& a : arguments) {
        a.replace(u"ROOT"_qs, _racine);
        a.replace(u"FILE"_qs, _arbre.chemin(u"Site/README.md"_qs));
        a.replace(u"MISSING"_qs, _arbre.chemin(u"absent"_qs));
    }
    const Execution e = lancer(arguments);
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
    f.write(QByteArray(100000, 'x'));
    f.close();
    const Execution e =
        lancer({u"--format=markdown"_qs, u"--output"_qs, chemin, _racine + u"//"_qs});
    QCOMPARE(e.code, 0);
    QCOMPARE(sans_date(lire(chemin)),
             sans_date(generate_markdown(_racine, scanner(_racine, false, false).arbre)));
    QCOMPARE(QDir(_arbre.racine()).entryList({u"arbre.md*"_qs}), QStringList{u"arbre.md"_qs});
}

void TstVirlaneExport::interruption_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
}

void TstVirlaneExport::interruption()
{
    QFETCH(int, signal);
    // The temporary name is taken by a pipe that this test reads only once: the export
    // blocks half-way through writing it, and is interrupted there.
    ArbreTemporaire t;
    for (int i = 0; i < 1500; ++i)
        t.dossier(u"grand/dossier_"_qs + QString::number(i));
    const QString cible = t.chemin(u"page.html"_qs);
    const QByteArray tube = QFile::encodeName(cible + u".tmp"_qs);
    QVERIFY(::mkfifo(tube.constData(), 0600) == 0);
    const int lecteur = ::open(tube.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(lecteur >= 0);

    QProcess p;
    p.start(QStringLiteral(VIRLANE_EXPORT), {u"--output"_qs, cible, t.chemin(u"grand"_qs)});
    QVERIFY(p.waitForStarted());
    pollfd attente{lecteur, POLLIN, 0};
    QVERIFY(::poll(&attente, 1, 30000) == 1);
    char debut[16];
    QCOMPARE(::read(lecteur, debut, sizeof debut), qsizetype(sizeof debut));
    QTest::qWait(200); // the pipe is full: the writer is blocked
    QCOMPARE(p.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(p.processId()), signal);
    QVERIFY(p.waitForFinished(30000));
    ::close(lecteur);
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    QVERIFY(!QFile::exists(cible));
    QVERIFY(!QFile::exists(cible + u".tmp"_qs));
}

void TstVirlaneExport::aide()
{
    const Execution e = lancer({u"--help"_qs});
    QCOMPARE(e.code, 0);
    const QString aide = QString::fromUtf8(e.sortie);
    QVERIFY(aide.startsWith(u"Usage : virlane-export [OPTIONS] RACINE\n"_qs));
    for (const char* option : {"--format", "--output", "--files", "--sizes", "--depth", "--exclude",
                               "--no-default-excludes", "--hidden", "--filters", "--help"})
        QVERIFY2(aide.contains(QLatin1StringView(option)), option);
    QVERIFY(e.erreur.isEmpty());
    QCOMPARE(lancer({_racine, u"-h"_qs}).code, 0);
}

QTEST_GUILESS_MAIN(TstVirlaneExport)
#include "tst_virlane_export.moc"
