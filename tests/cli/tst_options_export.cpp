// virlane-export's command line, read in-process: what each argument list asks for, and the
// message of each mistake.
#include "cli/options_export.h"

#include <QTest>

// Each slot with a _data partner runs once per row of that table, and QFETCH and QTEST read the
// row's columns. chemins_natifs has no table and runs once. All three slots call
// analyser_arguments directly, so no process is started.
class TstOptionsExport : public QObject {
    Q_OBJECT
private slots:
    void lecture_data();
    void lecture();
    void erreurs_data();
    void erreurs();
    void chemins_natifs();
};

// Each row is an argument list that must parse without error, followed by what lecture expects in
// the parsed options. An empty QString means the field stays empty, and a profondeur of -1 means
// no depth was given.
void TstOptionsExport::lecture_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("sortie");
    QTest::addColumn<QString>("options"); // the flags set, in a fixed order
    QTest::addColumn<int>("profondeur");  // -1: none given
    QTest::addColumn<QStringList>("exclusions");
    QTest::addColumn<QString>("filtres");
    QTest::addColumn<QString>("racine");

    // A single positional argument becomes the root, no flag is set, and the format read back is
    // html.
    QTest::newRow("racine seule") << QStringList{u"R"_qs} << u"html"_qs << QString() << QString()
                                  << -1 << QStringList() << QString() << u"R"_qs;
    // The options column lists the flags in the fixed order in which lecture appends them, not in
    // the order they were passed. Both --exclude values are kept in order, including "B b", which
    // has a space.
    QTest::newRow("toutes les options, valeurs séparées")
        << QStringList{u"--format"_qs,  u"csv"_qs,
                       u"--output"_qs,  u"o.csv"_qs,
                       u"--files"_qs,   u"--sizes"_qs,
                       u"--depth"_qs,   u"3"_qs,
                       u"--exclude"_qs, u"a"_qs,
                       u"--exclude"_qs, u"B b"_qs,
                       u"--hidden"_qs,  u"--no-default-excludes"_qs,
                       u"--all"_qs,     u"--filters"_qs,
                       u"f.json"_qs,    u"R"_qs}
        << u"csv"_qs << u"o.csv"_qs << u"fichiers tailles caches sans_exclusions tout"_qs << 3
        << QStringList{u"a"_qs, u"B b"_qs} << u"f.json"_qs << u"R"_qs;
    // Only the first '=' separates the name from the value, so --output=a=b.md gives the file
    // a=b.md. --depth=0 is stored as 0, which is not the -1 used for "no depth".
    QTest::newRow("valeurs après =") << QStringList{u"--format=markdown"_qs, u"--output=a=b.md"_qs,
                                                    u"--depth=0"_qs, u"--exclude=x"_qs, u"R"_qs}
                                     << u"markdown"_qs << u"a=b.md"_qs << QString() << 0
                                     << QStringList{u"x"_qs} << QString() << u"R"_qs;
    // The root may come before the options; the --format that follows it is still read.
    QTest::newRow("racine avant les options")
        << QStringList{u"R"_qs, u"--format"_qs, u"ascii"_qs} << u"ascii"_qs << QString()
        << QString() << -1 << QStringList() << QString() << u"R"_qs;
    // After --output, '-' is taken as the option's value. The next row shows that a lone '-' is
    // positional and therefore becomes the root.
    QTest::newRow("sortie standard nommée -")
        << QStringList{u"--output"_qs, u"-"_qs, u"R"_qs} << u"html"_qs << u"-"_qs << QString() << -1
        << QStringList() << QString() << u"R"_qs;
    QTest::newRow("- seul est la racine")
        << QStringList{u"-"_qs} << u"html"_qs << QString() << QString() << -1 << QStringList()
        << QString() << u"-"_qs;
    // '--' ends option parsing, so --sizes after it becomes the root. The --files before it still
    // sets fichiers.
    QTest::newRow("-- puis une racine qui commence par un tiret")
        << QStringList{u"--files"_qs, u"--"_qs, u"--sizes"_qs} << u"html"_qs << QString()
        << u"fichiers"_qs << -1 << QStringList() << QString() << u"--sizes"_qs;
    // An option that expects a value takes the next argument even when that argument starts with a
    // dash.
    QTest::newRow("valeur qui commence par un tiret")
        << QStringList{u"--exclude"_qs, u"-tmp"_qs, u"R"_qs} << u"html"_qs << QString() << QString()
        << -1 << QStringList{u"-tmp"_qs} << QString() << u"R"_qs;
    // --format=json sets fichiers and tailles although neither flag is passed.
    QTest::newRow("json : un instantané a tous les fichiers et leurs tailles")
        << QStringList{u"--format=json"_qs, u"R"_qs} << u"json"_qs << QString()
        << u"fichiers tailles"_qs << -1 << QStringList() << QString() << u"R"_qs;
    // With --from and no root, racine stays empty. lecture then expects instantane to be a.json.
    QTest::newRow("instantané au lieu d'une racine")
        << QStringList{u"--from"_qs, u"a.json"_qs, u"--format=csv"_qs, u"--files"_qs} << u"csv"_qs
        << QString() << u"fichiers"_qs << -1 << QStringList() << QString() << QString();
    // --compare sets files and sizes on its own. The exclusions still apply to the scanned folder.
    QTest::newRow("comparaison : fichiers et tailles, filtres pour le dossier analysé")
        << QStringList{u"--compare"_qs, u"a.json"_qs, u"--format=csv"_qs, u"--exclude=x"_qs,
                       u"R"_qs}
        << u"csv"_qs << QString() << u"fichiers tailles"_qs << -1 << QStringList{u"x"_qs}
        << QString() << u"R"_qs;
    // A comparison is ordered as any export, and may hold its differences only.
    QTest::newRow("comparaison triée, différences seulement")
        << QStringList{u"--compare=a.json"_qs, u"--sort=size"_qs, u"--differences-only"_qs, u"R"_qs}
        << u"html"_qs << QString() << u"fichiers tailles tri=1 differences"_qs << -1
        << QStringList() << QString() << u"R"_qs;
    QTest::newRow("docx dans un fichier")
        << QStringList{u"--format=docx"_qs, u"--output=a.docx"_qs, u"R"_qs} << u"docx"_qs
        << u"a.docx"_qs << QString() << -1 << QStringList() << QString() << u"R"_qs;
    // -x is the short form of --one-file-system. tri is printed as the integer of OrdreArbre: size
    // gives 1 here, count gives 2 and date gives 3 in the rows below.
    QTest::newRow("taille sur le disque, -x, ordre des tailles")
        << QStringList{u"--disk-usage"_qs, u"-x"_qs, u"--sort"_qs, u"size"_qs, u"R"_qs}
        << u"html"_qs << QString() << u"disque un_systeme tri=1"_qs << -1 << QStringList()
        << QString() << u"R"_qs;
    QTest::newRow("un seul système en toutes lettres, ordre des dates")
        << QStringList{u"R"_qs, u"--one-file-system"_qs, u"--sort=date"_qs} << u"html"_qs
        << QString() << u"un_systeme tri=3"_qs << -1 << QStringList() << QString() << u"R"_qs;
    QTest::newRow("ordre des nombres")
        << QStringList{u"--sort=count"_qs, u"R"_qs} << u"html"_qs << QString() << u"tri=2"_qs << -1
        << QStringList() << QString() << u"R"_qs;
    // --sort name yields OrdreArbre::nom. lecture does not print that order, so the options column
    // stays empty.
    QTest::newRow("ordre des noms, celui par défaut")
        << QStringList{u"--sort"_qs, u"name"_qs, u"R"_qs} << u"html"_qs << QString() << QString()
        << -1 << QStringList() << QString() << u"R"_qs;
}

