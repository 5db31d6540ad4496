/*
 * Checks how window geometries and header states are kept in the JSON window file FICHIER_FENETRE
 * inside a data folder. Each test builds a temporary folder, writes or saves into it, then
 * restores into fresh widgets and compares either the geometry or the exact bytes written. Saving
 * rewrites the whole file as indented JSON in member order, replacing a member in place and adding
 * a new one last. Restoring only reads, and leaves the widget as it was when nothing usable is
 * found. Each _data slot feeds rows (damaged header states, legacy keys, broken files, base64
 * texts) to the slot of the same stem, and the last tests go through DialogueEssai to check
 * memorised dialogs.
 */
#include "config/etat_entete.h"
#include "config/geometrie.h"
#include "support/fichier_piege.h"
#include "support/fichiers_essai.h"
#include "widgets/dialogue_memorise.h"
#include "widgets/geometrie_fenetre.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QMap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Encodes a widget's saved geometry as the file is expected to hold it, so tests can compare
// against the exact text written.
QByteArray base64_de(const QWidget& w)
{
    return w.saveGeometry().toBase64();
}

// Builds a throwaway widget at the given rectangle and returns its encoded geometry, so files can
// be seeded with known rectangles such as 10, 20, 500, 400.
QByteArray geometrie_de(const QRect& r)
{
    QWidget w;
    w.setGeometry(r);
    return base64_de(w);
}

// A dialog following the geometry memory convention, as the program's dialogs do.
class DialogueEssai : public DialogueMemorise {
public:
    // The minimum size and contents are set before restaurer_geometrie_memorisee, so the restore
    // is the last step to decide the geometry, and dialogue_ramene_sur_ecran can require at least
    // 300 by 200.
    DialogueEssai(const QString& dossier_donnees)
        : DialogueMemorise(nullptr, dossier_donnees, QStringLiteral("filtres"))
    {
        setMinimumSize(300, 200);
        auto* colonne = new QVBoxLayout(this);
        colonne->addWidget(new QTreeWidget(this));
        restaurer_geometrie_memorisee();
    }
};

} // namespace

class TstGeometrie : public QObject {
    Q_OBJECT
private slots:
    void sans_fichier();
    void aller_retour_fenetre();
    void aller_retour_entete();
    void etat_entete_abime_data();
    void etat_entete_abime();
    void repli_ancienne_cle_data();
    void repli_ancienne_cle();
    void ancienne_cle_puis_sauvegarde();
    void membres_inconnus_gardes();
    void membres_illisibles_omis();
    void fichier_abime_data();
    void fichier_abime();
    void base64_data();
    void base64();
    void ecriture_echouee_silencieuse();
    void dialogue_memorise();
    void dialogue_ramene_sur_ecran_data();
    void dialogue_ramene_sur_ecran();
    void dialogue_sans_dossier();
};

// With an empty folder, both restores must return false and leave the widget at 40, 50, 333, 222.
void TstGeometrie::sans_fichier()
{
    QTemporaryDir dossier;
    QWidget w;
    w.setGeometry(40, 50, 333, 222);
    QVERIFY(!restaurer_geometrie(&w, dossier.path(), QStringLiteral("principale")));
    QTreeWidget arbre;
    QVERIFY(!restaurer_etat_entete(arbre.header(), dossier.path(), QStringLiteral("colonnes")));
    QCOMPARE(w.geometry(), QRect(40, 50, 333, 222));
    QVERIFY(contenu(dossier.path()).isEmpty()); // restoring writes nothing

    // The first save creates the file with just this key. The expected text fixes the format: each
    // member on its own line indented by two spaces, and no newline after the closing brace.
    sauver_geometrie(&w, dossier.path(), QStringLiteral("options"));
    QCOMPARE(lire_octets(dossier.filePath(FICHIER_FENETRE)),
             "{\n  \"options\": \"" + base64_de(w) + "\"\n}");
    QCOMPARE(contenu(dossier.path()), QStringList{FICHIER_FENETRE}); // no .tmp left
}

