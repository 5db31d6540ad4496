/*
 * Turns the command-line arguments into an OptionsExport, with an error message when they are
 * invalid or do not fit together, and supplies the help text. analyser_arguments walks the
 * arguments once, left to right: options are matched by name, a value comes either after '=' or
 * from the next argument, and every other argument is kept as a positional. Each value's bytes are
 * kept beside its text when one native entry per argument is given. The first error stops the walk
 * and is returned with the options read so far. Checks that involve several options run after the
 * walk, in a fixed order.
 */
#include "cli/options_export.h"

#include "common/formats.h"

namespace {

bool format_connu(const QString& cle)
{
    for (const FormatExport& f : FORMATS) {
        // Exact comparison against each key of FORMATS, so letter case counts: a key written in
        // capitals is unknown.
        if (f.cle == cle)
            return true;
    }
    return false;
}

// The keys of the formats, "a, b ou c".
QString liste_formats()
{
    // Traced with keys a, b, c: cles is [a, b, c], takeLast leaves [a, b] and gives c, and the
    // result is "a, b ou c". FORMATS must hold at least one format for takeLast.
    QStringList cles;
    for (const FormatExport& f : FORMATS)
        cles.append(f.cle);
    const QString derniere = cles.takeLast();
    return cles.join(QStringLiteral(", ")) + QStringLiteral(" ou ") + derniere;
}

// A whole number of decimal digits, 0 or more, that fits an int.
std::optional<int> entier_positif(const QString& texte)
{
    // At most nine digits keeps the value under 10^9, below the int maximum, so toInt cannot
    // overflow; a sign, a space, a decimal point or empty text is refused. "007" gives 7 and "0"
    // gives 0.
    if (texte.isEmpty() || texte.size() > 9)
        return std::nullopt;
    for (const QChar c : texte) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return texte.toInt();
}

} // namespace

QString cite(const QString& texte)
{
    // Every name and value quoted in an error message goes through this, between French quotation
    // marks with spaces inside.
    return QStringLiteral("« %1 »").arg(texte);
}