// Folds the boolean flags and a non-default sort order into one space-separated string so that a
// single column can check all of them. For example, the row with every option separated gives
// "fichiers tailles caches sans_exclusions tout".
void TstOptionsExport::lecture()
{
    QFETCH(QStringList, arguments);
    const AnalyseArguments lus = analyser_arguments(arguments);
    QCOMPARE(lus.erreur, QString());
    const OptionsExport& o = lus.options;
    QTEST(o.format, "format");
    QTEST(o.sortie, "sortie");
    QStringList options;
    if (o.fichiers)
        options << u"fichiers"_qs;
    if (o.tailles)
        options << u"tailles"_qs;
    if (o.caches)
        options << u"caches"_qs;
    if (o.sans_exclusions)
        options << u"sans_exclusions"_qs;
    if (o.tout)
        options << u"tout"_qs;
    if (o.disque)
        options << u"disque"_qs;
    if (o.un_systeme)
        options << u"un_systeme"_qs;
    // Only an order other than nom is written, as tri= followed by the enum's integer.
    if (o.tri != OrdreArbre::nom)
        options << QStringLiteral("tri=%1").arg(int(o.tri));
    if (o.differences_seulement)
        options << u"differences"_qs;
    QTEST(options.join(u' '), "options");
    // An empty optional depth is compared as -1, the column's marker for "none given".
    QTEST(o.profondeur.value_or(-1), "profondeur");
    QTEST(o.exclusions, "exclusions");
    QTEST(o.fichier_filtres, "filtres");
    QTEST(o.racine, "racine");
    // The rows without a root read the snapshot a.json.
    QCOMPARE(o.instantane, o.racine.isEmpty() ? u"a.json"_qs : QString());
    // No row in lecture_data asks for help or the version, so both flags must stay false.
    QVERIFY(!o.aide && !o.version);
}