void TstGeometrie::aller_retour_fenetre()
{
    QTemporaryDir dossier;
    QWidget source;
    source.setGeometry(120, 80, 640, 480);
    sauver_geometrie(&source, dossier.path(), QStringLiteral("principale"));

    QWidget cible;
    // Starting the target at 0, 0, 100, 100 makes a restore that did nothing visible; comparing
    // saveGeometry too checks more than the rectangle.
    cible.setGeometry(0, 0, 100, 100);
    QVERIFY(restaurer_geometrie(&cible, dossier.path(), QStringLiteral("principale")));
    QCOMPARE(cible.geometry(), source.geometry());
    QCOMPARE(cible.saveGeometry(), source.saveGeometry());
}

void TstGeometrie::aller_retour_entete()
{
    QTemporaryDir dossier;
    QTreeWidget source;
    source.setColumnCount(3);
    source.header()->resizeSection(0, 321);
    source.header()->resizeSection(1, 123);
    // After section 1 is moved to the front, the target must report visualIndex(1) as 0; hiding
    // section 2 checks that hidden flags are carried as well.
    source.header()->moveSection(1, 0);
    source.header()->hideSection(2);
    sauver_etat_entete(source.header(), dossier.path(), QStringLiteral("colonnes"));

    QTreeWidget cible;
    // The target needs the same three columns before restoring; sizes 321 and 123 then belong to
    // logical sections 0 and 1, not to visual positions.
    cible.setColumnCount(3);
    QVERIFY(restaurer_etat_entete(cible.header(), dossier.path(), QStringLiteral("colonnes")));
    QCOMPARE(cible.header()->sectionSize(0), 321);
    QCOMPARE(cible.header()->sectionSize(1), 123);
    QCOMPARE(cible.header()->visualIndex(1), 0);
    QVERIFY(cible.header()->isSectionHidden(2));
}

// States whose lists claim more elements than the bytes hold are refused before Qt reserves
// room for them.
void TstGeometrie::etat_entete_abime_data()
{
    QTreeWidget arbre;
    arbre.setColumnCount(3);
    arbre.header()->resizeSection(0, 300);
    arbre.header()->hideSection(2);
    // With three sections, the section list starts at 87, right after the count at 83. Section 0
    // has its size at 87 and its column count at 91, section 2 its column count at 115, and the
    // list ends at 123 = 87 + 3 × 12. The 13 bytes left up to 136 are the optional tail.
    const QByteArray etat = arbre.header()->saveState();
    // Offsets in that state: the visual indices' count at 21, the sections' count at 83, then
    // 12 bytes per section: size, how many columns it stands for, resize mode.
    QCOMPARE(etat.size(), 136);
    // Overwrites bytes in a copy at the given offset without changing its length of 136.
    const auto avec = [&etat](qsizetype position, const QByteArray& octets) {
        QByteArray e = etat;
        e.replace(position, octets.size(), octets);
        return e;
    };
    QTest::addColumn<QByteArray>("etat");
    QTest::addColumn<bool>("plausible");
    QTest::addColumn<bool>("restaure"); // what Qt then makes of it
    QTest::newRow("as saved") << etat << true << true;
    QTest::newRow("with later fields") << etat + QByteArray(8, '\0') << true << true;
    // Keeping 123 bytes ends exactly after the third section; keeping 122 cuts that section's last
    // field, which the check must refuse.
    QTest::newRow("without the optional tail") << etat.left(123) << true << true;
    QTest::newRow("cut in the sections") << etat.left(122) << false << false;
    QTest::newRow("empty") << QByteArray() << false << false;
    // These two rows overwrite a single byte at offsets 3 and 7.
    QTest::newRow("wrong marker") << avec(3, "\xfe") << false << false;
    QTest::newRow("wrong version") << avec(7, "\x01") << false << false;
    QTest::newRow("billions of visual indices") << avec(21, "\xff\xff\xff\xf0") << false << false;
    QTest::newRow("billions of sections") << avec(83, "\x7f\xff\xff\xff") << false << false;
    // A count of 5 sections needs 5 × 12 = 60 bytes from offset 87, but only 49 remain up to 136,
    // so the state is refused.
    QTest::newRow("more sections than bytes")
        << avec(83, QByteArray("\0\0\0\x05", 4)) << false << false;
    // Only in this row do the two flags differ: a count of 65534 passes etat_entete_plausible, yet
    // restoring still fails. One more, 65535, is refused by the check itself.
    QTest::newRow("a section standing for 65534 columns")
        << avec(91, QByteArray("\0\0\xff\xfe", 4)) << true << false;
    QTest::newRow("a section standing for 65535 columns")
        << avec(91, QByteArray("\0\0\xff\xff", 4)) << false << false;
    QTest::newRow("a section standing for two billion columns")
        << avec(115, QByteArray("\x7f\xff\xff\xff", 4)) << false << false;
}

