// The export service: the same document whatever the size of its blocks, line ends and byte
// order mark as asked, progress at a modest pace, cancellation that leaves the target as it
// was, and a destination that fails reported with the system's text.

#include "common/ecriture_sure.h"
#include "support/arbre_temporaire.h"
#include "export/destination_export.h"
#include "export/service_export.h"
#include "export/suivi_export.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

Node noeud(const QString& nom, bool fichier, QList<Node> enfants = {})
{
    Node n;
    n.name = nom;
    n.is_file = fichier;
    n.has_sizes = true;
    n.size = 1234567 * (nom.size() + 1);
    n.nb_files = fichier ? 0 : 3;
    n.children = std::move(enfants);
    return n;
}

// Names that change length or escaping in every format, several longer than a small block,
// and a chain deep enough for a CSV path longer than one.
QList<Node> arbre_difficile()
{
    const QStringList noms = {
        u"Été à l'école"_s,
        u"emoji 😀🎉 dossier"_s,
        u"<&>\"'"_s,
        u"=SOMME(A1)"_s,
        u"-tiret"_s,
        u"a;b \"c\""_s,
        u"[lien](x) *gras* _x_ `c` ~b~ \\"_s,
        u"snake_case # dièse ##"_s,
        u"ligne\nsaut\ttab\r\u0085\u007f"_s + QChar(0x01),
        QString(300, u'é'),
        QString(150, u'x') + u"😀"_s + QString(150, u'y'),
    };
    QList<Node> arbre;
    for (const QString& nom : noms)
        arbre.append(noeud(nom, false, {noeud(u"f "_s + nom, true), noeud(nom, true)}));
    Node bas = noeud(u"fond 😀.txt"_s, true);
    for (int i = 40; i >= 1; --i)
        bas = noeud(u"niveau_%1_€_\"q\""_s.arg(i), false, {bas});
    arbre.append(bas);
    return arbre;
}

DemandeExport demande(const QString& format, const QList<Node>& arbre)
{
    DemandeExport d;
    d.format = format;
    d.racine = u"/srv/=Racine <&> \"é\""_s;
    d.arbre = arbre;
    d.taille_totale = 987654321;
    d.nb_fichiers_total = 42;
    d.style = StyleChemin::Posix;
    d.fins_de_ligne = FinsDeLigne::lf;
    return d;
}

// The document with its date and time, which may change between two exports, blanked.
QByteArray sans_date(const QByteArray& octets)
{
    static const QRegularExpression date(
        u"\\d\\d/\\d\\d/\\d{4} à \\d\\d:\\d\\d(:\\d\\d)?|(?<=\"timestamp\":)\\d+"_s);
    // The byte order mark apart: QString::fromUtf8 would drop it.
    const QByteArray bom = "\xEF\xBB\xBF";
    const qsizetype debut = octets.startsWith(bom) ? bom.size() : 0;
    return octets.left(debut) +
           QString::fromUtf8(octets.mid(debut)).replace(date, u"DATE"_s).toUtf8();
}

QByteArray en_memoire(const DemandeExport& d)
{
    Resultat<QByteArray> octets = exporter_en_memoire(d);
    if (!octets)
        return "<échec : " + octets.erreur().toUtf8() + ">";
    return sans_date(*octets);
}

// `n` nodes: folders of ten files.
QList<Node> grand_arbre(int n)
{
    QList<Node> arbre;
    for (int i = 0; i < n / 11; ++i) {
        QList<Node> fichiers;
        for (int j = 0; j < 10; ++j)
            fichiers.append(noeud(u"fichier_%1.txt"_s.arg(j), true));
        arbre.append(noeud(u"dossier_%1"_s.arg(i), false, fichiers));
    }
    return arbre;
}

QByteArray lire(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<illisible>");
}

// One part of a Word package (its other parts carry the time they were written).
QByteArray partie_docx(const QString& chemin, const char* nom)
{
    int erreur = 0;
    zip_t* archive = zip_open(QFile::encodeName(chemin).constData(), ZIP_RDONLY, &erreur);
    if (!archive)
        return "<archive illisible>";
    QByteArray octets = "<partie absente>";
    zip_stat_t etat;
    zip_file_t* f = zip_stat(archive, nom, 0, &etat) == 0 ? zip_fopen(archive, nom, 0) : nullptr;
    if (f) {
        octets.resize(qsizetype(etat.size));
        if (zip_fread(f, octets.data(), etat.size) != zip_int64_t(etat.size))
            octets = "<partie illisible>";
        zip_fclose(f);
    }
    zip_discard(archive);
    return octets;
}

} // namespace

class TstServiceExport : public QObject {
    Q_OBJECT
private slots:
    void blocs_data();
    void blocs();
    void progression_data();
    void progression();
    void annulation_data();
    void annulation();
    void annulation_word_compressee();
    void destination_pleine_data();
    void destination_pleine();
    void entrees_hors_vue_data();
    void entrees_hors_vue();
};

