#include "scan_thread.h"

#include "chemins.h"
#include "dossier_lu.h"
#include "tailles.h"
#include "test_exclusion.h"

#include <QDir>

namespace {
// Deep trees recurse once per level; leave room for thousands of levels.
constexpr uint PILE_OCTETS = 64u * 1024u * 1024u;
} // namespace

ScanThread::ScanThread(const QString& root_path, bool include_files, const Filtres* filtres,
                       bool calcul_tailles, QObject* parent)
    : QThread(parent)
    , root_path(root_path)
    , include_files(include_files)
    , filtres(filtres ? filtres : &_filtres_defaut.emplace())
    , calcul_tailles(calcul_tailles)
{
    setStackSize(PILE_OCTETS);
}

ScanThread::~ScanThread() = default;

QString ScanThread::_chemin_acces(const QString& path)
{
    return chemin_acces_long(path, QDir::currentPath(), style_natif());
}

void ScanThread::run()
{
    const TestExclusion exclusion(*filtres);
    BesoinsListage besoins;
    besoins.exclusion = &exclusion;
    besoins.fichiers = include_files || calcul_tailles;
    besoins.tailles = calcul_tailles;
    _besoins = &besoins;

    Resultat resultat = _scan(root_path, 1);
    _besoins = nullptr;

    ScanReport rapport;
    rapport.dossiers = _nb_dossiers;
    rapport.fichiers = _nb_fichiers;
    rapport.refuses = _refuses;
    rapport.interrompu = _arret_demande();
    rapport.avec_tailles = calcul_tailles;
    rapport.taille_totale = calcul_tailles ? resultat.taille : 0;
    rapport.nb_fichiers_total = calcul_tailles ? resultat.nb_fichiers : 0;
    emit analyse_finie(resultat.enfants, rapport);
}

ScanThread::Resultat ScanThread::_scan(const QString& path, int niveau)
{
    if (_arret_demande())
        return {};
    DossierLu racine(*_besoins);
    const bool lu = racine.lire(_chemin_acces(path), niveau == 1 ? racine_native : QByteArray());
    return _scan_dossier(racine, lu, path, niveau);
}

void ScanThread::_compter_dossier()
{
    ++_nb_dossiers;
    if (_nb_dossiers % 100 == 0)
        emit progression(QStringLiteral("⏳ Analyse en cours… %1 dossier(s)").arg(_nb_dossiers));
}

ScanThread::Resultat ScanThread::_scan_dossier(DossierLu& dossier, bool lu, const QString& path,
                                               int niveau)
{
    Resultat resultat;
    if (!lu) {
        _refuses.append(path);
        return resultat;
    }
    dossier.trier();
    const int limite = filtres->profondeur_max;
    const bool au_bord = limite != 0 && niveau >= limite;
    const StyleChemin style = style_natif();
    resultat.enfants.reserve(dossier.nb_dossiers + (include_files ? dossier.nb_fichiers : 0));

    for (const EntreeListee& entree : dossier.entrees) {
        if (_arret_demande())
            break;
        if (entree.dossier) {
            _compter_dossier();
            Node node;
            node.name = entree.nom;
            node.path = joindre_chemin(path, entree.nom, style);
            if (au_bord) {
                // At the depth limit: no children. Sizes still cover the whole subtree.
                if (calcul_tailles) {
                    const Cumul cumul = _cumul_taille(dossier, entree, node.path);
                    node.size = cumul.taille;
                    node.nb_files = cumul.nb_fichiers;
                }
            } else {
                Resultat sous;
                if (!_arret_demande()) {
                    DossierLu sous_dossier(*_besoins);
                    const bool sous_lu = sous_dossier.lire(dossier, entree);
                    sous = _scan_dossier(sous_dossier, sous_lu, node.path, niveau + 1);
                }
                node.children = std::move(sous.enfants);
                node.size = sous.taille;
                node.nb_files = sous.nb_fichiers;
            }
            if (calcul_tailles) {
                node.has_sizes = true;
                resultat.taille = somme_saturee(resultat.taille, node.size);
                resultat.nb_fichiers = somme_saturee(resultat.nb_fichiers, node.nb_files);
            }
            resultat.enfants.append(std::move(node));
        } else {
            if (calcul_tailles) {
                resultat.taille = somme_saturee(resultat.taille, entree.taille);
                resultat.nb_fichiers = somme_saturee(resultat.nb_fichiers, 1);
            }
            if (include_files) {
                ++_nb_fichiers;
                Node node;
                node.name = entree.nom;
                node.path = joindre_chemin(path, entree.nom, style);
                node.is_file = true;
                node.has_sizes = calcul_tailles;
                node.size = entree.taille;
                resultat.enfants.append(std::move(node));
            }
        }
    }
    return resultat;
}

ScanThread::Cumul ScanThread::_cumul_taille(const DossierLu& parent, const EntreeListee& entree,
                                            const QString& path)
{
    Cumul cumul;
    if (_arret_demande())
        return cumul;
    DossierLu dossier(*_besoins);
    if (!dossier.lire(parent, entree))
        _refuses.append(path); // what could be read before the failure still counts
    const StyleChemin style = style_natif();
    for (const EntreeListee& sous : dossier.entrees) {
        if (_arret_demande())
            break;
        if (sous.dossier) {
            const Cumul c = _cumul_taille(dossier, sous, joindre_chemin(path, sous.nom, style));
            cumul.taille = somme_saturee(cumul.taille, c.taille);
            cumul.nb_fichiers = somme_saturee(cumul.nb_fichiers, c.nb_fichiers);
        } else {
            cumul.taille = somme_saturee(cumul.taille, sous.taille);
            cumul.nb_fichiers = somme_saturee(cumul.nb_fichiers, 1);
        }
    }
    return cumul;
}