AnalyseArguments analyser_arguments(const QStringList& arguments, const QList<QByteArray>& natifs)
{
    AnalyseArguments resultat;
    OptionsExport& o = resultat.options;
    // Kept when no --format is given; only an explicit format is checked against what a comparison
    // accepts.
    o.format = FORMAT_DEFAUT;
    QStringList positionnels;
    QList<QByteArray> positionnels_natifs;
    // Native bytes are used only when there is exactly one entry per argument; otherwise every
    // native value stays empty and the text alone stands for the path, which the caller then
    // encodes itself.
    const bool avec_natifs = natifs.size() == arguments.size();
    // The bytes of argument `i`, from `debut` on (after "--name=").
    const auto natif = [&](qsizetype i, qsizetype debut = 0) {
        // mid(debut) drops the first debut bytes: for "--output=x", egal is 8 and debut 9, leaving
        // the bytes of x.
        return avec_natifs ? natifs.at(i).mid(debut) : QByteArray();
    };
    // Set by lire_valeur each time it returns a value, and read right after it by --from,
    // --compare, --output and --filters.
    QByteArray valeur_native; // the bytes of the last value read
    bool fin_des_options = false;
    // Only the first is kept, so that the refusal of scan-only options with --from names the
    // earliest one given.
    QString option_de_filtrage; // the first option that only applies to a scan
    // Set even when the value that follows is missing or unknown, though the walk then stops with
    // an error anyway.
    bool format_donne = false;

    // The index can also advance inside lire_valeur when a value is taken from the next argument,
    // so that value is never read again as an option.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A lone "-" is a positional, not an option; after "--" every argument is one, a second
        // "--" included, since fin_des_options is tested first.
        if (fin_des_options || !argument.startsWith(u'-') || argument == u"-") {
            positionnels.append(argument);
            positionnels_natifs.append(natif(i));
            continue;
        }
        // The "--" itself is dropped and is not kept as a positional.
        if (argument == u"--") {
            fin_des_options = true;
            continue;
        }
        // Help and version return at once and skip every later check: "--help --bogus" shows the
        // help, while "--bogus --help" stops on the unknown option first.
        if (argument == u"-h" || argument == u"--help") {
            o.aide = true;
            return resultat;
        }
        if (argument == u"--version") {
            o.version = true;
            return resultat;
        }
        // --name value or --name=value
        QString nom = argument;
        std::optional<QString> valeur;
        // Only the first '=' splits, so "--exclude=a=b" excludes "a=b"; a value after '=' may be
        // empty, as in "--output=".
        const qsizetype egal = argument.indexOf(u'=');
        // egal > 2 demands a name after "--": "--=x" stays whole and is reported unknown, and
        // "-x=1" is never split, so it is unknown too.
        if (argument.startsWith(u"--") && egal > 2) {
            nom = argument.left(egal);
            valeur = argument.mid(egal + 1);
        }
        // The value after '=' comes first; otherwise the next argument is taken whatever it looks
        // like, so "--output --files" names a file called --files. At the end of the list the
        // error is set and no value comes back.
        const auto lire_valeur = [&]() -> std::optional<QString> {
            if (valeur) {
                valeur_native = natif(i, egal + 1); // the option's name is ASCII
                return valeur;
            }
            if (i + 1 < arguments.size()) {
                valeur_native = natif(i + 1);
                return arguments.at(++i);
            }
            resultat.erreur = QStringLiteral("l'option %1 attend une valeur.").arg(cite(nom));
            return std::nullopt;
        };
        // Flags refuse the '=' form, even with an empty value: "--files=" and "--files=yes" are
        // both errors. Returns true when the option may go on.
        const auto sans_valeur = [&]() {
            if (valeur)
                resultat.erreur =
                    QStringLiteral("l'option %1 ne prend pas de valeur.").arg(cite(nom));
            return !valeur;
        };

        // --format may be repeated; the last valid key wins, and an unknown one stops the walk at
        // once.
        if (nom == u"--format") {
            format_donne = true;
            const auto v = lire_valeur();
            if (!v)
                return resultat;
            if (!format_connu(*v)) {
                resultat.erreur =
                    QStringLiteral("format inconnu : %1 (%2).").arg(cite(*v), liste_formats());
                return resultat;
            }
            o.format = *v;
        } else if (nom == u"--from") {
            const auto v = lire_valeur();
            if (!v)
                return resultat;
            // Elsewhere an empty instantane means that --from was not given, so an empty name, as
            // in "--from=", is refused here rather than taken for absence.
            if (v->isEmpty()) {
                resultat.erreur = QStringLiteral("l'option « --from » attend un nom de fichier.");
                return resultat;
            }
            o.instantane = *v;
            o.instantane_natif = valeur_native;
        } else if (nom == u"--compare") {
            const auto v = lire_valeur();
            if (!v)
                return resultat;
            // Same rule as --from: an empty comparaison would read as no comparison at all.
            if (v->isEmpty()) {
                resultat.erreur =
                    QStringLiteral("l'option « --compare » attend un nom de fichier.");
                return resultat;
            }
            o.comparaison = *v;
            o.comparaison_natif = valeur_native;
        } else if (nom == u"--output") {
            const auto v = lire_valeur();
            if (!v)
                return resultat;
            // An empty sortie would be taken for no output file, so an explicit empty name is
            // refused.
            if (v->isEmpty()) {
                resultat.erreur = QStringLiteral("l'option « --output » attend un nom de fichier.");
                return resultat;
            }
            o.sortie = *v;
            o.sortie_native = valeur_native;
        } else if (nom == u"--depth") {
            if (option_de_filtrage.isEmpty())
                option_de_filtrage = nom;
            const auto v = lire_valeur();
            if (!v)
                return resultat;
            // Zero is accepted, and the help text gives it the meaning of no limit; "-1", "+3" or
            // "1e3" are refused.
            o.profondeur = entier_positif(*v);
            if (!o.profondeur) {
                resultat.erreur = QStringLiteral("l'option « --depth » attend un nombre entier "
                                                 "positif ou nul (reçu : %1).")
                                      .arg(cite(*v));
                return resultat;
            }
        } else if (nom == u"--sort") {
            const auto v = lire_valeur();
            if (!v)
                return resultat;
            const std::optional<OrdreArbre> tri = ordre_depuis_nom(*v);
            if (!tri) {
                // The order names in this message are written by hand and must match what
                // ordre_depuis_nom accepts.
                resultat.erreur =
                    QStringLiteral("ordre inconnu : %1 (name, size, count ou date).").arg(cite(*v));
                return resultat;
            }
            o.tri = *tri;
        } else if (nom == u"--exclude") {
            if (option_de_filtrage.isEmpty())
                option_de_filtrage = nom;
            const auto v = lire_valeur();
            if (!v)
                return resultat;
            // Repeatable: each occurrence appends one name, in the order given.
            o.exclusions.append(*v);
        } else if (nom == u"--filters") {
            if (option_de_filtrage.isEmpty())
                option_de_filtrage = nom;
            const auto v = lire_valeur();
            if (!v)
                return resultat;
            // Repeated --filters keep only the last file and its bytes.
            o.fichier_filtres = *v;
            o.filtres_natif = valeur_native;
        } else if (nom == u"--differences-only") {
            if (!sans_valeur())
                return resultat;
            o.differences_seulement = true;
        } else if (nom == u"--files") {
            if (!sans_valeur())
                return resultat;
            o.fichiers = true;
        } else if (nom == u"--sizes") {
            if (!sans_valeur())
                return resultat;
            o.tailles = true;
        } else if (nom == u"--disk-usage") {
            if (!sans_valeur())
                return resultat;
            o.disque = true;
        } else if (nom == u"--one-file-system" || nom == u"-x") {
            if (option_de_filtrage.isEmpty())
                option_de_filtrage = nom;
            if (!sans_valeur())
                return resultat;
            o.un_systeme = true;
        } else if (nom == u"--no-default-excludes") {
            if (option_de_filtrage.isEmpty())
                option_de_filtrage = nom;
            if (!sans_valeur())
                return resultat;
            o.sans_exclusions = true;
        } else if (nom == u"--hidden") {
            if (option_de_filtrage.isEmpty())
                option_de_filtrage = nom;
            if (!sans_valeur())
                return resultat;
            o.caches = true;
        } else if (nom == u"--all") {
            if (option_de_filtrage.isEmpty())
                option_de_filtrage = nom;
            if (!sans_valeur())
                return resultat;
            o.tout = true;
        } else {
            // The whole argument is quoted, "=value" included, so "--colour=auto" is reported as
            // given.
            resultat.erreur = QStringLiteral("option inconnue : %1.").arg(cite(argument));
            return resultat;
        }
    }

    // Checks across options start here, after the walk, so options may come in any order; the
    // first check that fails decides the message.
    if (!o.comparaison.isEmpty()) {
        if (!o.instantane.isEmpty()) {
            resultat.erreur = QStringLiteral("« --compare » et « --from » ne vont pas ensemble.");
            return resultat;
        }
        // Any format other than html, markdown or csv chosen with --format is refused for a
        // comparison; without --format the default is let through unchecked.
        if (format_donne && o.format != u"html" && o.format != u"markdown" && o.format != u"csv") {
            resultat.erreur = QStringLiteral("une comparaison s'exporte en html, markdown ou csv "
                                             "(reçu : %1).")
                                  .arg(cite(o.format));
            return resultat;
        }
        // With --compare, the positional argument is the second side of the comparison: a snapshot
        // or a folder.
        if (positionnels.isEmpty()) {
            resultat.erreur = QStringLiteral("il manque ce qui est comparé à %1 : un instantané "
                                             "ou un dossier.")
                                  .arg(cite(o.comparaison));
            return resultat;
        }
    }
    // Checked whether --from is given or not; only --compare allows this flag.
    if (o.differences_seulement && o.comparaison.isEmpty()) {
        resultat.erreur = QStringLiteral("l'option « --differences-only » ne s'applique qu'à une "
                                         "comparaison (« --compare »).");
        return resultat;
    }
    if (!o.instantane.isEmpty()) {
        // With --from the tree comes from the snapshot, so a positional root is refused, quoting
        // the first one.
        if (!positionnels.isEmpty()) {
            resultat.erreur = QStringLiteral("avec « --from », l'arborescence vient de "
                                             "l'instantané : pas de dossier RACINE (reçu : %1).")
                                  .arg(cite(positionnels.front()));
            return resultat;
        }
        // For "--from s.json --hidden --depth 2" the message names --hidden, the first scan-only
        // option recorded.
        if (!option_de_filtrage.isEmpty()) {
            resultat.erreur = QStringLiteral("l'option %1 choisit ce qu'une analyse parcourt : "
                                             "elle ne s'applique pas à un instantané "
                                             "(« --from »).")
                                  .arg(cite(option_de_filtrage));
            return resultat;
        }
    } else if (positionnels.isEmpty()) {
        // Without --from a root is required; with --compare the same case was already reported by
        // the message about the missing second side.
        resultat.erreur = QStringLiteral("il manque le dossier RACINE à analyser.");
        return resultat;
    }
    // More than one positional is an error in every mode, and the message quotes each of them.
    if (positionnels.size() > 1) {
        QStringList cites;
        for (const QString& p : positionnels)
            cites.append(cite(p));
        resultat.erreur = QStringLiteral("un seul dossier RACINE est attendu (reçu : %1).")
                              .arg(cites.join(QStringLiteral(", ")));
        return resultat;
    }
    // positionnels_natifs holds one entry per positional, which may be empty bytes when no native
    // list was usable.
    if (!positionnels.isEmpty()) {
        o.racine = positionnels.front();
        o.racine_native = positionnels_natifs.front();
    }
    // A snapshot holds every file and its figures, and a comparison compares them.
    if (o.format == u"json" || !o.comparaison.isEmpty())
        o.fichiers = o.tailles = true;
    // Last check, so its error stands without an early return; a docx document needs a file named
    // with --output, and vers_sortie_standard reports when there is none.
    if (o.format == u"docx" && o.vers_sortie_standard()) {
        resultat.erreur = QStringLiteral("le format docx s'écrit dans un fichier : "
                                         "indiquez-le avec « --output FICHIER ».");
    }
    // The options come back even with an error, filled up to the point where the walk stopped.
    return resultat;
}

