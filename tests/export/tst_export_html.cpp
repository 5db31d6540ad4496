/*
 * Tests the HTML tree page, mostly through `generate_html` called by `page`, and once through
 * `exporter_en_memoire` with a `DemandeExport`. `petit_arbre` builds a small tree with or without
 * sizes, `arbre_de` cuts the markup of the tree frame out of a page, and `texte_entre` reads the
 * text between two markers. The tests compare exact markup and check the header badges, document
 * order, escaping, control characters, the capped level classes, a very deep chain, the filter
 * prompt and the folding of large pages.
 */
#include "export/demande_export.h"
#include "export/export_html.h"
#include "export/service_export.h"
#include "support/noeuds_essai.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

namespace {

// Short names for the path style passed to `page`: POSIX by default, Windows only for drive roots.
constexpr StyleChemin P = StyleChemin::Posix;
constexpr StyleChemin W = StyleChemin::Windows;

// /srv/Site: docs (img empty, a.txt), README.md. With sizes: a.txt 2 048 bytes, README.md
// 340 bytes, so docs holds 1 file and the root 2.
QList<Node> petit_arbre(bool tailles)
{
    // The second argument of `noeud` marks a file: img and docs are folders and a.txt and
    // README.md are files, as the 📂/📁 and 📄 labels checked below show.
    Node img = noeud(u"img"_qs, false);
    Node a = noeud(u"a.txt"_qs, true);
    Node docs = noeud(u"docs"_qs, false);
    Node readme = noeud(u"README.md"_qs, true);
    // Folder totals are set by hand here: docs copies a.txt's 2 048 bytes and one file, and img
    // keeps size 0, which the page shows as "0 o · 0 fichier".
    if (tailles) {
        for (Node* n : {&img, &a, &docs, &readme})
            n->has_sizes = true;
        a.size = 2048;
        docs.size = 2048;
        docs.nb_files = 1;
        readme.size = 340;
    }
    // Assigned after the sizes are set, so the copies of img and a placed in docs carry them;
    // assigning earlier would leave the children without sizes.
    docs.children = {img, a};
    return {docs, readme};
}

// Defaults give a page without sizes, with a total of 0 bytes and 0 files, in POSIX style; the
// UTF-8 bytes are decoded so the tests can search with QString literals.
QString page(const QString& racine, const QList<Node>& arbre, bool tailles = false,
             qint64 total = 0, qint64 nb = 0, StyleChemin style = P)
{
    return QString::fromUtf8(generate_html(racine, arbre, tailles, total, nb, style));
}

// The markup inside the tree frame.
QString arbre_de(const QString& html)
{
    const QString debut = QStringLiteral("<div class=\"tree-container\">\n");
    // `i` points just past the frame's opening line and `j` at the frame's closing line before
    // `</main>`, so the result starts with the level-0 list and ends with its "</ul>\n".
    const qsizetype i = html.indexOf(debut) + debut.size();
    const qsizetype j = html.indexOf(QStringLiteral("  </div>\n</main>"), i);
    return html.mid(i, j - i);
}

QString texte_entre(const QString& html, const QString& avant, const QString& apres)
{
    const qsizetype i = html.indexOf(avant);
    // A missing start marker yields "<absent>", so a failed compare shows that word instead of a
    // whole page.
    if (i < 0)
        return QStringLiteral("<absent>");
    const qsizetype debut = i + avant.size();
    // If `apres` is missing, the negative length makes `mid` return the rest of the page.
    return html.mid(debut, html.indexOf(apres, debut) - debut);
}

} // namespace

// Each private slot is a test; a slot ending in `_data` feeds rows to the slot of the same name.
class TstExportHtml : public QObject {
    Q_OBJECT
private slots:
    void balisage_sans_tailles();
    void balisage_avec_tailles();
    void racine_singulier_pluriel_data();
    void racine_singulier_pluriel();
    void badge_des_tailles_data();
    void badge_des_tailles();
    void ordre_du_document();
    void niveaux_plafonnes();
    void echappement();
    void caracteres_de_controle();
    void arbre_vide();
    void racine_lecteur();
    void arbre_tres_profond();
    void invite_du_filtre_data();
    void invite_du_filtre();
    void grande_page_repliee_data();
    void grande_page_repliee();
};

