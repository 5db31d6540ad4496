/*
 * Checks the three text exports, an ASCII tree, a Markdown list and a semicolon-separated CSV, as
 * generate_ascii, generate_markdown and generate_csv build them from a root path, a node tree and
 * a path style. It also checks the EcrivainUtf8 escaping methods directly. Small fixed trees are
 * compared byte for byte. The Markdown head of title and date is checked once, and elsewhere
 * corps_markdown strips it. A randomized test rebuilds each escaping rule on its own and compares
 * the writer's output at two buffer sizes. A 3000-level tree checks depth.
 */
#include "export/destination_export.h"
#include "export/ecrivain_utf8.h"
#include "export/export_texte.h"
#include "support/noeuds_essai.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {

constexpr StyleChemin W = StyleChemin::Windows;
constexpr StyleChemin P = StyleChemin::Posix;

// C:\Projets\Site: docs (img empty, a.txt), src empty, README.md.
QList<Node> exemple()
{
    // Siblings are not in name order, yet the expected outputs keep this order, so the exports
    // write children as given.
    return {dossier(u"docs"_qs, {dossier(u"img"_qs), fichier(u"a.txt"_qs)}), dossier(u"src"_qs),
            fichier(u"README.md"_qs)};
}

// The same tree with sizes and counts on every node.
QList<Node> avec_tailles(QList<Node> arbre)
{
    // Gives folders 42 files and every node the same large size, recursing into children. This
    // checks that sizes never reach the text.
    for (Node& n : arbre) {
        n.has_sizes = true;
        n.size = 123456789;
        n.nb_files = n.is_file ? 0 : 42;
        n.children = avec_tailles(n.children);
    }
    return arbre;
}

QByteArray u8(const QString& texte)
{
    return texte.toUtf8();
}

// The Markdown text below its four head lines.
QByteArray corps_markdown(const QByteArray& md)
{
    QList<QByteArray> lignes = md.split('\n');
    // The four head lines are the title, a blank line, the date line and another blank line.
    return lignes.mid(4).join('\n');
}

} // namespace

class TstExportTexte : public QObject {
    Q_OBJECT
private slots:
    void exemple_complet();
    void tete_markdown();
    void arbre_vide_data();
    void arbre_vide();
    void racine_data();
    void racine();
    void continuation_du_dernier();
    void noms_markdown_data();
    void noms_markdown();
    void champs_csv_data();
    void champs_csv();
    void chemins_composes_data();
    void chemins_composes();
    void jamais_de_tailles();
    void caracteres_hors_ascii();
    void caracteres_de_controle_data();
    void caracteres_de_controle();
    void racine_a_controles();
    void tampon_exact();
    void reperage_des_controles();
    void arbre_tres_profond();
};

void TstExportTexte::exemple_complet()
{
    // On Windows style the root shows as its last component, "Site". CSV paths are joined with
    // backslashes, and the level counts from 0 at the root.
    const QString r = QStringLiteral("C:\\Projets\\Site");
    QCOMPARE(generate_ascii(r, exemple(), W), u8(QStringLiteral("Site/\n"
                                                                "├── docs/\n"
                                                                "│   ├── img/\n"
                                                                "│   └── a.txt\n"
                                                                "├── src/\n"
                                                                "└── README.md\n")));
    QCOMPARE(corps_markdown(generate_markdown(r, exemple(), W)),
             u8(QStringLiteral("- 📁 **Site/**\n"
                               "  - 📁 docs/\n"
                               "    - 📁 img/\n"
                               "    - 📄 a.txt\n"
                               "  - 📁 src/\n"
                               "  - 📄 README.md\n")));
    QCOMPARE(generate_csv(r, exemple(), W),
             QByteArray("Type;Nom;Chemin;Niveau\n"
                        "Dossier;Site;C:\\Projets\\Site;0\n"
                        "Dossier;docs;C:\\Projets\\Site\\docs;1\n"
                        "Dossier;img;C:\\Projets\\Site\\docs\\img;2\n"
                        "Fichier;a.txt;C:\\Projets\\Site\\docs\\a.txt;2\n"
                        "Dossier;src;C:\\Projets\\Site\\src;1\n"
                        "Fichier;README.md;C:\\Projets\\Site\\README.md;1\n"));
}