void TstGeometrie::etat_entete_abime()
{
    QFETCH(QByteArray, etat);
    QFETCH(bool, plausible);
    QFETCH(bool, restaure);
    // The check is called directly, then the same bytes go through the file as base64 under
    // "colonnes". A state refused before Qt sees it and one refused by Qt both make the restore
    // return false.
    QCOMPARE(etat_entete_plausible(etat), plausible);

    QTemporaryDir dossier;
    QVERIFY(ecrire_octets(dossier.filePath(FICHIER_FENETRE),
                          "{\"colonnes\": \"" + etat.toBase64() + "\"}"));
    QTreeWidget arbre;
    arbre.setColumnCount(3);
    QCOMPARE(restaurer_etat_entete(arbre.header(), dossier.path(), QStringLiteral("colonnes")),
             restaure);
}

// Older files kept the main window under "geometrie": read only for "principale", and only
// when that member is missing or null.
void TstGeometrie::repli_ancienne_cle_data()
{
    // Two distinct rectangles let each row show which key was actually read.
    const QByteArray ancienne = geometrie_de(QRect(10, 20, 500, 400));
    const QByteArray nouvelle = geometrie_de(QRect(30, 40, 700, 600));
    QTest::addColumn<QByteArray>("fichier");
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QRect>("attendu"); // null rect: nothing restored
    QTest::newRow("only the old key") << "{\"geometrie\": \"" + ancienne + "\"}"
                                      << "principale" << QRect(10, 20, 500, 400);
    QTest::newRow("principale null")
        << "{\"principale\": null, \"geometrie\": \"" + ancienne + "\"}"
        << "principale" << QRect(10, 20, 500, 400);
    QTest::newRow("principale wins")
        << "{\"geometrie\": \"" + ancienne + "\", \"principale\": \"" + nouvelle + "\"}"
        << "principale" << QRect(30, 40, 700, 600);
    // An empty string, false, or an undecodable text under "principale" still counts as present,
    // so the old key is not consulted and nothing is restored.
    QTest::newRow("principale empty: no fallback")
        << "{\"principale\": \"\", \"geometrie\": \"" + ancienne + "\"}"
        << "principale" << QRect();
    QTest::newRow("principale false: no fallback")
        << "{\"principale\": false, \"geometrie\": \"" + ancienne + "\"}"
        << "principale" << QRect();
    QTest::newRow("principale damaged: no fallback")
        << "{\"principale\": \"QUJ\", \"geometrie\": \"" + ancienne + "\"}"
        << "principale" << QRect();
    // Only "principale" falls back; "geometrie" asked for by name is read like any other key.
    QTest::newRow("another key never falls back") << "{\"geometrie\": \"" + ancienne + "\"}"
                                                  << "options" << QRect();
    QTest::newRow("old key read by its own name") << "{\"geometrie\": \"" + ancienne + "\"}"
                                                  << "geometrie" << QRect(10, 20, 500, 400);
}

void TstGeometrie::repli_ancienne_cle()
{
    QFETCH(QByteArray, fichier);
    QFETCH(QString, cle);
    QFETCH(QRect, attendu);
    QTemporaryDir dossier;
    QVERIFY(ecrire_octets(dossier.filePath(FICHIER_FENETRE), fichier));
    QWidget w;
    w.setGeometry(1, 2, 123, 124);
    // Restore must return true exactly when a rectangle is expected; when it returns false, the
    // starting 1, 2, 123, 124 must stand.
    QCOMPARE(restaurer_geometrie(&w, dossier.path(), cle), !attendu.isNull());
    QCOMPARE(w.geometry(), attendu.isNull() ? QRect(1, 2, 123, 124) : attendu);

    // Headers never take the old key.
    QTreeWidget arbre;
    // Restoring a header under "principale" must fail in every row, including rows where only the
    // old "geometrie" member exists.
    if (cle == QStringLiteral("principale"))
        QVERIFY(!restaurer_etat_entete(arbre.header(), dossier.path(), cle));
}

