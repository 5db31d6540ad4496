/*
 * Checks backups of the configuration folder and their import: timestamped and chosen folder names
 * with free-name suffixes, which files count as configuration, the listing of backups, making a
 * backup and restoring one after a safety copy of the current files. Fixtures come from
 * donnees_completes, which lays out four configuration files plus a .tmp and a text file, each
 * with its own content, old times and permission bits. Empreinte and acces record content,
 * full-precision modification time, permissions and access time, so comparisons show whether
 * copies keep all of them. Refusal rows check the message and that nothing on disk changed;
 * interruption tests force one step to fail and check the data folder.
 */
#include "config/sauvegarde.h"
#include "support/fichiers_essai.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Names keep only this moment's minute, so adding a few seconds gives the same base name.
const QDateTime MOMENT(QDate(2025, 11, 3), QTime(9, 5, 42));
// Sorted as contenu and fichiers_a_sauver are expected to return them.
const QStringList QUATRE = {"favoris.json", "fenetre.json", "filtres.json", "reglages.json"};

fs::path fs_chemin(const QString& chemin)
{
    return QFileInfo(chemin).filesystemFilePath();
}

// Times with a sub-millisecond part, to see that copies keep the full precision.
fs::file_time_type instant(int jours_avant, int nanosecondes)
{
    return fs::file_time_type::clock::now() - std::chrono::hours(24 * jours_avant) -
           std::chrono::nanoseconds(nanosecondes);
}

// A file's content, modification time (full precision) and permission bits. Access times are
// compared apart (acces): reading a file may move its access time.
struct Empreinte {
    QByteArray octets;
    fs::file_time_type modification;
    QFile::Permissions droits;
    // The defaulted equality compares all three members, which QCOMPARE on maps of Empreinte
    // needs.
    bool operator==(const Empreinte&) const = default;
};

// Reads a file without moving its access time, so that the test itself does not change what
// the copies must keep.
QByteArray lire_sans_toucher(const QString& chemin)
{
    // O_NOATIME keeps the access time still; open refuses it on a file the caller does not own,
    // which shows as "<illisible>".
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_NOATIME);
    if (fd < 0)
        return QByteArray("<illisible>");
    QByteArray octets;
    char tampon[4096];
    ssize_t n;
    while ((n = ::read(fd, tampon, sizeof tampon)) > 0)
        octets.append(tampon, n);
    ::close(fd);
    return octets;
}

Empreinte empreinte(const QString& chemin)
{
    std::error_code e;
    // On failure last_write_time returns file_time_type::min() through the error code, which then
    // shows in the comparison.
    return {lire_sans_toucher(chemin), fs::last_write_time(fs_chemin(chemin), e),
            QFileInfo(chemin).permissions()};
}

// The access times of the configuration files of `dossier`, read without opening them.
QMap<QString, QDateTime> acces(const QString& dossier, const QStringList& noms = QUATRE)
{
    QMap<QString, QDateTime> m;
    for (const QString& nom : noms)
        m.insert(nom, QFileInfo(QDir(dossier).filePath(nom)).fileTime(QFileDevice::FileAccessTime));
    return m;
}

QMap<QString, Empreinte> empreintes(const QString& dossier)
{
    QMap<QString, Empreinte> m;
    // Regular files only; sub-folders are left out.
    for (const QString& nom : contenu(dossier)) {
        if (QFileInfo(QDir(dossier).filePath(nom)).isFile())
            m.insert(nom, empreinte(QDir(dossier).filePath(nom)));
    }
    return m;
}

// Writes `nom` in `dossier` with `octets`, old times and the given permission bits.
void poser(const QString& dossier, const QString& nom, const QByteArray& octets, int jours_avant,
           QFile::Permissions droits = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                       QFile::ReadOther)
{
    const QString chemin = QDir(dossier).filePath(nom);
    QVERIFY(ecrire_octets(chemin, octets));
    // dater puts the file's times whole days in the past; the modification time is then set again
    // with a nanosecond part of 123457 plus the age, so no two files share it.
    QVERIFY(dater(chemin, QDateTime::currentDateTime().addDays(-jours_avant),
                  QDateTime::currentDateTime().addDays(-jours_avant + 1)));
    std::error_code e;
    fs::last_write_time(fs_chemin(chemin), instant(jours_avant, 123457 + jours_avant), e);
    QVERIFY(!e);
    QVERIFY(QFile::setPermissions(chemin, droits));
}

