#include "analysis/scan_thread.h"

#include "analysis/dossier_lu.h"
#include "analysis/tailles.h"
#include "analysis/test_exclusion.h"
#include "common/chemins.h"

#include <QDir>

#include <algorithm>
#include <condition_variable>
#include <thread>

namespace {
// Nothing in the scan recurses any more; the scanner's own thread keeps room for what its
// directly connected receivers may do with a very deep tree.
constexpr uint PILE_OCTETS = 64u * 1024u * 1024u;
constexpr int THREADS_MAX = 8;
} // namespace

// A folder listed by the scan. It stays alive (and, within the budget of open descriptors,
// open) while any folder below it is still to be scanned, as the frames of a recursive descent
// would: its sub-folders are opened from it, or from the nearest ancestor still open.
// It keeps no path: a chain of folders 100,000 deep would hold the square of that in
// characters. A path is made from the names on the way up when a message needs it.
struct ScanThread::Contexte {
    Contexte(std::shared_ptr<Contexte> parent, int indice, BesoinsListage& besoins)
        : parent(std::move(parent))
        , indice(indice)
        , dossier(besoins)
    {}
    // The folders above are let go one after the other, not each from the next one's
    // destructor: a deep chain would take the stack.
    ~Contexte()
    {
        std::shared_ptr<Contexte> suivant = std::move(parent);
        while (suivant && suivant.use_count() == 1)
            suivant = std::move(suivant->parent);
    }
    Contexte(const Contexte&) = delete;
    Contexte& operator=(const Contexte&) = delete;

    std::shared_ptr<Contexte> parent; // empty for the root
    const int indice;                 // place among the parent's entries
    DossierLu dossier;
};

// One folder to scan: build its children into `noeud`, or, at the depth limit with sizes,
// only measure it.
struct ScanThread::Tache {
    std::shared_ptr<Contexte> parent; // empty for the root
    int indice = 0;                   // the folder's entry in parent->dossier.entrees
    Node* noeud = nullptr;
    int niveau = 1;
    bool mesure_seule = false;
};

// Tasks waiting for a thread. Last in, first out: each thread goes depth first, as the
// one-thread scan does, which keeps few folders open at a time.
class ScanThread::Ordonnanceur {
public:
    // Adds the tasks so that the first one is taken first.
    void ajouter(std::vector<Tache>& taches)
    {
        if (taches.empty())
            return;
        bool reveiller;
        {
            const std::lock_guard verrou(_mutex);
            for (auto t = taches.rbegin(); t != taches.rend(); ++t)
                _pile.push_back(std::move(*t));
            reveiller = _en_attente > 0;
        }
        taches.clear();
        if (reveiller)
            _condition.notify_all();
    }

    // The next task; false once no task is waiting and none is running (no more can come).
    bool prendre(Tache& tache)
    {
        std::unique_lock verrou(_mutex);
        while (_pile.empty()) {
            if (_actives == 0)
                return false;
            ++_en_attente;
            _condition.wait(verrou);
            --_en_attente;
        }
        tache = std::move(_pile.back());
        _pile.pop_back();
        ++_actives;
        return true;
    }

    // The task taken last by this thread is done (the tasks it made are already added).
    void terminer()
    {
        bool fini;
        {
            const std::lock_guard verrou(_mutex);
            fini = --_actives == 0 && _pile.empty();
        }
        if (fini)
            _condition.notify_all();
    }

private:
    std::mutex _mutex;
    std::condition_variable _condition;
    std::vector<Tache> _pile;
    int _actives = 0;
    int _en_attente = 0;
};

