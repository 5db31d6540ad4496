/*
 * Checks that Reglages loads its JSON file member by member, falls back to defaults for a file or
 * a member it cannot use, sets aside a rejected file that has content, and writes back a stable,
 * exactly formatted file. Each case writes raw bytes into a fresh QTemporaryDir, calls
 * Reglages::charger on that folder and compares the result through decrire, which turns every
 * field into text so a mismatch names the field. fichier_avec derives every file variant from one
 * complete valid file whose values match COMPLET, and complet_sauf derives each expected result
 * from COMPLET by changing one field. Save tests call sauver, then reload or read the bytes
 * directly.
 */
#include "common/mise_de_cote.h"
#include "config/dossier_application.h"
#include "config/reglages.h"
#include "support/fichier_piege.h"
#include "support/fichiers_essai.h"

#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

// Lets Reglages values travel through QTest data columns, which the QFETCH calls in cle_par_cle
// and aller_retour need.
Q_DECLARE_METATYPE(Reglages)

namespace {

// Absolute form that vers_absolu gives a relative path; expected values for relative folders in a
// file are built with it, so they match what loading resolves.
QString sous_app(const QString& relatif)
{
    return vers_absolu(relatif);
}

// One line per field, so a failed comparison shows which one differs.
QString decrire(const Reglages& r)
{
    // An empty largeur_favoris prints as "absent", so an unset width never compares equal to a set
    // one; the three-string arg call fills %5, %6 and %7 at once.
    return QStringLiteral("inclure_fichiers=%1\nlargeur_favoris=%2\ndernier_dossier=%3\n"
                          "calculer_tailles=%4\nformat_export_defaut=%5\ndossier_sauvegarde=%6\n"
                          "dossier_icones=%7\ncarte=%8")
        .arg(r.inclure_fichiers)
        .arg(r.largeur_favoris ? QString::number(*r.largeur_favoris) : QStringLiteral("absent"))
        .arg(r.dernier_dossier)
        .arg(r.calculer_tailles)
        .arg(r.format_export_defaut, r.dossier_sauvegarde, r.dossier_icones)
        .arg(r.carte);
}

// A complete valid file whose member `cle` is replaced by the raw JSON `valeur` (removed when
// `valeur` is empty, added when the file has no such member; no change for an empty `cle`).
QByteArray fichier_avec(const QByteArray& cle, const QByteArray& valeur)
{
    // These values match COMPLET field by field, so the unmodified file loads as COMPLET. carte is
    // absent here, so a "carte" key is appended last by the code below.
    const QList<QPair<QByteArray, QByteArray>> membres = {
        {"inclure_fichiers", "true"},          {"largeur_favoris", "300"},
        {"dernier_dossier", "\"/srv/Été\""},   {"calculer_tailles", "true"},
        {"format_export_defaut", "\"csv\""},   {"dossier_sauvegarde", "\"/srv/sauve\""},
        {"dossier_icones", "\"/srv/icônes\""},
    };
    QByteArrayList lignes;
    bool remplace = false;
    for (const auto& [nom, v] : membres) {
        if (nom == cle) {
            remplace = true;
            // An empty valeur drops the member, which gives the "missing" rows.
            if (valeur.isEmpty())
                continue;
            lignes.append("\"" + nom + "\": " + valeur);
        } else {
            lignes.append("\"" + nom + "\": " + v);
        }
    }
    // A key not in the list, such as "autre" or "carte", is appended after the others; with an
    // empty cle nothing is added, so fichier_avec("", "") is the untouched complete file.
    if (!remplace && !cle.isEmpty())
        lignes.append("\"" + cle + "\": " + valeur);
    // Everything is on one line ending in the brace, so chopped(1) removes only the closing brace
    // and leaves a truncated object.
    return "{" + lignes.join(", ") + "}";
}

// Same values as fichier_avec's base file; carte keeps its constructor default, off, as the "map
// true" row shows by expecting a change.
const Reglages COMPLET(true, 300, QStringLiteral("/srv/Été"), true, QStringLiteral("csv"),
                       QStringLiteral("/srv/sauve"), QStringLiteral("/srv/icônes"));

// Copy of COMPLET with one change, for rows where a single member differs from the complete file.
Reglages complet_sauf(const std::function<void(Reglages&)>& changer)
{
    Reglages r = COMPLET;
    changer(r);
    return r;
}

} // namespace