// A data folder holding the four configuration files and files that are not configuration.
QString donnees_completes(const QTemporaryDir& racine, const QString& nom = "Backup_relatif")
{
    const QString dossier = racine.filePath(nom);
    QDir().mkpath(dossier);
    // Ages 10 to 13 days and a permission set per file, so a copy that swapped or reset them would
    // show.
    poser(dossier, "favoris.json", "{\"favoris\": []}", 10);
    poser(dossier, "fenetre.json", "{\"principale\": \"AAAA\"}", 11,
          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    poser(dossier, "filtres.json", "{\"exclusions\": []}", 12, QFile::ReadOwner | QFile::ReadOther);
    poser(dossier, "reglages.json", "{\"largeur_favoris\": 300}", 13);
    // Neither the .tmp nor notes.txt is configuration; both must stay out of backups.
    poser(dossier, "reglages.json.tmp", "moitié", 1);
    poser(dossier, "notes.txt", "pas une config", 1);
    return dossier;
}

QMap<QString, Empreinte> seulement(const QMap<QString, Empreinte>& m, const QStringList& noms)
{
    QMap<QString, Empreinte> r;
    for (const QString& n : noms)
        r.insert(n, m.value(n));
    return r;
}

void dater_dossier(const QString& chemin, int minutes_avant)
{
    std::error_code e;
    // Folder times set the order of the backup list (see liste_des_sauvegardes).
    fs::last_write_time(fs_chemin(chemin),
                        fs::file_time_type::clock::now() - std::chrono::minutes(minutes_avant), e);
    QVERIFY(!e);
}

} // namespace

class TstSauvegarde : public QObject {
    Q_OBJECT
private slots:
    void noms_horodates();
    void verifier_nom_test_data();
    void verifier_nom_test();
    void fichiers_de_configuration();
    void est_sauvegarde_test();
    void liste_des_sauvegardes();
    void sauvegardes_de_la_meme_minute();
    void nom_choisi();
    void refus_de_sauvegarde_data();
    void refus_de_sauvegarde();
    void noms_epuises();
    void import_d_un_seul_fichier();
    void import_parent_de_securite();
    void import_dans_un_dossier_vide();
    void refus_d_import_data();
    void refus_d_import();
    void import_interrompu_pendant_la_copie();
    void import_interrompu_pendant_la_copie_de_securite();
    void import_au_dela_de_la_limite_de_fichiers_ouverts();
};

void TstSauvegarde::noms_horodates()
{
    // Day-month-year, then hours "h" minutes; the seconds are dropped.
    QCOMPARE(nom_sauvegarde(MOMENT), QStringLiteral("Virlane_sauvegarde_03-11-2025_09h05"));
    QCOMPARE(defaut_nom_sauvegarde(MOMENT), nom_sauvegarde(MOMENT));
    QCOMPARE(nom_sauvegarde(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59))),
             QStringLiteral("Virlane_sauvegarde_31-01-2024_23h59"));
    QVERIFY(QRegularExpression(
                QStringLiteral("^Virlane_sauvegarde_\\d\\d-\\d\\d-\\d{4}_\\d\\dh\\d\\d$"))
                .match(nom_sauvegarde())
                .hasMatch());
    // Count of characters a folder name may not hold; the "each reported once, sorted" row shows
    // all of them.
    QCOMPARE(CARACTERES_INTERDITS.size(), 9);
}

void TstSauvegarde::verifier_nom_test_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("probleme");
    const QString interdit = QStringLiteral("Un nom de dossier ne peut pas contenir : ");
    const QString point =
        QStringLiteral("Un nom de dossier ne peut pas se terminer par un point ou une espace.");
    const QString long_ = QStringLiteral("Ce nom est trop long (120 caractères au maximum).");
    // The name is trimmed first: a blank name counts as empty and spaces around are allowed.
    QTest::newRow("empty") << ""
                           << "Donnez un nom au dossier de sauvegarde.";
    QTest::newRow("blank") << " \t "
                           << "Donnez un nom au dossier de sauvegarde.";
    QTest::newRow("plain") << "Projet X"
                           << "";
    QTest::newRow("spaces around") << "  Projet X  "
                                   << "";
    QTest::newRow("accents and emoji") << "Été 🌞 « bis »"
                                       << "";
    QTest::newRow("colon and question mark") << "a:b?c" << interdit + ": ?";
    QTest::newRow("angle brackets") << "a<b>c" << interdit + "< >";
    // Each forbidden character appears once in the message, sorted by code point, whatever its
    // count or place.
    QTest::newRow("each reported once, sorted")
        << "|a/b\\c*d\"e<f>g?h:i|/" << interdit + "\" * / : < > ? \\ |";
    // The character check comes before the final-dot check.
    QTest::newRow("forbidden character before final dot") << "a*." << interdit + "*";
    QTest::newRow("final dot") << "nom." << point;
    QTest::newRow("dot dot") << ".." << point;
    // Trimming comes first, so the name then ends in a dot.
    QTest::newRow("final dot then spaces") << "nom.  " << point;
    QTest::newRow("120 characters") << QString(120, u'x') << "";
    QTest::newRow("121 characters") << QString(121, u'x') << long_;
    // Length is taken after trimming: 123 characters given, 120 left.
    QTest::newRow("120 characters with spaces around") << "  " + QString(120, u'x') + " "
                                                       << "";
    // Length counts characters, not UTF-16 units: 120 of these take 240 units and still pass.
    QTest::newRow("120 characters beyond U+FFFF") << QString("😀").repeated(120) << "";
    QTest::newRow("121 characters beyond U+FFFF") << QString("😀").repeated(121) << long_;
}

