/*
 * Checks generer_docx end to end: each test builds a tree of Node values in memory, writes a .docx
 * into a temporary folder and reads it back through a python3 script whose JSON output describes
 * paragraphs, runs, section, footer and package entries. initTestCase points TMPDIR at a private
 * folder, and cleanup runs after every test and requires that folder to be empty. Every test
 * therefore also checks that no temporary file outlives a call to generer_docx, whether the call
 * succeeds or fails. The helpers in the anonymous namespace build nodes, read the JSON and list
 * folder contents for these comparisons.
 */
#include "analysis/tailles.h"
#include "export/generer_docx.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Builds a file leaf whose size is marked as known; the size defaults to 0, which the size texts
// render as "0 o".
Node fichier(const QString& nom, qint64 taille = 0)
{
    Node n;
    n.name = nom;
    n.is_file = true;
    n.size = taille;
    n.has_sizes = true;
    return n;
}

// Builds a folder with its children moved in; size and file count default to 0, which is why the
// chain folders in document() expect "0 o · 0 fichier".
Node dossier(const QString& nom, QList<Node> enfants = {}, qint64 taille = 0, qint64 nb = 0)
{
    Node n;
    n.name = nom;
    n.children = std::move(enfants);
    n.size = taille;
    n.nb_files = nb;
    n.has_sizes = true;
    return n;
}

// A chain of folders named n{premier}..n{dernier}, each inside the previous one, the deepest
// holding `fond`.
Node chaine(int premier, int dernier, const QList<Node>& fond)
{
    // Built from the bottom up: the deepest folder is made first, then each pass wraps the result
    // in its parent. For example, chaine(2, 16, fond) gives n2 ⊃ n3 ⊃ … ⊃ n16 ⊃ fond, which is 15
    // folders.
    Node n = dossier(u"n%1"_s.arg(dernier), fond);
    for (int i = dernier - 1; i >= premier; --i)
        n = dossier(u"n%1"_s.arg(i), {n});
    return n;
}

// What python-docx reads in the file (see lire_docx.py); empty after a reported failure.
QJsonObject lire(const QString& chemin)
{
    QProcess python;
    // LIRE_DOCX is a compile-time path to the reader script; the docx path is its only argument.
    python.start(u"/usr/bin/python3"_s, {QStringLiteral(LIRE_DOCX), chemin});
    // The two-minute limit leaves room for the 2000-level document. A timeout, a crash or a
    // non-zero exit records a failure with the script's stderr, but qFail does not leave the
    // caller. That is why every caller checks for the empty object returned here.
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        QTest::qFail(qPrintable(u"python-docx cannot read the file: "_s +
                                QString::fromUtf8(python.readAllStandardError())),
                     __FILE__, __LINE__);
        return {};
    }
    // Output that is not a JSON object also yields an empty object, so the same isEmpty check in
    // the caller catches it.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QJsonObject paragraphe(const QJsonObject& doc, int i)
{
    return doc[u"paragraphes"_s].toArray().at(i).toObject();
}

// A value that is not an array gives an empty list, and non-string items give empty strings.
// Comparisons then fail instead of crashing.
QStringList noms(const QJsonValue& tableau)
{
    QStringList liste;
    for (const QJsonValue& v : tableau.toArray())
        liste.append(v.toString());
    return liste;
}

// Every entry below `dossier`, hidden ones included, relative to it.
QStringList contenu(const QString& dossier)
{
    QStringList liste;
    // Hidden and system entries are included so that a dot-named temporary file left beside the
    // target would still be seen.
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        liste.append(QDir(dossier).relativeFilePath(it.next()));
    // Sorted so that comparisons do not depend on directory iteration order.
    liste.sort();
    return liste;
}

int retrait_attendu(int niveau)
{
    // Expected left indent: 0.42 per level, capped at level 14, divided by 2.54 and multiplied by
    // 1440. Level 1 gives 238.1, which rounds to 238. Level 16 is capped to 14: 5.88 / 2.54 × 1440
    // = 3333.5, which lround takes to 3334.
    return int(std::lround(0.42 * std::min(niveau, 14) / 2.54 * 1440));
}

} // namespace

class TstGenererDocx : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void document();
    void statistiques_data();
    void statistiques();
    void tailles_data();
    void tailles();
    void arbre_vide();
    void profondeur_2000();
    void noms_hors_xml();
    void remplace_fichier_existant();
    void nom_de_cible_long();
    void cible_impossible_data();
    void cible_impossible();
    void erreur_d_une_option();
    void message_module_absent();

