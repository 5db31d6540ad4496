#include "analysis/filtres.h"
#include "support/fichier_piege.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

void ecrire(const QString& dossier, const QByteArray& octets)
{
    QFile f(QDir(dossier).filePath(u"filtres.json"_qs));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

QByteArray lire(const QString& dossier)
{
    QFile f(QDir(dossier).filePath(u"filtres.json"_qs));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

} // namespace

class TstFiltres : public QObject {
    Q_OBJECT
private slots:
    void exclu_data();
    void exclu();
    void exclu_minuscules_data();
    void exclu_minuscules();
    void construction_copie_la_liste();
    void charger_data();
    void charger();
    void charger_fichier_piege_data();
    void charger_fichier_piege();
    void sauver_format_exact();
    void mesure_et_systeme_data();
    void mesure_et_systeme();
    void aller_retour();
    void sauver_echec_silencieux();
};

void TstFiltres::exclu_data()
{
    QTest::addColumn<bool>("caches");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<bool>("exclu");
    QTest::newRow("default name") << true << "node_modules" << true;
    QTest::newRow("case ignored") << true << "Node_Modules" << true;
    QTest::newRow("hidden and listed") << true << ".GIT" << true;
    QTest::newRow("suffix is not a match") << true << "node_modules.bak" << false;
    QTest::newRow("prefix is not a match") << true << "my.venv" << false;
    QTest::newRow("name with spaces") << true << "system volume information" << true;
    QTest::newRow("spaces not trimmed") << true << " venv" << false;
    QTest::newRow("unicode lower case") << true << "$recycle.bin" << true;
    QTest::newRow("hidden file") << true << ".env" << true;
    QTest::newRow("hidden off keeps dot names") << false << ".env" << false;
    QTest::newRow("hidden off still uses list") << false << ".git" << true;
    QTest::newRow("plain") << false << "src" << false;
}

void TstFiltres::exclu()
{
    QFETCH(bool, caches);
    QFETCH(QString, nom);
    QFETCH(bool, exclu);
    QCOMPARE(Filtres(std::nullopt, caches).exclu(nom), exclu);
}

void TstFiltres::exclu_minuscules_data()
{
    // Both the excluded name and the entry's name go through the full lower-case mapping.
    QTest::addColumn<QString>("exclusion");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<bool>("exclu");
    QTest::newRow("final sigma, list in capitals") << u"ΦΑΚΕΛΟΣ"_qs << u"φακελος"_qs << true;
    QTest::newRow("final sigma, name in capitals") << u"φακελος"_qs << u"ΦΑΚΕΛΟΣ"_qs << true;
    QTest::newRow("mixed case") << u"Φάκελος"_qs << u"ΦΆΚΕΛΟΣ"_qs << true;
    QTest::newRow("two words") << u"ΟΔΟΣ ΣΟΦΙΑΣ"_qs << u"οδος σοφιας"_qs << true;
    QTest::newRow("sigma before an extension") << u"ΑΡΧΕΙΟΣ.TXT"_qs << u"αρχειοσ.txt"_qs << true;
    QTest::newRow("dotted capital I") << u"İSTANBUL"_qs << u"i̇stanbul"_qs << true;
    QTest::newRow("dotted capital I is not i") << u"İSTANBUL"_qs << u"istanbul"_qs << false;
    QTest::newRow("another word") << u"ΦΑΚΕΛΟΣ"_qs << u"φακελοι"_qs << false;
}

void TstFiltres::exclu_minuscules()
{
    QFETCH(QString, exclusion);
    QFETCH(QString, nom);
    QFETCH(bool, exclu);
    QCOMPARE(Filtres(QStringList{exclusion}, false).exclu(nom), exclu);
}

void TstFiltres::construction_copie_la_liste()
{
    QStringList liste = {u"Build"_qs};
    Filtres f(liste, false, 3);
    liste.append(u"autre"_qs);
    QCOMPARE(f.exclusions, QStringList{u"Build"_qs});
    QVERIFY(f.exclu(u"BUILD"_qs));
    QVERIFY(!f.exclu(u"node_modules"_qs));
    QCOMPARE(Filtres().exclusions, EXCLUSIONS_DEFAUT);
    QCOMPARE(EXCLUSIONS_DEFAUT.size(), 9);
    QCOMPARE(EXCLUSIONS_DEFAUT.first(), u"node_modules"_qs);
    QCOMPARE(EXCLUSIONS_DEFAUT.last(), u"System Volume Information"_qs);
}

void TstFiltres::charger_data()
{
    QTest::addColumn<QByteArray>("fichier"); // "<absent>": no file at all
    QTest::addColumn<QStringList>("exclusions");
    QTest::addColumn<bool>("caches");
    QTest::addColumn<int>("profondeur");
    const QStringList d = EXCLUSIONS_DEFAUT;
    QTest::newRow("missing") << QByteArray("<absent>") << d << true << 0;
    QTest::newRow("empty file") << QByteArray() << d << true << 0;
    QTest::newRow("not json") << QByteArray("exclusions = []") << d << true << 0;
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBF{\"profondeur_max\": 4}") << d << true << 4;
    QTest::newRow("latin-1 bytes")
        << QByteArray("{\"exclusions\": [\"caf\xe9\"]}") << d << true << 0;
    QTest::newRow("top-level array") << QByteArray("[\"tmp\"]") << d << true << 0;
    QTest::newRow("top-level string") << QByteArray("\"tmp\"") << d << true << 0;
    QTest::newRow("empty object") << QByteArray("{}") << d << true << 0;
    QTest::newRow("exclusions string") << QByteArray("{\"exclusions\": \"tmp\"}") << d << true << 0;
    QTest::newRow("exclusions mixed") << QByteArray("{\"exclusions\": [1, \"tmp\", null, [\"x\"]]}")
                                      << QStringList{u"tmp"_qs} << true << 0;
    QTest::newRow("exclusions empty")
        << QByteArray("{\"exclusions\": []}") << QStringList() << true << 0;
    QTest::newRow("exclusions unicode")
        << QByteArray("{\"exclusions\": [\"Données\"]}") << QStringList{u"Données"_qs} << true << 0;
    QTest::newRow("caches false") << QByteArray("{\"ignorer_caches\": false}") << d << false << 0;
    QTest::newRow("caches null") << QByteArray("{\"ignorer_caches\": null}") << d << false << 0;
    QTest::newRow("caches zero") << QByteArray("{\"ignorer_caches\": 0}") << d << false << 0;
    QTest::newRow("caches empty string")
        << QByteArray("{\"ignorer_caches\": \"\"}") << d << false << 0;
    QTest::newRow("caches word") << QByteArray("{\"ignorer_caches\": \"non\"}") << d << true << 0;
    QTest::newRow("caches empty array")
        << QByteArray("{\"ignorer_caches\": []}") << d << false << 0;
    QTest::newRow("caches empty object")
        << QByteArray("{\"ignorer_caches\": {}}") << d << false << 0;
    QTest::newRow("depth whole") << QByteArray("{\"profondeur_max\": 100}") << d << true << 100;
    QTest::newRow("depth fraction") << QByteArray("{\"profondeur_max\": 2.7}") << d << true << 2;
    QTest::newRow("depth negative fraction")
        << QByteArray("{\"profondeur_max\": -2.7}") << d << true << -2;
    QTest::newRow("depth negative") << QByteArray("{\"profondeur_max\": -3}") << d << true << -3;
    QTest::newRow("depth true") << QByteArray("{\"profondeur_max\": true}") << d << true << 1;
    QTest::newRow("depth false") << QByteArray("{\"profondeur_max\": false}") << d << true << 0;
    QTest::newRow("depth string") << QByteArray("{\"profondeur_max\": \"3\"}") << d << true << 3;
    QTest::newRow("depth string spaced signed")
        << QByteArray("{\"profondeur_max\": \" -4\\n\"}") << d << true << -4;
    QTest::newRow("depth string plus")
        << QByteArray("{\"profondeur_max\": \"+7\"}") << d << true << 7;
    QTest::newRow("depth string fraction")
        << QByteArray("{\"profondeur_max\": \"3.5\"}") << d << true << 0;
    QTest::newRow("depth string word")
        << QByteArray("{\"profondeur_max\": \"abc\"}") << d << true << 0;
    QTest::newRow("depth string sign only")
        << QByteArray("{\"profondeur_max\": \"-\"}") << d << true << 0;
    QTest::newRow("depth null") << QByteArray("{\"profondeur_max\": null}") << d << true << 0;
    QTest::newRow("depth array") << QByteArray("{\"profondeur_max\": [3]}") << d << true << 0;
    QTest::newRow("depth object") << QByteArray("{\"profondeur_max\": {\"a\": 3}}") << d << true
                                  << 0;
    QTest::newRow("depth huge") << QByteArray("{\"profondeur_max\": 99999999999999999999999}") << d
                                << true << 0;
    // Below the int range a depth stays negative (acts like 1); above it, no limit.
    constexpr int int_mini = std::numeric_limits<int>::min();
    QTest::newRow("depth huge negative")
        << QByteArray("{\"profondeur_max\": -1e300}") << d << true << int_mini;
    QTest::newRow("depth below int")
        << QByteArray("{\"profondeur_max\": -3000000000}") << d << true << int_mini;
    QTest::newRow("depth just below int")
        << QByteArray("{\"profondeur_max\": -2147483649}") << d << true << int_mini;
    QTest::newRow("depth int min")
        << QByteArray("{\"profondeur_max\": -2147483648}") << d << true << int_mini;
    QTest::newRow("depth huge negative string")
        << QByteArray("{\"profondeur_max\": \"-123456789012345678901234567890\"}") << d << true
        << int_mini;
    QTest::newRow("depth huge negative fraction")
        << QByteArray("{\"profondeur_max\": -3000000000.5}") << d << true << int_mini;
    QTest::newRow("depth above int")
        << QByteArray("{\"profondeur_max\": 2147483648}") << d << true << 0;
    QTest::newRow("depth int max")
        << QByteArray("{\"profondeur_max\": 2147483647}") << d << true << 2147483647;
    QTest::newRow("depth huge string")
        << QByteArray("{\"profondeur_max\": \"123456789012345678901234567890\"}") << d << true << 0;
    // A member out of a double's range or nested too deep counts as missing; the others stay.
    const QByteArray profond = QByteArray(300, '[') + QByteArray(300, ']');
    QTest::newRow("depth 1e400, the others kept")
        << QByteArray("{\"exclusions\": [\"a\"], \"ignorer_caches\": false, "
                      "\"profondeur_max\": 1e400}")
        << QStringList{u"a"_qs} << false << 0;
    QTest::newRow("depth -1e400, the others kept")
        << QByteArray("{\"exclusions\": [\"a\"], \"ignorer_caches\": false, "
                      "\"profondeur_max\": -1e400}")
        << QStringList{u"a"_qs} << false << 0;
    QTest::newRow("hidden 1e400: its default, not its truth value")
        << QByteArray("{\"exclusions\": [], \"ignorer_caches\": -1e400, \"profondeur_max\": 2}")
        << QStringList() << true << 2;
    QTest::newRow("exclusions holding -1e400")
        << QByteArray("{\"exclusions\": [\"a\", -1e400], \"ignorer_caches\": false, "
                      "\"profondeur_max\": 3}")
        << d << false << 3;
    QTest::newRow("exclusions nested too deep") << "{\"exclusions\": [\"a\", " + profond +
                                                       "], \"ignorer_caches\": false, "
                                                       "\"profondeur_max\": 3}"
                                                << d << false << 3;
    QTest::newRow("unknown member nested too deep")
        << "{\"x\": " + profond + ", \"exclusions\": [\"a\"], \"profondeur_max\": 3}"
        << QStringList{u"a"_qs} << true << 3;
    QTest::newRow("1e400, but not JSON further on")
        << QByteArray("{\"profondeur_max\": 1e400, \"ignorer_caches\": nul}") << d << true << 0;
    QTest::newRow("all keys, unknown ignored")
        << QByteArray("{\"x\": 1, \"exclusions\": [\"a\", \"B\"], \"ignorer_caches\": false, "
                      "\"profondeur_max\": 2}")
        << QStringList{u"a"_qs, u"B"_qs} << false << 2;
}

void TstFiltres::charger()
{
    QFETCH(QByteArray, fichier);
    QFETCH(QStringList, exclusions);
    QFETCH(bool, caches);
    QFETCH(int, profondeur);
    QTemporaryDir dossier;
    if (fichier != "<absent>")
        ecrire(dossier.path(), fichier);
    const Filtres f = Filtres::charger(dossier.path());
    QCOMPARE(f.exclusions, exclusions);
    QCOMPARE(f.ignorer_caches, caches);
    QCOMPARE(f.profondeur_max, profondeur);

    // A file that cannot be read is set aside untouched. A filters file under any name, given
    // by its path, reads the same way (and is only read).
    const QString autre = dossier.filePath(u"autre nom.json"_qs);
    if (fichier != "<absent>") {
        const QStringList mis =
            QDir(dossier.path()).entryList({u"filtres.json.illisible-*"_qs}, QDir::Files);
        QVERIFY(mis.size() <= 1);
        const QString present = dossier.filePath(mis.isEmpty() ? u"filtres.json"_qs : mis.front());
        QFile lu(present);
        QVERIFY(lu.open(QIODevice::ReadOnly));
        QCOMPARE(lu.readAll(), fichier);
        lu.close();
        QVERIFY(QFile::rename(present, autre));
    }
    QCOMPARE(Filtres::charger_fichier(autre), f);
    QVERIFY(QFile::exists(autre) == (fichier != "<absent>"));
}

// A pipe, a device or an oversized file is not read: every default, at once.
void TstFiltres::charger_fichier_piege_data()
{
    QTest::addColumn<int>("sorte");
    QTest::newRow("pipe without a writer") << int(FichierPiege::Tube);
    QTest::newRow("/dev/zero") << int(FichierPiege::Zero);
    QTest::newRow("17 MB") << int(FichierPiege::Gros);
}

void TstFiltres::charger_fichier_piege()
{
    QFETCH(int, sorte);
    QTemporaryDir dossier;
    const FichierPiege piege(dossier.filePath(u"filtres.json"_qs), FichierPiege::Sorte(sorte),
                             "{\"exclusions\": [], \"profondeur_max\": 5}");
    QVERIFY(piege.pret());
    QCOMPARE(Filtres::charger(dossier.path()), Filtres());
}

void TstFiltres::sauver_format_exact()
{
    QTemporaryDir dossier;
    Filtres(QStringList{u"Données"_qs, u"a\"b"_qs}, false, 3).sauver(dossier.path());
    QByteArray attendu = "{\n"
                         "  \"exclusions\": [\n"
                         "    \"Données\",\n"
                         "    \"a\\\"b\"\n"
                         "  ],\n"
                         "  \"ignorer_caches\": false,\n"
                         "  \"profondeur_max\": 3\n"
                         "}";
#ifdef Q_OS_WIN
    attendu.replace("\n", "\r\n");
#endif
    QCOMPARE(lire(dossier.path()), attendu);

    Filtres(QStringList(), true, 0).sauver(dossier.path());
    QVERIFY(lire(dossier.path()).contains("\"exclusions\": [],"));
    QCOMPARE(QDir(dossier.path()).entryList(QDir::Files), QStringList{u"filtres.json"_qs});
}

// The size mode and the one-file-system rule: absent from older files (their defaults), read
// like the other switches, written only when set.
void TstFiltres::mesure_et_systeme_data()
{
    QTest::addColumn<QByteArray>("fichier");
    QTest::addColumn<bool>("disque");
    QTest::addColumn<bool>("systeme");
    QTest::newRow("older file")
        << QByteArray("{\"exclusions\": [], \"ignorer_caches\": true, \"profondeur_max\": 0}")
        << false << false;
    QTest::newRow("both set")
        << QByteArray("{\"taille_disque\": true, \"meme_systeme_de_fichiers\": true}") << true
        << true;
    QTest::newRow("disk only") << QByteArray("{\"taille_disque\": 1}") << true << false;
    QTest::newRow("one file system only")
        << QByteArray("{\"meme_systeme_de_fichiers\": \"oui\"}") << false << true;
    QTest::newRow("false and null")
        << QByteArray("{\"taille_disque\": false, \"meme_systeme_de_fichiers\": null}") << false
        << false;
}

void TstFiltres::mesure_et_systeme()
{
    QFETCH(QByteArray, fichier);
    QFETCH(bool, disque);
    QFETCH(bool, systeme);
    QTemporaryDir dossier;
    ecrire(dossier.path(), fichier);
    Filtres f = Filtres::charger(dossier.path());
    QCOMPARE(f.taille_disque, disque);
    QCOMPARE(f.meme_systeme, systeme);
    QCOMPARE(f.exclusions, fichier.contains("exclusions") ? QStringList() : EXCLUSIONS_DEFAUT);

    // Written back: the members appear only when set, the others as always.
    f.sauver(dossier.path());
    const QByteArray ecrit = lire(dossier.path());
    QCOMPARE(ecrit.contains("\"taille_disque\": true"), disque);
    QCOMPARE(ecrit.contains("\"meme_systeme_de_fichiers\": true"), systeme);
    QCOMPARE(ecrit.contains("false"), false);
    QVERIFY(ecrit.contains("\"profondeur_max\": 0"));
    QCOMPARE(Filtres::charger(dossier.path()), f);
}

void TstFiltres::aller_retour()
{
    QTemporaryDir dossier;
    Filtres avant(QStringList{u"Élan"_qs, u"build"_qs, u"Élan"_qs}, false, -2);
    avant.sauver(dossier.path());
    QCOMPARE(Filtres::charger(dossier.path()), avant);
    avant.taille_disque = true;
    avant.meme_systeme = true;
    avant.sauver(dossier.path());
    QCOMPARE(Filtres::charger(dossier.path()), avant);
    Filtres().sauver(dossier.path());
    QCOMPARE(Filtres::charger(dossier.path()), Filtres());
}

void TstFiltres::sauver_echec_silencieux()
{
    QTemporaryDir dossier;
    // The data folder is a regular file: nothing can be written below it.
    const QString faux = dossier.filePath(u"donnees"_qs);
    QFile f(faux);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    Filtres().sauver(faux);
    QCOMPARE(Filtres::charger(faux), Filtres());

    // An existing file stays as it was when the write cannot happen.
    Filtres(QStringList{u"garde"_qs}).sauver(dossier.path());
    const QByteArray avant = lire(dossier.path());
    QVERIFY(QDir(dossier.path()).mkdir(u"filtres.json.tmp"_qs));
    Filtres(QStringList{u"perdu"_qs}).sauver(dossier.path());
    QCOMPARE(lire(dossier.path()), avant);
}

QTEST_GUILESS_MAIN(TstFiltres)
#include "tst_filtres.moc"