void TstSauvegarde::verifier_nom_test()
{
    QFETCH(QString, nom);
    QFETCH(QString, probleme);
    QCOMPARE(verifier_nom(nom).erreur(), probleme);
}

void TstSauvegarde::fichiers_de_configuration()
{
    QTemporaryDir racine;
    const QString d = racine.path();
    // Kept: files or links to files whose name ends in .json in any case, hidden ones too; left
    // out: .json.tmp, a bare "json", a folder or a link to a folder named .json, a broken link and
    // files in sub-folders.
    for (const char* nom : {"b.json", "A.json", "FAVORIS.JSON", ".cache.json", "x.json.tmp",
                            "notes.txt", "json", "ｚ.json", "😀.json"})
        QVERIFY(ecrire_octets(QDir(d).filePath(QString::fromUtf8(nom)), "{}"));
    QDir(d).mkpath("dossier.json");
    QDir(d).mkpath("sous");
    QVERIFY(ecrire_octets(QDir(d).filePath("sous/c.json"), "{}"));
    QVERIFY(QFile::link(QDir(d).filePath("b.json"), QDir(d).filePath("lien.json")));
    QVERIFY(QFile::link(QDir(d).filePath("absent"), QDir(d).filePath("casse.json")));
    QVERIFY(QFile::link(QDir(d).filePath("sous"), QDir(d).filePath("vers_dossier.json")));

    // Code point order: U+FF5A before U+1F600, although its UTF-16 form sorts after.
    QCOMPARE(fichiers_a_sauver(d), (QStringList{".cache.json", "A.json", "FAVORIS.JSON", "b.json",
                                                "lien.json", "ｚ.json", "😀.json"}));
    // A missing path, a file or an empty path give an empty list.
    QCOMPARE(fichiers_a_sauver(racine.filePath("absent")), QStringList());
    QCOMPARE(fichiers_a_sauver(QDir(d).filePath("b.json")), QStringList());
    QCOMPARE(fichiers_a_sauver(QString()), QStringList());
}

void TstSauvegarde::est_sauvegarde_test()
{
    QTemporaryDir racine;
    const QString d = racine.path();
    QDir(d).mkpath("vide");
    QDir(d).mkpath("tmp_seul");
    QVERIFY(ecrire_octets(QDir(d).filePath("tmp_seul/reglages.json.tmp"), "{}"));
    QDir(d).mkpath("bonne");
    // The extension check ignores case, and one file is enough; a lone .tmp is not.
    QVERIFY(ecrire_octets(QDir(d).filePath("bonne/Favoris.Json"), "{}"));
    QVERIFY(est_sauvegarde(QDir(d).filePath("bonne")));
    QVERIFY(!est_sauvegarde(QDir(d).filePath("vide")));
    QVERIFY(!est_sauvegarde(QDir(d).filePath("tmp_seul")));
    QVERIFY(!est_sauvegarde(QDir(d).filePath("bonne/Favoris.Json")));
    QVERIFY(!est_sauvegarde(QDir(d).filePath("absent")));
    QVERIFY(!est_sauvegarde(QString()));
}