namespace {

// Folders' sizes and counts hold only their own files (and, at the depth limit, their
// measured sub-tree) until the whole tree is built; then each folder adds its sub-folders',
// bottom up, without recursion.
void cumuler_tailles(Node& racine)
{
    struct Cadre {
        Node* noeud;
        qsizetype suivant;
    };
    std::vector<Cadre> pile{{&racine, 0}};
    while (!pile.empty()) {
        Cadre& cadre = pile.back();
        Node* parent = cadre.noeud;
        if (cadre.suivant < parent->children.size()) {
            Node* enfant = parent->children.data() + cadre.suivant++;
            if (enfant->is_file)
                continue;
            if (!enfant->children.isEmpty()) {
                pile.push_back({enfant, 0});
                continue;
            }
            parent->size = somme_saturee(parent->size, enfant->size);
            parent->nb_files = somme_saturee(parent->nb_files, enfant->nb_files);
            continue;
        }
        pile.pop_back();
        if (!pile.empty()) {
            Node* dessus = pile.back().noeud;
            dessus->size = somme_saturee(dessus->size, parent->size);
            dessus->nb_files = somme_saturee(dessus->nb_files, parent->nb_files);
        }
    }
}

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

int ScanThread::nb_threads_par_defaut()
{
    return std::clamp(QThread::idealThreadCount(), 1, THREADS_MAX);
}

QString ScanThread::_chemin_acces(const QString& path)
{
    return chemin_acces_long(path, QDir::currentPath(), style_natif());
}

void ScanThread::run()
{
    QList<Node> arbre;
    ScanReport rapport;
    try {
        _analyser(arbre, rapport);
    } catch (const std::bad_alloc&) {
        _memoire_epuisee = true;
    }
    if (_memoire_epuisee) {
        // Whatever was built goes before anything else is asked of the memory.
        arbre = QList<Node>();
        _refus = {};
        rapport = ScanReport();
        rapport.memoire_insuffisante = true;
        rapport.interrompu = _arret.load();
        rapport.avec_tailles = calcul_tailles;
    }
    emit analyse_finie(arbre, rapport);
}

void ScanThread::_analyser(QList<Node>& arbre, ScanReport& rapport)
{
    const TestExclusion exclusion(*filtres);
    BesoinsListage besoins;
    besoins.exclusion = &exclusion;
    besoins.fichiers = include_files || calcul_tailles;
    besoins.tailles = calcul_tailles;
    _besoins = &besoins;

    // The root is a node of its own for the time of the scan: its children are the tree.
    Node racine;
    {
        Ordonnanceur ordonnanceur;
        std::vector<Tache> premiere(1);
        premiere[0].noeud = &racine;
        ordonnanceur.ajouter(premiere);
        std::vector<std::thread> aides;
        try {
            aides.reserve(std::size_t(_nb_threads - 1));
            for (int i = 1; i < _nb_threads; ++i)
                aides.emplace_back([this, &ordonnanceur] { _travailler(ordonnanceur); });
        } catch (const std::exception&) {
            // No room for another thread (memory, or the system's limit): the scan goes on
            // with those it has.
        }
        _travailler(ordonnanceur);
        for (std::thread& aide : aides)
            aide.join();
    }
    _besoins = nullptr;
    if (_memoire_epuisee)
        return;
    if (calcul_tailles)
        cumuler_tailles(racine);

    // Back in the order of a one-thread scan: the place of each refused folder in the tree.
    std::stable_sort(_refus.begin(), _refus.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    rapport.dossiers = _nb_dossiers.load();
    rapport.fichiers = _nb_fichiers.load();
    rapport.refuses.reserve(qsizetype(_refus.size()));
    for (const auto& refus : _refus)
        rapport.refuses.append(refus.second);
    rapport.interrompu = _arret.load();
    rapport.avec_tailles = calcul_tailles;
    rapport.taille_totale = calcul_tailles ? racine.size : 0;
    rapport.nb_fichiers_total = calcul_tailles ? racine.nb_files : 0;
    arbre = std::move(racine.children);
}

void ScanThread::_travailler(Ordonnanceur& ordonnanceur)
{
    Tache tache;
    while (ordonnanceur.prendre(tache)) {
        try {
            if (tache.mesure_seule)
                _mesurer(tache);
            else
                _scan(tache, ordonnanceur);
        } catch (const std::bad_alloc&) {
            // Every thread stops at its next folder; the tree is freed once they all have.
            _memoire_epuisee = true;
        }
        tache = Tache();
        ordonnanceur.terminer();
    }
}

void ScanThread::_compter_dossier()
{
    const qint64 n = _nb_dossiers.fetch_add(1, std::memory_order_relaxed) + 1;
    if (n % 100 != 0)
        return;
    // Another thread may have counted the next hundred first: whoever comes first emits every
    // text due so far, in order.
    const std::lock_guard verrou(_mutex_progression);
    while (_progression_emise + 100 <= n) {
        _progression_emise += 100;
        emit progression(
            QStringLiteral("⏳ Analyse en cours… %1 dossier(s)").arg(_progression_emise));
    }
}

QString ScanThread::_chemin(const Contexte* parent, int indice) const
{
    if (!parent)
        return root_path;
    std::vector<const QString*> noms{&parent->dossier.entrees[std::size_t(indice)].nom};
    for (const Contexte* c = parent; c->parent; c = c->parent.get())
        noms.push_back(&c->parent->dossier.entrees[std::size_t(c->indice)].nom);
    const StyleChemin style = style_natif();
    QString chemin = root_path;
    for (auto nom = noms.rbegin(); nom != noms.rend(); ++nom)
        ajouter_au_chemin(chemin, **nom, style);
    return chemin;
}

void ScanThread::_refuser(const Contexte* parent, int indice, const QStringList& chemins)
{
    // The place of the folder: the entries' indices from the root down to it (the root's own
    // place is empty); its refusals follow each other inside it.
    std::vector<int> place;
    if (parent) {
        place.push_back(indice);
        for (const Contexte* c = parent; c->parent; c = c->parent.get())
            place.push_back(c->indice);
        std::reverse(place.begin(), place.end());
    }
    const std::lock_guard verrou(_mutex_refus);
    for (int i = 0; i < chemins.size(); ++i) {
        std::vector<int> cle = place;
        cle.push_back(i);
        _refus.emplace_back(std::move(cle), chemins[i]);
    }
}

void ScanThread::_scan(Tache& tache, Ordonnanceur& ordonnanceur)
{
    if (_arret_demande())
        return;
    auto contexte = std::make_shared<Contexte>(tache.parent, tache.indice, *_besoins);
    DossierLu& dossier = contexte->dossier;
    const bool lu = tache.parent
                        ? dossier.lire(tache.parent->dossier,
                                       tache.parent->dossier.entrees[std::size_t(tache.indice)])
                        : dossier.lire(_chemin_acces(root_path), racine_native);
    if (!lu) {
        _refuser(tache.parent.get(), tache.indice, {_chemin(tache.parent.get(), tache.indice)});
        return;
    }
    dossier.trier();
    const int limite = filtres->profondeur_max;
    const bool au_bord = limite != 0 && tache.niveau >= limite;
    Node& noeud = *tache.noeud;
    QList<Node>& enfants = noeud.children;
    enfants.reserve(dossier.nb_dossiers + (include_files ? dossier.nb_fichiers : 0));

    // Sub-folders to scan: their entry and their place among the children.
    std::vector<std::pair<int, qsizetype>> sous_dossiers;
    qint64 taille = 0;
    qint64 nb_fichiers = 0;
    qint64 noeuds_fichiers = 0;
    const int nb_entrees = int(dossier.entrees.size());
    for (int i = 0; i < nb_entrees; ++i) {
        if (_arret_demande())
            break;
        const EntreeListee& entree = dossier.entrees[std::size_t(i)];
        if (entree.dossier) {
            _compter_dossier();
            Node enfant;
            enfant.name = entree.nom;
            enfant.has_sizes = calcul_tailles;
            // At the depth limit: no children; with sizes the sub-tree is still measured.
            if (!au_bord || calcul_tailles)
                sous_dossiers.emplace_back(i, enfants.size());
            enfants.append(std::move(enfant));
        } else {
            if (calcul_tailles) {
                taille = somme_saturee(taille, entree.taille);
                nb_fichiers = somme_saturee(nb_fichiers, 1);
            }
            if (include_files) {
                ++noeuds_fichiers;
                Node enfant;
                enfant.name = entree.nom;
                enfant.is_file = true;
                enfant.has_sizes = calcul_tailles;
                enfant.size = entree.taille;
                enfants.append(std::move(enfant));
            }
        }
    }
    if (noeuds_fichiers)
        _nb_fichiers.fetch_add(noeuds_fichiers, std::memory_order_relaxed);
    noeud.size = taille;
    noeud.nb_files = nb_fichiers;

    // The list is complete: its nodes no longer move, each task fills its own.
    std::vector<Tache> taches;
    taches.reserve(sous_dossiers.size());
    for (const auto& [indice, place] : sous_dossiers) {
        Tache t;
        t.parent = contexte;
        t.indice = indice;
        t.noeud = enfants.data() + place;
        t.niveau = tache.niveau + 1;
        t.mesure_seule = au_bord;
        taches.push_back(std::move(t));
    }
    ordonnanceur.ajouter(taches);
}

void ScanThread::_mesurer(Tache& tache)
{
    QStringList refuses;
    const Cumul cumul = _cumul_taille(tache.parent.get(), tache.indice, refuses);
    tache.noeud->size = cumul.taille;
    tache.noeud->nb_files = cumul.nb_fichiers;
    if (!refuses.isEmpty())
        _refuser(tache.parent.get(), tache.indice, refuses);
}

ScanThread::Cumul ScanThread::_cumul_taille(const Contexte* parent, int indice,
                                            QStringList& refuses)
{
    // Depth first, with the folders on the way held in a list rather than on the stack.
    struct Niveau {
        std::unique_ptr<DossierLu> dossier;
        std::size_t suivant = 0;
    };
    std::vector<Niveau> pile;
    const StyleChemin style = style_natif();
    const auto ouvrir = [&](const DossierLu& de, const EntreeListee& sous) {
        if (_arret_demande())
            return;
        auto dossier = std::make_unique<DossierLu>(*_besoins);
        if (!dossier->lire(de, sous)) {
            // What could be read before the failure still counts. The path: the measured
            // folder's, then the names of the folders on the way.
            QString chemin = _chemin(parent, indice);
            for (const Niveau& n : pile)
                ajouter_au_chemin(chemin, n.dossier->entrees[n.suivant - 1].nom, style);
            refuses.append(chemin);
        }
        pile.push_back({std::move(dossier), 0});
    };
    Cumul cumul;
    ouvrir(parent->dossier, parent->dossier.entrees[std::size_t(indice)]);
    while (!pile.empty()) {
        Niveau& niveau = pile.back();
        if (_arret_demande() || niveau.suivant >= niveau.dossier->entrees.size()) {
            pile.pop_back();
            continue;
        }
        const DossierLu& dossier = *niveau.dossier;
        const EntreeListee& sous = dossier.entrees[niveau.suivant++];
        if (sous.dossier) {
            ouvrir(dossier, sous);
        } else {
            cumul.taille = somme_saturee(cumul.taille, sous.taille);
            cumul.nb_fichiers = somme_saturee(cumul.nb_fichiers, 1);
        }
    }
    return cumul;
}