void TstExportTexte::tete_markdown()
{
    const QDateTime avant = QDateTime::currentDateTime();
    const QByteArray md = generate_markdown(u"/home/moi/Site"_qs, exemple(), P);
    const QDateTime apres = QDateTime::currentDateTime();
    const QList<QByteArray> lignes = md.split('\n');
    QCOMPARE(lignes.at(0), u8(u"# Arborescence — Site"_qs));
    QCOMPARE(lignes.at(1), QByteArray());
    QCOMPARE(lignes.at(3), QByteArray());

    // The date is written to the minute in day/month/year order, in French.
    const QRegularExpression date(
        QStringLiteral("^\\*Généré par Virlane le (\\d\\d/\\d\\d/\\d{4} à \\d\\d:\\d\\d)\\*$"));
    const QRegularExpressionMatch m = date.match(QString::fromUtf8(lignes.at(2)));
    QVERIFY2(m.hasMatch(), lignes.at(2).constData());
    const QDateTime lu = QDateTime::fromString(m.captured(1), u"dd/MM/yyyy 'à' HH:mm"_qs);
    QVERIFY(lu.isValid());
    // The written time has no seconds, so the lower bound is rounded down. A start at 10:15:42
    // gives 10:14:59, which lies below a written 10:15.
    QVERIFY(lu >= avant.addSecs(-avant.time().second() - 1) && lu <= apres);
}

void TstExportTexte::arbre_vide_data()
{
    QTest::addColumn<QString>("racine");
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("nom");
    QTest::newRow("posix") << u"/srv/vide"_qs << P << u"vide"_qs;
    QTest::newRow("windows") << u"D:\\vide"_qs << W << u"vide"_qs;
}

void TstExportTexte::arbre_vide()
{
    QFETCH(QString, racine);
    QFETCH(StyleChemin, style);
    QFETCH(QString, nom);
    QCOMPARE(generate_ascii(racine, {}, style), u8(nom + u"/\n"_qs));
    const QByteArray md = generate_markdown(racine, {}, style);
    // An empty tree still writes the four head lines and one bullet for the root: five newlines.
    QCOMPARE(md.count('\n'), 5);
    QVERIFY(md.endsWith(u8(u"\n\n- 📁 **"_qs + nom + u"/**\n"_qs)));
    // The root's CSV row keeps the path exactly as it was given.
    QCOMPARE(generate_csv(racine, {}, style),
             u8(u"Type;Nom;Chemin;Niveau\nDossier;"_qs + nom + u';' + racine + u";0\n"_qs));
}

void TstExportTexte::racine_data()
{
    // `markdown`: the name as the Markdown list shows it, a backslash escaped ("C:\/" would
    // read as "C:/").
    QTest::addColumn<QString>("racine");
    QTest::addColumn<StyleChemin>("style");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("markdown");
    // A drive root has no last component, so its whole path is the name.
    QTest::newRow("drive root") << u"C:\\"_qs << W << u"C:\\"_qs << u"C:\\\\"_qs;
    // Windows style also accepts "/" as a separator.
    QTest::newRow("drive root with a slash") << u"E:/"_qs << W << u"E:/"_qs << u"E:/"_qs;
    QTest::newRow("posix root") << u"/"_qs << P << u"/"_qs << u"/"_qs;
    QTest::newRow("windows forward slash")
        << u"C:/Projets/Site"_qs << W << u"Site"_qs << u"Site"_qs;
    // On POSIX style a backslash is part of the name. Markdown still doubles it.
    QTest::newRow("backslash is no separator on posix")
        << u"/x/a\\b"_qs << P << u"a\\b"_qs << u"a\\\\b"_qs;
    QTest::newRow("share") << u"\\\\srv\\part\\Equipe"_qs << W << u"Equipe"_qs << u"Equipe"_qs;
}

void TstExportTexte::racine()
{
    QFETCH(QString, racine);
    QFETCH(StyleChemin, style);
    QFETCH(QString, nom);
    QFETCH(QString, markdown);
    const QList<Node> arbre = {dossier(u"a"_qs, {})};
    QVERIFY(generate_ascii(racine, arbre, style).startsWith(u8(nom + u"/\n└── a/\n"_qs)));
    QVERIFY(generate_markdown(racine, arbre, style)
                .contains(u8(u"\n- 📁 **"_qs + markdown + u"/**\n"_qs)));
    QVERIFY(generate_csv(racine, arbre, style)
                .contains(u8(u"\nDossier;"_qs + nom + u';' + racine + u";0\n"_qs)));
}