private:
    QTemporaryDir _temporaire_systeme; // TMPDIR of this test: must be empty between tests
    // Shared output folder: tests that reuse a file name here overwrite the previous test's
    // document.
    QTemporaryDir _dossier;
};

void TstGenererDocx::initTestCase()
{
    QVERIFY(_temporaire_systeme.isValid());
    QVERIFY(_dossier.isValid());
    // Must happen before any test creates a temporary file. The QCOMPARE confirms that
    // QDir::tempPath now follows TMPDIR, so temporary files created through Qt land where cleanup
    // looks.
    qputenv("TMPDIR", QFile::encodeName(_temporaire_systeme.path()));
    QCOMPARE(QDir::tempPath(), _temporaire_systeme.path());
}

void TstGenererDocx::cleanup()
{
    // The body is written to a temporary file while a document is built: never left behind.
    QCOMPARE(contenu(_temporaire_systeme.path()), QStringList());
}

void TstGenererDocx::document()
{
    // Levels: Docs 1, a.txt 2, n2..n16 2..16, fin.txt 17, Vide 1, b.txt 1.
    const QList<Node> arbre = {
        dossier(u"Docs"_s, {fichier(u"a.txt"_s, 1024), chaine(2, 16, {fichier(u"fin.txt"_s, 5)})},
                1029, 2),
        dossier(u"Vide"_s),
        fichier(u"b.txt"_s, 3),
    };
    // The trailing slash is deliberate: the title and the root line must show "Photos", while the
    // path paragraph keeps the slash.
    const QString racine = u"/home/moi/Photos/"_s;
    const QString chemin = _dossier.filePath(u"arbre.docx"_s);
    // The size-text and size-format functions are both passed, so every line except the root gets
    // a size run. Totals are given separately from the tree.
    const OptionsDocx options{.avec_tailles = true,
                              .taille_totale = 1032,
                              .nb_fichiers_total = 3,
                              .texte_taille = texte_taille,
                              .format_taille = format_taille};
    QVERIFY(generer_docx(racine, arbre, chemin, options).ok());
    const QJsonObject doc = lire(chemin);
    QVERIFY(!doc.isEmpty());

    // Package.
    const QStringList entrees = noms(doc[u"entrees"_s]);
    QCOMPARE(entrees.value(0), u"[Content_Types].xml"_s);
    for (const QString& partie : {u"word/document.xml"_s, u"word/styles.xml"_s,
                                  u"word/footer1.xml"_s, u"docProps/core.xml"_s})
        QVERIFY2(entrees.contains(partie), qPrintable(partie));
    QCOMPARE(noms(doc[u"zip64"_s]), QStringList()); // sizes known: no ZIP64 local headers

    // Header block: the root name loses its trailing separator, the full path keeps it.
    const QJsonArray paragraphes = doc[u"paragraphes"_s].toArray();
    // Three header paragraphs, then 21 tree lines: the root, Docs, a.txt, 15 chain folders,
    // fin.txt, Vide and b.txt.
    QCOMPARE(paragraphes.size(), 3 + 21);
    const QJsonObject titre = paragraphe(doc, 0);
    QCOMPARE(titre[u"texte"_s].toString(), u"Arborescence — Photos"_s);
    QCOMPARE(titre[u"apres"_s].toInt(), 40);
    const QJsonObject run_titre = titre[u"runs"_s][0].toObject();
    QCOMPARE(run_titre[u"gras"_s].toBool(), true);
    QCOMPARE(run_titre[u"couleur"_s].toString(), u"1E7A4A"_s);
    QCOMPARE(run_titre[u"taille"_s].toDouble(), 17.0);

    const QJsonObject chemin_racine = paragraphe(doc, 1);
    QCOMPARE(chemin_racine[u"texte"_s].toString(), racine);
    QCOMPARE(chemin_racine[u"apres"_s].toInt(), 40);
    QCOMPARE(chemin_racine[u"runs"_s][0][u"couleur"_s].toString(), u"505050"_s);
    QCOMPARE(chemin_racine[u"runs"_s][0][u"taille"_s].toDouble(), 8.5);
    // Null rather than false: the path run must not carry a bold setting at all.
    QVERIFY(chemin_racine[u"runs"_s][0][u"gras"_s].isNull());

    const QJsonObject stats = paragraphe(doc, 2);
    QCOMPARE(stats[u"apres"_s].toInt(), 200);
    const QJsonObject run_stats = stats[u"runs"_s][0].toObject();
    QCOMPARE(run_stats[u"italique"_s].toBool(), true);
    QCOMPARE(run_stats[u"couleur"_s].toString(), u"8A8A8A"_s);
    QCOMPARE(run_stats[u"taille"_s].toDouble(), 8.5);
    // The bottom rule comes before the spacing, as the schema orders w:pPr.
    QCOMPARE(noms(stats[u"ppr"_s]), (QStringList{u"pBdr"_s, u"spacing"_s}));
    const QJsonObject bas = stats[u"bordure"_s][u"bottom"_s].toObject();
    QCOMPARE(bas[u"val"_s].toString(), u"single"_s);
    QCOMPARE(bas[u"sz"_s].toString(), u"6"_s);
    QCOMPARE(bas[u"space"_s].toString(), u"2"_s);
    QCOMPARE(bas[u"color"_s].toString(), u"c8c8c8"_s);

    // Lines: text, indentation, keep-with-next, bold and colour, size run.
    struct Ligne {
        QString texte;
        int niveau;
        bool dossier;
        bool garder;
        QString taille;
    };
    // garder is the expected keep-with-next flag. It is true for the root and for folders with
    // children, and false for files and for the childless Vide.
    QList<Ligne> attendues = {
        {u"📁  Photos"_s, 0, true, true, {}}, // the root line never carries a size
        {u"📁  Docs"_s, 1, true, true, u"1,0 Ko · 2 fichiers"_s},
        {u"📄  a.txt"_s, 2, false, false, u"1,0 Ko"_s},
    };
    for (int niveau = 2; niveau <= 16; ++niveau)
        attendues.append({u"📁  n%1"_s.arg(niveau), niveau, true, true, u"0 o · 0 fichier"_s});
    attendues.append({u"📄  fin.txt"_s, 17, false, false, u"5 o"_s});
    attendues.append({u"📁  Vide"_s, 1, true, false, u"0 o · 0 fichier"_s}); // no children
    attendues.append({u"📄  b.txt"_s, 1, false, false, u"3 o"_s});
    QCOMPARE(attendues.size(), paragraphes.size() - 3);
    for (int i = 0; i < attendues.size(); ++i) {
        const Ligne& a = attendues.at(i);
        const QJsonObject p = paragraphe(doc, 3 + i);
        const QString ou = u"line %1 (%2)"_s.arg(i).arg(a.texte);
        const QJsonArray runs = p[u"runs"_s].toArray();
        // The root line has only its name run; every other line adds a second run holding the size
        // text.
        QVERIFY2(runs.size() == (a.taille.isEmpty() ? 1 : 2), qPrintable(ou));
        const QJsonObject nom = runs.at(0).toObject();
        QCOMPARE(nom[u"texte"_s].toString(), a.texte);
        QCOMPARE(nom[u"gras"_s].toBool(), a.dossier);
        QCOMPARE(nom[u"couleur"_s].toString(), a.dossier ? u"202020"_s : u"505050"_s);
        QVERIFY2(nom[u"taille"_s].isNull(), qPrintable(ou)); // 9.5 pt from the Normal style
        if (!a.taille.isEmpty()) {
            const QJsonObject taille = runs.at(1).toObject();
            // The size run starts with three spaces that separate it from the name.
            QCOMPARE(taille[u"texte"_s].toString(), u"   "_s + a.taille);
            QCOMPARE(taille[u"taille"_s].toDouble(), 7.5);
            QCOMPARE(taille[u"couleur"_s].toString(), u"8A8A8A"_s);
            QVERIFY2(taille[u"gras"_s].isNull(), qPrintable(ou));
        }
        QVERIFY2(p[u"retrait"_s].toInt() == retrait_attendu(a.niveau), qPrintable(ou));
        QVERIFY2(p[u"garder"_s].toBool() == a.garder, qPrintable(ou));
        // Spacing before must be present and equal to 0; a missing value would read as null and
        // fail.
        QVERIFY2(p[u"avant"_s].toInt() == 0 && !p[u"avant"_s].isNull(), qPrintable(ou));
        QVERIFY2(p[u"apres"_s].toInt() == 30, qPrintable(ou));
        QVERIFY2(p[u"interligne"_s].toDouble() == 1.0, qPrintable(ou));
        QCOMPARE(p[u"style"_s].toString(), u"Normal"_s);
    }
    // Anchors the helper itself: 238 for level 1, and 3334 for level 16 capped at 14.
    QCOMPARE(retrait_attendu(1), 238);
    QCOMPARE(retrait_attendu(16), 3334);

    // Page set-up and Normal style.
    const QJsonObject section = doc[u"section"_s].toObject();
    QCOMPARE(section[u"haut"_s].toInt(), 1134);
    QCOMPARE(section[u"bas"_s].toInt(), 1020);
    QCOMPARE(section[u"gauche"_s].toInt(), 1134);
    QCOMPARE(section[u"droite"_s].toInt(), 850);
    // 11906 × 16838 are the A4 page dimensions in twips, width before height, so portrait.
    QCOMPARE(section[u"largeur"_s].toInt(), 11906); // A4 portrait
    QCOMPARE(section[u"hauteur"_s].toInt(), 16838);
    const QJsonObject normal = doc[u"normal"_s].toObject();
    QCOMPARE(normal[u"police"_s].toString(), u"Segoe UI"_s);
    for (const QString& emplacement : {u"ascii"_s, u"hAnsi"_s, u"eastAsia"_s})
        QCOMPARE(normal[u"polices"_s][emplacement].toString(), u"Segoe UI"_s);
    QCOMPARE(normal[u"taille"_s].toDouble(), 9.5);
    QCOMPARE(normal[u"apres"_s].toInt(), 40);
    QCOMPARE(normal[u"interligne"_s].toDouble(), 1.0);

    // Footer: text runs and the two fields, each field as begin, instruction, separate, a
    // cached result and end; every run 8 pt grey with its properties first.
    QCOMPARE(doc[u"pied_lie"_s].toBool(), false);
    const QJsonArray pied = doc[u"pied"_s].toArray();
    QCOMPARE(pied.size(), 1);
    QVERIFY(pied[0][u"alignement"_s].toString().startsWith(u"CENTER"_s));
    // Turns one raw run into a short string, one token per child element. rPr lists its child
    // names in brackets. A child with a non-null third item shows (value|third), for example
    // ["instrText", " PAGE ", "preserve"] becomes "instrText( PAGE |preserve)". A child with only
    // a value shows (value), and a bare child shows just its name.
    const auto bruts = [](const QJsonValue& run) {
        QStringList parties;
        for (const QJsonValue& enfant : run.toArray()) {
            const QJsonArray e = enfant.toArray();
            QString texte = e.at(0).toString();
            if (texte == u"rPr")
                texte += u'[' + noms(e.at(1)).join(u',') + u']';
            else if (e.size() > 2 && !e.at(2).isNull())
                texte += u'(' + e.at(1).toString() + u'|' + e.at(2).toString() + u')';
            else if (e.size() > 1)
                texte += u'(' + e.at(1).toString() + u')';
            parties.append(texte);
        }
        return parties.join(u' ');
    };
    QStringList runs_pied;
    for (const QJsonValue& run : pied[0][u"runs_bruts"_s].toArray())
        runs_pied.append(bruts(run));
    const QString gris = u"rPr[color,sz] "_s;
    // One field is five runs: begin, the instruction with preserved spaces, separate, the cached
    // result "1", and end. Each run starts with the grey properties.
    const auto champ = [&](const QString& code) {
        return QStringList{
            gris + u"fldChar(begin)"_s, gris + u"instrText( "_s + code + u" |preserve)"_s,
            gris + u"fldChar(separate)"_s, gris + u"t(1)"_s, gris + u"fldChar(end)"_s};
    };
    // Fixed text, the PAGE field, " / ", then the NUMPAGES field, in exactly this order.
    QCOMPARE(runs_pied, QStringList{gris + u"t(Virlane — Photos — page |preserve)"_s} +
                            champ(u"PAGE"_s) + QStringList{gris + u"t( / |preserve)"_s} +
                            champ(u"NUMPAGES"_s));
    // The plain text joins the cached field results, which is why it reads "page 1 / 1".
    QCOMPARE(pied[0][u"texte"_s].toString(), u"Virlane — Photos — page 1 / 1"_s);
    for (const QJsonValue& run : pied[0][u"runs"_s].toArray()) {
        QCOMPARE(run[u"taille"_s].toDouble(), 8.0);
        QCOMPARE(run[u"couleur"_s].toString(), u"8A8A8A"_s);
    }

    // Core properties.
    const QJsonObject proprietes = doc[u"proprietes"_s].toObject();
    QCOMPARE(proprietes[u"titre"_s].toString(), u"Arborescence — Photos"_s);
    QCOMPARE(proprietes[u"auteur"_s].toString(), u"Virlane"_s);
    QCOMPARE(proprietes[u"commentaires"_s].toString(), racine);
}

