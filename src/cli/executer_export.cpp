// virlane-export: scans a folder and exports its tree from the command line, with the
// scanner, filters and generators of the application.

#include "cli/executer_export.h"

#include "analysis/comparaison.h"
#include "analysis/filtres.h"
#include "analysis/instantane.h"
#include "analysis/ordre_arbre.h"
#include "analysis/scan_thread.h"
#include "analysis/statut_analyse.h"
#include "analysis/tailles.h"
#include "cli/chemin_natif.h"
#include "cli/console.h"
#include "cli/nettoyage_signal.h"
#include "cli/options_export.h"
#include "common/ecriture_sure.h"
#include "common/fichier_json.h"
#include "common/fichier_regulier.h"
#include "common/installation.h"
#include "common/noms_natifs.h"
#include "export/destination_export.h"
#include "export/service_export.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr int SUCCES = 0;
constexpr int ECHEC_ECRITURE = 1;
constexpr int ECHEC_ARGUMENTS = 2;

const QString PROGRAMME = QStringLiteral("virlane-export");

int erreur(int code, const QString& message)
{
    ecrire_erreur(PROGRAMME + QStringLiteral(" : ") + message + u'\n');
    return code;
}

int erreur_arguments(const QString& message)
{
    return erreur(ECHEC_ARGUMENTS,
                  message + QStringLiteral("\nEssayez « %1 --help ».").arg(PROGRAMME));
}

// The path as the system spells it: the bytes given on the command line when there are some.
QByteArray natif(const QString& chemin, const QByteArray& donne)
{
    return donne.isEmpty() ? QFile::encodeName(chemin) : donne;
}

// The defaults, or the rules of a filters file (a pipe too: --filters <(…)), then the command
// line's own options. Nothing when the filters file named on the command line does not exist.
std::optional<Filtres> filtres_demandes(const OptionsExport& o)
{
    Filtres filtres;
    if (!o.fichier_filtres.isEmpty()) {
        QByteArray chemin = natif(o.fichier_filtres, o.filtres_natif);
        QString montre = o.fichier_filtres;
        if (genre_chemin(chemin) == GenreChemin::Dossier) {
            chemin += "/" + QFile::encodeName(Filtres::FICHIER);
            montre = QDir(montre).filePath(Filtres::FICHIER);
        }
        if (genre_chemin(chemin) != GenreChemin::Autre)
            return std::nullopt;
        const std::optional<QByteArray> octets = lire_octets(chemin, TAILLE_MAX_CONFIGURATION);
        const std::optional<JsonOrdonne> lu = octets ? analyser_json(*octets) : std::nullopt;
        if (!lu || !lu->is_object())
            ecrire_erreur(PROGRAMME + QStringLiteral(" : avertissement : %1 n'est pas un fichier "
                                                     "de filtres lisible ; filtres par défaut.\n")
                                          .arg(cite(montre)));
        filtres = Filtres::depuis_json(lu);
    }
    if (o.sans_exclusions)
        filtres.exclusions.clear();
    filtres.exclusions.append(o.exclusions);
    if (o.caches)
        filtres.ignorer_caches = false;
    if (o.profondeur)
        filtres.profondeur_max = *o.profondeur;
    if (o.disque)
        filtres.taille_disque = true;
    if (o.un_systeme)
        filtres.meme_systeme = true;
    if (o.tout) {
        filtres.exclusions.clear();
        filtres.ignorer_caches = false;
    }
    return filtres;
}

// A reason not to write to the output, found before a possibly long scan.
QString obstacle_sortie(const OptionsExport& o)
{
    const QByteArray sortie = natif(o.sortie, o.sortie_native);
    if (genre_chemin(sortie) == GenreChemin::Dossier)
        return QStringLiteral("%1 est un dossier.").arg(cite(o.sortie));
    const QByteArray dossier = dossier_parent(sortie);
    if (genre_chemin(dossier) != GenreChemin::Dossier)
        return QStringLiteral("le dossier %1 n'existe pas.").arg(cite(QFile::decodeName(dossier)));
    return QString();
}