void TstGeometrie::ancienne_cle_puis_sauvegarde()
{
    QTemporaryDir dossier;
    const QByteArray ancienne = geometrie_de(QRect(10, 20, 500, 400));
    QVERIFY(
        ecrire_octets(dossier.filePath(FICHIER_FENETRE), "{\"geometrie\": \"" + ancienne + "\"}"));
    QWidget fenetre;
    QVERIFY(restaurer_geometrie(&fenetre, dossier.path(), QStringLiteral("principale")));
    fenetre.setGeometry(60, 70, 800, 500);
    sauver_geometrie(&fenetre, dossier.path(), QStringLiteral("principale"));
    // Saving keeps the old "geometrie" member first and untouched and adds "principale" after it.
    // The next restore then reads the new member, so 60, 70, 800, 500 wins over the legacy
    // rectangle.
    QCOMPARE(lire_octets(dossier.filePath(FICHIER_FENETRE)), "{\n  \"geometrie\": \"" + ancienne +
                                                                 "\",\n  \"principale\": \"" +
                                                                 base64_de(fenetre) + "\"\n}");
    QWidget suivante;
    QVERIFY(restaurer_geometrie(&suivante, dossier.path(), QStringLiteral("principale")));
    QCOMPARE(suivante.geometry(), QRect(60, 70, 800, 500));
}

void TstGeometrie::membres_inconnus_gardes()
{
    QTemporaryDir dossier;
    // Unknown members of several JSON types must survive byte for byte in their original order: a
    // non-ASCII key and text, an object whose keys b and a are not sorted, a number, and an empty
    // object.
    QVERIFY(ecrire_octets(dossier.filePath(FICHIER_FENETRE),
                          "{\"zèbre\": [1, {\"b\": null, \"a\": \"é\"}], \"principale\": \"AAAA\", "
                          "\"autre\": 3.5, \"vide\": {}}"));
    QWidget w;
    w.setGeometry(5, 6, 300, 200);
    sauver_geometrie(&w, dossier.path(), QStringLiteral("principale")); // replaced in place
    QTreeWidget arbre;
    sauver_etat_entete(arbre.header(), dossier.path(), QStringLiteral("colonnes")); // added last
    QCOMPARE(lire_octets(dossier.filePath(FICHIER_FENETRE)),
             "{\n"
             "  \"zèbre\": [\n"
             "    1,\n"
             "    {\n"
             "      \"b\": null,\n"
             "      \"a\": \"é\"\n"
             "    }\n"
             "  ],\n"
             "  \"principale\": \"" +
                 base64_de(w) +
                 "\",\n"
                 "  \"autre\": 3.5,\n"
                 "  \"vide\": {},\n"
                 "  \"colonnes\": \"" +
                 arbre.header()->saveState().toBase64() +
                 "\"\n"
                 "}");
}

// A member the reader cannot hold whole (a number beyond a double's range, values nested too
// deep) is left out alone: the other members, known or not, are restored and written back.
void TstGeometrie::membres_illisibles_omis()
{
    QTemporaryDir dossier;
    const QByteArray principale = geometrie_de(QRect(30, 40, 700, 600));
    // 300 opening brackets followed by 300 closing ones make a single array nested 300 levels
    // deep.
    const QByteArray profond = QByteArray(300, '[') + QByteArray(300, ']');
    QVERIFY(ecrire_octets(dossier.filePath(FICHIER_FENETRE),
                          "{\"zèbre\": [1, 1e400], \"principale\": \"" + principale +
                              "\", \"profond\": " + profond +
                              ", \"autre\": 3.5, \"moins\": -1e400, "
                              "\"options\": \"AAAA\"}"));
    QWidget w;
    QVERIFY(restaurer_geometrie(&w, dossier.path(), QStringLiteral("principale")));
    QCOMPARE(w.geometry(), QRect(30, 40, 700, 600));
    QTreeWidget arbre;
    sauver_etat_entete(arbre.header(), dossier.path(), QStringLiteral("colonnes"));
    // The rewrite keeps principale, autre and options in their order, drops zèbre, profond and
    // moins, and appends colonnes last.
    QCOMPARE(lire_octets(dossier.filePath(FICHIER_FENETRE)),
             "{\n"
             "  \"principale\": \"" +
                 principale +
                 "\",\n"
                 "  \"autre\": 3.5,\n"
                 "  \"options\": \"AAAA\",\n"
                 "  \"colonnes\": \"" +
                 arbre.header()->saveState().toBase64() +
                 "\"\n"
                 "}");
}