void TstExportHtml::balisage_sans_tailles()
{
    const QString html = page(u"/srv/Site"_qs, petit_arbre(false));
    // A folder with children is 📁 "has-children", an empty one 📂 "leaf", a file 📄 "file-item";
    // each nested list is indented like its parent item, and each item two spaces more.
    QCOMPARE(arbre_de(html),
             QStringLiteral("<ul class=\"level-0\">\n"
                            "  <li class=\"has-children root-node\">\n"
                            "    <span class=\"folder-name root-name\">🏠 Site</span>\n"
                            "  <ul class=\"level-1\">\n"
                            "    <li class=\"has-children\">\n"
                            "      <span class=\"folder-name\">📁 docs</span>\n"
                            "    <ul class=\"level-2\">\n"
                            "      <li class=\"leaf\">\n"
                            "        <span class=\"folder-name\">📂 img</span>\n"
                            "      </li>\n"
                            "      <li class=\"file-item\">\n"
                            "        <span class=\"file-name\">📄 a.txt</span>\n"
                            "      </li>\n"
                            "    </ul>\n"
                            "    </li>\n"
                            "    <li class=\"file-item\">\n"
                            "      <span class=\"file-name\">📄 README.md</span>\n"
                            "    </li>\n"
                            "  </ul>\n"
                            "  </li>\n"
                            "</ul>\n"));
    // Without sizes there is no size span in any item and no 💾 badge in the header.
    QVERIFY(!html.contains(u"class=\"node-size\""_qs));
    QVERIFY(!html.contains(u"💾"_qs));
    // Two folders, docs and img: the root itself is not counted, as `arbre_vide` shows with 0.
    QCOMPARE(texte_entre(html, u"<span class=\"badge red\">"_qs, u"</span>"_qs),
             u"🗂 2 dossiers"_qs);
}

void TstExportHtml::balisage_avec_tailles()
{
    // 2 388 = 2 048 + 340 bytes, shown as "2,3 Ko" (2388 / 1024 ≈ 2.33, one decimal with a comma);
    // 2 048 gives "2,0 Ko", and 340 stays in bytes.
    const QString html = page(u"/srv/Site"_qs, petit_arbre(true), true, 2388, 2);
    QCOMPARE(
        arbre_de(html),
        QStringLiteral(
            "<ul class=\"level-0\">\n"
            "  <li class=\"has-children root-node\">\n"
            "    <span class=\"folder-name root-name\">🏠 Site<span class=\"node-size\">2,3 Ko · 2 fichiers</span></span>\n"
            "  <ul class=\"level-1\">\n"
            "    <li class=\"has-children\">\n"
            "      <span class=\"folder-name\">📁 docs<span class=\"node-size\">2,0 Ko · 1 fichier</span></span>\n"
            "    <ul class=\"level-2\">\n"
            "      <li class=\"leaf\">\n"
            "        <span class=\"folder-name\">📂 img<span class=\"node-size\">0 o · 0 fichier</span></span>\n"
            "      </li>\n"
            "      <li class=\"file-item\">\n"
            "        <span class=\"file-name\">📄 a.txt<span class=\"node-size\">2,0 Ko</span></span>\n"
            "      </li>\n"
            "    </ul>\n"
            "    </li>\n"
            "    <li class=\"file-item\">\n"
            "      <span class=\"file-name\">📄 README.md<span class=\"node-size\">340 o</span></span>\n"
            "    </li>\n"
            "  </ul>\n"
            "  </li>\n"
            "</ul>\n"));
    const QString meta = texte_entre(html, u"<div class=\"meta\">\n"_qs, u"  </div>"_qs);
    // With sizes the header holds three badges, the sizes badge last.
    QCOMPARE(meta.count(u"class=\"badge"_qs), 3);
    QVERIFY(meta.endsWith(u"<span class=\"badge green\">💾 2,3 Ko · 2 fichiers</span>\n"_qs));
}