void TstSauvegarde::liste_des_sauvegardes()
{
    QTemporaryDir racine;
    const QString d = racine.path();
    const auto creer = [&](const QString& nom, const QStringList& fichiers, int minutes_avant) {
        QDir(d).mkpath(nom);
        for (const QString& f : fichiers)
            QVERIFY(ecrire_octets(QDir(d).filePath(nom + "/" + f), "{}"));
        dater_dossier(QDir(d).filePath(nom), minutes_avant);
    };
    // Named like a backup but given the oldest time, so it comes last.
    creer("Virlane_sauvegarde_01-01-2030_10h00", {"reglages.json"}, 300); // the name is not read
    creer("mon nom", {"a.json", "b.json"}, 100);
    creer("Virlane_avant_import_02-01-2020_08h00", {"a.json", "b.json", "c.json"}, 200);
    // vide, autre (no .json) and profonde (.json only one level down) are not backups.
    creer("vide", {}, 1);
    creer("autre", {"notes.txt"}, 1);
    creer("profonde", {}, 1);
    QDir(d).mkpath("profonde/niveau2");
    QVERIFY(ecrire_octets(QDir(d).filePath("profonde/niveau2/x.json"), "{}"));
    dater_dossier(QDir(d).filePath("profonde"), 1);
    // A file directly in the folder is not listed.
    QVERIFY(ecrire_octets(QDir(d).filePath("directement.json"), "{}"));

    // Given with native separators; the found paths come back the same way.
    const QString natif = QDir::toNativeSeparators(d);
    const auto chemin = [&](const QString& nom) {
        return QDir::toNativeSeparators(QDir(d).filePath(nom));
    };
    // Newest folder first, from 100, 200 then 300 minutes ago; the count is the number of .json
    // files inside.
    QCOMPARE(sauvegardes_disponibles(natif), (QList<SauvegardeTrouvee>{
                                                 {chemin("mon nom"), "mon nom", 2},
                                                 {chemin("Virlane_avant_import_02-01-2020_08h00"),
                                                  "Virlane_avant_import_02-01-2020_08h00", 3},
                                                 {chemin("Virlane_sauvegarde_01-01-2030_10h00"),
                                                  "Virlane_sauvegarde_01-01-2030_10h00", 1},
                                             }));
    QCOMPARE(sauvegardes_disponibles(racine.filePath("absent")), QList<SauvegardeTrouvee>());
    QCOMPARE(sauvegardes_disponibles(QDir(d).filePath("directement.json")),
             QList<SauvegardeTrouvee>());
}

void TstSauvegarde::sauvegardes_de_la_meme_minute()
{
    QTemporaryDir racine;
    const QString donnees = donnees_completes(racine);
    const QString cible = racine.filePath("cible");
    QDir().mkpath(cible);
    const QMap<QString, QDateTime> acces_avant = acces(donnees);
    // Access times start more than eight days back, so a copy that set them to now would differ.
    QVERIFY(acces_avant.value("favoris.json") < QDateTime::currentDateTime().addDays(-8));
    const QMap<QString, Empreinte> avant = empreintes(donnees);

    QStringList noms;
    for (int i = 0; i < 3; ++i) {
        const QMap<QString, QDateTime> source = acces(donnees); // moved by the previous copy
        // Seconds 0, 5 and 10 of one minute: the same base name, so _2 then _3 are added.
        const auto faite = effectuer_sauvegarde(donnees, cible, MOMENT.addSecs(i * 5));
        QVERIFY2(faite, qPrintable(faite.erreur()));
        // Each copy carries its source's access time as it was just before that copy.
        QCOMPARE(acces(faite->dossier), source);
        QCOMPARE(faite->fichiers, QUATRE);
        QCOMPARE(QFileInfo(faite->dossier).absolutePath(), cible);
        noms.append(QFileInfo(faite->dossier).fileName());
        QCOMPARE(contenu(faite->dossier), QUATRE); // no .tmp, nothing else
        // Content, modification time and permissions equal the source's, for the four files only.
        QCOMPARE(empreintes(faite->dossier), seulement(avant, QUATRE));
    }
    QCOMPARE(noms, (QStringList{"Virlane_sauvegarde_03-11-2025_09h05",
                                "Virlane_sauvegarde_03-11-2025_09h05_2",
                                "Virlane_sauvegarde_03-11-2025_09h05_3"}));
    // On the source only the file set and one content are compared.
    QCOMPARE(empreintes(donnees).keys(), avant.keys()); // the source is left alone
    QCOMPARE(empreintes(donnees).value("reglages.json").octets,
             avant.value("reglages.json").octets);
}

void TstSauvegarde::nom_choisi()
{
    QTemporaryDir racine;
    const QString donnees = donnees_completes(racine);
    const QString cible = racine.filePath("cible");
    QDir().mkpath(cible);
    // A regular file with the wanted name also counts as taken.
    QVERIFY(ecrire_octets(QDir(cible).filePath("Projet X"), "un fichier prend le nom"));

    // Trimmed, then _2 added because "Projet X" is taken.
    auto faite = effectuer_sauvegarde(donnees, cible, MOMENT, "  Projet X  ");
    QVERIFY2(faite, qPrintable(faite.erreur()));
    QCOMPARE(faite->dossier, QDir(cible).filePath("Projet X_2"));
    // A blank name falls back to the timestamped name.
    faite = effectuer_sauvegarde(donnees, cible, MOMENT, " \t ");
    QVERIFY2(faite, qPrintable(faite.erreur()));
    QCOMPARE(QFileInfo(faite->dossier).fileName(), nom_sauvegarde(MOMENT));
    // 120 characters, the maximum, kept as given.
    faite = effectuer_sauvegarde(donnees, cible, MOMENT, QString(120, u'n'));
    QVERIFY2(faite, qPrintable(faite.erreur()));
    QCOMPARE(QFileInfo(faite->dossier).fileName(), QString(120, u'n'));
}