// A damaged file restores nothing, and the next save replaces it by that one key.
void TstGeometrie::fichier_abime_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::newRow("not json") << QByteArray("principale = AAAA");
    QTest::newRow("empty") << QByteArray();
    // A UTF-8 byte order mark before the brace makes the file damaged, just like text that is not
    // JSON.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{\"options\": \"AAAA\"}");
    QTest::newRow("top level array") << QByteArray("[{\"options\": \"AAAA\"}]");
    QTest::newRow("top level text") << QByteArray("\"AAAA\"");
    // A lone 0xE9 byte inside a string is not valid UTF-8, so the whole file is refused even
    // though its "options" member is fine.
    QTest::newRow("not utf-8") << QByteArray("{\"options\": \"AAAA\", \"x\": \"\xe9\"}");
    // An overflowing number followed by a trailing comma damages the whole file, unlike
    // membres_illisibles_omis, where only the overflowing member is left out.
    QTest::newRow("1e400, but not JSON further on")
        << QByteArray("{\"x\": 1e400, \"options\": \"AAAA\",}");
    // A file that must not be read: a pipe, a device, an oversized file.
    QTest::newRow("pipe without a writer") << QByteArray("<tube>");
    QTest::newRow("/dev/zero") << QByteArray("<zero>");
    QTest::newRow("17 MB") << QByteArray("<gros>");
}

void TstGeometrie::fichier_abime()
{
    QFETCH(QByteArray, octets);
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(FICHIER_FENETRE);
    // Rows whose bytes match one of these keys get a FichierPiege of that kind at the file path,
    // given a valid "options" text, and pret() must confirm it was set up; every other row's bytes
    // are written as the file.
    const QMap<QByteArray, FichierPiege::Sorte> pieges = {{"<tube>", FichierPiege::Tube},
                                                          {"<zero>", FichierPiege::Zero},
                                                          {"<gros>", FichierPiege::Gros}};
    std::optional<FichierPiege> piege;
    if (pieges.contains(octets))
        QVERIFY(piege
                    .emplace(chemin, pieges.value(octets),
                             "{\"options\": \"" + geometrie_de(QRect(9, 9, 500, 400)) + "\"}")
                    .pret());
    else
        QVERIFY(ecrire_octets(chemin, octets));
    QWidget w;
    w.setGeometry(7, 8, 210, 220);
    // Even though the text handed to FichierPiege holds a valid "options" member, restoring must
    // fail and leave 7, 8, 210, 220 unchanged.
    QVERIFY(!restaurer_geometrie(&w, dossier.path(), QStringLiteral("options")));
    QCOMPARE(w.geometry(), QRect(7, 8, 210, 220));
    // Saving never waits: a pipe with no reader is left as it is (writing into it fails at
    // once), a link to a device stays and the device takes the text; a regular file is
    // replaced.
    sauver_geometrie(&w, dossier.path(), QStringLiteral("options"));
    if (octets == "<tube>" || octets == "<zero>") {
        // The path must not have turned into a regular file unless it is a link, and no .tmp file
        // may remain beside it.
        QVERIFY(!QFileInfo(chemin).isFile() || QFileInfo(chemin).isSymLink());
        QVERIFY(!QFile::exists(chemin + QStringLiteral(".tmp")));
        return;
    }
    // For the other rows, the damaged file is replaced by one holding only the "options" member.
    QCOMPARE(lire_octets(dossier.filePath(FICHIER_FENETRE)),
             "{\n  \"options\": \"" + base64_de(w) + "\"\n}");
}