QString texte_aide()
{
    // The text lists formats, orders and default exclusions by hand, apart from FORMATS and the
    // order names, so a new format or order must be added here too.
    return QStringLiteral(
        "Usage : virlane-export [OPTIONS] RACINE\n"
        "        virlane-export [OPTIONS] --from INSTANTANÉ\n"
        "        virlane-export [OPTIONS] --compare AVANT.json APRÈS.json|DOSSIER\n"
        "\n"
        "Analyse l'arborescence du dossier RACINE et l'exporte dans les formats de Virlane,\n"
        "avec les mêmes règles d'exclusion. Pour les scripts et les très grandes arborescences.\n"
        "\n"
        "Options :\n"
        "  --format FORMAT        html (par défaut), ascii, markdown, csv, docx ou json\n"
        "                         (json : instantané au format d'export de ncdu, relu par\n"
        "                         Virlane, ncdu et gdu ; implique --files et --sizes)\n"
        "  --output FICHIER       fichier à écrire ; absent ou « - » : sortie standard\n"
        "                         (formats texte seulement : docx exige un fichier)\n"
        "  --from INSTANTANÉ      exporter l'arborescence d'un instantané JSON (écrit par\n"
        "                         Virlane, « ncdu -o » ou « gdu -o » ; « - » : entrée standard)\n"
        "                         au lieu d'analyser un dossier : même sortie qu'une analyse\n"
        "                         du même dossier ; les options de filtrage ne s'y appliquent pas\n"
        "  --compare AVANT        comparer l'instantané AVANT à l'instantané ou au dossier\n"
        "                         (analysé) donné à la place de RACINE : chaque entrée\n"
        "                         ajoutée, supprimée, agrandie, réduite, modifiée (même taille,\n"
        "                         autre date) ou identique, avec ses tailles avant et après, en\n"
        "                         html, markdown ou csv (fichiers et tailles toujours compris) ;\n"
        "                         face à un dossier, les filtres de l'analyse s'appliquent aussi\n"
        "                         à l'instantané\n"
        "  --differences-only     avec --compare : seulement les entrées qui ont changé et les\n"
        "                         dossiers qui y mènent\n"
        "  --files                inclure les fichiers, pas seulement les dossiers\n"
        "  --sizes                calculer la taille et le nombre de fichiers de chaque dossier\n"
        "                         (montrés par les formats html et docx)\n"
        "  --disk-usage           tailles sur le disque (octets occupés ; un fichier à plusieurs\n"
        "                         liens durs compté une fois) au lieu des longueurs ; implique\n"
        "                         --sizes\n"
        "  -x, --one-file-system  ne pas entrer dans les dossiers d'un autre système de\n"
        "                         fichiers que celui de RACINE (ils restent listés)\n"
        "  --sort ORDRE           ordre de chaque niveau : name (par défaut, par nom) ou\n"
        "                         count (plus de fichiers d'abord), les dossiers avant les\n"
        "                         fichiers ; size (plus grands d'abord) ou date (plus récents\n"
        "                         d'abord ; la date des fichiers demande --sizes), fichiers et\n"
        "                         dossiers mêlés\n"
        "  --depth N              profondeur maximale sous la racine (0 : illimitée)\n"
        "  --exclude NOM          exclure les entrées nommées NOM, fichiers comme dossiers\n"
        "                         (nom entier, casse ignorée ; option répétable)\n"
        "  --no-default-excludes  partir d'une liste d'exclusions vide, au lieu de la liste par\n"
        "                         défaut (node_modules, .git, __pycache__, .venv, venv, .idea,\n"
        "                         .vscode, $RECYCLE.BIN, System Volume Information) ou de celle\n"
        "                         du fichier donné par --filters\n"
        "  --hidden               garder les entrées dont le nom commence par un point\n"
        "  --all                  tout compter : aucune exclusion (ni celles de --exclude ou\n"
        "                         de --filters), entrées cachées gardées\n"
        "  --filters FICHIER      lire les filtres d'un fichier filtres.json de Virlane\n"
        "                         (exclusions, entrées cachées, profondeur, taille sur le\n"
        "                         disque, système de fichiers) ; les options ci-dessus\n"
        "                         s'appliquent ensuite\n"
        "  -h, --help             afficher cette aide\n"
        "  --version              afficher la version\n"
        "\n"
        "Les options qui prennent une valeur s'écrivent aussi --option=valeur ; « -- » termine\n"
        "les options. Un séparateur final de RACINE est ignoré ; un chemin relatif donne des\n"
        "chemins relatifs.\n"
        "\n"
        "Sortie : texte en UTF-8, le CSV précédé d'une marque d'ordre des octets (BOM), fins de\n"
        "ligne LF (CR LF sous Windows), les mêmes octets que les exports de Virlane. Un fichier\n"
        "est écrit sous un nom temporaire unique à côté de lui (.virlane-XXXXXXXX.tmp), puis\n"
        "renommé : une erreur ou une interruption (Ctrl+C) ne laisse jamais de fichier FICHIER\n"
        "à moitié écrit, et un fichier remplacé garde ses droits. Un lien symbolique est suivi :\n"
        "c'est le fichier qu'il désigne qui est remplacé. Un tube, un périphérique ou un\n"
        "descripteur (/dev/stdout, >(…)) est écrit directement. Pendant l'écriture d'un\n"
        "document Word, Ctrl+C prend effet une fois le document écrit.\n"
        "Dans le Markdown, les noms sont échappés pour s'afficher tels quels ; dans le CSV, un\n"
        "champ qui commence par =, +, -, @, une tabulation ou un retour chariot est précédé\n"
        "d'une apostrophe, pour qu'un tableur ne le lise pas comme une formule.\n"
        "\n"
        "Sur la sortie d'erreur : la progression de l'analyse (dans un terminal), puis le bilan\n"
        "de l'analyse et la liste des dossiers qui n'ont pas pu être lus.\n"
        "\n"
        "Codes de retour :\n"
        "  0  export réussi\n"
        "  1  rien n'a été exporté : RACINE introuvable ou illisible, instantané illisible, ou\n"
        "     la sortie n'a pas pu être écrite\n"
        "  2  arguments invalides, RACINE n'est pas un dossier ou fichier de filtres introuvable\n");
}