void TstSauvegarde::refus_de_sauvegarde_data()
{
    QTest::addColumn<QString>("cible"); // relative to the test folder; "" stays empty
    QTest::addColumn<bool>("donnees_vides");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("message"); // {cible}: the target as given
    // Checks run in this order: a target given, the target an existing folder, something to save,
    // then the name; so an empty data folder wins over a bad name.
    QTest::newRow("no target") << "" << false << ""
                               << "Aucun dossier de sauvegarde n'a été choisi.";
    QTest::newRow("no target, no data") << "" << true << ""
                                        << "Aucun dossier de sauvegarde n'a été choisi.";
    QTest::newRow("missing target") << "absent" << false << ""
                                    << "Ce dossier n'existe pas :\n{cible}";
    QTest::newRow("target is a file") << "Backup_relatif/favoris.json" << false << ""
                                      << "Ce dossier n'existe pas :\n{cible}";
    QTest::newRow("nothing to save") << "cible" << true << ""
                                     << "Aucun fichier de configuration à sauvegarder.";
    QTest::newRow("nothing to save before a bad name")
        << "cible" << true << "a:b"
        << "Aucun fichier de configuration à sauvegarder.";
    QTest::newRow("forbidden characters") << "cible" << false << "a<b>c"
                                          << "Un nom de dossier ne peut pas contenir : < >";
    // A slash is a forbidden character, so a name cannot lead out of the target.
    QTest::newRow("a path as name") << "cible" << false << "../ailleurs"
                                    << "Un nom de dossier ne peut pas contenir : /";
    QTest::newRow("final dot")
        << "cible" << false << "sauvegarde."
        << "Un nom de dossier ne peut pas se terminer par un point ou une espace.";
    QTest::newRow("121 characters") << "cible" << false << QString(121, u'n')
                                    << "Ce nom est trop long (120 caractères au maximum).";
}

void TstSauvegarde::refus_de_sauvegarde()
{
    QFETCH(QString, cible);
    QFETCH(bool, donnees_vides);
    QFETCH(QString, nom);
    QFETCH(QString, message);
    QTemporaryDir racine;
    QString donnees = donnees_completes(racine);
    if (donnees_vides) {
        donnees = racine.filePath("vide");
        QDir().mkpath(donnees);
        // Its only file is a .tmp, which is not configuration.
        poser(donnees, "reglages.json.tmp", "{}", 1);
    }
    QDir().mkpath(racine.filePath("cible"));
    // An empty target stays empty instead of becoming the test folder.
    const QString chemin_cible = cible.isEmpty() ? cible : racine.filePath(cible);
    const QStringList avant = contenu(racine.path()) + contenu(racine.filePath("cible"));

    // A refusal: nothing written.
    QCOMPARE(effectuer_sauvegarde(donnees, chemin_cible, MOMENT, nom).erreur(),
             QString(message).replace("{cible}", chemin_cible));
    // No folder was created in the test folder or in cible.
    QCOMPARE(contenu(racine.path()) + contenu(racine.filePath("cible")), avant);
}

// All of _2 ... _99 taken: the seconds end the name, unchecked; taken too, creating fails.
void TstSauvegarde::noms_epuises()
{
    QTemporaryDir racine;
    const QString donnees = donnees_completes(racine);
    const QString cible = racine.filePath("cible");
    const QString voulu = QStringLiteral("Projet");
    QDir().mkpath(QDir(cible).filePath(voulu));
    // Projet and Projet_2 to Projet_99 are all taken.
    for (int i = 2; i <= 99; ++i)
        QDir().mkpath(QDir(cible).filePath(voulu + "_" + QString::number(i)));
    // An already suffixed name gets its own suffix: Projet_98 is taken, so Projet_98_2.
    QCOMPARE(nom_de_dossier_libre(cible, "Projet_98"), QStringLiteral("Projet_98_2"));
    // With every suffix used, the name ends in two digits of seconds, 00 to 59.
    QVERIFY(QRegularExpression("^Projet_[0-5]\\d$")
                .match(nom_de_dossier_libre(cible, voulu))
                .hasMatch());

    // Projet_00 to Projet_09 taken as well, so whatever seconds end the name, the folder exists
    // and creation fails with the system's "File exists".
    for (int s = 0; s < 10; ++s)
        QDir().mkpath(QDir(cible).filePath(voulu + "_0" + QString::number(s)));
    const QString message = effectuer_sauvegarde(donnees, cible, MOMENT, voulu).erreur();
    QVERIFY2(message.startsWith(QStringLiteral("Impossible de créer le dossier « ") + cible +
                                "/Projet_"),
             qPrintable(message));
    QVERIFY2(message.endsWith(QStringLiteral("File exists")), qPrintable(message));
}