// Each row sets the tree's files, the size mode, the two totals and whether a total formatter is
// given. The expected pieces of the statistics line follow the date.
void TstGenererDocx::statistiques_data()
{
    QTest::addColumn<bool>("avec_fichiers");
    QTest::addColumn<bool>("avec_tailles");
    QTest::addColumn<qint64>("taille_totale");
    QTest::addColumn<qint64>("nb_fichiers_total");
    QTest::addColumn<bool>("avec_format");
    QTest::addColumn<QStringList>("attendu"); // the pieces after the date

    const QString dossiers = u"2 dossier(s)"_s;
    const QString fichiers = u"2 fichier(s)"_s;
    // Without files in the tree, only the folder count is shown.
    QTest::newRow("folders only") << false << false << 0LL << 0LL << true << QStringList{dossiers};
    QTest::newRow("files, no sizes: totals ignored")
        << true << false << 5000LL << 3LL << true << QStringList{dossiers, fichiers};
    QTest::newRow("sizes: total size, not the file total")
        << true << true << 5000LL << 3LL << true << QStringList{dossiers, fichiers, u"4,9 Ko"_s};
    QTest::newRow("sizes without files in the tree")
        << false << true << 1536LL << 4LL << true << QStringList{dossiers, u"1,5 Ko"_s};
    QTest::newRow("sizes, 0 bytes, counted files")
        << false << true << 0LL << 7LL << true << QStringList{dossiers, u"7 fichier(s) au total"_s};
    QTest::newRow("sizes, 0 bytes, no files")
        << false << true << 0LL << 0LL << true << QStringList{dossiers};
    QTest::newRow("no size function: bytes")
        << true << true << 5000LL << 3LL << false << QStringList{dossiers, fichiers, u"5000 o"_s};
}