struct Analyse {
    QList<Node> arbre;
    ScanReport rapport;
};

// Runs the scanner on its own thread (it has the stack for very deep trees) and waits for
// it; its progress goes to standard error when that is a terminal.
Analyse analyser(const QString& racine, const QByteArray& racine_native, const OptionsExport& o,
                 const Filtres& filtres)
{
    Analyse analyse;
    bool recu = false;
    ScanThread scan(racine, o.fichiers, &filtres, o.tailles || o.disque);
    scan.racine_native = racine_native;
    const bool terminal = erreur_est_un_terminal();
    qsizetype largeur = 0;
    const auto montrer = [&](const QString& texte) {
        largeur = qMax(largeur, texte.size() + 2);
        ecrire_erreur(u'\r' + texte);
    };
    if (terminal) {
        montrer(QStringLiteral("⏳ Analyse en cours…"));
        QObject::connect(&scan, &ScanThread::progression, &scan, montrer, Qt::DirectConnection);
    }
    QObject::connect(
        &scan, &ScanThread::analyse_finie, &scan,
        [&](const QList<Node>& arbre, const ScanReport& rapport) {
            analyse.arbre = arbre;
            analyse.rapport = rapport;
            recu = true;
        },
        Qt::DirectConnection);
    scan.start();
    scan.wait();
    // The thread could not be made: no memory left for its stack.
    if (!recu)
        analyse.rapport.memoire_insuffisante = true;
    if (terminal)
        ecrire_erreur(u'\r' + QString(largeur, u' ') + u'\r');
    return analyse;
}

QString echec_ecriture(const OptionsExport& o, const QString& raison)
{
    return QStringLiteral("impossible d'écrire %1 : %2").arg(cite(o.sortie), raison);
}

// Why the output file cannot be written, found before a possibly long scan; empty when nothing
// stands in the way (standard output included).
QString sortie_impossible(const OptionsExport& o)
{
    if (o.vers_sortie_standard())
        return QString();
    const QString obstacle = obstacle_sortie(o);
    return obstacle.isEmpty() ? QString() : echec_ecriture(o, obstacle);
}

// What `ecrire` writes, into the open writer, or to standard output without one. While a Word
// document is written signals wait, so that none of its files (its body is produced in a
// temporary file of its own) is left behind. Returns an error message, or empty text.
QString ecrire_vers(const OptionsExport& o, EcritureSure* ecriture,
                    const std::function<Resultat<IssueExport>(DestinationExport&)>& ecrire)
{
    const bool word = o.format == u"docx";
    DestinationSortieStandard sortie_standard;
    std::optional<DestinationFichier> fichier;
    if (ecriture)
        fichier.emplace(*ecriture);
    DestinationExport& destination =
        fichier ? static_cast<DestinationExport&>(*fichier) : sortie_standard;
    if (word)
        differer_signaux();
    const Resultat<IssueExport> issue = ecrire(destination);
    oublier_temporaire();
    if (word)
        rendre_signaux();
    if (issue)
        return QString();
    if (issue.erreur() == MEMOIRE_INSUFFISANTE)
        return MEMOIRE_INSUFFISANTE;
    if (word)
        return QStringLiteral("impossible d'écrire le document Word : %1").arg(issue.erreur());
    if (!ecriture)
        return QStringLiteral("impossible d'écrire sur la sortie standard : %1")
            .arg(issue.erreur());
    return echec_ecriture(o, issue.erreur());
}