void TstServiceExport::blocs_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("tailles");
    QTest::addColumn<bool>("bom"); // the format's own usage
    QTest::addColumn<qsizetype>("bloc");
    for (const qsizetype bloc : {64, 100, 1000}) {
        const QByteArray b = " " + QByteArray::number(bloc);
        QTest::newRow(("ascii" + b).constData()) << u"ascii"_s << false << false << bloc;
        QTest::newRow(("markdown" + b).constData()) << u"markdown"_s << false << false << bloc;
        QTest::newRow(("csv" + b).constData()) << u"csv"_s << false << true << bloc;
        QTest::newRow(("html" + b).constData()) << u"html"_s << false << false << bloc;
        QTest::newRow(("html with sizes" + b).constData()) << u"html"_s << true << false << bloc;
        QTest::newRow(("json" + b).constData()) << u"json"_s << true << false << bloc;
    }
}

// However small the blocks, never a byte changes (a block must not end inside a character, an
// entity or a quoted field); CR LF line ends and the byte order mark as asked.
void TstServiceExport::blocs()
{
    QFETCH(QString, format);
    QFETCH(bool, tailles);
    QFETCH(bool, bom);
    QFETCH(qsizetype, bloc);
    DemandeExport d = demande(format, arbre_difficile());
    d.avec_tailles = tailles;
    d.marque_ordre = MarqueOrdre::sans;
    d.taille_bloc = 1 << 20;
    const QByteArray reference = en_memoire(d);
    QVERIFY(reference.size() > 4 * bloc);
    QVERIFY(!reference.startsWith("<échec"));

    d.taille_bloc = bloc;
    QCOMPARE(en_memoire(d), reference);
    d.fins_de_ligne = FinsDeLigne::crlf;
    QCOMPARE(en_memoire(d), QByteArray(reference).replace("\n", "\r\n"));
    d.fins_de_ligne = FinsDeLigne::lf;
    d.marque_ordre = MarqueOrdre::selon_format;
    QCOMPARE(en_memoire(d), bom ? "\xEF\xBB\xBF" + reference : reference);
    d.marque_ordre = MarqueOrdre::avec;
    QCOMPARE(en_memoire(d), "\xEF\xBB\xBF" + reference);
}

void TstServiceExport::progression_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("csv") << u"csv"_s;
    QTest::newRow("html") << u"html"_s;
    QTest::newRow("docx") << u"docx"_s;
    QTest::newRow("json") << u"json"_s;
}

// Reported a block (or a few thousand paragraphs) at a time, never once per node, in order,
// out of every node of the tree.
void TstServiceExport::progression()
{
    QFETCH(QString, format);
    QTemporaryDir dossier;
    const QString cible = dossier.filePath(u"sortie"_s);
    const QList<Node> arbre = grand_arbre(22000);
    DemandeExport d = demande(format, arbre);
    d.taille_bloc = 64 * 1024;
    QList<qint64> faits;
    qint64 total = -1;
    SuiviExport suivi;
    suivi.progression = [&](qint64 f, qint64 t) {
        faits.append(f);
        total = t;
    };
    EcritureSure ecriture(cible);
    QVERIFY(ecriture.ouvrir());
    DestinationFichier destination(ecriture);
    const Resultat<IssueExport> issue = exporter(d, destination, &suivi);
    QVERIFY2(issue, qPrintable(issue.erreur()));
    QCOMPARE(*issue, IssueExport::terminee);
    QCOMPARE(total, 22000);
    QVERIFY2(faits.size() >= 2 && faits.size() < 100, qPrintable(QString::number(faits.size())));
    QVERIFY(std::is_sorted(faits.begin(), faits.end()));
    QVERIFY(faits.last() <= total);
    QVERIFY(QFile(cible).size() > 0);
}

void TstServiceExport::annulation_data()
{
    progression_data();
    QTest::newRow("markdown") << u"markdown"_s;
    QTest::newRow("ascii") << u"ascii"_s;
}

// Cancelled at its first report: the file it was to replace is as it was, nothing is left
// beside it, and the outcome says so.
void TstServiceExport::annulation()
{
    QFETCH(QString, format);
    QTemporaryDir dossier;
    const QString cible = dossier.filePath(u"existant"_s);
    {
        QFile f(cible);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ancien contenu\n");
    }
    DemandeExport d = demande(format, grand_arbre(22000));
    d.taille_bloc = 4096;
    SuiviExport suivi;
    int appels = 0;
    suivi.progression = [&](qint64, qint64) {
        ++appels;
        suivi.annuler();
    };
    EcritureSure ecriture(cible);
    QVERIFY(ecriture.ouvrir());
    DestinationFichier destination(ecriture);
    const Resultat<IssueExport> issue = exporter(d, destination, &suivi);
    QVERIFY2(issue, qPrintable(issue.erreur()));
    QCOMPARE(*issue, IssueExport::annulee);
    QCOMPARE(appels, 1);
    QCOMPARE(lire(cible), QByteArray("ancien contenu\n"));
    QCOMPARE(QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"existant"_s});
}

void TstServiceExport::destination_pleine_data()
{
    progression_data();
    QTest::newRow("ascii") << u"ascii"_s;
}