void TstGenererDocx::statistiques()
{
    QFETCH(bool, avec_fichiers);
    QFETCH(bool, avec_tailles);
    QFETCH(qint64, taille_totale);
    QFETCH(qint64, nb_fichiers_total);
    QFETCH(bool, avec_format);
    QFETCH(QStringList, attendu);

    // A and its child B are the two folders. When files are requested, f inside A and g at the top
    // make the two files.
    QList<Node> arbre = {dossier(u"A"_s, {dossier(u"B"_s)})};
    if (avec_fichiers) {
        arbre[0].children.append(fichier(u"f"_s));
        arbre.append(fichier(u"g"_s));
    }
    OptionsDocx options{.avec_tailles = avec_tailles,
                        .taille_totale = taille_totale,
                        .nb_fichiers_total = nb_fichiers_total};
    if (avec_format)
        options.format_taille = format_taille;
    const QString chemin = _dossier.filePath(u"stats.docx"_s);
    // The date is taken before and after the call because the header shows it only to the minute.
    const QDateTime avant = QDateTime::currentDateTime();
    QVERIFY(generer_docx(u"/data/Site"_s, arbre, chemin, options).ok());
    const QDateTime apres = QDateTime::currentDateTime();
    const QJsonObject doc = lire(chemin);
    QVERIFY(!doc.isEmpty());

    // The pieces are separated by a middle dot with two spaces on each side; the first piece is
    // the "Généré par" date.
    QStringList morceaux = paragraphe(doc, 2)[u"texte"_s].toString().split(u"  ·  "_s);
    const QString date = morceaux.takeFirst();
    QCOMPARE(morceaux, attendu);
    const QRegularExpression forme(
        u"^Généré par Virlane le (\\d\\d/\\d\\d/\\d{4} à \\d\\d:\\d\\d)$"_s);
    const QRegularExpressionMatch m = forme.match(date);
    QVERIFY2(m.hasMatch(), qPrintable(date));
    const QDateTime lue = QDateTime::fromString(m.captured(1), u"dd/MM/yyyy à HH:mm"_s);
    QVERIFY(lue.isValid());
    // Seconds are dropped from both bounds. A call starting at 10:15:59 and ending at 10:16:00
    // accepts either 10:15 or 10:16.
    const auto minute = [](const QDateTime& t) {
        return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()));
    };
    QVERIFY(lue >= minute(avant) && lue <= minute(apres));
}