// Each slot ending in _data fills the rows for the slot of the same name, which QTest then runs
// once per row.
class TstReglages : public QObject {
    Q_OBJECT
private slots:
    void constantes_et_invariants();
    void fichier_illisible_data();
    void fichier_illisible();
    void cle_par_cle_data();
    void cle_par_cle();
    void membre_illisible_puis_sauvegarde();
    void aller_retour_data();
    void aller_retour();
    void octets_ecrits();
    void ecriture_echouee_silencieuse();
};

void TstReglages::constantes_et_invariants()
{
    QCOMPARE(Reglages::FICHIER, QStringLiteral("reglages.json"));
    // A format is kept only when it equals one of these entries exactly.
    QCOMPARE(Reglages::FORMATS_VALIDES,
             (QStringList{"html", "ascii", "markdown", "csv", "docx", "json"}));
    const Reglages defaut;
    // Both sides go through decrire, so the default width is absent and the default format is
    // html.
    QCOMPARE(decrire(defaut), decrire(Reglages(false, std::nullopt, "", false, "html", "", "")));
    // The constructor applies the same rule as loading: "pdf" and "Docx" fall back to html, "docx"
    // is kept, so the check is case-sensitive.
    QCOMPARE(Reglages(false, {}, {}, false, QStringLiteral("pdf")).format_export_defaut,
             QStringLiteral("html"));
    QCOMPARE(Reglages(false, {}, {}, false, QStringLiteral("Docx")).format_export_defaut,
             QStringLiteral("html"));
    QCOMPARE(Reglages(false, {}, {}, false, QStringLiteral("docx")).format_export_defaut,
             QStringLiteral("docx"));
    // The constructor does not check the width, whereas loading drops zero and negative widths
    // (see cle_par_cle).
    QCOMPARE(Reglages(false, -4).largeur_favoris, std::optional<int>(-4)); // kept as given
}

// Files that cannot be read as an object give every default.
void TstReglages::fichier_illisible_data()
{
    QTest::addColumn<QByteArray>("octets"); // "<absent>": no file
    QTest::newRow("missing") << QByteArray("<absent>");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not json") << QByteArray("inclure_fichiers = true");
    // The complete file minus its closing brace.
    QTest::newRow("truncated") << fichier_avec("", "").chopped(1);
    // A bad encoding inside one string makes the whole file fall back, not only that member.
    QTest::newRow("latin-1 text") << QByteArray("{\"dernier_dossier\": \"/srv/\xc9t\xe9\"}");
    QTest::newRow("top level array") << QByteArray("[{\"inclure_fichiers\": true}]");
    QTest::newRow("top level string") << QByteArray("\"inclure_fichiers\"");
    QTest::newRow("top level number") << QByteArray("300");
    QTest::newRow("top level null") << QByteArray("null");
    // Readable but empty: every default applies, and, as a_garder below shows, the file is not set
    // aside.
    QTest::newRow("empty object") << QByteArray("{}");
    // 1e400 is beyond a double's range.
    QTest::newRow("top level 1e400") << QByteArray("1e400");
    // The out-of-range member sits in a truncated file, so the whole file falls back.
    QTest::newRow("1e400, but not JSON further on")
        << fichier_avec("largeur_favoris", "1e400").chopped(1);
    // A complete file that must not be read: a pipe, a device, an oversized file.
    QTest::newRow("pipe without a writer") << QByteArray("<tube>");
    QTest::newRow("/dev/zero") << QByteArray("<zero>");
    QTest::newRow("17 MB") << QByteArray("<gros>");
}

