// The exports of a comparison: the CSV table, the Markdown document and the HTML page, each
// entry with its state and sizes; the same bytes whatever the size of the blocks.
#include "analysis/ordre_arbre.h"
#include "export/service_export.h"

#include <QBuffer>
#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A tree read from a snapshot's root array, taken at `horodatage` (0: no date), written by
// `programme`.
Instantane arbre(const QByteArray& contenu, bool tailles = true, qint64 horodatage = 0,
                 const QByteArray& programme = "essai")
{
    QBuffer tampon;
    const QByteArray date =
        horodatage ? ",\"timestamp\":" + QByteArray::number(horodatage) : QByteArray();
    tampon.setData("[1,2,{\"progname\":\"" + programme + "\"" + date + "},\n" + contenu + "]");
    tampon.open(QIODevice::ReadOnly);
    OptionsInstantane options;
    options.tailles = tailles;
    Resultat<Instantane> lu = lire_instantane(tampon, u"essai"_s, options);
    if (!lu)
        qFatal("%s", qPrintable(lu.erreur()));
    return std::move(lu).valeur();
}

const qint64 HORODATAGE_AVANT = 1796000000;
const qint64 HORODATAGE_APRES = 1797000000;

// When each tree was taken, as the exports write it.
QByteArray date_avant()
{
    return QDateTime::fromSecsSinceEpoch(HORODATAGE_AVANT).toString(u"dd/MM/yyyy HH:mm").toUtf8();
}
QByteArray date_apres()
{
    return QDateTime::fromSecsSinceEpoch(HORODATAGE_APRES).toString(u"dd/MM/yyyy HH:mm").toUtf8();
}

// Before: /v/r with docs/ (a.txt 100), =calc 5, old 7, Same 1, vu 4 (seen at one date).
// After: /n/r with docs/ (a.txt 150, b;c.md 9), =calc 2, Same 1, new 3, vu 4 (seen at
// another), and a broken link kept for the snapshot only.
std::shared_ptr<const Comparaison> comparaison(bool tailles = true)
{
    const Instantane avant =
        arbre("[{\"name\":\"/v/r\"},[{\"name\":\"docs\"},{\"name\":\"a.txt\",\"asize\":100}],"
              "{\"name\":\"=calc\",\"asize\":5},{\"name\":\"old\",\"asize\":7},"
              "{\"name\":\"Same\",\"asize\":1},{\"name\":\"vu\",\"asize\":4,\"mtime\":10}]",
              tailles, HORODATAGE_AVANT);
    const Instantane apres =
        arbre("[{\"name\":\"/n/r\"},[{\"name\":\"docs\"},{\"name\":\"a.txt\",\"asize\":150},"
              "{\"name\":\"b;c.md\",\"asize\":9}],{\"name\":\"=calc\",\"asize\":2},"
              "{\"name\":\"Same\",\"asize\":1},{\"name\":\"new\",\"asize\":3},"
              "{\"name\":\"vu\",\"asize\":4,\"mtime\":20},"
              "{\"name\":\"casse\",\"asize\":9,\"notreg\":true}]",
              tailles, HORODATAGE_APRES, "virlane");
    Resultat<Comparaison> c = comparer(avant, apres);
    if (!c)
        qFatal("%s", qPrintable(c.erreur()));
    return std::make_shared<const Comparaison>(std::move(c).valeur());
}

QByteArray exporter(const QString& format, std::shared_ptr<const Comparaison> c,
                    qsizetype bloc = 256 * 1024, bool differences = false,
                    OrdreArbre tri = OrdreArbre::nom)
{
    DemandeComparaison d;
    d.format = format;
    d.comparaison = std::move(c);
    d.differences_seulement = differences;
    d.tri = tri;
    d.style = StyleChemin::Posix;
    d.fins_de_ligne = FinsDeLigne::lf;
    d.taille_bloc = bloc;
    Resultat<QByteArray> octets = exporter_comparaison_en_memoire(d);
    if (!octets)
        return "<échec : " + octets.erreur().toUtf8() + '>';
    static const QRegularExpression date(u"\\d\\d/\\d\\d/\\d{4} à \\d\\d:\\d\\d(:\\d\\d)?"_s);
    const QByteArray bom = "\xEF\xBB\xBF";
    const qsizetype debut = octets->startsWith(bom) ? bom.size() : 0;
    return octets->left(debut) +
           QString::fromUtf8(octets->mid(debut)).replace(date, u"DATE"_s).toUtf8();
}

} // namespace

class TstExportComparaison : public QObject {
    Q_OBJECT
private slots:
    void csv();
    void csv_sans_tailles();
    void markdown();
    void html();
    void differences_data();
    void differences();
    void blocs_data();
    void blocs();
    void formats();
};