// Each expected message is compared whole, punctuation and quotes included. Any change to the
// parser's wording must be made here too.
void TstOptionsExport::erreurs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("erreur"); // exactly; "aide" or "version": that request, no error

    QTest::newRow("sans racine") << QStringList() << u"il manque le dossier RACINE à analyser."_qs;
    QTest::newRow("deux racines")
        << QStringList{u"a"_qs, u"b"_qs}
        << u"un seul dossier RACINE est attendu (reçu : « a », « b »)."_qs;
    QTest::newRow("format inconnu")
        << QStringList{u"--format=pdf"_qs, u"R"_qs}
        << u"format inconnu : « pdf » (html, ascii, markdown, csv, docx ou json)."_qs;
    // Format names are matched case-sensitively, so HTML is refused with the same message as an
    // unknown name.
    QTest::newRow("format en capitales")
        << QStringList{u"--format"_qs, u"HTML"_qs, u"R"_qs}
        << u"format inconnu : « HTML » (html, ascii, markdown, csv, docx ou json)."_qs;
    QTest::newRow("valeur manquante")
        << QStringList{u"R"_qs, u"--output"_qs} << u"l'option « --output » attend une valeur."_qs;
    // An empty value after '=' gives a different error ("attend un nom de fichier") from a value
    // that is missing altogether.
    QTest::newRow("sortie vide") << QStringList{u"--output="_qs, u"R"_qs}
                                 << u"l'option « --output » attend un nom de fichier."_qs;
    QTest::newRow("drapeau avec valeur") << QStringList{u"--files=oui"_qs, u"R"_qs}
                                         << u"l'option « --files » ne prend pas de valeur."_qs;
    // -1 is taken as the depth's value, not as an option, and is refused because it is negative.
    QTest::newRow("profondeur négative")
        << QStringList{u"--depth"_qs, u"-1"_qs, u"R"_qs}
        << u"l'option « --depth » attend un nombre entier positif ou nul (reçu : « -1 »)."_qs;
    // 1234567890 gets the same message as a negative value or a word.
    QTest::newRow("profondeur trop grande")
        << QStringList{u"--depth=1234567890"_qs, u"R"_qs}
        << u"l'option « --depth » attend un nombre entier positif ou nul "
           "(reçu : « 1234567890 »)."_qs;
    QTest::newRow("profondeur en lettres")
        << QStringList{u"--depth=deux"_qs, u"R"_qs}
        << u"l'option « --depth » attend un nombre entier positif ou nul (reçu : « deux »)."_qs;
    QTest::newRow("option inconnue")
        << QStringList{u"-y"_qs, u"R"_qs} << u"option inconnue : « -y »."_qs;
    QTest::newRow("ordre inconnu") << QStringList{u"--sort=taille"_qs, u"R"_qs}
                                   << u"ordre inconnu : « taille » (name, size, count ou date)."_qs;
    QTest::newRow("ordre en capitales")
        << QStringList{u"--sort"_qs, u"SIZE"_qs, u"R"_qs}
        << u"ordre inconnu : « SIZE » (name, size, count ou date)."_qs;
    QTest::newRow("ordre manquant")
        << QStringList{u"R"_qs, u"--sort"_qs} << u"l'option « --sort » attend une valeur."_qs;
    QTest::newRow("disque avec valeur") << QStringList{u"--disk-usage=oui"_qs, u"R"_qs}
                                        << u"l'option « --disk-usage » ne prend pas de valeur."_qs;
    QTest::newRow("un système avec valeur")
        << QStringList{u"--one-file-system=1"_qs, u"R"_qs}
        << u"l'option « --one-file-system » ne prend pas de valeur."_qs;
    // The unknown long option is quoted whole, with its value.
    QTest::newRow("option longue inconnue") << QStringList{u"--couleur=rouge"_qs, u"R"_qs}
                                            << u"option inconnue : « --couleur=rouge »."_qs;
    QTest::newRow("instantané et racine")
        << QStringList{u"--from=a.json"_qs, u"R"_qs}
        << u"avec « --from », l'arborescence vient de l'instantané : pas de dossier RACINE "
           "(reçu : « R »)."_qs;
    QTest::newRow("instantané vide")
        << QStringList{u"--from="_qs} << u"l'option « --from » attend un nom de fichier."_qs;
    // One row per option that shapes a scan; each must be refused when combined with --from.
    // section(u'=', 0, 0) keeps only the option's name for the message, so --exclude=x is reported
    // as --exclude, while --hidden stays as it is.
    for (const char* option :
         {"--exclude=x", "--depth=2", "--hidden", "--all", "--no-default-excludes",
          "--filters=f.json"}) {
        const QString texte = QString::fromLatin1(option);
        QTest::addRow("instantané et %s", option)
            << QStringList{u"--from"_qs, u"a.json"_qs, texte}
            << u"l'option « %1 » choisit ce qu'une analyse parcourt : elle ne s'applique pas à "
               "un instantané (« --from »)."_qs.arg(texte.section(u'=', 0, 0));
    }
    // --compare with neither a root nor a second snapshot has nothing to compare against a.json.
    QTest::newRow("comparaison sans second arbre")
        << QStringList{u"--compare"_qs, u"a.json"_qs}
        << u"il manque ce qui est comparé à « a.json » : un instantané ou un dossier."_qs;
    QTest::newRow("comparaison et instantané")
        << QStringList{u"--compare=a.json"_qs, u"--from=b.json"_qs}
        << u"« --compare » et « --from » ne vont pas ensemble."_qs;
    QTest::newRow("différences sans comparaison")
        << QStringList{u"--differences-only"_qs, u"R"_qs}
        << u"l'option « --differences-only » ne s'applique qu'à une comparaison "
           "(« --compare »)."_qs;
    QTest::newRow("différences avec une valeur")
        << QStringList{u"--compare=a.json"_qs, u"--differences-only=oui"_qs, u"R"_qs}
        << u"l'option « --differences-only » ne prend pas de valeur."_qs;
    // A comparison exports only to html, markdown or csv, so json is refused with the format it
    // received.
    QTest::newRow("comparaison en json")
        << QStringList{u"--compare=a.json"_qs, u"--format=json"_qs, u"R"_qs}
        << u"une comparaison s'exporte en html, markdown ou csv (reçu : « json »)."_qs;
    QTest::newRow("comparaison sans fichier")
        << QStringList{u"--compare="_qs, u"R"_qs}
        << u"l'option « --compare » attend un nom de fichier."_qs;
    // docx is refused both without --output (this row) and with --output=- (the next row), with
    // the same message.
    QTest::newRow("docx sans fichier")
        << QStringList{u"--format=docx"_qs, u"R"_qs}
        << u"le format docx s'écrit dans un fichier : indiquez-le avec « --output FICHIER »."_qs;
    QTest::newRow("docx vers -")
        << QStringList{u"--format=docx"_qs, u"--output=-"_qs, u"R"_qs}
        << u"le format docx s'écrit dans un fichier : indiquez-le avec « --output FICHIER »."_qs;
    // --help and --version answer whatever follows them, not what came before.
    QTest::newRow("aide avant une erreur")
        << QStringList{u"--help"_qs, u"--couleur"_qs} << u"aide"_qs;
    QTest::newRow("-h") << QStringList{u"-h"_qs} << u"aide"_qs;
    QTest::newRow("version sans racine") << QStringList{u"--version"_qs} << u"version"_qs;
    // An error found before --help is reported. When --help comes first, as in the earlier row,
    // the help request is returned and the error after it is ignored.
    QTest::newRow("erreur avant l'aide")
        << QStringList{u"--couleur"_qs, u"--help"_qs} << u"option inconnue : « --couleur »."_qs;
}