void TstReglages::fichier_illisible()
{
    QFETCH(QByteArray, octets);
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(Reglages::FICHIER);
    // Marker rows become FichierPiege kinds; each trap is given the complete valid file as
    // content, so only the kind of file can explain the defaults.
    const QMap<QByteArray, FichierPiege::Sorte> pieges = {{"<tube>", FichierPiege::Tube},
                                                          {"<zero>", FichierPiege::Zero},
                                                          {"<gros>", FichierPiege::Gros}};
    std::optional<FichierPiege> piege;
    if (pieges.contains(octets))
        QVERIFY(piege.emplace(chemin, pieges.value(octets), fichier_avec("", "")).pret());
    else if (octets != "<absent>")
        QVERIFY(ecrire_octets(chemin, octets));
    // Compared with a default-built Reglages through decrire, so every field must be at its
    // default.
    QCOMPARE(decrire(Reglages::charger(dossier.path())), decrire(Reglages()));
    // A file with something in it is set aside before a save can replace it; nothing else is.
    const bool a_garder =
        !QByteArrayList{"<absent>", "<tube>", "<zero>", "", "{}"}.contains(octets);
    // Lists the set-aside copies found in the folder.
    const QList<MiseDeCote> mises = relever_mises_de_cote(dossier.path());
    QCOMPARE(mises.size(), a_garder ? 1 : 0);
    QCOMPARE(QFileInfo::exists(chemin), !a_garder && octets != "<absent>");
}

// A member the reader cannot hold no longer costs the others: saving what was loaded keeps
// them, the folders above all.
void TstReglages::membre_illisible_puis_sauvegarde()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(Reglages::FICHIER);
    // Only the width is beyond a double's range; every other member is valid.
    QVERIFY(ecrire_octets(chemin, fichier_avec("largeur_favoris", "1e400")));
    // Loads and saves at once; the save must rewrite every member that was read.
    Reglages::charger(dossier.path()).sauver(dossier.path());
    const Reglages relu = Reglages::charger(dossier.path());
    // The width is lost, every other member survives.
    QCOMPARE(decrire(relu), decrire(complet_sauf([](Reglages& r) { r.largeur_favoris.reset(); })));
    // The raw bytes are checked too: the accented folder is written as plain UTF-8 text,
    // unescaped.
    QVERIFY(lire_octets(chemin).contains("\"dernier_dossier\": \"/srv/Été\""));
}