// One row per entry, the root first; a removed entry's path below the "before" root; names
// and paths as the CSV export writes them; sizes as numbers of bytes, the change signed.
void TstExportComparaison::csv()
{
    QCOMPARE(exporter(u"csv"_s, comparaison()),
             "\xEF\xBB\xBF"
             "Type;Nom;Chemin;Niveau;État;Taille avant;Taille après;Écart;Date avant;"
             "Date après\n"
             "Dossier;r;/n/r;0;agrandi;117;169;52;" +
                 date_avant() + ";" + date_apres() +
                 "\n"
                 "Dossier;docs;/n/r/docs;1;agrandi;100;159;59;;\n"
                 "Fichier;a.txt;/n/r/docs/a.txt;2;agrandi;100;150;50;;\n"
                 "Fichier;\"b;c.md\";\"/n/r/docs/b;c.md\";2;ajouté;0;9;9;;\n"
                 "Fichier;'=calc;/n/r/=calc;1;réduit;5;2;-3;;\n"
                 "Fichier;new;/n/r/new;1;ajouté;0;3;3;;\n"
                 "Fichier;old;/v/r/old;1;supprimé;7;0;-7;;\n"
                 "Fichier;Same;/n/r/Same;1;identique;1;1;0;;\n"
                 "Fichier;vu;/n/r/vu;1;modifié;4;4;0;;\n");
}

void TstExportComparaison::csv_sans_tailles()
{
    const QList<QByteArray> lignes = exporter(u"csv"_s, comparaison(false)).split('\n');
    QCOMPARE(lignes.value(1), "Dossier;r;/n/r;0;identique;;;;" + date_avant() + ";" + date_apres());
    QCOMPARE(lignes.value(7), QByteArray("Fichier;old;/v/r/old;1;supprimé;;;;;"));
}

void TstExportComparaison::markdown()
{
    QCOMPARE(exporter(u"markdown"_s, comparaison()),
             "# Comparaison — r\n\n*Généré par Virlane le DATE*\n\n"
             "- Avant : /v/r — " +
                 date_avant() + "\n- Après : /n/r — " + date_apres() +
                 "\n\n"
                 "| État | Dossiers | Fichiers | Fichiers avant | Fichiers après |\n"
                 "|---|---:|---:|---:|---:|\n"
                 "| identique | 0 | 1 | 1 o | 1 o |\n"
                 "| ajouté | 0 | 2 | 0 o | 12 o |\n"
                 "| supprimé | 0 | 1 | 7 o | 0 o |\n"
                 "| agrandi | 1 | 1 | 100 o | 150 o |\n"
                 "| réduit | 0 | 1 | 5 o | 2 o |\n"
                 "| modifié | 0 | 1 | 4 o | 4 o |\n\n"
                 "- 📁 **r/** — *agrandi* (117 o → 169 o, +52 o)\n"
                 "  - 📁 docs/ — *agrandi* (100 o → 159 o, +59 o)\n"
                 "    - 📄 a.txt — *agrandi* (100 o → 150 o, +50 o)\n"
                 "    - 📄 b;c.md — *ajouté* (9 o)\n"
                 "  - 📄 =calc — *réduit* (5 o → 2 o, -3 o)\n"
                 "  - 📄 new — *ajouté* (3 o)\n"
                 "  - 📄 old — *supprimé* (7 o)\n"
                 "  - 📄 Same — *identique* (1 o)\n"
                 "  - 📄 vu — *modifié* (4 o)\n");
}

// The tree page with each item's state: its class, its label and its sizes; the header counts
// the entries of each state; both roots named.
void TstExportComparaison::html()
{
    const QString page = QString::fromUtf8(exporter(u"html"_s, comparaison()));
    QVERIFY(page.contains(u"<title>Comparaison — r</title>"_s));
    QVERIFY(page.contains(u"<h1>🔀 Compa<span>raison</span></h1>"_s));
    QVERIFY(page.contains(u"Racine : /v/r (%1) → /n/r (%2)</div>"_s.arg(
        QString::fromUtf8(date_avant()), QString::fromUtf8(date_apres()))));
    for (const QString& badge : {u"<span class=\"badge etat-identique\">1 identique(s)</span>"_s,
                                 u"<span class=\"badge etat-ajoute\">2 ajouté(s)</span>"_s,
                                 u"<span class=\"badge etat-supprime\">1 supprimé(s)</span>"_s,
                                 u"<span class=\"badge etat-agrandi\">2 agrandi(s)</span>"_s,
                                 u"<span class=\"badge etat-reduit\">1 réduit(s)</span>"_s,
                                 u"<span class=\"badge etat-modifie\">1 modifié(s)</span>"_s})
        QVERIFY2(page.contains(badge), qPrintable(badge));
    // The items in the order of the tree, each with its state.
    static const QRegularExpression item(
        u"<li class=\"([a-z-]+) (etat-[a-z]+)\">\\n *<span class=\"[a-z-]+\">\\S+ ([^<]*)"
        "<span class=\"etat (etat-[a-z]+)\">([^<]*)</span><span class=\"node-size\">([^<]*)"_s);
    QStringList vus;
    for (auto it = item.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QCOMPARE(m.captured(2), m.captured(4));
        vus.append(m.captured(3) + u' ' + m.captured(5) + u' ' + m.captured(6));
    }
    QCOMPARE(vus,
             (QStringList{u"docs agrandi 100 o → 159 o, +59 o"_s,
                          u"a.txt agrandi 100 o → 150 o, +50 o"_s, u"b;c.md ajouté 9 o"_s,
                          u"=calc réduit 5 o → 2 o, -3 o"_s, u"new ajouté 3 o"_s,
                          u"old supprimé 7 o"_s, u"Same identique 1 o"_s, u"vu modifié 4 o"_s}));
    QVERIFY(page.contains(u"r<span class=\"etat etat-agrandi\">agrandi</span><span "
                          "class=\"node-size\">117 o → 169 o, +52 o</span></span>"_s));
}