void TstGeometrie::base64_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valide");
    QTest::addColumn<QByteArray>("octets");
    // "QUJD" decodes to "ABC"; "QUI=" and "QQ==" show one and two padding characters dropping one
    // and two bytes from the three.
    QTest::newRow("three bytes") << QByteArray("\"QUJD\"") << true << QByteArray("ABC");
    QTest::newRow("one padding") << QByteArray("\"QUI=\"") << true << QByteArray("AB");
    QTest::newRow("two paddings") << QByteArray("\"QQ==\"") << true << QByteArray("A");
    QTest::newRow("both extra characters")
        << QByteArray("\"+/8=\"") << true << QByteArray("\xfb\xff");
    QTest::newRow("line breaks and spaces skipped")
        << QByteArray("\"QU JD\\nQQ\\r\\n==\"") << true << QByteArray("ABCA");
    // Characters outside the base64 alphabet, including - and _, are skipped like spaces instead
    // of being rejected.
    QTest::newRow("other characters skipped")
        << QByteArray("\"Q*U!J@D-_\"") << true << QByteArray("ABC");
    QTest::newRow("empty text") << QByteArray("\"\"") << true << QByteArray();
    // After skipping, a length that is not a multiple of four, or padding in the wrong place or
    // number, makes the text invalid.
    QTest::newRow("padding missing") << QByteArray("\"QUI\"") << false << QByteArray();
    QTest::newRow("padding short") << QByteArray("\"QQ=\"") << false << QByteArray();
    QTest::newRow("padding extra") << QByteArray("\"QUJD=\"") << false << QByteArray();
    QTest::newRow("three paddings") << QByteArray("\"Q===\"") << false << QByteArray();
    QTest::newRow("one lone character") << QByteArray("\"Q\"") << false << QByteArray();
    QTest::newRow("data after padding") << QByteArray("\"QQ==QUJD\"") << false << QByteArray();
    QTest::newRow("padding alone") << QByteArray("\"==\"") << false << QByteArray();
    QTest::newRow("non-ASCII") << QByteArray("\"QUJDé\"") << false << QByteArray();
    QTest::newRow("non-ASCII escaped") << QByteArray("\"QUJD\\u00e9\"") << false << QByteArray();
    // Values that are not JSON strings are never decoded, even when they parse.
    QTest::newRow("number") << QByteArray("1234") << false << QByteArray();
    QTest::newRow("null") << QByteArray("null") << false << QByteArray();
    QTest::newRow("array") << QByteArray("[\"QUJD\"]") << false << QByteArray();
    QTest::newRow("true") << QByteArray("true") << false << QByteArray();
}

void TstGeometrie::base64()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, valide);
    QFETCH(QByteArray, octets);
    // Every row is valid JSON, so parsing must succeed; only decoder_base64 decides whether the
    // value is valid.
    const std::optional<JsonOrdonne> valeur = analyser_json(json);
    QVERIFY(valeur.has_value());
    const std::optional<QByteArray> decode = decoder_base64(*valeur);
    QCOMPARE(decode.has_value(), valide);
    if (valide)
        QCOMPARE(*decode, octets);

    // Through the file: an undecodable value leaves the widget as built.
    QTemporaryDir dossier;
    // The same JSON becomes the "options" member. Even the valid rows must fail to restore, since
    // their bytes are not a saved geometry.
    QVERIFY(ecrire_octets(dossier.filePath(FICHIER_FENETRE), "{\"options\": " + json + "}"));
    QWidget w;
    w.setGeometry(3, 4, 250, 260);
    QVERIFY(!restaurer_geometrie(&w, dossier.path(), QStringLiteral("options")));
    QCOMPARE(w.geometry(), QRect(3, 4, 250, 260));
}

void TstGeometrie::ecriture_echouee_silencieuse()
{
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(FICHIER_FENETRE);
    const QByteArray ancien = "{\"options\": \"" + geometrie_de(QRect(1, 1, 400, 300)) + "\"}";
    QVERIFY(ecrire_octets(fichier, ancien));
    // A folder created where the temporary file would go makes each save fail. The existing file
    // must keep its bytes, and the saves must still return normally.
    QVERIFY(QDir(dossier.path()).mkdir(FICHIER_FENETRE + QStringLiteral(".tmp")));
    QWidget w;
    sauver_geometrie(&w, dossier.path(), QStringLiteral("principale"));
    QTreeWidget arbre;
    sauver_etat_entete(arbre.header(), dossier.path(), QStringLiteral("colonnes"));
    QCOMPARE(lire_octets(fichier), ancien);

    // The data folder path is a regular file.
    sauver_geometrie(&w, fichier, QStringLiteral("principale"));
    QCOMPARE(lire_octets(fichier), ancien);
}

