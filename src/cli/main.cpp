// virlane-export: scans a folder and exports its tree from the command line, with the
// scanner, filters and generators of the application.

#include "console.h"
#include "export_html.h"
#include "export_texte.h"
#include "fichier_json.h"
#include "filtres.h"
#include "generer_docx.h"
#include "nettoyage_signal.h"
#include "options_export.h"
#include "remplacement_fichier.h"
#include "scan_thread.h"
#include "statut_analyse.h"
#include "tailles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr int SUCCES = 0;
constexpr int ECHEC_ECRITURE = 1;
constexpr int ECHEC_ARGUMENTS = 2;

const QString PROGRAMME = QStringLiteral("virlane-export");

QString cite(const QString& texte)
{
    return QStringLiteral("« %1 »").arg(texte);
}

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

// The defaults, or the rules of a filters file, then the command line's own options.
// Nothing when the filters file named on the command line does not exist.
std::optional<Filtres> filtres_demandes(const OptionsExport& o)
{
    Filtres filtres;
    if (!o.fichier_filtres.isEmpty()) {
        QString chemin = o.fichier_filtres;
        if (QFileInfo(chemin).isDir())
            chemin = QDir(chemin).filePath(Filtres::FICHIER);
        if (!QFileInfo(chemin).isFile())
            return std::nullopt;
        const std::optional<JsonOrdonne> lu = lire_json(chemin);
        if (!lu || !lu->is_object())
            ecrire_erreur(PROGRAMME + QStringLiteral(" : avertissement : %1 n'est pas un fichier "
                                                     "de filtres lisible ; filtres par défaut.\n")
                                          .arg(cite(chemin)));
        filtres = Filtres::charger_fichier(chemin);
    }
    if (o.sans_exclusions)
        filtres.exclusions.clear();
    filtres.exclusions.append(o.exclusions);
    if (o.caches)
        filtres.ignorer_caches = false;
    if (o.profondeur)
        filtres.profondeur_max = *o.profondeur;
    return filtres;
}

// A reason not to write to `chemin`, found before a possibly long scan.
QString obstacle_sortie(const QString& chemin)
{
    const QFileInfo info(chemin);
    if (info.isDir())
        return QStringLiteral("%1 est un dossier.").arg(cite(chemin));
    if (!QFileInfo(info.absolutePath()).isDir())
        return QStringLiteral("le dossier %1 n'existe pas.").arg(cite(info.absolutePath()));
    return QString();
}

struct Analyse {
    QList<Node> arbre;
    ScanReport rapport;
};

// Runs the scanner on its own thread (it has the stack for very deep trees) and waits for
// it; its progress goes to standard error when that is a terminal.
Analyse analyser(const QString& racine, const OptionsExport& o, const Filtres& filtres)
{
    Analyse analyse;
    ScanThread scan(racine, o.fichiers, &filtres, o.tailles);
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
        },
        Qt::DirectConnection);
    scan.start();
    scan.wait();
    if (terminal)
        ecrire_erreur(u'\r' + QString(largeur, u' ') + u'\r');
    return analyse;
}

QByteArray generer(const QString& format, const QString& racine, const Analyse& a)
{
    if (format == u"ascii")
        return generate_ascii(racine, a.arbre);
    if (format == u"markdown")
        return generate_markdown(racine, a.arbre);
    if (format == u"csv")
        return generate_csv(racine, a.arbre);
    return generate_html(racine, a.arbre, a.rapport.avec_tailles, a.rapport.taille_totale,
                         a.rapport.nb_fichiers_total);
}

// The export written as the application writes it: CSV after a byte order mark, line ends of
// the platform. Returns an error message, or empty text.
QString ecrire_texte(const OptionsExport& o, QByteArray texte)
{
#ifdef Q_OS_WIN
    texte.replace("\n", "\r\n");
#endif
    QList<QByteArrayView> parties;
    if (o.format == u"csv")
        parties.append("\xEF\xBB\xBF");
    parties.append(texte);

    if (o.vers_sortie_standard()) {
        if (!ecrire_sortie_standard(parties))
            return QStringLiteral("impossible d'écrire sur la sortie standard.");
        return QString();
    }
    QString raison;
    surveiller_temporaire(o.sortie + QStringLiteral(".tmp"));
    const bool ecrit = remplacer_par_contenu(o.sortie, parties, &raison);
    oublier_temporaire();
    if (!ecrit)
        return QStringLiteral("impossible d'écrire %1 : %2").arg(cite(o.sortie), raison);
    return QString();
}

// The Word document, written by generer_docx through a temporary file of its own that it
// renames over the target once complete; signals wait meanwhile, so that none of its files is
// left behind. Returns an error message, or empty text.
QString ecrire_docx(const OptionsExport& o, const QString& racine, const Analyse& a)
{
    OptionsDocx options;
    options.avec_tailles = a.rapport.avec_tailles;
    options.taille_totale = a.rapport.taille_totale;
    options.nb_fichiers_total = a.rapport.nb_fichiers_total;
    options.texte_taille = texte_taille;
    options.format_taille = format_taille;
    QString echec;
    differer_signaux();
    try {
        generer_docx(racine, a.arbre, o.sortie, options);
    } catch (const std::exception& e) {
        echec = QStringLiteral("impossible d'écrire le document Word : %1")
                    .arg(QString::fromUtf8(e.what()));
    }
    rendre_signaux();
    return echec;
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(PROGRAMME);
    preparer_console();
    installer_nettoyage_signaux();

    const AnalyseArguments lus = analyser_arguments(QCoreApplication::arguments().mid(1));
    const OptionsExport& o = lus.options;
    if (o.aide) {
        const QByteArray aide = texte_aide().toUtf8();
        ecrire_sortie_standard({aide});
        return SUCCES;
    }
    if (!lus.erreur.isEmpty())
        return erreur_arguments(lus.erreur);

    const QString racine = sans_separateur_final(o.racine, style_natif());
    if (!QFileInfo(racine).isDir())
        return erreur(ECHEC_ARGUMENTS,
                      QStringLiteral("%1 n'est pas un dossier.").arg(cite(o.racine)));
    const std::optional<Filtres> filtres = filtres_demandes(o);
    if (!filtres)
        return erreur(
            ECHEC_ARGUMENTS,
            QStringLiteral("fichier de filtres introuvable : %1.").arg(cite(o.fichier_filtres)));
    if (!o.vers_sortie_standard()) {
        const QString obstacle = obstacle_sortie(o.sortie);
        if (!obstacle.isEmpty())
            return erreur(
                ECHEC_ECRITURE,
                QStringLiteral("impossible d'écrire %1 : %2").arg(cite(o.sortie), obstacle));
    }

    const Analyse analyse = analyser(racine, o, *filtres);
    const QString echec = o.format == u"docx" ? ecrire_docx(o, racine, analyse)
                                              : ecrire_texte(o, generer(o.format, racine, analyse));
    if (!echec.isEmpty())
        return erreur(ECHEC_ECRITURE, echec);
    bilan(o, analyse);
    return SUCCES;
}