void TstGenererDocx::tailles_data()
{
    QTest::addColumn<bool>("avec_tailles");
    QTest::addColumn<bool>("avec_fonction");
    QTest::addColumn<bool>("attendu");
    QTest::newRow("sizes and a size function") << true << true << true;
    QTest::newRow("sizes, no size function: empty texts") << true << false << false;
    QTest::newRow("no sizes") << false << true << false;
}

void TstGenererDocx::tailles()
{
    QFETCH(bool, avec_tailles);
    QFETCH(bool, avec_fonction);
    QFETCH(bool, attendu);
    OptionsDocx options{.avec_tailles = avec_tailles};
    if (avec_fonction)
        options.texte_taille = [](const Node& n) { return u"<%1>"_s.arg(n.name); };
    const QString chemin = _dossier.filePath(u"tailles.docx"_s);
    QVERIFY(generer_docx(u"/r"_s, {dossier(u"A"_s, {fichier(u"f"_s)})}, chemin, options).ok());
    const QJsonObject doc = lire(chemin);
    QVERIFY(!doc.isEmpty());
    // Paragraph 3 is the root line, 4 is folder A and 5 is file f.
    QCOMPARE(paragraphe(doc, 3)[u"runs"_s].toArray().size(), 1); // root line
    for (int i : {4, 5}) {
        const QJsonArray runs = paragraphe(doc, i)[u"runs"_s].toArray();
        // An empty size text, or sizes turned off, means no size run at all, not an empty one.
        QCOMPARE(runs.size(), attendu ? 2 : 1);
    }
    if (attendu)
        QCOMPARE(paragraphe(doc, 5)[u"runs"_s][1][u"texte"_s].toString(), u"   <f>"_s);
}

