#include "export/generer_docx.h"

#include "common/chemins.h"
#include "export/controles.h"
#include "export/mise_en_page_docx.h"
#include "export/service_export.h"
#include "export/suivi_export.h"

#include <vector>

using namespace Qt::StringLiterals;
using namespace mise_en_page_docx;

#if defined(Q_OS_WIN)
#define COMMANDE_INSTALLATION "vcpkg install libzip"
#elif defined(Q_OS_MACOS)
#define COMMANDE_INSTALLATION "brew install libzip"
#else
#define COMMANDE_INSTALLATION "sudo apt-get install libzip-dev"
#endif

const QString ERREUR_ABSENT =
    u"L'export Word nécessite le module « libzip », qui n'est pas installé.\n"
    u"\n"
    u"Dans une invite de commandes :\n"
    u"\n"
    u"    " COMMANDE_INSTALLATION ""_s;

namespace {

// The body of the document: header block and root line, then one line per node, depth
// first, produced one paragraph at a time as the package is written. The walk keeps its own
// stack, so the depth of the tree is not limited by the call stack.
class CorpsArborescence {
public:
    CorpsArborescence(const QList<Node>& arbre, const QString& racine, const QString& nom_racine,
                      const QString& statistiques, const OptionsDocx& options, SuiviExport* suivi,
                      qint64 total)
        : _arbre(arbre)
        , _racine(racine)
        , _nom_racine(nom_racine)
        , _statistiques(statistiques)
        , _options(options)
        , _suivi(suivi)
        , _total(total)
    {}

    Resultat<bool> operator()(CorpsDocx& corps)
    {
        // Progress and cancellation every few thousand paragraphs.
        if (_suivi && ++_depuis_suivi == PARAGRAPHES_PAR_SUIVI) {
            _depuis_suivi = 0;
            if (_suivi->annule())
                return Echec{};
            if (_suivi->progression)
                _suivi->progression(_faits, _total);
        }
        if (!_commence) {
            _commence = true;
            _entete(corps, _nom_racine, _racine, _statistiques);
            _ligne(corps, 0, ICONE_DOSSIER, _nom_racine, true, _noir, {}, !_arbre.isEmpty());
            _pile.push_back({&_arbre, 0});
            return true;
        }
        while (!_pile.empty() && _pile.back().suivant == _pile.back().liste->size())
            _pile.pop_back();
        if (_pile.empty())
            return false;
        const int niveau = int(_pile.size());
        const Node& n = _pile.back().liste->at(_pile.back().suivant++);
        ++_faits;
        const bool dossier = !n.is_file;
        const bool a_enfants = dossier && !n.children.isEmpty();
        const QString taille =
            _options.avec_tailles && _options.texte_taille ? _options.texte_taille(n) : QString();
        _ligne(corps, niveau, dossier ? ICONE_DOSSIER : ICONE_FICHIER, n.name, dossier,
               dossier ? _noir : _gris_fonce, taille, a_enfants);
        if (a_enfants)
            _pile.push_back({&n.children, 0});
        return true;
    }

private:
    struct Niveau {
        const QList<Node>* liste;
        qsizetype suivant;
    };

    const QList<Node>& _arbre;
    const QString& _racine;
    const QString& _nom_racine;
    const QString& _statistiques;
    const OptionsDocx& _options;
    SuiviExport* const _suivi;
    const qint64 _total;
    static constexpr int PARAGRAPHES_PAR_SUIVI = 4096;
    int _depuis_suivi = 0;
    qint64 _faits = 0;
    bool _commence = false;
    std::vector<Niveau> _pile;
};

} // namespace

namespace {

// Builds the document of `arbre` and hands it to `enregistrer`; the exceptions of the options'
// functions and a lack of memory come out as an Echec.
template <typename Enregistrer>
Resultat<> produire(const QString& racine, const QList<Node>& arbre, const OptionsDocx& options,
                    SuiviExport* suivi, Enregistrer&& enregistrer)
{
    if (!DOCX_DISPONIBLE)
        return Echec{ERREUR_ABSENT};
    try {
        const QString nom = nom_racine_export(racine, options.style);
        const Comptes comptes = _compter(arbre);

        DocumentDocx document;
        _preparer_document(document, nom);
        ProprietesDocx& proprietes = document.proprietes();
        proprietes.titre = u"Arborescence — "_s + controles_visibles(nom); // as on the first line
        proprietes.auteur = u"Virlane"_s;
        proprietes.commentaires = racine; // the path itself, as far as XML can hold it
        proprietes.application = u"Virlane"_s;

        const QString statistiques = _statistiques(comptes, options, QDateTime::currentDateTime());
        return enregistrer(document, CorpsArborescence(arbre, racine, nom, statistiques, options,
                                                       suivi, comptes.dossiers + comptes.fichiers));
    } catch (const std::bad_alloc&) {
        return Echec{MEMOIRE_INSUFFISANTE};
    } catch (const std::exception& e) {
        return Echec{QString::fromUtf8(e.what())};
    }
}

} // namespace

Resultat<> generer_docx(const QString& racine, const QList<Node>& arbre,
                        const QString& chemin_sortie, const OptionsDocx& options)
{
    return produire(racine, arbre, options, nullptr,
                    [&](const DocumentDocx& document, auto&& producteur) {
                        return document.enregistrer(chemin_sortie, producteur);
                    });
}

Resultat<> generer_docx(const QString& racine, const QList<Node>& arbre, EcritureSure& ecriture,
                        const QString& nom_sortie, const OptionsDocx& options, SuiviExport* suivi)
{
    return produire(racine, arbre, options, suivi,
                    [&](const DocumentDocx& document, auto&& producteur) {
                        // The package of a large tree takes seconds to compress.
                        std::function<bool()> abandon;
                        if (suivi)
                            abandon = [suivi] { return suivi->annule(); };
                        return document.enregistrer(ecriture, nom_sortie, producteur, abandon);
                    });
}