void TstGeometrie::dialogue_memorise()
{
    QTemporaryDir dossier;
    {
        // The braces end the first dialog's life before the file is read, so everything it writes
        // is on disk by then.
        DialogueEssai premier(dossier.path());
        premier.resize(640, 450);
        premier.show();
        QVERIFY(QTest::qWaitForWindowExposed(&premier));
        QTest::keyClick(&premier, Qt::Key_Escape); // cancelling saves too
        QVERIFY(!premier.isVisible());
        QCOMPARE(premier.result(), int(QDialog::Rejected));
    }
    // The file must hold exactly one member, "filtres", the key DialogueEssai passes to
    // DialogueMemorise.
    const JsonOrdonne carte = carte_fenetre(lire_octets(dossier.filePath(FICHIER_FENETRE)));
    QVERIFY(carte.contains("filtres"));
    QCOMPARE(carte.size(), std::size_t(1));

    DialogueEssai second(dossier.path());
    QCOMPARE(second.size(), QSize(640, 450)); // restored at construction
    second.resize(500, 380);
    // accept() saves as well, so the third dialog must be built at 500 by 380.
    second.accept();
    DialogueEssai troisieme(dossier.path());
    QCOMPARE(troisieme.size(), QSize(500, 380));
}

void TstGeometrie::dialogue_ramene_sur_ecran_data()
{
    // Geometries saved on another screen, relative to this screen's free area.
    QTest::addColumn<QRect>("enregistree");
    QTest::newRow("trop haute") << QRect(20, 20, 640, 5000);
    QTest::newRow("trop large") << QRect(0, 0, 5000, 300);
    QTest::newRow("hors de l'écran") << QRect(6000, 4000, 500, 300);
    QTest::newRow("bas hors de l'écran") << QRect(10, 10000, 500, 400);
}

void TstGeometrie::dialogue_ramene_sur_ecran()
{
    QFETCH(QRect, enregistree);
    QTemporaryDir dossier;
    // The dialog must fit inside the primary screen's available area, keep 40 pixels spare in
    // height, and stay at or above its 300 by 200 minimum.
    const QRect libre = QGuiApplication::primaryScreen()->availableGeometry();
    const QByteArray octets = "{\"filtres\": \"" + geometrie_de(enregistree) + "\"}";
    QVERIFY(ecrire_octets(dossier.filePath(FICHIER_FENETRE), octets));
    DialogueEssai dialogue(dossier.path());
    QVERIFY(libre.contains(dialogue.geometry()));
    QVERIFY(dialogue.height() <= libre.height() - 40);
    QVERIFY(dialogue.width() >= 300 && dialogue.height() >= 200);
    // A size that fits is kept.
    if (enregistree.width() < libre.width() && enregistree.height() < libre.height() - 40)
        QCOMPARE(dialogue.size(), enregistree.size());
}

void TstGeometrie::dialogue_sans_dossier()
{
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(FICHIER_FENETRE);
    const QByteArray ancien = "{\"filtres\": \"" + geometrie_de(QRect(1, 1, 900, 700)) + "\"}";
    QVERIFY(ecrire_octets(fichier, ancien));
    const QString courant = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dossier.path())); // "" must not mean the current folder
    // An empty folder path must neither read the file sitting in the current folder nor write to
    // it. So the size differs from 900 by 700, and after reject the file keeps its bytes with
    // nothing added beside it.
    DialogueEssai dialogue{QString()};
    QVERIFY(dialogue.size() != QSize(900, 700));
    dialogue.reject();
    QDir::setCurrent(courant);
    QCOMPARE(lire_octets(fichier), ancien);
    QCOMPARE(contenu(dossier.path()), QStringList{FICHIER_FENETRE});
}

// QTEST_MAIN creates the QApplication that the widgets, dialogs and screen queries need, then runs
// each slot.
QTEST_MAIN(TstGeometrie)
#include "tst_geometrie.moc"