void TstGenererDocx::arbre_vide()
{
    const QString chemin = _dossier.filePath(u"vide.docx"_s);
    QVERIFY(generer_docx(u"/data/Site"_s, {}, chemin,
                         {.avec_tailles = true, .format_taille = format_taille})
                .ok());
    const QJsonObject doc = lire(chemin);
    QVERIFY(!doc.isEmpty());
    const QJsonArray paragraphes = doc[u"paragraphes"_s].toArray();
    // The three header paragraphs plus the root line; nothing else.
    QCOMPARE(paragraphes.size(), 4);
    QCOMPARE(paragraphe(doc, 0)[u"texte"_s].toString(), u"Arborescence — Site"_s);
    QStringList morceaux = paragraphe(doc, 2)[u"texte"_s].toString().split(u"  ·  "_s);
    morceaux.removeFirst();
    QCOMPARE(morceaux, QStringList{u"0 dossier(s)"_s});
    const QJsonObject racine = paragraphe(doc, 3);
    QCOMPARE(racine[u"texte"_s].toString(), u"📁  Site"_s);
    // Null, not false: with no line after the root, keep-with-next is not set at all.
    QVERIFY(racine[u"garder"_s].isNull()); // nothing follows
    // The footer's first run names the last component of the root path.
    QCOMPARE(doc[u"pied"_s][0][u"runs"_s][0][u"texte"_s].toString(), u"Virlane — Site — page "_s);
}

void TstGenererDocx::profondeur_2000()
{
    // A chain of 2000 nested folders, n1 to n2000, with a single file at the bottom.
    const QList<Node> arbre = {chaine(1, 2000, {fichier(u"fond.txt"_s)})};
    const QString chemin = _dossier.filePath(u"profond.docx"_s);
    QVERIFY(generer_docx(u"/p"_s, arbre, chemin).ok());
    const QJsonObject doc = lire(chemin);
    QVERIFY(!doc.isEmpty());
    const QJsonArray paragraphes = doc[u"paragraphes"_s].toArray();
    // Three header paragraphs, the root line, then 2000 folders and one file. Paragraph 3 + k
    // holds n{k}.
    QCOMPARE(paragraphes.size(), 3 + 1 + 2001);
    QCOMPARE(paragraphe(doc, 3 + 2000)[u"texte"_s].toString(), u"📁  n2000"_s);
    QCOMPARE(paragraphe(doc, 3 + 2000)[u"garder"_s].toBool(), true);
    const QJsonObject fond = paragraphe(doc, 3 + 2001);
    QCOMPARE(fond[u"texte"_s].toString(), u"📄  fond.txt"_s);
    // The file sits at level 2001, but the indent stays capped at level 14: 3334.
    QCOMPARE(fond[u"retrait"_s].toInt(), 3334);
    QStringList morceaux = paragraphe(doc, 2)[u"texte"_s].toString().split(u"  ·  "_s);
    morceaux.removeFirst();
    // The root is not counted: 2000 folders, 1 file.
    QCOMPARE(morceaux, (QStringList{u"2000 dossier(s)"_s, u"1 fichier(s)"_s}));
}

