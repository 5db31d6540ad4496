/*
 * Writes an export request as bytes into a destination, choosing the writer by the request's
 * format key. Text formats go through ecrire_texte, which adds an optional byte order mark, runs
 * the generator into an EcrivainUtf8, finishes it and validates a file destination. The Word
 * format writes itself into the destination's file instead. Comparisons take the same text path
 * once their entries are filtered and reordered as the request asks. Failures and cancellations
 * pass through conclure, which abandons a file destination, and the in-memory variants run the
 * same path into a DestinationMemoire and return its bytes.
 */
#include "export/service_export.h"

#include "analysis/comparaison.h"
#include "analysis/entrees_hors_vue.h"
#include "analysis/ordre_arbre.h"
#include "analysis/tailles.h"
#include "export/destination_export.h"
#include "export/ecrivain_utf8.h"
#include "export/export_comparaison.h"
#include "export/export_html.h"
#include "export/export_json.h"
#include "export/export_texte.h"
#include "export/generer_docx.h"
#include "export/suivi_export.h"

#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A format: a text written by a generator into EcrivainUtf8, or a document written by a
// function of its own into the destination.
struct FormatService {
    // Matched against the request's format by format_service. In every entry of FORMATS_SERVICE
    // exactly one of texte and document is set, and exporter picks the path by testing texte.
    QStringView cle;
    bool marque_ordre; // a byte order mark by default (text formats)
    void (*texte)(EcrivainUtf8& s, const DemandeExport& demande, const QString& nom);
    Resultat<> (*document)(const DemandeExport& demande, DestinationExport& destination,
                           SuiviExport* suivi);
};

Resultat<> exporter_docx(const DemandeExport& demande, DestinationExport& destination,
                         SuiviExport* suivi)
{
    // A destination without a file gives no EcritureSure, so the Word document fails with a
    // message instead of being written elsewhere.
    EcritureSure* ecriture = destination.fichier();
    if (!ecriture)
        return Echec{u"le document Word s'écrit dans un fichier."_s};
    OptionsDocx options;
    options.avec_tailles = demande.avec_tailles;
    options.taille_totale = demande.taille_totale;
    options.nb_fichiers_total = demande.nb_fichiers_total;
    // A request without its own size functions falls back to texte_taille and format_taille.
    options.texte_taille = demande.texte_taille ? demande.texte_taille : &texte_taille;
    options.format_taille = demande.format_taille ? demande.format_taille : &format_taille;
    options.style = demande.style;
    return generer_docx(demande.racine, demande.arbre, *ecriture, demande.nom_cible, options,
                        suivi);
}

// In the order of FORMATS (common/formats.h).
const FormatService FORMATS_SERVICE[] = {
    {u"html", false, &ecrire_html, nullptr},         {u"ascii", false, &ecrire_ascii, nullptr},
    {u"markdown", false, &ecrire_markdown, nullptr}, {u"csv", true, &ecrire_csv, nullptr},
    {u"docx", false, nullptr, &exporter_docx},       {u"json", false, &ecrire_json, nullptr},
};

// Linear search of the table; nullptr for an unknown key, which exporter turns into a failure and
// format_exportable into false.
const FormatService* format_service(const QString& cle)
{
    for (const FormatService& format : FORMATS_SERVICE) {
        if (format.cle == cle)
            return &format;
    }
    return nullptr;
}

// On Windows every choice except lf gives CRLF, elsewhere only an explicit crlf does:
// FinsDeLigne::crlf is true and lf false on both, any other value differs by platform.
bool crlf(FinsDeLigne fins)
{
#ifdef Q_OS_WIN
    return fins != FinsDeLigne::lf;
#else
    return fins == FinsDeLigne::crlf;
#endif
}

// How a text goes out: its line ends, its byte order mark, its blocks.
struct SortieTexte {
    FinsDeLigne fins_de_ligne;
    MarqueOrdre marque_ordre;
    // The format's own default, consulted only when marque_ordre is selon_format.
    bool marque_du_format;
    qsizetype taille_bloc;
};