void TstExportHtml::racine_singulier_pluriel_data()
{
    QTest::addColumn<qint64>("nb");
    QTest::addColumn<QString>("racine");
    QTest::addColumn<QString>("badge");
    // The root label is singular for 0 and 1 file and plural from 2, while the header badge always
    // says "fichiers".
    QTest::newRow("0") << qint64(0) << u"0 o · 0 fichier"_qs << u"💾 0 o · 0 fichiers"_qs;
    QTest::newRow("1") << qint64(1) << u"0 o · 1 fichier"_qs << u"💾 0 o · 1 fichiers"_qs;
    QTest::newRow("2") << qint64(2) << u"0 o · 2 fichiers"_qs << u"💾 0 o · 2 fichiers"_qs;
}

void TstExportHtml::racine_singulier_pluriel()
{
    QFETCH(qint64, nb);
    QFETCH(QString, racine);
    QFETCH(QString, badge);
    // The root label follows the count; the header badge stays plural.
    const QString html = page(u"/r"_qs, {}, true, 0, nb);
    QCOMPARE(texte_entre(html, u"root-name\">🏠 r<span class=\"node-size\">"_qs, u"<"_qs), racine);
    // 💾 takes two UTF-16 units, so `mid(2)` drops it and keeps the leading space, which matches
    // the text that follows the "💾" marker.
    QCOMPARE(texte_entre(html, u"<span class=\"badge green\">💾"_qs, u"<"_qs), badge.mid(2));
}

void TstExportHtml::badge_des_tailles_data()
{
    QTest::addColumn<bool>("tailles");
    QTest::addColumn<bool>("disque");
    QTest::addColumn<QString>("badge");
    // Sizes on disk add a title and "sur le disque" to the badge; without sizes there is no sizes
    // badge, so that row's expected badge is empty and never compared.
    QTest::newRow("apparentes") << true << false
                                << u"<span class=\"badge green\">💾 2,3 Ko · 2 fichiers</span>"_qs;
    QTest::newRow("sur le disque")
        << true << true
        << u"<span class=\"badge green\" title=\"Place occupée sur le disque, et non longueur des "
           "fichiers\">💾 2,3 Ko sur le disque · 2 fichiers</span>"_qs;
    QTest::newRow("sans tailles") << false << true << QString();
}

void TstExportHtml::badge_des_tailles()
{
    QFETCH(bool, tailles);
    QFETCH(bool, disque);
    QFETCH(QString, badge);
    // The badge says which sizes the page shows when they are sizes on disk; the usual ones,
    // the files' lengths, keep the badge as it always was.
    DemandeExport demande;
    demande.format = u"html"_qs;
    demande.racine = u"/srv/Site"_qs;
    demande.arbre = petit_arbre(tailles);
    demande.avec_tailles = tailles;
    demande.taille_totale = 2388;
    demande.nb_fichiers_total = 2;
    demande.rapport.taille_disque = disque;
    demande.style = P;
    Resultat<QByteArray> octets = exporter_en_memoire(demande);
    QVERIFY(octets);
    const QString html = QString::fromUtf8(std::move(octets).valeur());
    const QString meta = texte_entre(html, u"<div class=\"meta\">\n"_qs, u"  </div>"_qs);
    // One badge per line of the meta block, empty lines dropped: two without sizes and three with
    // them.
    const QStringList badges = meta.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(badges.size(), tailles ? 3 : 2);
    if (tailles)
        QCOMPARE(badges.last().trimmed(), badge);
    // "sur le disque" appears twice, once in the title and once in the label; without sizes it
    // appears nowhere, even when the disk flag is set.
    QCOMPARE(html.count(u"sur le disque"_qs), disque && tailles ? 2 : 0);
}