void TstGenererDocx::noms_hors_xml()
{
    // A file system may hand over names with control characters or unpaired surrogates.
    // Control characters are shown as "?" wherever a name or the root path is laid out (a
    // line break or a tab would show as a space, the others cannot appear in XML at all);
    // an unpaired surrogate becomes U+FFFD. The description property keeps the root path
    // as far as XML can hold it.
    const QString controles = u"a"_s + QChar(0x01) + u"b\nc\r\td\u0085e\x7f"_s;
    const QString surrogat = u"c"_s + QChar(0xD800) + u"d"_s;
    const QString chemin = _dossier.filePath(u"noms.docx"_s);
    QVERIFY(generer_docx(u"/r/x"_s + QChar(0x1F) + u"\ny"_s,
                         {fichier(controles), dossier(surrogat)}, chemin)
                .ok());
    const QJsonObject doc = lire(chemin);
    QVERIFY(!doc.isEmpty());
    QCOMPARE(paragraphe(doc, 0)[u"texte"_s].toString(), u"Arborescence — x??y"_s);
    QCOMPARE(paragraphe(doc, 1)[u"texte"_s].toString(), u"/r/x??y"_s);
    QCOMPARE(paragraphe(doc, 3)[u"texte"_s].toString(), u"📁  x??y"_s);
    QCOMPARE(paragraphe(doc, 4)[u"texte"_s].toString(), u"📄  a?b?c??d?e?"_s);
    QCOMPARE(paragraphe(doc, 5)[u"texte"_s].toString(), u"📁  c\uFFFDd"_s);
    QCOMPARE(doc[u"pied"_s][0][u"runs"_s][0][u"texte"_s].toString(), u"Virlane — x??y — page "_s);
    QCOMPARE(doc[u"proprietes"_s][u"titre"_s].toString(), u"Arborescence — x??y"_s);
    // The description keeps the newline but \x1F becomes U+FFFD, unlike the "?" used in the
    // laid-out text.
    QCOMPARE(doc[u"proprietes"_s][u"commentaires"_s].toString(), u"/r/x\uFFFD\ny"_s);
}

void TstGenererDocx::remplace_fichier_existant()
{
    // Created inside the redirected TMPDIR, but removed when this function returns, before cleanup
    // checks that folder.
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"existant.docx"_s);
    QFile ancien(chemin);
    QVERIFY(ancien.open(QIODevice::WriteOnly));
    // 100000 bytes that are not a zip: the result must be a fresh, readable document, not a
    // patched one.
    ancien.write(QByteArray(100000, 'x'));
    ancien.close();
    QVERIFY(generer_docx(u"/data/Neuf"_s, {fichier(u"f"_s)}, chemin).ok());
    const QJsonObject doc = lire(chemin);
    QVERIFY(!doc.isEmpty());
    QCOMPARE(paragraphe(doc, 0)[u"texte"_s].toString(), u"Arborescence — Neuf"_s);
    // Only the target remains, with no temporary sibling beside it.
    QCOMPARE(contenu(dossier.path()), QStringList{u"existant.docx"_s});
}

void TstGenererDocx::nom_de_cible_long()
{
    // 255 bytes, the usual limit of a name: the temporary file beside it must still fit.
    QTemporaryDir dossier;
    // 250 characters plus ".docx" is 255 one-byte characters.
    const QString chemin = dossier.filePath(QString(250, u'a') + u".docx"_s);
    QVERIFY(generer_docx(u"/r"_s, {fichier(u"f"_s)}, chemin).ok());
    QVERIFY(!lire(chemin).isEmpty());
    QCOMPARE(contenu(dossier.path()), QStringList{QFileInfo(chemin).fileName()});
}