// Cancelled once the body of a Word document is whole, while its package is compressed.
void TstServiceExport::annulation_word_compressee()
{
    QTemporaryDir dossier;
    const QString cible = dossier.filePath(u"existant.docx"_s);
    {
        QFile f(cible);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ancien contenu\n");
    }
    const QList<Node> arbre = grand_arbre(22000);
    DemandeExport d = demande(u"docx"_s, arbre);
    d.avec_tailles = true;
    SuiviExport suivi;
    const Node* dernier = &arbre.last().children.last();
    d.texte_taille = [&](const Node& n) {
        if (&n == dernier)
            suivi.annuler();
        return QString();
    };
    EcritureSure ecriture(cible);
    QVERIFY(ecriture.ouvrir());
    DestinationFichier destination(ecriture);
    const Resultat<IssueExport> issue = exporter(d, destination, &suivi);
    QVERIFY2(issue, qPrintable(issue.erreur()));
    QCOMPARE(*issue, IssueExport::annulee);
    QCOMPARE(lire(cible), QByteArray("ancien contenu\n"));
    QCOMPARE(QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"existant.docx"_s});
}

// A full disk (/dev/full): the system's text.
void TstServiceExport::destination_pleine()
{
    QFETCH(QString, format);
    if (!QFile::exists(u"/dev/full"_s))
        QSKIP("no /dev/full here");
    EcritureSure ecriture(u"/dev/full"_s);
    QVERIFY(ecriture.ouvrir());
    DestinationFichier destination(ecriture);
    DemandeExport d = demande(format, grand_arbre(2200));
    d.nom_cible = u"/dev/full"_s;
    const Resultat<IssueExport> issue = exporter(d, destination);
    QVERIFY(!issue);
    QVERIFY2(issue.erreur().contains(qt_error_string(ENOSPC)), qPrintable(issue.erreur()));
}

QTEST_GUILESS_MAIN(TstServiceExport)
#include "tst_service_export.moc"

void TstServiceExport::entrees_hors_vue_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("tailles");
    for (const bool tailles : {false, true}) {
        const char* t = tailles ? " with sizes" : "";
        for (const char* format : {"ascii", "markdown", "csv", "html", "docx"})
            QTest::newRow((QByteArray(format) + t).constData()) << QString::fromLatin1(format)
                                                                 << tailles;
    }
}

// Pipes, sockets and links that lead to no file are kept in a scan for its snapshot alone:
// every other format is what it is for the same tree without them, counts and sizes included,
// while the snapshot names them.
void TstServiceExport::entrees_hors_vue()
{
#ifdef Q_OS_WIN
    QSKIP("pipes and sockets are POSIX entries");
#else
    QFETCH(QString, format);
    QFETCH(bool, tailles);
    ArbreTemporaire avec;
    ArbreTemporaire sans;
    for (ArbreTemporaire* t : {&avec, &sans}) {
        t->fichier(u"a.txt"_s, 10);
        t->fichier(u"d/b.txt"_s, 2000);
        t->dossier(u"vide"_s);
    }
    avec.tube(u"tube"_s);
    avec.tube(u"d/tube 2"_s);
    avec.prise(u"d/prise"_s);
    avec.prise(u"vide/prise"_s);
    const Scan a = scanner(avec.racine(), true, tailles);
    const Scan b = scanner(sans.racine(), true, tailles);
    QVERIFY(etats(a.arbre).contains(u"vide/prise:S"_s));
    QCOMPARE(a.rapport.fichiers, b.rapport.fichiers);
    QCOMPARE(a.rapport.nb_fichiers_total, b.rapport.nb_fichiers_total);

    QTemporaryDir dossier;
    const auto exporter_arbre = [&](const Scan& s, const QString& nom) -> QByteArray {
        DemandeExport d = demande(format, s.arbre);
        d.avec_tailles = tailles;
        d.taille_totale = s.rapport.taille_totale;
        d.nb_fichiers_total = s.rapport.nb_fichiers_total;
        d.rapport = s.rapport;
        if (format != u"docx")
            return en_memoire(d);
        const QString cible = dossier.filePath(nom);
        EcritureSure ecriture(cible);
        if (!ecriture.ouvrir())
            return "<non ouvert>";
        DestinationFichier destination(ecriture);
        if (!exporter(d, destination))
            return "<échec>";
        return sans_date(partie_docx(cible, "word/document.xml"));
    };
    const QByteArray document = exporter_arbre(a, u"avec.docx"_s);
    QVERIFY(document.contains("b.txt"));
    QCOMPARE(document, exporter_arbre(b, u"sans.docx"_s));
    QVERIFY(!document.contains("tube") && !document.contains("prise"));

    // The snapshot keeps them, as the disk tools write such entries.
    const QByteArray instantane = en_memoire(demande(u"json"_s, a.arbre));
    for (const char* nom : {"\"tube\"", "\"tube 2\"", "\"prise\""})
        QVERIFY2(instantane.contains(QByteArray("\"name\":") + nom), nom);
    QCOMPARE(instantane.count("\"notreg\":true"), 4);
#endif
}