void TstExportTexte::continuation_du_dernier()
{
    // Only the last sibling gets └──, and below it four spaces replace │.
    const QString r = u"/r"_qs;
    const QList<Node> arbre = {
        dossier(u"a"_qs, {dossier(u"a1"_qs, {fichier(u"f"_qs)}), dossier(u"a2"_qs, {})}),
        dossier(u"b"_qs, {dossier(u"b1"_qs, {fichier(u"g"_qs)})}),
    };
    QCOMPARE(generate_ascii(r, arbre, P), u8(QStringLiteral("r/\n"
                                                            "├── a/\n"
                                                            "│   ├── a1/\n"
                                                            "│   │   └── f\n"
                                                            "│   └── a2/\n"
                                                            "└── b/\n"
                                                            "    └── b1/\n"
                                                            "        └── g\n")));
    QCOMPARE(corps_markdown(generate_markdown(r, arbre, P)), u8(QStringLiteral("- 📁 **r/**\n"
                                                                               "  - 📁 a/\n"
                                                                               "    - 📁 a1/\n"
                                                                               "      - 📄 f\n"
                                                                               "    - 📁 a2/\n"
                                                                               "  - 📁 b/\n"
                                                                               "    - 📁 b1/\n"
                                                                               "      - 📄 g\n")));
    // The fifth line is the header, then r, a and a1, then f at level 3.
    QCOMPARE(generate_csv(r, arbre, P).split('\n').at(4), QByteArray("Fichier;f;/r/a/a1/f;3"));
}

void TstExportTexte::noms_markdown_data()
{
    // Every name shows as itself once rendered: what would be read as emphasis, a link, code,
    // an entity or HTML is escaped, and only that. `liste`: the name in the list (and in bold,
    // for the root); `titre`: at the end of the heading.
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("liste");
    QTest::addColumn<QString>("titre");
    // partout uses one expected text for both the list and the heading. ligne lets them differ,
    // which only trailing hashes need.
    const auto ligne = [](const char* cas, const QString& nom, const QString& liste,
                          const QString& titre) { QTest::newRow(cas) << nom << liste << titre; };
    const auto partout = [&](const char* cas, const QString& nom, const QString& echappe) {
        ligne(cas, nom, echappe, echappe);
    };
    partout("plain", u"rapport final (v2).txt"_qs, u"rapport final (v2).txt"_qs);
    // An underscore between letters or digits on both sides stays bare, non-ASCII letters
    // included. At either end of the name it is escaped.
    partout("underscores between letters", u"mon_fichier_2024.txt"_qs, u"mon_fichier_2024.txt"_qs);
    partout("underscore between non-ASCII letters", u"été_août"_qs, u"été_août"_qs);
    partout("bold underscores", u"__init__.py"_qs, u"\\_\\_init\\_\\_.py"_qs);
    partout("underscore at an end", u"_brouillon_"_qs, u"\\_brouillon\\_"_qs);
    partout("asterisks inside a word", u"a*b*c.txt"_qs, u"a\\*b\\*c.txt"_qs);
    partout("HTML", u"<img src=x onerror=alert(1)>.txt"_qs,
            u"&lt;img src=x onerror=alert(1)&gt;.txt"_qs);
    partout("autolink", u"<mailto:moi@x.org>"_qs, u"&lt;mailto:moi@x.org&gt;"_qs);
    partout("link", u"[lien](x)"_qs, u"\\[lien\\](x)"_qs);
    partout("image", u"![i](x.png)"_qs, u"!\\[i\\](x.png)"_qs);
    partout("code", u"`code`"_qs, u"\\`code\\`"_qs);
    partout("ampersand", u"R&D"_qs, u"R&amp;D"_qs);
    partout("entity", u"&copy;"_qs, u"&amp;copy;"_qs);
    partout("strikethrough", u"~~barré~~"_qs, u"\\~\\~barré\\~\\~"_qs);
    partout("backslash", u"a\\*b\\"_qs, u"a\\\\\\*b\\\\"_qs);
    // In both places the name follows other text, so a leading "#", "1." or "-" opens no block.
    // Only ">" changes, through the HTML rule.
    partout("hash at the start", u"#titre"_qs, u"#titre"_qs);
    partout("hash after a letter", u"C#"_qs, u"C#"_qs);
    partout("numbered list", u"1. note"_qs, u"1. note"_qs);
    partout("bullets", u"- + = >"_qs, u"- + = &gt;"_qs);
    // Hashes after a space at the end of a heading would be taken as its closing sequence, so only
    // the heading escapes them.
    ligne("hashes after a space", u"fin ##"_qs, u"fin ##"_qs, u"fin \\#\\#"_qs);
    ligne("only hashes", u"###"_qs, u"###"_qs, u"\\#\\#\\#"_qs);
    // Long enough for whole blocks: an escape right at the edge of one.
    partout("long", u"abcdefg_*hijklmno_pqrstu[v]"_qs, u"abcdefg\\_\\*hijklmno_pqrstu\\[v\\]"_qs);
}

void TstExportTexte::noms_markdown()
{
    QFETCH(QString, nom);
    QFETCH(QString, liste);
    QFETCH(QString, titre);
    // The root path ends in the name, so the heading, the bold root, the folder and the file all
    // show it.
    const QByteArray md = generate_markdown(u"/srv/"_qs + nom, {dossier(nom, {fichier(nom)})}, P);
    QVERIFY2(md.startsWith(u8(u"# Arborescence — "_qs + titre + u"\n\n"_qs)), md.constData());
    QCOMPARE(corps_markdown(md), u8(u"- 📁 **"_qs + liste + u"/**\n  - 📁 "_qs + liste +
                                    u"/\n    - 📄 "_qs + liste + u"\n"_qs));
}