// A text written by `generer` into the destination, which is validated when it is a file.
template <class Generer>
Resultat<IssueExport> ecrire_texte(const SortieTexte& sortie, DestinationExport& destination,
                                   SuiviExport* suivi, qint64 total, Generer&& generer)
{
    EcrivainUtf8 s(destination, sortie.taille_bloc, crlf(sortie.fins_de_ligne), suivi, total);
    // For example, selon_format with csv writes the mark (its entry says true), selon_format with
    // html does not, and avec writes it for any format.
    const bool marque = sortie.marque_ordre == MarqueOrdre::selon_format
                            ? sortie.marque_du_format
                            : sortie.marque_ordre == MarqueOrdre::avec;
    if (marque)
        s.litteral("\xEF\xBB\xBF");
    generer(s);
    // Finishing comes before the cancellation check, so a write error is reported as a failure
    // even if the export was also cancelled.
    if (Resultat<> fini = s.finir(); !fini)
        return Echec{fini.erreur()};
    // Stopped without a failure: cancelled.
    if (!s.continuer())
        return IssueExport::annulee;
    // Only a whole, uncancelled text is validated; a destination without a file has nothing to
    // validate.
    if (EcritureSure* fichier = destination.fichier()) {
        if (Resultat<> valide = fichier->valider(); !valide)
            return Echec{valide.erreur()};
    }
    return IssueExport::terminee;
}

Resultat<IssueExport> exporter_texte(const FormatService& format, const DemandeExport& demande,
                                     DestinationExport& destination, SuiviExport* suivi)
{
    // Nodes are counted only when someone follows the progress; otherwise the total stays 0 and
    // the walk is skipped.
    const qint64 total = suivi && suivi->progression ? count_nodes(demande.arbre, true) : 0;
    const SortieTexte sortie{demande.fins_de_ligne, demande.marque_ordre, format.marque_ordre,
                             demande.taille_bloc};
    return ecrire_texte(sortie, destination, suivi, total, [&](EcrivainUtf8& s) {
        format.texte(s, demande, nom_racine_export(demande.racine, demande.style));
    });
}

// The formats of a comparison, with their byte order mark by default.
struct FormatComparaison {
    QStringView cle;
    bool marque_ordre;
    void (*texte)(EcrivainUtf8& s, const DemandeComparaison& demande, const QString& nom);
};

// Only csv defaults to a byte order mark among the comparison formats.
const FormatComparaison FORMATS_COMPARAISON[] = {
    {u"csv", true, &ecrire_comparaison_csv},
    {u"markdown", false, &ecrire_comparaison_markdown},
    {u"html", false, &ecrire_comparaison_html},
};

const FormatComparaison* format_de_comparaison(const QString& cle)
{
    for (const FormatComparaison& format : FORMATS_COMPARAISON) {
        if (format.cle == cle)
            return &format;
    }
    return nullptr;
}

// The comparison as the request has it written: the entries kept for the snapshots only left
// out (no document shows them), the others as the request selects and orders them. The
// request's own when nothing is to change.
std::shared_ptr<const Comparaison> comparaison_ecrite(const DemandeComparaison& demande)
{
    // Both loops start at index 1, so entry 0 is never tested for HORS_VUE nor dropped for it.
    const Comparaison& c = *demande.comparaison;
    bool hors_vue = false;
    for (std::size_t i = 1; i < c.noeuds.size() && !hors_vue; ++i)
        hors_vue = c.noeuds[i]->etat & Node::HORS_VUE;
    // Example: no hidden entry, all entries wanted, sorted by name: the same shared pointer goes
    // back, with no copy of the comparison.
    if (!hors_vue && !demande.differences_seulement && demande.tri == OrdreArbre::nom)
        return demande.comparaison;
    std::vector<bool> garder = demande.differences_seulement
                                   ? entrees_vers_les_differences(c)
                                   : std::vector<bool>(c.ecarts.size(), true);
    for (std::size_t i = 1; hors_vue && i < c.noeuds.size(); ++i) {
        if (c.noeuds[i]->etat & Node::HORS_VUE)
            garder[i] = false;
    }
    // Left empty for OrdreArbre::nom; otherwise a comparator that puts a before b when
    // comparer_noeuds returns a negative value.
    std::function<bool(const Node&, const Node&)> ordre;
    if (demande.tri != OrdreArbre::nom)
        ordre = [tri = demande.tri](const Node& a, const Node& b) {
            return comparer_noeuds(a, b, tri) < 0;
        };
    return std::make_shared<const Comparaison>(extraire_comparaison(c, &garder, ordre));
}

// Abandons a file destination unless the export is whole.
Resultat<IssueExport> conclure(Resultat<IssueExport> issue, DestinationExport& destination)
{
    // A failed or cancelled export abandons the file; a finished one keeps what ecrire_texte
    // already validated.
    if (!issue || *issue == IssueExport::annulee) {
        if (EcritureSure* fichier = destination.fichier())
            fichier->abandonner();
    }
    return issue;
}

} // namespace