// One member damaged or unusual, the others valid: only that member falls back.
void TstReglages::cle_par_cle_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<Reglages>("attendu");
    // Expected result for every row where the width is rejected.
    const auto sans_largeur = complet_sauf([](Reglages& r) { r.largeur_favoris.reset(); });
    QTest::newRow("all valid") << fichier_avec("", "") << COMPLET;
    // A leading UTF-8 byte order mark is skipped before parsing.
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + fichier_avec("", "") << COMPLET;
    QTest::newRow("unknown key ignored") << fichier_avec("autre", "[1, 2]") << COMPLET;

    // The width is kept only as a positive whole number without fraction or exponent that fits an
    // int: 0, -250, 250.5, 250.0, 2e2, 2^32, text, true and an array all fall back.
    QTest::newRow("width missing") << fichier_avec("largeur_favoris", "") << sans_largeur;
    QTest::newRow("width null") << fichier_avec("largeur_favoris", "null") << sans_largeur;
    QTest::newRow("width zero") << fichier_avec("largeur_favoris", "0") << sans_largeur;
    QTest::newRow("width negative") << fichier_avec("largeur_favoris", "-250") << sans_largeur;
    QTest::newRow("width fractional") << fichier_avec("largeur_favoris", "250.5") << sans_largeur;
    QTest::newRow("width written with a fraction part")
        << fichier_avec("largeur_favoris", "250.0") << sans_largeur;
    QTest::newRow("width with exponent") << fichier_avec("largeur_favoris", "2e2") << sans_largeur;
    QTest::newRow("width beyond int")
        << fichier_avec("largeur_favoris", "4294967296") << sans_largeur;
    QTest::newRow("width huge") << fichier_avec("largeur_favoris", "18446744073709551615")
                                << sans_largeur;
    QTest::newRow("width as text") << fichier_avec("largeur_favoris", "\"250\"") << sans_largeur;
    QTest::newRow("width true") << fichier_avec("largeur_favoris", "true") << sans_largeur;
    QTest::newRow("width array") << fichier_avec("largeur_favoris", "[250]") << sans_largeur;
    // 1 is the smallest width kept.
    QTest::newRow("width 1") << fichier_avec("largeur_favoris", "1")
                             << complet_sauf([](Reglages& r) { r.largeur_favoris = 1; });

    const auto inclure = [](bool v) {
        return complet_sauf([v](Reglages& r) { r.inclure_fichiers = v; });
    };
    // inclure_fichiers takes the truth value of whatever JSON it holds: false, null, zero, and
    // empty text, array or object give false; any non-empty text, even "non" or "false", a
    // non-zero number or a non-empty array give true.
    QTest::newRow("include missing") << fichier_avec("inclure_fichiers", "") << inclure(false);
    QTest::newRow("include false") << fichier_avec("inclure_fichiers", "false") << inclure(false);
    QTest::newRow("include null") << fichier_avec("inclure_fichiers", "null") << inclure(false);
    QTest::newRow("include zero") << fichier_avec("inclure_fichiers", "0") << inclure(false);
    QTest::newRow("include 0.0") << fichier_avec("inclure_fichiers", "0.0") << inclure(false);
    QTest::newRow("include empty text")
        << fichier_avec("inclure_fichiers", "\"\"") << inclure(false);
    QTest::newRow("include empty array")
        << fichier_avec("inclure_fichiers", "[]") << inclure(false);
    QTest::newRow("include empty object")
        << fichier_avec("inclure_fichiers", "{}") << inclure(false);
    QTest::newRow("include the word non")
        << fichier_avec("inclure_fichiers", "\"non\"") << inclure(true);
    QTest::newRow("include the word false")
        << fichier_avec("inclure_fichiers", "\"false\"") << inclure(true);
    QTest::newRow("include 2") << fichier_avec("inclure_fichiers", "2") << inclure(true);
    QTest::newRow("include [0]") << fichier_avec("inclure_fichiers", "[0]") << inclure(true);
    // calculer_tailles follows the same truth rule: null gives false, non-empty text gives true,
    // as in COMPLET.
    QTest::newRow("sizes null") << fichier_avec("calculer_tailles", "null")
                                << complet_sauf([](Reglages& r) { r.calculer_tailles = false; });
    QTest::newRow("sizes text") << fichier_avec("calculer_tailles", "\"oui\"") << COMPLET;
    // The map: off in a file written before it existed.
    QTest::newRow("map true") << fichier_avec("carte", "true")
                              << complet_sauf([](Reglages& r) { r.carte = true; });
    // false and null both leave carte off, as in COMPLET.
    QTest::newRow("map false") << fichier_avec("carte", "false") << COMPLET;
    QTest::newRow("map null") << fichier_avec("carte", "null") << COMPLET;

    const auto format = [](const char* f) {
        return complet_sauf([f](Reglages& r) { r.format_export_defaut = QString::fromUtf8(f); });
    };
    // Only an exact lower-case entry of FORMATS_VALIDES is kept; "HTML", " docx", a number or null
    // all give html.
    QTest::newRow("format missing") << fichier_avec("format_export_defaut", "") << format("html");
    QTest::newRow("format pdf") << fichier_avec("format_export_defaut", "\"pdf\"")
                                << format("html");
    QTest::newRow("format in capitals")
        << fichier_avec("format_export_defaut", "\"HTML\"") << format("html");
    QTest::newRow("format with a space")
        << fichier_avec("format_export_defaut", "\" docx\"") << format("html");
    QTest::newRow("format number") << fichier_avec("format_export_defaut", "1") << format("html");
    QTest::newRow("format null") << fichier_avec("format_export_defaut", "null") << format("html");
    QTest::newRow("format docx") << fichier_avec("format_export_defaut", "\"docx\"")
                                 << format("docx");
    QTest::newRow("format json") << fichier_avec("format_export_defaut", "\"json\"")
                                 << format("json");
    QTest::newRow("format markdown")
        << fichier_avec("format_export_defaut", "\"markdown\"") << format("markdown");

    const auto dernier = [](const QString& d) {
        return complet_sauf([d](Reglages& r) { r.dernier_dossier = d; });
    };
    // dernier_dossier is kept only when it is text; any other JSON type gives an empty folder.
    QTest::newRow("last folder number") << fichier_avec("dernier_dossier", "42") << dernier("");
    QTest::newRow("last folder null") << fichier_avec("dernier_dossier", "null") << dernier("");
    QTest::newRow("last folder true") << fichier_avec("dernier_dossier", "true") << dernier("");
    QTest::newRow("last folder array")
        << fichier_avec("dernier_dossier", "[\"/srv\"]") << dernier("");
    QTest::newRow("last folder object") << fichier_avec("dernier_dossier", "{}") << dernier("");
    QTest::newRow("last folder missing") << fichier_avec("dernier_dossier", "") << dernier("");
    // Text is normalised: /srv//a/./b/ loses its doubled slash, its "." part and its trailing
    // slash, giving /srv/a/b.
    QTest::newRow("last folder normalised")
        << fichier_avec("dernier_dossier", "\"/srv//a/./b/\"") << dernier("/srv/a/b");
    // The other folder members follow the same text-only rule.
    QTest::newRow("backup folder number")
        << fichier_avec("dossier_sauvegarde", "7")
        << complet_sauf([](Reglages& r) { r.dossier_sauvegarde.clear(); });
    QTest::newRow("icons folder false")
        << fichier_avec("dossier_icones", "false")
        << complet_sauf([](Reglages& r) { r.dossier_icones.clear(); });
    // A relative folder is made absolute with vers_absolu.
    QTest::newRow("icons folder relative")
        << fichier_avec("dossier_icones", "\"Backup_relatif/icônes\"")
        << complet_sauf([](Reglages& r) { r.dossier_icones = sous_app("Backup_relatif/icônes"); });
    // "." resolves to the application folder itself.
    QTest::newRow("backup folder is the application folder")
        << fichier_avec("dossier_sauvegarde", "\".\"")
        << complet_sauf([](Reglages& r) { r.dossier_sauvegarde = dossier_application(); });
    // Relative paths apply to dernier_dossier as well, ".." included.
    QTest::newRow("last folder relative")
        << fichier_avec("dernier_dossier", "\"../voisin\"") << dernier(sous_app("../voisin"));

    // Beyond a double's range or nested too deep: that member alone takes its default.
    const QByteArray profond = QByteArray(300, '[') + QByteArray(300, ']');
    QTest::newRow("width 1e400") << fichier_avec("largeur_favoris", "1e400") << sans_largeur;
    QTest::newRow("width -1e400") << fichier_avec("largeur_favoris", "-1e400") << sans_largeur;
    QTest::newRow("width nested too deep")
        << fichier_avec("largeur_favoris", profond) << sans_largeur;
    // The out-of-range value gives the default false, not true as a non-zero number would.
    QTest::newRow("include 1e400: its default, not its truth value")
        << fichier_avec("inclure_fichiers", "1e400") << inclure(false);
    QTest::newRow("include nested too deep")
        << fichier_avec("inclure_fichiers", profond) << inclure(false);
    QTest::newRow("last folder -1e400") << fichier_avec("dernier_dossier", "-1e400") << dernier("");
    // One more bracket around it, still too deep.
    QTest::newRow("format nested too deep")
        << fichier_avec("format_export_defaut", "[" + profond + "]") << format("html");
    // Damage inside a member that is not read does not spoil the rest of the file.
    QTest::newRow("unknown member 1e400") << fichier_avec("autre", "{\"x\": [1e400]}") << COMPLET;
    QTest::newRow("unknown member nested too deep") << fichier_avec("autre", profond) << COMPLET;
}