// The export written by the export service as the application writes it (CSV after a byte
// order mark, line ends of the platform). Returns an error message, or empty text.
QString ecrire_export(const OptionsExport& o, EcritureSure* ecriture, const QString& racine,
                      const Analyse& a)
{
    DemandeExport demande;
    demande.format = o.format;
    demande.racine = racine;
    demande.arbre = a.arbre;
    demande.avec_tailles = a.rapport.avec_tailles;
    demande.taille_totale = a.rapport.taille_totale;
    demande.nb_fichiers_total = a.rapport.nb_fichiers_total;
    demande.rapport = a.rapport;
    demande.nom_cible = o.sortie;
    return ecrire_vers(o, ecriture, [&](DestinationExport& destination) {
        return exporter(demande, destination);
    });
}

// The output file, opened before a possibly long scan so that a target that cannot be
// written is reported at once. The temporary file is removed if a signal ends the process.
// Nothing is opened for standard output. Returns the failure's message, or empty text.
QString ouvrir_sortie(const OptionsExport& o, std::unique_ptr<EcritureSure>& ecriture)
{
    if (o.vers_sortie_standard())
        return QString();
    auto ouverte = o.sortie_native.isEmpty() ? std::make_unique<EcritureSure>(o.sortie)
                                             : std::make_unique<EcritureSure>(o.sortie_native);
    differer_signaux();
    const Resultat<> ouvert = ouverte->ouvrir();
    if (ouvert)
        surveiller_temporaire(*ouverte);
    rendre_signaux();
    if (!ouvert)
        return echec_ecriture(o, ouvert.erreur());
    ecriture = std::move(ouverte);
    return QString();
}

void bilan(const OptionsExport& o, const Analyse& a)
{
    QString texte = texte_statut_final(a.arbre, a.rapport, o.fichiers) + u'\n';
    if (!a.rapport.refuses.isEmpty()) {
        texte += QStringLiteral("%1 dossier(s) n'ont pas pu être analysés :\n")
                     .arg(a.rapport.refuses.size());
        for (const QString& chemin : a.rapport.refuses)
            texte += QStringLiteral("  ") + chemin + u'\n';
    }
    ecrire_erreur(texte);
}

// Opens the output (when it is a file) and writes the export of `analyse`, then its summary.
int ecrire_et_conclure(const OptionsExport& o, const QString& racine, const Analyse& analyse)
{
    std::unique_ptr<EcritureSure> ecriture;
    if (const QString echec = ouvrir_sortie(o, ecriture); !echec.isEmpty())
        return erreur(ECHEC_ECRITURE, echec);
    const QString echec = ecrire_export(o, ecriture.get(), racine, analyse);
    if (!echec.isEmpty())
        return erreur(ECHEC_ECRITURE, echec);
    bilan(o, analyse);
    return SUCCES;
}

// --from: the tree of a snapshot, read as the options ask, exported as a scan's would be.
int exporter_instantane(const OptionsExport& o)
{
    if (const QString impossible = sortie_impossible(o); !impossible.isEmpty())
        return erreur(ECHEC_ECRITURE, impossible);
    OptionsInstantane options;
    options.fichiers = o.fichiers;
    options.tailles = o.tailles || o.disque;
    options.taille_disque = o.disque;
    Resultat<Instantane> lu = lire_instantane(o.instantane, options, o.instantane_natif);
    if (!lu)
        return erreur(ECHEC_ECRITURE, lu.erreur());
    // Left to the system at the end, as a scanned tree is.
    auto& analyse = *new Analyse{std::move(lu->arbre), std::move(lu->rapport)};
    if (o.tri != OrdreArbre::nom)
        trier_arbre(analyse.arbre, o.tri);
    return ecrire_et_conclure(o, lu->racine, analyse);
}

// The root of the command line scanned, or the exit code of what prevents it.
struct RacineAnalysee {
    QString racine;
    Analyse* analyse = nullptr;
    int code = SUCCES;
};