void TstExportTexte::champs_csv_data()
{
    QTest::addColumn<QString>("racine");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QByteArray>("lignes");
    // A comma is not special with a semicolon separator.
    QTest::newRow("plain") << u"/d"_qs << u"a b,c"_qs
                           << QByteArray("Dossier;d;/d;0\nFichier;a b,c;/d/a b,c;1\n");
    // A field is quoted when it holds a semicolon, a quote, CR or LF, and inner quotes are
    // doubled.
    QTest::newRow("semicolon") << u"/d"_qs << u"a;b"_qs
                               << QByteArray("Dossier;d;/d;0\nFichier;\"a;b\";\"/d/a;b\";1\n");
    QTest::newRow("quote") << u"/d"_qs << u"dit \"oui\""_qs
                           << QByteArray("Dossier;d;/d;0\n"
                                         "Fichier;\"dit \"\"oui\"\"\";\"/d/dit \"\"oui\"\"\";1\n");
    QTest::newRow("line feed") << u"/d"_qs << u"deux\nlignes"_qs
                               << QByteArray("Dossier;d;/d;0\n"
                                             "Fichier;\"deux\nlignes\";\"/d/deux\nlignes\";1\n");
    QTest::newRow("carriage return")
        << u"/d"_qs << u"a\rb"_qs << QByteArray("Dossier;d;/d;0\nFichier;\"a\rb\";\"/d/a\rb\";1\n");
    QTest::newRow("root with a semicolon") << u"/r;1"_qs << u"x"_qs
                                           << QByteArray("Dossier;\"r;1\";\"/r;1\";0\n"
                                                         "Fichier;x;\"/r;1/x\";1\n");
    // A field that starts like a formula is written after an apostrophe, then quoted if it
    // must be; a path that starts with the root's "/" is left alone.
    QTest::newRow("formula") << u"/d"_qs << u"=HYPERLINK(\"x\")"_qs
                             << QByteArray("Dossier;d;/d;0\n"
                                           "Fichier;\"'=HYPERLINK(\"\"x\"\")\";"
                                           "\"/d/=HYPERLINK(\"\"x\"\")\";1\n");
    QTest::newRow("plus") << u"/d"_qs << u"+1"_qs
                          << QByteArray("Dossier;d;/d;0\nFichier;'+1;/d/+1;1\n");
    QTest::newRow("minus") << u"/d"_qs << u"-rf"_qs
                           << QByteArray("Dossier;d;/d;0\nFichier;'-rf;/d/-rf;1\n");
    QTest::newRow("at") << u"/d"_qs << u"@SUM"_qs
                        << QByteArray("Dossier;d;/d;0\nFichier;'@SUM;/d/@SUM;1\n");
    // A leading tab gets the apostrophe but no quotes. A leading CR needs both.
    QTest::newRow("tab") << u"/d"_qs << u"\tab"_qs
                         << QByteArray("Dossier;d;/d;0\nFichier;'\tab;/d/\tab;1\n");
    QTest::newRow("carriage return first") << u"/d"_qs << u"\rcr"_qs
                                           << QByteArray("Dossier;d;/d;0\n"
                                                         "Fichier;\"'\rcr\";\"/d/\rcr\";1\n");
    // Only the first character decides the apostrophe.
    QTest::newRow("formula characters further on")
        << u"/d"_qs << u"a=b+c-d@e"_qs
        << QByteArray("Dossier;d;/d;0\nFichier;a=b+c-d@e;/d/a=b+c-d@e;1\n");
    QTest::newRow("relative root like a formula")
        << u"-r"_qs << u"x"_qs << QByteArray("Dossier;'-r;'-r;0\nFichier;x;'-r/x;1\n");
    // "=r;1" becomes "'=r;1" and is then quoted for its semicolon. The apostrophe ends up inside
    // the quotes.
    QTest::newRow("relative root like a formula, with a semicolon")
        << u"=r;1"_qs << u"x"_qs
        << QByteArray("Dossier;\"'=r;1\";\"'=r;1\";0\nFichier;x;\"'=r;1/x\";1\n");
}

void TstExportTexte::champs_csv()
{
    QFETCH(QString, racine);
    QFETCH(QString, nom);
    QFETCH(QByteArray, lignes);
    QCOMPARE(generate_csv(racine, {fichier(nom)}, P), "Type;Nom;Chemin;Niveau\n" + lignes);
}