void TstGenererDocx::cible_impossible_data()
{
    QTest::addColumn<QString>("relatif");
    QTest::addColumn<int>("errno_attendu");
    // Each row is a target that cannot be written, with the errno whose system message must appear
    // in the error.
    QTest::newRow("missing folder") << u"absent/arbre.docx"_s << ENOENT;
    QTest::newRow("target is a folder") << u"dossier"_s << EISDIR;
    QTest::newRow("parent is a file") << u"fichier.txt/arbre.docx"_s << ENOTDIR;
}

void TstGenererDocx::cible_impossible()
{
    QFETCH(QString, relatif);
    QFETCH(int, errno_attendu);
    QTemporaryDir tmp;
    // The folder and the empty text file give the "target is a folder" and "parent is a file" rows
    // their obstacles.
    QVERIFY(QDir(tmp.path()).mkdir(u"dossier"_s));
    QFile fichier_txt(tmp.filePath(u"fichier.txt"_s));
    QVERIFY(fichier_txt.open(QIODevice::WriteOnly));
    fichier_txt.close();
    // The listing is taken after the setup so that the final comparison sees only what
    // generer_docx left.
    const QStringList avant = contenu(tmp.path());

    const QString chemin = tmp.filePath(relatif);
    const Resultat<> ecrit = generer_docx(u"/r"_s, {dossier(u"A"_s, {fichier(u"f"_s)})}, chemin);
    // Converting Resultat<> to bool gives false on failure; erreur() then holds the message.
    QVERIFY2(!ecrit, "no error reported");
    const QString message = ecrit.erreur();
    // The message must contain both the full target path and the system text for the expected
    // errno.
    QVERIFY2(message.contains(chemin), qPrintable(message));
    QVERIFY2(message.contains(qt_error_string(errno_attendu)), qPrintable(message));
    QCOMPARE(contenu(tmp.path()), avant); // nothing left behind
}

void TstGenererDocx::erreur_d_une_option()
{
    // A failure in the middle of the body leaves the previous file as it was.
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"garde.docx"_s);
    QFile ancien(chemin);
    QVERIFY(ancien.open(QIODevice::WriteOnly));
    ancien.write("ancien contenu");
    ancien.close();
    int appels = 0;
    // Ten file lines guarantee that the third size request falls in the middle of the body; it
    // throws there.
    const OptionsDocx options{.avec_tailles = true, .texte_taille = [&](const Node&) {
                                  if (++appels == 3)
                                      throw std::logic_error("taille illisible");
                                  return u"1 o"_s;
                              }};
    QList<Node> arbre;
    for (int i = 0; i < 10; ++i)
        arbre.append(fichier(u"f%1"_s.arg(i)));
    const Resultat<> ecrit = generer_docx(u"/r"_s, arbre, chemin, options);
    QVERIFY2(!ecrit, "no error reported");
    // The exception's text becomes the whole error message, with nothing added.
    QCOMPARE(ecrit.erreur(), u"taille illisible"_s);
    QCOMPARE(contenu(dossier.path()), QStringList{u"garde.docx"_s});
    // Reopening the closed QFile reads the target again, which must be byte for byte the old
    // content.
    QVERIFY(ancien.open(QIODevice::ReadOnly));
    QCOMPARE(ancien.readAll(), QByteArray("ancien contenu"));
}

void TstGenererDocx::message_module_absent()
{
    QVERIFY(DOCX_DISPONIBLE);
    const QStringList lignes = ERREUR_ABSENT.split(u'\n');
    // Five lines: a sentence naming the missing module between « », an empty line, the prompt
    // heading, another empty line, and a command.
    QCOMPARE(lignes.size(), 5);
    QVERIFY(QRegularExpression(
                u"^L'export Word nécessite le module « [^»]+ », qui n'est pas installé\\.$"_s)
                .match(lignes[0])
                .hasMatch());
    QCOMPARE(lignes[1], QString());
    QCOMPARE(lignes[2], u"Dans une invite de commandes :"_s);
    QCOMPARE(lignes[3], QString());
    // The command must be indented by exactly four spaces and must not be empty.
    QVERIFY(lignes[4].startsWith(u"    "_s) && lignes[4].size() > 4 && !lignes[4].at(4).isSpace());
}

// A main built on QCoreApplication, since no widget is needed. The moc include is required because
// Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstGenererDocx)
#include "tst_generer_docx.moc"