// The backup holds only favoris.json: that file is replaced, the others stay, and the former
// configuration is put aside beside the backup.
void TstSauvegarde::import_d_un_seul_fichier()
{
    QTemporaryDir racine;
    const QString donnees = donnees_completes(racine);
    const QMap<QString, QDateTime> acces_avant = acces(donnees);
    const QMap<QString, Empreinte> avant = empreintes(donnees);
    const QString choix = racine.filePath("sauvegardes/ancienne");
    QDir().mkpath(choix);
    // Read-only permissions and a 40-day-old time that the import must carry over.
    poser(choix, "favoris.json", "{\"favoris\": [{\"nom\": \"importé\"}]}", 40,
          QFile::ReadOwner | QFile::ReadGroup);
    // Other files and sub-folders of the backup are not imported.
    poser(choix, "lisez-moi.txt", "ignoré", 40);
    QDir().mkpath(choix + "/sous");
    poser(choix + "/sous", "reglages.json", "ignoré aussi", 40);
    const QMap<QString, QDateTime> acces_importe = acces(choix, {"favoris.json"});
    const Empreinte importee = empreinte(QDir(choix).filePath("favoris.json"));

    // With an empty safety parent, the safety copy goes beside the chosen backup, named from
    // MOMENT's minute.
    const auto fait = restaurer_sauvegarde(choix, donnees, QString(), MOMENT);
    QVERIFY2(fait, qPrintable(fait.erreur()));
    QCOMPARE(fait->fichiers, QStringList{"favoris.json"});
    QCOMPARE(fait->copie_securite,
             racine.filePath("sauvegardes/Virlane_avant_import_03-11-2025_09h05"));

    QMap<QString, Empreinte> attendu = avant;
    attendu["favoris.json"] = importee;
    // Only favoris.json changed, now with the backup file's content, time and permissions.
    QCOMPARE(empreintes(donnees), attendu); // no .tmp left, nothing else touched
    // The safety copy holds the former four configuration files, times and permissions included.
    QCOMPARE(empreintes(fait->copie_securite), seulement(avant, QUATRE));
    QCOMPARE(acces(fait->copie_securite), acces_avant);
    // The imported file keeps the access time it had in the backup.
    QCOMPARE(acces(donnees, {"favoris.json"}), acces_importe);
    QCOMPARE(contenu(racine.filePath("sauvegardes")),
             (QStringList{"Virlane_avant_import_03-11-2025_09h05", "ancienne"}));
}

void TstSauvegarde::import_parent_de_securite()
{
    QTemporaryDir racine;
    const QString donnees = donnees_completes(racine);
    const QString choix = racine.filePath("choix");
    QDir().mkpath(choix);
    poser(choix, "reglages.json", "{}", 3);
    // Not created yet: the import creates every level of it.
    const QString parent = racine.filePath("pas/encore/là");

    auto fait = restaurer_sauvegarde(choix, donnees, parent, MOMENT);
    QVERIFY2(fait, qPrintable(fait.erreur()));
    QCOMPARE(fait->copie_securite, QDir(parent).filePath("Virlane_avant_import_03-11-2025_09h05"));
    QCOMPARE(contenu(fait->copie_securite), QUATRE);
    // A second import in the same minute gets _2, and its safety copy holds the first import's
    // reglages.json.
    fait = restaurer_sauvegarde(choix, donnees, parent, MOMENT.addSecs(10));
    QVERIFY2(fait, qPrintable(fait.erreur()));
    QCOMPARE(fait->copie_securite,
             QDir(parent).filePath("Virlane_avant_import_03-11-2025_09h05_2"));
    QCOMPARE(lire_octets(QDir(fait->copie_securite).filePath("reglages.json")), QByteArray("{}"));
    // Nothing is written inside the chosen backup.
    QVERIFY(!QFileInfo::exists(QDir(choix).filePath("Virlane_avant_import_03-11-2025_09h05")));
}