bool format_exportable(const QString& cle)
{
    return format_service(cle) != nullptr;
}

Resultat<IssueExport> exporter(const DemandeExport& demande, DestinationExport& destination,
                               SuiviExport* suivi)
{
    const FormatService* format = format_service(demande.format);
    if (!format)
        return Echec{u"format inconnu : « %1 »."_s.arg(demande.format)};
    Resultat<IssueExport> issue = IssueExport::terminee;
    try {
        // Only the snapshot holds the entries that no document shows (devices, sockets, pipes,
        // links that lead to no file): the other formats get the tree without them.
        DemandeExport sans_hors_vue;
        const DemandeExport* d = &demande;
        // JSON, the snapshot, keeps every entry; all other formats get the tree pruned of hidden
        // entries.
        if (format->cle != u"json") {
            QList<Node> arbre = arbre_sans_hors_vue(demande.arbre);
            // A pruned list still shared with the original means nothing was removed, so the
            // request is used as it is; otherwise a copy carries the pruned tree.
            if (!arbre.isSharedWith(demande.arbre)) {
                sans_hors_vue = demande;
                sans_hors_vue.arbre = std::move(arbre);
                d = &sans_hors_vue;
            }
        }
        if (format->texte) {
            issue = exporter_texte(*format, *d, destination, suivi);
        } else if (Resultat<> ecrit = format->document(*d, destination, suivi); !ecrit) {
            // A document writer reports a cancellation as a failure, so the tracker decides
            // whether it was one.
            if (suivi && suivi->annule())
                issue = IssueExport::annulee;
            else
                issue = Echec{ecrit.erreur()};
        }
    } catch (const std::bad_alloc&) {
        // An allocation failure anywhere in the export becomes an ordinary failure and still
        // reaches conclure, so a file destination is abandoned.
        issue = Echec{MEMOIRE_INSUFFISANTE};
    }
    return conclure(std::move(issue), destination);
}

Resultat<QByteArray> exporter_en_memoire(const DemandeExport& demande)
{
    DestinationMemoire memoire;
    const Resultat<IssueExport> issue = exporter(demande, memoire);
    if (!issue)
        return Echec{issue.erreur()};
    // A cancelled export is not a failure, so its partial bytes would be returned here.
    return std::move(memoire.octets);
}

bool format_comparaison_exportable(const QString& cle)
{
    return format_de_comparaison(cle) != nullptr;
}

Resultat<IssueExport> exporter_comparaison(const DemandeComparaison& demande,
                                           DestinationExport& destination, SuiviExport* suivi)
{
    const FormatComparaison* format = format_de_comparaison(demande.format);
    if (!format)
        return conclure(Echec{u"format inconnu : « %1 »."_s.arg(demande.format)}, destination);
    if (!demande.comparaison)
        return conclure(Echec{u"aucune comparaison à exporter."_s}, destination);
    Resultat<IssueExport> issue = IssueExport::terminee;
    try {
        // A copy of the request, so the caller's comparison stays untouched while the written one
        // may be filtered and reordered.
        DemandeComparaison ecrite = demande;
        ecrite.comparaison = comparaison_ecrite(demande);
        const SortieTexte sortie{demande.fins_de_ligne, demande.marque_ordre, format->marque_ordre,
                                 demande.taille_bloc};
        // One less than the number of entries: 101 entries give a total of 100 for the progress.
        const qint64 total = qint64(ecrite.comparaison->ecarts.size()) - 1;
        issue = ecrire_texte(sortie, destination, suivi, total, [&](EcrivainUtf8& s) {
            // The root's name comes from the state after the comparison (racine_apres).
            format->texte(s, ecrite,
                          nom_racine_export(ecrite.comparaison->racine_apres, demande.style));
        });
    } catch (const std::bad_alloc&) {
        issue = Echec{MEMOIRE_INSUFFISANTE};
    }
    return conclure(std::move(issue), destination);
}

Resultat<QByteArray> exporter_comparaison_en_memoire(const DemandeComparaison& demande)
{
    DestinationMemoire memoire;
    const Resultat<IssueExport> issue = exporter_comparaison(demande, memoire);
    if (!issue)
        return Echec{issue.erreur()};
    return std::move(memoire.octets);
}