void TstExportTexte::chemins_composes_data()
{
    // Paths are built from the root down as the CSV is written, and their fields foreseen from
    // the parent's and the name's: quotes and characters wider in UTF-8 at any level must carry
    // over to every path below.
    QTest::addColumn<QString>("racine");
    QTest::addColumn<QString>("dossier");
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QByteArray>("lignes");
    QTest::newRow("plain") << u"/r"_qs << u"d"_qs << u"f"_qs
                           << QByteArray("Dossier;r;/r;0\nDossier;d;/r/d;1\nFichier;f;/r/d/f;2\n");
    QTest::newRow("semicolon in a folder")
        << u"/r"_qs << u"d;x"_qs << u"f"_qs
        << QByteArray("Dossier;r;/r;0\nDossier;\"d;x\";\"/r/d;x\";1\nFichier;f;\"/r/d;x/f\";2\n");
    QTest::newRow("quote in the root")
        << u"/q\"r"_qs << u"d"_qs << u"f"_qs
        << QByteArray("Dossier;\"q\"\"r\";\"/q\"\"r\";0\nDossier;d;\"/q\"\"r/d\";1\n"
                      "Fichier;f;\"/q\"\"r/d/f\";2\n");
    QTest::newRow("line break in a file") << u"/r"_qs << u"d"_qs << u"a\nb"_qs
                                          << QByteArray("Dossier;r;/r;0\nDossier;d;/r/d;1\n"
                                                        "Fichier;\"a\nb\";\"/r/d/a\nb\";2\n");
    QTest::newRow("wider in UTF-8")
        << u"/été"_qs << u"é"_qs << u"🎵"_qs
        << u8(u"Dossier;été;/été;0\nDossier;é;/été/é;1\nFichier;🎵;/été/é/🎵;2\n"_qs);
    // The "/" root is its own name and path, and children are joined without a doubled separator:
    // "/d", not "//d".
    QTest::newRow("root ending with a separator")
        << u"/"_qs << u"d"_qs << u"f"_qs
        << QByteArray("Dossier;/;/;0\nDossier;d;/d;1\nFichier;f;/d/f;2\n");
    QTest::newRow("relative root like a formula")
        << u"@r"_qs << u"+d"_qs << u"-f"_qs
        << QByteArray("Dossier;'@r;'@r;0\nDossier;'+d;'@r/+d;1\nFichier;'-f;'@r/+d/-f;2\n");
    // The root's apostrophe stays once at the start of each path. The doubled quote of d" and the
    // surrounding quotes carry down to the file's path.
    QTest::newRow("relative root like a formula, quote in a folder")
        << u"=r"_qs << u"d\""_qs << u"f"_qs
        << QByteArray("Dossier;'=r;'=r;0\nDossier;\"d\"\"\";\"'=r/d\"\"\";1\n"
                      "Fichier;f;\"'=r/d\"\"/f\";2\n");
}

void TstExportTexte::chemins_composes()
{
    QFETCH(QString, racine);
    QFETCH(QString, dossier);
    QFETCH(QString, fichier);
    QFETCH(QByteArray, lignes);
    // d's is_file keeps its default, which the expected "Dossier" row reads as a folder.
    Node f;
    f.name = fichier;
    f.is_file = true;
    Node d;
    d.name = dossier;
    d.children = {f};
    QCOMPARE(generate_csv(racine, {d}, P), "Type;Nom;Chemin;Niveau\n" + lignes);
}

void TstExportTexte::jamais_de_tailles()
{
    const QString r = u"C:\\Projets\\Site"_qs;
    const QList<Node> tailles = avec_tailles(exemple());
    // Sizes and counts on every node change no byte in any of the three exports.
    QCOMPARE(generate_ascii(r, tailles, W), generate_ascii(r, exemple(), W));
    QCOMPARE(corps_markdown(generate_markdown(r, tailles, W)),
             corps_markdown(generate_markdown(r, exemple(), W)));
    QCOMPARE(generate_csv(r, tailles, W), generate_csv(r, exemple(), W));
}

void TstExportTexte::caracteres_hors_ascii()
{
    const QString r = u"/été"_qs;
    // Two-byte, three-byte and four-byte UTF-8 characters, the last written as a surrogate pair,
    // plus a titlecase letter.
    const QString noms[] = {u"café"_qs, u"日本語"_qs, u"🎵 musique"_qs, u"ǅ"_qs};
    QList<Node> arbre;
    for (const QString& nom : noms)
        arbre.append(fichier(nom));
    const QByteArray ascii = generate_ascii(r, arbre, P);
    QCOMPARE(ascii, u8(u"été/\n├── café\n├── 日本語\n├── 🎵 musique\n└── ǅ\n"_qs));
    QCOMPARE(generate_csv(r, arbre, P).split('\n').at(3), u8(u"Fichier;日本語;/été/日本語;1"_qs));

    // An unpaired surrogate cannot be written as UTF-8: it becomes U+FFFD.
    const QString seul = QString(QChar(0xD800)) + u'x' + QChar(0xDC00);
    QCOMPARE(generate_ascii(r, {fichier(seul)}, P), u8(u"été/\n└── "_qs) + "\xEF\xBF\xBD"
                                                                           "x"
                                                                           "\xEF\xBF\xBD"
                                                                           "\n");
}