void TstReglages::cle_par_cle()
{
    QFETCH(QByteArray, octets);
    QFETCH(Reglages, attendu);
    QTemporaryDir dossier;
    QVERIFY(ecrire_octets(dossier.filePath(Reglages::FICHIER), octets));
    QCOMPARE(decrire(Reglages::charger(dossier.path())), decrire(attendu));
}

void TstReglages::aller_retour_data()
{
    QTest::addColumn<Reglages>("reglages");
    QTest::newRow("defaults") << Reglages();
    QTest::newRow("everything set") << COMPLET;
    // Folders inside the application folder are written relative (see octets_ecrits) and must come
    // back absolute.
    QTest::newRow("paths inside the application folder")
        << Reglages(false, 1, dossier_application(), true, QStringLiteral("docx"),
                    sous_app("Backup_relatif"), sous_app("Icônes « perso »/x"));
    QTest::newRow("map on") << complet_sauf([](Reglages& r) { r.carte = true; });
    // A quote, backslash and tab must be escaped and read back; a character beyond U+FFFF and
    // braces kept; 2147483647 is INT_MAX, the largest width an int holds.
    QTest::newRow("odd characters")
        << Reglages(true, 2147483647, QStringLiteral("/a\"b\\c\td"), false, QStringLiteral("ascii"),
                    QStringLiteral("/\U0001F600"), QStringLiteral("/{}"));
}