void TstExportHtml::ordre_du_document()
{
    // The two readings bracket the generation, so the printed date can be checked against them.
    const QDateTime avant = QDateTime::currentDateTime();
    const QString html = page(u"/srv/Site"_qs, petit_arbre(false));
    const QDateTime apres = QDateTime::currentDateTime();
    QVERIFY(html.startsWith(
        u"<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"UTF-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
        "<title>Arborescence — Site</title>\n<style>\n@import url("_qs));
    QVERIFY(html.endsWith(u"</script>\n</body>\n</html>\n"_qs));
    // Line ends are LF only, with no CR anywhere in the page.
    QVERIFY(!html.contains(u'\r'));

    // body: header, main, footer, script, in this order, each once.
    QStringList ordre;
    // Only opening tags match, since a closing tag starts with "</"; the space-or-`>` after the
    // name keeps `<h1` and longer names out.
    const QRegularExpression balise(QStringLiteral("<(body|header|main|footer|script)[ >]"));
    for (auto it = balise.globalMatch(html); it.hasNext();)
        ordre.append(it.next().captured(1));
    QCOMPARE(ordre,
             (QStringList{u"body"_qs, u"header"_qs, u"main"_qs, u"footer"_qs, u"script"_qs}));
    QVERIFY(html.contains(u"<h1>📁 Arbo<span>rescence</span></h1>"_qs));
    QCOMPARE(texte_entre(html, u"<div class=\"path-bar\">"_qs, u"</div>"_qs),
             u"Racine : /srv/Site"_qs);
    const QString controles = texte_entre(html, u"<div class=\"controls\">"_qs, u"</div>"_qs);
    // The "unfold all" button comes before the "fold all" button.
    QVERIFY(controles.indexOf(u">⊞ Tout déplier</button>"_qs) <
            controles.indexOf(u">⊟ Tout replier</button>"_qs));
    QVERIFY(controles.contains(
        u"id=\"searchBox\" placeholder=\"🔍 Filtrer les dossiers et fichiers…\""_qs));

    // The same date, to the second, in the badge and in the footer.
    const QString badge = texte_entre(html, u"<span class=\"badge green\">🕐 "_qs, u"</span>"_qs);
    QCOMPARE(texte_entre(html, u"<footer>Généré par Virlane · "_qs, u"</footer>"_qs), badge);
    const QDateTime lu = QDateTime::fromString(badge, u"dd/MM/yyyy 'à' HH:mm:ss"_qs);
    QVERIFY2(lu.isValid(), qPrintable(badge));
    // The badge has a resolution of one second, so the lower bound drops `avant`'s milliseconds
    // and one more: 12:00:05.700 becomes 12:00:04.999, which still accepts a badge reading
    // 12:00:05.
    QVERIFY(lu >= avant.addMSecs(-avant.time().msec() - 1) && lu <= apres);
}

void TstExportHtml::niveaux_plafonnes()
{
    // A chain of 8 folders: lists of level 6 to 8 keep the class level-5 but their real
    // indentation.
    Node bas = noeud(u"d8"_qs, false);
    // Wraps d8 in d7, then d6, down to d1, giving a chain d1…d8 where only d8 has no children and
    // so shows 📂.
    for (int i = 7; i >= 1; --i)
        bas = noeud(u"d"_qs + QString::number(i), false, {bas});
    const QString arbre = arbre_de(page(u"/c"_qs, {bas}));
    for (int niveau = 1; niveau <= 8; ++niveau) {
        // The list of level n is indented 2n spaces and its items' labels 2n + 4, while its class
        // stops at level-5 through `qMin`.
        const QString indentation(2 * niveau, u' ');
        const QString liste =
            indentation + u"<ul class=\"level-"_qs + QString::number(qMin(niveau, 5)) + u"\">\n"_qs;
        QVERIFY2(arbre.contains(u'\n' + liste), qPrintable(liste));
        const QString libelle = indentation + u"    <span class=\"folder-name\">"_qs +
                                (niveau < 8 ? u"📁"_qs : u"📂"_qs) + u" d"_qs +
                                QString::number(niveau) + u"</span>\n"_qs;
        QVERIFY2(arbre.contains(u'\n' + libelle), qPrintable(libelle));
    }
    // Four lists, those of levels 5, 6, 7 and 8, share the capped class.
    QCOMPARE(arbre.count(u"<ul class=\"level-5\">"_qs), 4);
    // Every opened list and item is closed.
    QCOMPARE(arbre.count(u"<ul "_qs), arbre.count(u"</ul>"_qs));
    QCOMPARE(arbre.count(u"<li "_qs), arbre.count(u"</li>"_qs));
}