void TstSauvegarde::import_dans_un_dossier_vide()
{
    QTemporaryDir racine;
    const QString donnees = racine.filePath("Backup_relatif");
    QDir().mkpath(donnees);
    // An empty data folder cannot be backed up.
    QCOMPARE(effectuer_sauvegarde(donnees, racine.path(), MOMENT).erreur(),
             QStringLiteral("Aucun fichier de configuration à sauvegarder."));
    QCOMPARE(contenu(racine.path()), QStringList{"Backup_relatif"}); // a refusal: nothing written

    const QString choix = donnees_completes(racine, "choix");
    const auto fait = restaurer_sauvegarde(choix, donnees, QString(), MOMENT);
    QVERIFY2(fait, qPrintable(fait.erreur()));
    // Nothing to keep, so no safety copy and an empty path.
    QCOMPARE(fait->copie_securite, QString());
    QCOMPARE(fait->fichiers, QUATRE);
    // The backup's .tmp and notes.txt are not imported.
    QCOMPARE(empreintes(donnees), seulement(empreintes(choix), QUATRE));
    QCOMPARE(contenu(racine.path()), (QStringList{"Backup_relatif", "choix"}));
}

void TstSauvegarde::refus_d_import_data()
{
    QTest::addColumn<QString>("choix");   // relative to the test folder; "" stays empty
    QTest::addColumn<QString>("donnees"); // idem
    QTest::addColumn<QString>("message"); // {choix}: the choice as given
    const QString est =
        QStringLiteral("Cette sauvegarde EST le dossier de configuration de Virlane.");
    const QString introuvable =
        QStringLiteral("Le dossier de configuration de Virlane est introuvable.");
    // The choice is checked first, then the data folder, then the .json files in the choice, then
    // that the two are not the same folder.
    QTest::newRow("no choice") << ""
                               << "Backup_relatif"
                               << "Aucune sauvegarde n'a été choisie.";
    QTest::newRow("missing choice") << "absente"
                                    << "Backup_relatif"
                                    << "Ce dossier n'existe pas :\n{choix}";
    QTest::newRow("choice is a file") << "sauvegarde/favoris.json"
                                      << "Backup_relatif"
                                      << "Ce dossier n'existe pas :\n{choix}";
    QTest::newRow("no data folder") << "sauvegarde"
                                    << "" << introuvable;
    QTest::newRow("missing data folder") << "sauvegarde"
                                         << "absent" << introuvable;
    QTest::newRow("no configuration file") << "vide"
                                           << "Backup_relatif"
                                           << "Ce dossier ne contient aucun fichier de "
                                              "configuration (.json) :\n{choix}";
    // Sameness is judged on resolved paths: another spelling with "..", "." or a link to the
    // folder is refused as well.
    QTest::newRow("the data folder itself") << "Backup_relatif"
                                            << "Backup_relatif" << est;
    QTest::newRow("the data folder spelled otherwise") << "sauvegarde/../Backup_relatif/."
                                                       << "Backup_relatif" << est;
    QTest::newRow("a link to the data folder") << "lien"
                                               << "Backup_relatif" << est;
}

void TstSauvegarde::refus_d_import()
{
    QFETCH(QString, choix);
    QFETCH(QString, donnees);
    QFETCH(QString, message);
    QTemporaryDir racine;
    donnees_completes(racine);
    donnees_completes(racine, "sauvegarde");
    QDir().mkpath(racine.filePath("vide"));
    poser(racine.filePath("vide"), "notes.txt", "x", 1);
    // The link used by the last row.
    QVERIFY(QFile::link(racine.filePath("Backup_relatif"), racine.filePath("lien")));
    const QString chemin_choix = choix.isEmpty() ? choix : racine.filePath(choix);
    const QString chemin_donnees = donnees.isEmpty() ? donnees : racine.filePath(donnees);
    const QStringList dossiers_avant = contenu(racine.path());
    const auto avant = empreintes(racine.filePath("Backup_relatif"));

    // A refusal: nothing written.
    QCOMPARE(restaurer_sauvegarde(chemin_choix, chemin_donnees, QString(), MOMENT).erreur(),
             QString(message).replace("{choix}", chemin_choix));
    QCOMPARE(contenu(racine.path()), dossiers_avant);
    QCOMPARE(empreintes(racine.filePath("Backup_relatif")), avant);
}