void TstExportComparaison::differences_data()
{
    QTest::addColumn<bool>("differences");
    QTest::addColumn<int>("tri");
    QTest::addColumn<QByteArray>("lignes"); // each row's name and state

    QTest::newRow("différences seulement")
        << true << int(OrdreArbre::nom)
        << QByteArray("r agrandi, docs agrandi, a.txt agrandi, b;c.md ajouté, '=calc réduit, "
                      "new ajouté, old supprimé, vu modifié");
    // A removed entry is placed by its size before.
    QTest::newRow("par taille")
        << false << int(OrdreArbre::taille)
        << QByteArray("r agrandi, docs agrandi, a.txt agrandi, b;c.md ajouté, old supprimé, "
                      "vu modifié, new ajouté, '=calc réduit, Same identique");
    QTest::newRow("différences par taille")
        << true << int(OrdreArbre::taille)
        << QByteArray("r agrandi, docs agrandi, a.txt agrandi, b;c.md ajouté, old supprimé, "
                      "vu modifié, new ajouté, '=calc réduit");
}

// What changed since then: only the changed entries and the folders on their way, in the order
// asked for; the link kept for the snapshot only is in no export.
void TstExportComparaison::differences()
{
    QFETCH(bool, differences);
    QFETCH(int, tri);
    const auto c = comparaison();
    // Type;Nom;Chemin;Niveau;État, a field quoted when it holds a semicolon.
    static const QRegularExpression ligne(
        u"^\\w+;(\"[^\"]*\"|[^;]*);(?:\"[^\"]*\"|[^;]*);\\d+;([^;]*);"_s,
        QRegularExpression::MultilineOption);
    QStringList lignes;
    const QString csv =
        QString::fromUtf8(exporter(u"csv"_s, c, 256 * 1024, differences, OrdreArbre(tri)));
    for (auto it = ligne.globalMatch(csv); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        lignes.append(m.captured(1).remove(u'"') + u' ' + m.captured(2));
    }
    QTEST(lignes.join(u", "_s).toUtf8(), "lignes");
    // The other formats hold the same entries.
    const QByteArray markdown =
        exporter(u"markdown"_s, c, 256 * 1024, differences, OrdreArbre(tri));
    QCOMPARE(markdown.contains("Same"), !differences);
    QVERIFY(!markdown.contains("casse"));
    const QByteArray page = exporter(u"html"_s, c, 256 * 1024, differences, OrdreArbre(tri));
    QCOMPARE(page.contains(" Same<span class=\"etat"), !differences);
    QVERIFY(page.contains(" vu<span class=\"etat etat-modifie\">modifié</span>"));
    QVERIFY(!page.contains("casse"));
}

void TstExportComparaison::blocs_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("csv") << u"csv"_s;
    QTest::newRow("markdown") << u"markdown"_s;
    QTest::newRow("html") << u"html"_s;
}

void TstExportComparaison::blocs()
{
    QFETCH(QString, format);
    const auto c = comparaison();
    const QByteArray reference = exporter(format, c);
    for (const qsizetype bloc : {64, 100, 1000})
        QCOMPARE(exporter(format, c, bloc), reference);
}

void TstExportComparaison::formats()
{
    QVERIFY(format_comparaison_exportable(u"csv"_s));
    QVERIFY(format_comparaison_exportable(u"markdown"_s));
    QVERIFY(format_comparaison_exportable(u"html"_s));
    QVERIFY(!format_comparaison_exportable(u"json"_s));
    QCOMPARE(exporter(u"docx"_s, comparaison()),
             QByteArray("<échec : format inconnu : « docx ».>"));
}

QTEST_GUILESS_MAIN(TstExportComparaison)
#include "tst_export_comparaison.moc"