void TstExportHtml::echappement()
{
    const QString nom = u"a & <b>\"c\""_qs;
    const QString racine = u"/x/R&D <1>"_qs;
    // The second name would become an element if it were written raw.
    const QString html =
        page(racine, {noeud(nom, false), noeud(u"<img src=x onerror=alert(1)>"_qs, true)});
    QVERIFY(html.contains(u"<title>Arborescence — R&amp;D &lt;1&gt;</title>"_qs));
    QVERIFY(html.contains(u"🏠 R&amp;D &lt;1&gt;</span>"_qs));
    QVERIFY(html.contains(u"Racine : /x/R&amp;D &lt;1&gt;</div>"_qs));
    // `&`, `<` and `>` are escaped in text, while double quotes are kept as they are.
    QVERIFY(html.contains(u"📂 a &amp; &lt;b&gt;\"c\"</span>"_qs));
    QVERIFY(html.contains(u"📄 &lt;img src=x onerror=alert(1)&gt;</span>"_qs));
    QVERIFY(!html.contains(u"<img"_qs));
    QVERIFY(!html.contains(u"<b>"_qs));
}

void TstExportHtml::caracteres_de_controle()
{
    // Each label sits on one line of the markup and shows one line of text: control
    // characters in a name (line breaks, tab, C1) are shown as "?", in the title and the
    // path bar too. The search reads the labels, so it finds what the reader sees.
    const QString racine = u"/x/R\nD"_qs;
    const QString r = racine;
    // U+0085 is a C1 line break, and `\t` and `\r` are also control characters; each becomes one
    // "?".
    const QList<Node> arbre = {noeud(u"deux\nlignes"_qs, false, {noeud(u"f\u0085\tg"_qs, true)}),
                               noeud(u"a&\r<b>"_qs, false)};
    const QString html = page(racine, arbre, true, 10, 1);
    QVERIFY(html.contains(u"<title>Arborescence — R?D</title>"_qs));
    QVERIFY(html.contains(u"🏠 R?D<span class=\"node-size\">"_qs));
    QVERIFY(html.contains(u"Racine : /x/R?D</div>"_qs));
    QVERIFY(html.contains(u"📁 deux?lignes<span"_qs));
    QVERIFY(html.contains(u"📄 f??g<span"_qs));
    // Escaping still applies around the replaced characters: "a&\r<b>" becomes "a&amp;?&lt;b&gt;".
    QVERIFY(html.contains(u"📂 a&amp;?&lt;b&gt;<span"_qs));
    // The same markup, line for line, as for names without them.
    const QList<Node> visibles = {noeud(u"deux?lignes"_qs, false, {noeud(u"f??g"_qs, true)}),
                                  noeud(u"a&?<b>"_qs, false)};
    // Names that already hold "?" give the same tree markup, so the replacement leaves no extra
    // lines or indentation.
    QCOMPARE(arbre_de(html), arbre_de(page(u"/x/R?D"_qs, visibles, true, 10, 1)));
}

void TstExportHtml::arbre_vide()
{
    const QString html = page(u"/vide"_qs, {});
    // An empty tree still gives the root item the "has-children" class, with no nested list.
    QCOMPARE(arbre_de(html),
             QStringLiteral("<ul class=\"level-0\">\n"
                            "  <li class=\"has-children root-node\">\n"
                            "    <span class=\"folder-name root-name\">🏠 vide</span>\n"
                            "  </li>\n"
                            "</ul>\n"));
    QCOMPARE(texte_entre(html, u"<span class=\"badge red\">"_qs, u"</span>"_qs),
             u"🗂 0 dossiers"_qs);
}

void TstExportHtml::racine_lecteur()
{
    // A Windows drive root keeps its whole path as the root's name, in the title as in the label.
    const QString html = page(u"C:\\"_qs, {}, false, 0, 0, W);
    QVERIFY(html.contains(u"<title>Arborescence — C:\\</title>"_qs));
    QVERIFY(html.contains(u"🏠 C:\\</span>"_qs));
    // The same path on a POSIX system has no separator: it is its own name.
    QVERIFY(page(u"C:\\"_qs, {}, false, 0, 0, P).contains(u"🏠 C:\\</span>"_qs));
    // Otherwise the label shows only the last component: "moi" for C:\Users\moi, while "/" stays
    // "/".
    QVERIFY(page(u"C:\\Users\\moi"_qs, {}, false, 0, 0, W).contains(u"🏠 moi</span>"_qs));
    QVERIFY(page(u"/"_qs, {}).contains(u"🏠 /</span>"_qs));
}