void TstReglages::aller_retour()
{
    QFETCH(Reglages, reglages);
    QTemporaryDir dossier;
    reglages.sauver(dossier.path());
    QCOMPARE(decrire(Reglages::charger(dossier.path())), decrire(reglages));
    QCOMPARE(contenu(dossier.path()), QStringList{Reglages::FICHIER}); // no .tmp left
    // Saving again over an existing file gives the same file.
    const QByteArray premier = lire_octets(dossier.filePath(Reglages::FICHIER));
    // Loading and saving again must give the very same bytes.
    Reglages::charger(dossier.path()).sauver(dossier.path());
    QCOMPARE(lire_octets(dossier.filePath(Reglages::FICHIER)), premier);
}

void TstReglages::octets_ecrits()
{
    QTemporaryDir dossier;
    // The two sous_app folders must come out relative in the file, as "Backup_relatif" and
    // "Icônes/perso".
    const Reglages r(true, std::nullopt, QStringLiteral("/srv/Été « 1 »"), false,
                     QStringLiteral("markdown"), sous_app("Backup_relatif"),
                     sous_app("Icônes/perso"));
    r.sauver(dossier.path());
    // Two-space indentation, members in this fixed order, null for an absent width, no carte key
    // while it is off, and no final newline.
    const QByteArray attendu = "{\n"
                               "  \"inclure_fichiers\": true,\n"
                               "  \"largeur_favoris\": null,\n"
                               "  \"dernier_dossier\": \"/srv/Été « 1 »\",\n"
                               "  \"calculer_tailles\": false,\n"
                               "  \"format_export_defaut\": \"markdown\",\n"
                               "  \"dossier_sauvegarde\": \"Backup_relatif\",\n"
                               "  \"dossier_icones\": \"Icônes/perso\"\n"
                               "}";
    QCOMPARE(lire_octets(dossier.filePath(Reglages::FICHIER)), attendu);

    Reglages avec_largeur = r;
    avec_largeur.largeur_favoris = 260;
    // An empty folder is still written, as "".
    avec_largeur.dossier_sauvegarde.clear();
    avec_largeur.sauver(dossier.path());
    const QByteArray octets = lire_octets(dossier.filePath(Reglages::FICHIER));
    // The newline before and comma after pin the member in its place among the others.
    QVERIFY(octets.contains("\n  \"largeur_favoris\": 260,\n"));
    QVERIFY(octets.contains("\n  \"dossier_sauvegarde\": \"\",\n"));

    // The map's key is written only while the map is on (above, it is off).
    Reglages avec_carte = r;
    avec_carte.carte = true;
    avec_carte.sauver(dossier.path());
    // carte comes last, after dossier_icones.
    QVERIFY(lire_octets(dossier.filePath(Reglages::FICHIER))
                .endsWith("\"Icônes/perso\",\n  \"carte\": true\n}"));
}

// Root ignores permission bits: the tests make the paths themselves unusable.
void TstReglages::ecriture_echouee_silencieuse()
{
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(Reglages::FICHIER);
    // Distinct content, so any overwrite would show.
    QVERIFY(ecrire_octets(fichier, "{\"largeur_favoris\": 123}"));

    // The temporary name is taken by a folder: the old file stays whole.
    QVERIFY(QDir(dossier.path()).mkdir(Reglages::FICHIER + QStringLiteral(".tmp")));
    // The .tmp cannot be created, so the file must stay byte for byte and still load its width.
    COMPLET.sauver(dossier.path());
    QCOMPARE(lire_octets(fichier), QByteArray("{\"largeur_favoris\": 123}"));
    QCOMPARE(Reglages::charger(dossier.path()).largeur_favoris, std::optional<int>(123));

    // The data folder path is a regular file, or does not exist: nothing happens.
    COMPLET.sauver(fichier);
    QCOMPARE(lire_octets(fichier), QByteArray("{\"largeur_favoris\": 123}"));
    const QString absent = dossier.filePath(QStringLiteral("absent"));
    // A missing data folder is not created.
    COMPLET.sauver(absent);
    QVERIFY(!QFileInfo::exists(absent));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TstReglages)
#include "tst_reglages.moc"