RacineAnalysee analyser_racine(const OptionsExport& o)
{
    RacineAnalysee lue;
    const auto echec = [&](int code, const QString& message) {
        lue.code = erreur(code, message);
        return lue;
    };
    // The root: a folder that can be listed, or nothing is written.
    lue.racine = sans_separateur_final(o.racine, style_natif());
    const QString& racine = lue.racine;
    QByteArray racine_native = natif(o.racine, o.racine_native);
    while (racine_native.size() > 1 && racine_native.endsWith('/'))
        racine_native.chop(1);
    switch (genre_chemin(racine_native)) {
    case GenreChemin::Absent:
        return echec(ECHEC_ECRITURE, QStringLiteral("%1 est introuvable.").arg(cite(o.racine)));
    case GenreChemin::Autre:
        return echec(ECHEC_ARGUMENTS,
                     QStringLiteral("%1 n'est pas un dossier.").arg(cite(o.racine)));
    case GenreChemin::Dossier:
        break;
    }
    const QString illisible = raison_dossier_illisible(racine_native);
    if (!illisible.isEmpty())
        return echec(ECHEC_ECRITURE,
                     QStringLiteral("impossible de lire %1 : %2").arg(cite(o.racine), illisible));

    const std::optional<Filtres> filtres = filtres_demandes(o);
    if (!filtres)
        return echec(
            ECHEC_ARGUMENTS,
            QStringLiteral("fichier de filtres introuvable : %1.").arg(cite(o.fichier_filtres)));
    if (const QString impossible = sortie_impossible(o); !impossible.isEmpty())
        return echec(ECHEC_ECRITURE, impossible);

    // The process ends as soon as the export is written: its tree, hundreds of thousands of
    // nodes, is left to the system rather than freed node by node.
    Analyse& analyse = *new Analyse(analyser(racine, racine_native, o, *filtres));
    if (analyse.rapport.memoire_insuffisante)
        return echec(ECHEC_ECRITURE, MEMOIRE_INSUFFISANTE);
    if (analyse.rapport.refuses.contains(racine))
        return echec(ECHEC_ECRITURE, QStringLiteral("impossible de lire %1.").arg(cite(o.racine)));
    lue.analyse = &analyse;
    return lue;
}

// The summary of a comparison on standard error: the entries of each state.
void bilan_comparaison(const Comparaison& c)
{
    ecrire_erreur(QStringLiteral("✅ Comparaison terminée — ") + texte_etats_comparaison(c) +
                  QStringLiteral(".\n"));
}

// --compare: the snapshot AVANT against a snapshot or a folder scanned as the options say,
// both with their files and sizes; the comparison's export.
int comparer_cli(const OptionsExport& o)
{
    OptionsInstantane options;
    options.taille_disque = o.disque;
    // Against a folder, the snapshot is read with the rules of its analysis: what the scan
    // skips is not compared.
    const bool dossier = genre_chemin(natif(o.racine, o.racine_native)) != GenreChemin::Autre;
    std::optional<Filtres> filtres;
    if (dossier) {
        filtres = filtres_demandes(o);
        if (!filtres)
            return erreur(ECHEC_ARGUMENTS, QStringLiteral("fichier de filtres introuvable : %1.")
                                               .arg(cite(o.fichier_filtres)));
        options.filtres = &*filtres;
    }
    Resultat<Instantane> avant = lire_instantane(o.comparaison, options, o.comparaison_natif);
    if (!avant)
        return erreur(ECHEC_ECRITURE, avant.erreur());
    options.filtres = nullptr;
    Instantane apres;
    if (!dossier) {
        Resultat<Instantane> lu = lire_instantane(o.racine, options, o.racine_native);
        if (!lu)
            return erreur(ECHEC_ECRITURE, lu.erreur());
        apres = std::move(lu).valeur();
        if (const QString impossible = sortie_impossible(o); !impossible.isEmpty())
            return erreur(ECHEC_ECRITURE, impossible);
    } else {
        // Named by its absolute path, as the snapshot names its root.
        OptionsExport absolue = o;
        absolue.racine_native = absolu_natif(natif(o.racine, o.racine_native));
#ifdef Q_OS_WIN
        absolue.racine = QString::fromUtf8(absolue.racine_native);
#else
        absolue.racine = nom_visible(absolue.racine_native);
#endif
        const RacineAnalysee lue = analyser_racine(absolue);
        if (!lue.analyse)
            return lue.code;
        apres.racine = lue.racine;
        apres.arbre = lue.analyse->arbre;
        apres.rapport = lue.analyse->rapport;
        apres.horodatage = QDateTime::currentSecsSinceEpoch(); // the scan's end
    }
    Resultat<Comparaison> compare = comparer(*avant, apres);
    if (!compare)
        return erreur(ECHEC_ECRITURE,
                      QStringLiteral("impossible de comparer : %1").arg(compare.erreur()));
    compare->filtres_appliques = dossier;
    DemandeComparaison demande;
    demande.format = o.format;
    demande.differences_seulement = o.differences_seulement;
    demande.tri = o.tri;
    // Left to the system at the end, as a scanned tree is.
    demande.comparaison = std::shared_ptr<const Comparaison>(
        new Comparaison(std::move(compare).valeur()), [](const Comparaison*) {});

    std::unique_ptr<EcritureSure> ecriture;
    if (const QString echec = ouvrir_sortie(o, ecriture); !echec.isEmpty())
        return erreur(ECHEC_ECRITURE, echec);
    const QString echec = ecrire_vers(o, ecriture.get(), [&](DestinationExport& destination) {
        return exporter_comparaison(demande, destination);
    });
    if (!echec.isEmpty())
        return erreur(ECHEC_ECRITURE, echec);
    bilan_comparaison(*demande.comparaison);
    return SUCCES;
}