void TstExportHtml::arbre_tres_profond()
{
    constexpr int PROFONDEUR = 3000;
    Node bas = noeud(u"fond"_qs, true);
    for (int i = PROFONDEUR; i >= 1; --i) {
        // Moves the chain built so far into the new folder instead of copying it at each of the 3
        // 000 steps.
        Node d = noeud(u"d"_qs, false, {std::move(bas)});
        bas = std::move(d);
    }
    const QString arbre = arbre_de(page(u"/p"_qs, {bas}));
    // 3 000 folders, the file "fond" and the root make 3 002 items.
    QCOMPARE(arbre.count(u"<li "_qs), PROFONDEUR + 2);
    QCOMPARE(arbre.count(u"</li>"_qs), PROFONDEUR + 2);
    // "fond" sits in the list of level 3 001, so its label is indented 2 × 3 001 + 4 spaces;
    // indentation keeps growing where the class stops at level-5.
    QVERIFY(arbre.contains(u'\n' + QString(2 * (PROFONDEUR + 1) + 4, u' ') +
                           u"<span class=\"file-name\">📄 fond</span>\n"_qs));
}

void TstExportHtml::invite_du_filtre_data()
{
    QTest::addColumn<QList<Node>>("arbre");
    QTest::addColumn<QString>("invite");
    const QString dossiers = u"🔍 Filtrer les dossiers…"_qs;
    const QString fichiers = u"🔍 Filtrer les dossiers et fichiers…"_qs;
    QTest::newRow("vide") << QList<Node>{} << dossiers;
    // The prompt mentions files as soon as one file exists anywhere in the tree, even three
    // folders down.
    QTest::newRow("dossiers") << QList<Node>{dossier(u"a"_qs, {dossier(u"b"_qs)})} << dossiers;
    QTest::newRow("fichier en haut") << QList<Node>{fichier(u"f"_qs)} << fichiers;
    QTest::newRow("fichier en bas")
        << QList<Node>{dossier(u"a"_qs), dossier(u"b"_qs, {dossier(u"c"_qs, {fichier(u"f"_qs)})})}
        << fichiers;
}

void TstExportHtml::invite_du_filtre()
{
    QFETCH(QList<Node>, arbre);
    QFETCH(QString, invite);
    // The filter searches file names too when the page holds files, and says so.
    QCOMPARE(texte_entre(page(u"/r"_qs, arbre), u"id=\"searchBox\" placeholder=\""_qs, u"\""_qs),
             invite);
}

void TstExportHtml::grande_page_repliee_data()
{
    QTest::addColumn<int>("fichiers");
    QTest::addColumn<bool>("repliee");
    // A folder `a` holding a folder `b` holding the files: 2 nodes more than the files.
    QTest::newRow("5 000 nœuds") << 4998 << false;
    QTest::newRow("5 001 nœuds") << 4999 << true;
    QTest::newRow("20 000 nœuds") << 19998 << true;
}

void TstExportHtml::grande_page_repliee()
{
    QFETCH(int, fichiers);
    QFETCH(bool, repliee);
    QList<Node> contenu;
    for (int i = 0; i < fichiers; ++i)
        contenu.append(fichier(u"f"_qs + QString::number(i)));
    const QString arbre =
        arbre_de(page(u"/r"_qs, {dossier(u"a"_qs, {dossier(u"b"_qs, std::move(contenu))})}));
    // Above 5,000 nodes the page opens on the root's children: every other folder is folded.
    const QString classe = repliee ? u"has-children collapsed"_qs : u"has-children"_qs;
    // The root item is never folded.
    QVERIFY(arbre.contains(u"  <li class=\"has-children root-node\">\n"_qs));
    QVERIFY(arbre.contains(u"    <li class=\""_qs + classe +
                           u"\">\n      <span class=\"folder-name\">📁 a"_qs));
    QVERIFY(arbre.contains(u"      <li class=\""_qs + classe +
                           u"\">\n        <span class=\"folder-name\">📁 b"_qs));
    // Only a and b carry "collapsed"; file items never do.
    QCOMPARE(arbre.count(u"collapsed"_qs), repliee ? 2 : 0);
}

QTEST_GUILESS_MAIN(TstExportHtml)
#include "tst_export_html.moc"