// A copy fails once the safety copy is made: not one file of the data folder has changed.
void TstSauvegarde::import_interrompu_pendant_la_copie()
{
    QTemporaryDir racine;
    const QString donnees = donnees_completes(racine);
    const QString choix = donnees_completes(racine, "choix");
    // New contents for favoris.json and reglages.json, so copying either one would show.
    poser(choix, "favoris.json", "{\"favoris\": [\"nouveau\"]}", 2);
    poser(choix, "reglages.json", "{\"largeur_favoris\": 999}", 2);
    // Where reglages.json would be prepared stands a folder that cannot be removed.
    QDir(donnees).removeRecursively();
    donnees_completes(racine);
    QFile::remove(QDir(donnees).filePath("reglages.json.tmp"));
    // A non-empty folder at reglages.json.tmp: the copy of reglages.json cannot prepare its
    // temporary file there.
    QDir().mkpath(QDir(donnees).filePath("reglages.json.tmp/plein"));
    // Only reglages.json may fail here: an ordinary user may not replace the read-only
    // filtres.json, which would stop the import before.
    QVERIFY(QFile::setPermissions(QDir(donnees).filePath("filtres.json"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const auto avant = empreintes(donnees);

    const QString message =
        restaurer_sauvegarde(choix, donnees, racine.filePath("securite"), MOMENT).erreur();
    QVERIFY2(message.startsWith(QStringLiteral("Impossible de copier « ") +
                                QDir(choix).filePath("reglages.json") + " » dans « " + donnees +
                                " » : "),
             qPrintable(message));
    // Replacements wait until every copy is prepared, so favoris.json keeps its old content and
    // times.
    QCOMPARE(empreintes(donnees), avant); // favoris.json not replaced, its .tmp removed
    // reglages.json.tmp is the blocking folder, still in place.
    QCOMPARE(contenu(donnees), (QStringList{"favoris.json", "fenetre.json", "filtres.json",
                                            "notes.txt", "reglages.json", "reglages.json.tmp"}));
    // The safety copy was complete before anything was attempted.
    const QString securite = racine.filePath("securite/Virlane_avant_import_03-11-2025_09h05");
    QCOMPARE(empreintes(securite), seulement(avant, QUATRE));
}

void TstSauvegarde::import_interrompu_pendant_la_copie_de_securite()
{
    QTemporaryDir racine;
    const QString donnees = donnees_completes(racine);
    const QString choix = donnees_completes(racine, "choix");
    poser(choix, "favoris.json", "{\"favoris\": [\"nouveau\"]}", 2);
    const auto avant = empreintes(donnees);
    // A regular file given as the safety parent: the safety folder cannot be created.
    const QString fichier = racine.filePath("un_fichier");
    QVERIFY(ecrire_octets(fichier, "x"));

    const QString message = restaurer_sauvegarde(choix, donnees, fichier, MOMENT).erreur();
    QVERIFY2(message.startsWith(QStringLiteral("Impossible de créer le dossier « ") + fichier),
             qPrintable(message));
    // The data folder is untouched, and the file given as parent keeps its content.
    QCOMPARE(empreintes(donnees), avant);
    QCOMPARE(lire_octets(fichier), QByteArray("x"));
}

// A backup of more files than the process may hold open at once: every copy waits for the
// others before replacing its target, yet the import goes through.
void TstSauvegarde::import_au_dela_de_la_limite_de_fichiers_ouverts()
{
    QTemporaryDir racine;
    const QString donnees = donnees_completes(racine);
    const QString choix = racine.filePath("nombreuse");
    QDir().mkpath(choix);
    // 1200 files against an open-file limit of 256.
    constexpr int NOMBRE = 1200;
    for (int i = 0; i < NOMBRE; ++i)
        QVERIFY(ecrire_octets(QDir(choix).filePath(QString::asprintf("f%04d.json", i)),
                              QByteArray::number(i)));

    struct rlimit avant {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &avant), 0);
    struct rlimit basse = avant;
    basse.rlim_cur = 256;
    // Only the soft limit is lowered; the old limits come back right after the call, before any
    // check can leave the test early.
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &basse), 0);
    const QString message =
        restaurer_sauvegarde(choix, donnees, racine.filePath("securite"), MOMENT).erreur();
    ::setrlimit(RLIMIT_NOFILE, &avant);
    QCOMPARE(message, QString());

    const QStringList presents = contenu(donnees);
    for (int i = 0; i < NOMBRE; ++i) {
        const QString nom = QString::asprintf("f%04d.json", i);
        QVERIFY2(presents.contains(nom), qPrintable(nom));
        // Each imported file keeps its own content.
        QCOMPARE(lire_octets(QDir(donnees).filePath(nom)), QByteArray::number(i));
    }
    QCOMPARE(presents.size(), NOMBRE + 6); // the data folder's own six files stay
}

QTEST_GUILESS_MAIN(TstSauvegarde)
#include "tst_sauvegarde.moc"