void TstExportTexte::caracteres_de_controle_data()
{
    // A control character would break the tree's lines: the ASCII and Markdown trees show it
    // as "?", the CSV keeps the name as it is, quoted when it holds a line break.
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("visible");
    QTest::addColumn<QByteArray>("champ"); // the CSV field of the name
    QTest::newRow("line feed") << u"deux\nlignes"_qs << u"deux?lignes"_qs
                               << QByteArray("\"deux\nlignes\"");
    // CR and LF each become a separate "?".
    QTest::newRow("carriage return and line feed")
        << u"a\r\nb"_qs << u"a??b"_qs << QByteArray("\"a\r\nb\"");
    // The explicit length of 6 keeps the NUL inside the expected bytes.
    QTest::newRow("tab, NUL, DEL")
        << (u"t\tn"_qs + QChar(0) + u"d\x7f"_qs) << u"t?n?d?"_qs << QByteArray("t\tn\0d\x7f", 6);
    // U+00A0 is not a control character and stays. The CSV field holds no separator, quote or line
    // break, so it is left unquoted.
    QTest::newRow("C1 after a non-ASCII letter: one byte instead of two")
        << u"é\u0085\u009f\u00a0z"_qs << u"é??\u00a0z"_qs
        << QByteArray("\xc3\xa9\xc2\x85\xc2\x9f\xc2\xa0z");
    QTest::newRow("long name: in whole blocks and in the tail")
        << u"\x01"
           u"bcdefgh\nijklmnopq\x1frstu\x7f"_qs
        << u"?bcdefgh?ijklmnopq?rstu?"_qs
        << QByteArray("\"\x01"
                      "bcdefgh\nijklmnopq\x1frstu\x7f\"");
    QTest::newRow("a quote as well")
        << u"dit \"\noui\""_qs << u"dit \"?oui\""_qs << QByteArray("\"dit \"\"\noui\"\"\"");
}

void TstExportTexte::caracteres_de_controle()
{
    QFETCH(QString, nom);
    QFETCH(QString, visible);
    QFETCH(QByteArray, champ);
    const QString r = u"/r"_qs;
    const QList<Node> arbre = {dossier(nom, {fichier(nom)})};
    QCOMPARE(generate_ascii(r, arbre, P),
             u8(u"r/\n└── "_qs + visible + u"/\n    └── "_qs + visible + u"\n"_qs));
    QCOMPARE(corps_markdown(generate_markdown(r, arbre, P)),
             u8(u"- 📁 **r/**\n  - 📁 "_qs + visible + u"/\n    - 📄 "_qs + visible + u"\n"_qs));
    // The path field holds the name too, twice in the file's path.
    const QByteArray sans_guillemets =
        champ.startsWith('"') ? champ.mid(1, champ.size() - 2) : champ;
    const bool entoure = champ.startsWith('"');
    const auto chemin = [&](const QByteArray& milieu) {
        return entoure ? "\"" + milieu + "\"" : milieu;
    };
    QCOMPARE(generate_csv(r, arbre, P),
             "Type;Nom;Chemin;Niveau\nDossier;r;/r;0\nDossier;" + champ + ";" +
                 chemin("/r/" + sans_guillemets) + ";1\nFichier;" + champ + ";" +
                 chemin("/r/" + sans_guillemets + "/" + sans_guillemets) + ";2\n");
}

void TstExportTexte::racine_a_controles()
{
    // The line feed shows as "?" in the ASCII and Markdown trees. The CSV keeps it and quotes
    // every field that holds it.
    const QString r = u"/srv/projet\n2"_qs;
    const QList<Node> arbre = {fichier(u"f"_qs)};
    QCOMPARE(generate_ascii(r, arbre, P), u8(u"projet?2/\n└── f\n"_qs));
    const QByteArray md = generate_markdown(r, arbre, P);
    QVERIFY(md.startsWith(u8(u"# Arborescence — projet?2\n"_qs)));
    QVERIFY(md.contains(u8(u"\n- 📁 **projet?2/**\n"_qs)));
    QCOMPARE(generate_csv(r, arbre, P),
             QByteArray("Type;Nom;Chemin;Niveau\nDossier;\"projet\n2\";\"/srv/projet\n2\";0\n"
                        "Fichier;f;\"/srv/projet\n2/f\";1\n"));
}