int exporter(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(PROGRAMME);
    preparer_console();
    installer_nettoyage_signaux();

    // The arguments as the system passed them: paths are used byte for byte, and shown with
    // a visible form for what is not valid UTF-8.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QList<QByteArray> natifs;
#ifndef Q_OS_WIN
    arguments.clear();
    for (int i = 1; i < argc; ++i) {
        natifs.append(QByteArray(argv[i]));
        arguments.append(nom_visible(natifs.last()));
    }
#endif
    const AnalyseArguments lus = analyser_arguments(arguments, natifs);
    const OptionsExport& o = lus.options;
    if (o.aide) {
        const QString raison = ecrire_sortie_standard({texte_aide().toUtf8()});
        if (!raison.isEmpty())
            return erreur(ECHEC_ECRITURE,
                          QStringLiteral("impossible d'écrire l'aide : %1").arg(raison));
        return SUCCES;
    }
    if (o.version) {
        const QString raison =
            ecrire_sortie_standard({(PROGRAMME + u' ' + VERSION_VIRLANE + u'\n').toUtf8()});
        if (!raison.isEmpty())
            return erreur(ECHEC_ECRITURE,
                          QStringLiteral("impossible d'écrire la version : %1").arg(raison));
        return SUCCES;
    }
    if (!lus.erreur.isEmpty())
        return erreur_arguments(lus.erreur);

    if (!o.instantane.isEmpty())
        return exporter_instantane(o);

    if (!o.comparaison.isEmpty())
        return comparer_cli(o);

    const RacineAnalysee lue = analyser_racine(o);
    if (!lue.analyse)
        return lue.code;
    Analyse& analyse = *lue.analyse;
    // The scan gives the order of names; any other is made here, for every format alike.
    if (o.tri != OrdreArbre::nom)
        trier_arbre(analyse.arbre, o.tri);

    // The output is opened once the tree is known: a temporary file made before the scan
    // could show in the tree of its own folder.
    return ecrire_et_conclure(o, lue.racine, analyse);
}

} // namespace

int executer_export(int argc, char** argv)
{
    // Memory that runs out ends the program with a message, not an abort; the scanner reports
    // it from its own threads.
    try {
        return exporter(argc, argv);
    } catch (const std::bad_alloc&) {
        return erreur(ECHEC_ECRITURE, MEMOIRE_INSUFFISANTE);
    }
}