// Rows whose expected text is "aide" or "version" must set only that request flag and leave the
// error empty. Every other row must produce exactly the expected error.
void TstOptionsExport::erreurs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, erreur);
    const AnalyseArguments lus = analyser_arguments(arguments);
    if (erreur == u"aide" || erreur == u"version") {
        QCOMPARE(lus.erreur, QString());
        QCOMPARE(lus.options.aide, erreur == u"aide");
        QCOMPARE(lus.options.version, erreur == u"version");
        return;
    }
    QCOMPARE(lus.erreur, erreur);
}

// The paths keep the bytes the system passed, whatever their visible form.
void TstOptionsExport::chemins_natifs()
{
    // natifs and visibles match one to one. natifs holds the bytes the system would pass, and
    // visibles holds the displayed text, in which each such byte is written as a \x escape.
    const QList<QByteArray> natifs = {"--output=s\xE9.txt", "--filters", "f\xFF.json",
                                      "--exclude",          "x\xE9",     "r\xE9"};
    // --output=... arrives as a single argument. The native output must be the bytes after '=',
    // without the option's name.
    const QStringList visibles = {u"--output=s\\xE9.txt"_qs, u"--filters"_qs, u"f\\xFF.json"_qs,
                                  u"--exclude"_qs,           u"x\\xE9"_qs,    u"r\\xE9"_qs};
    // Passing both lists lets the parser take path values from the bytes and everything else from
    // the text.
    const AnalyseArguments lus = analyser_arguments(visibles, natifs);
    QCOMPARE(lus.erreur, QString());
    QCOMPARE(lus.options.sortie_native, QByteArray("s\xE9.txt"));
    QCOMPARE(lus.options.filtres_natif, QByteArray("f\xFF.json"));
    QCOMPARE(lus.options.racine_native, QByteArray("r\xE9"));
    // The displayed root keeps the escaped text, while racine_native holds the bytes.
    QCOMPARE(lus.options.racine, u"r\\xE9"_qs);
    // Without the bytes, no native form is invented.
    const AnalyseArguments textes = analyser_arguments(visibles);
    QVERIFY(textes.options.racine_native.isEmpty() && textes.options.sortie_native.isEmpty());
}

QTEST_GUILESS_MAIN(TstOptionsExport)
#include "tst_options_export.moc"