void TstExportTexte::tampon_exact()
{
    // Every text written as expected, whatever the mix of plain ASCII blocks, control
    // characters, C1, entities, Markdown escapes, quotes, formula signs and surrogates, and
    // wherever they fall in a block: into a buffer with room for it, and into one too small,
    // where the text is measured first and written into a buffer of exactly that size.
    const char16_t pieces[] = {u'a', u'Z', u' ', u'~', 0x00, u'\t', u'\n',  u'\r',  0x1F,
                               0x7F, 0x80, 0x85, 0x9F, 0xA0, u'é',  0x65E5, u'&',   u'<',
                               u'>', u';', u'"', u'_', u'*', u'\\', u'`',   u'[',   u']',
                               u'#', u'=', u'+', u'-', u'@', u'7',  0xD83C, 0xDFB5, 0xFFFD};
    // A fixed seed repeats the same 5000 texts, so a failing case number can be rerun.
    QRandomGenerator alea(20240611);
    for (int essai = 0; essai < 5000; ++essai) {
        QString t;
        // Lengths run from 0 to 39. Two draws in three give a lowercase letter.
        const int n = int(alea.bounded(40));
        for (int i = 0; i < n; ++i) {
            // Mostly plain letters, so that whole ASCII blocks occur.
            t += alea.bounded(3) ? QChar(u'a' + alea.bounded(26))
                                 : QChar(pieces[alea.bounded(int(std::size(pieces)))]);
        }
        QString attendu_texte = t;
        for (QChar& c : attendu_texte) {
            if (est_controle(c.unicode()))
                c = u'?';
        }
        QString attendu_html = attendu_texte;
        // "&" is replaced first, so the entities added for "<" and ">" are not escaped again.
        attendu_html.replace(u'&', u"&amp;"_qs).replace(u'<', u"&lt;"_qs).replace(u'>', u"&gt;"_qs);
        // Markdown, one character at a time from its neighbours in the name.
        QString attendu_markdown, attendu_titre;
        // dieses marks where the trailing run of "#" starts. The run is kept only if a space
        // precedes it or the text is all hashes. "fin ##" gives 4, "C#" gives 2, meaning none, and
        // "###" gives 0.
        qsizetype dieses = t.size();
        while (dieses > 0 && t[dieses - 1] == u'#')
            --dieses;
        if (dieses > 0 && t[dieses - 1] != u' ')
            dieses = t.size();
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar c = attendu_texte[i];
            // Word neighbours are read from the original text, before control characters turn into
            // "?".
            const bool mot = i > 0 && i + 1 < t.size() && t[i - 1].isLetterOrNumber() &&
                             t[i + 1].isLetterOrNumber();
            QString e = c;
            if (c == u'&')
                e = u"&amp;"_qs;
            else if (c == u'<')
                e = u"&lt;"_qs;
            else if (c == u'>')
                e = u"&gt;"_qs;
            else if (u"\\`*[]~"_qs.contains(c) || (c == u'_' && !mot))
                e = u'\\' + c;
            attendu_markdown += e;
            attendu_titre += c == u'#' && i >= dieses ? u"\\#"_qs : e;
        }
        const QString apostrophe =
            QString(u"=+-@\t\r"_qs).contains(t.left(1)) && !t.isEmpty() ? u"'"_qs : QString();
        QString attendu_csv = apostrophe + t;
        if (t.contains(u';') || t.contains(u'"') || t.contains(u'\r') || t.contains(u'\n'))
            attendu_csv = u'"' + apostrophe + QString(t).replace(u'"', u"\"\""_qs) + u'"';

        // Each text is written with blocks of 64 and of 4096. Index 1 holds the 64 result. A
        // mismatch returns a message beginning "blocks of", which never equals an expectation. The
        // first 10 literal bytes are cut off before comparing.
        const auto ecrire = [&](auto appel) {
            QByteArray sorties[2];
            for (const qsizetype bloc : {64, 4096}) {
                DestinationMemoire memoire;
                EcrivainUtf8 ecrivain(memoire, bloc, false);
                ecrivain.litteral("0123456789"); // the text does not start the buffer
                appel(ecrivain);
                if (!ecrivain.finir())
                    return QByteArray("failed");
                sorties[bloc == 64] = memoire.octets.mid(10);
            }
            if (sorties[0] != sorties[1])
                return "blocks of 64: " + sorties[1].toPercentEncoding() +
                       ", of 4096: " + sorties[0].toPercentEncoding();
            return sorties[0];
        };
        const QByteArray texte = ecrire([&](auto& s) { s.texte(t); });
        const QByteArray html = ecrire([&](auto& s) { s.html(t); });
        const QByteArray markdown = ecrire([&](auto& s) { s.markdown(t); });
        const QByteArray titre = ecrire([&](auto& s) { s.titre_markdown(t); });
        const QByteArray csv = ecrire([&](auto& s) { s.csv(t); });
        // QString::toUtf8 writes an unpaired surrogate as "?": compare without them.
        const bool paires_seulement = QString::fromUtf8(t.toUtf8()) == t;
        const QByteArray ou = "case " + QByteArray::number(essai);
        // With an unpaired surrogate present, only agreement between the two block sizes and a
        // successful finir are checked.
        if (paires_seulement) {
            QVERIFY2(texte == attendu_texte.toUtf8(),
                     (ou + ": " + texte.toPercentEncoding()).constData());
            QVERIFY2(html == attendu_html.toUtf8(),
                     (ou + ": " + html.toPercentEncoding()).constData());
            QVERIFY2(markdown == attendu_markdown.toUtf8(),
                     (ou + ": " + markdown.toPercentEncoding()).constData());
            QVERIFY2(titre == attendu_titre.toUtf8(),
                     (ou + ": " + titre.toPercentEncoding()).constData());
            QVERIFY2(csv == attendu_csv.toUtf8(),
                     (ou + ": " + csv.toPercentEncoding()).constData());
        } else {
            for (const QByteArray* sortie : {&texte, &html, &markdown, &titre, &csv})
                QVERIFY2(!sortie->startsWith("blocks of") && !sortie->startsWith("failed"),
                         (ou + ": " + *sortie).constData());
        }
    }
}

void TstExportTexte::reperage_des_controles()
{
    // Every code unit, at the start of a text, in its second block of eight and in its tail:
    // found exactly when it is C0, DEL or C1.
    for (int v = 0; v <= 0xFFFF; ++v) {
        // C0 is below 0x20. DEL and C1 run from 0x7F to 0x9F.
        const bool controle = v < 0x20 || (v >= 0x7F && v <= 0x9F);
        QCOMPARE(est_controle(char16_t(v)), controle);
        // Twenty units with the tested one at 0, 5, 9 or 17. With no control character,
        // premier_controle must return the text's length.
        for (qsizetype position : {0, 5, 9, 17}) {
            QString t(20, u'a');
            t[position] = QChar(char16_t(v));
            const auto* p = reinterpret_cast<const char16_t*>(t.constData());
            if (premier_controle(p, t.size()) != (controle ? position : t.size()))
                QFAIL(qPrintable(u"U+%1 at %2"_qs.arg(v, 4, 16, QChar(u'0')).arg(position)));
        }
    }
    // A shared text is copied before it is changed.
    const QString nom = u"a\nb\u0085"_qs;
    const QString copie = nom;
    // controles_visibles returns the replaced text, leaving both sharing strings unchanged.
    QCOMPARE(controles_visibles(copie), u"a?b?"_qs);
    QCOMPARE(copie, u"a\nb\u0085"_qs);
    QCOMPARE(nom, u"a\nb\u0085"_qs);
}

void TstExportTexte::arbre_tres_profond()
{
    // Far deeper than any call stack would allow if the walk recursed with big frames.
    constexpr int PROFONDEUR = 3000;
    Node bas = fichier(u"fond"_qs);
    // Building from the bottom up and moving each child in avoids copying the whole chain at every
    // level.
    for (int i = PROFONDEUR; i >= 1; --i) {
        Node d = dossier(u"d"_qs + QString::number(i), {std::move(bas)});
        bas = std::move(d);
    }
    const QList<Node> arbre = {bas};
    const QByteArray ascii = generate_ascii(u"/p"_qs, arbre, P);
    // One line for the root, 3000 folders and the file gives 3002 newlines.
    QCOMPARE(ascii.count('\n'), PROFONDEUR + 2);
    // The file sits at depth PROFONDEUR + 1: 4 characters per level above it.
    const QByteArray derniere = ascii.split('\n').at(PROFONDEUR + 1);
    QCOMPARE(derniere, QByteArray(4 * PROFONDEUR, ' ') + u8(u"└── fond"_qs));
    const QByteArray md = generate_markdown(u"/p"_qs, arbre, P);
    // Markdown indents two spaces per level below the root bullet: 6002 spaces before the file.
    QVERIFY(md.endsWith(QByteArray(2 * (PROFONDEUR + 1), ' ') + u8(u"- 📄 fond\n"_qs)));
    // The file's CSV level is 3001.
    QVERIFY(
        generate_csv(u"/p"_qs, arbre, P).endsWith(";" + QByteArray::number(PROFONDEUR + 1) + "\n"));
}

QTEST_GUILESS_MAIN(TstExportTexte)
#include "tst_export_texte.moc"
