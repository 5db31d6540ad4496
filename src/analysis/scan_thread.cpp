#include "analysis/scan_thread.h"

#include "analysis/dossier_lu.h"
#include "analysis/entrees_hors_vue.h"
#include "analysis/tailles.h"
#include "analysis/test_exclusion.h"
#include "common/chemins.h"

#include <QDir>
#include <QScopeGuard>

#include <algorithm>
#include <condition_variable>
#include <functional>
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

// The files already counted, by device and inode: a table of open addressing sized once
// for all the hard links of a scan (no allocation per file).
class InodesVus {
public:
    explicit InodesVus(std::size_t attendus)
    {
        std::size_t capacite = 16;
        while (capacite < 2 * attendus)
            capacite *= 2;
        _cases.resize(capacite);
        _masque = capacite - 1;
    }
    // True the first time `dev` and `ino` are given.
    bool ajouter(quint64 dev, quint64 ino)
    {
        std::size_t i = std::size_t((ino * 0x9E3779B97F4A7C15ULL) ^ dev) & _masque;
        for (;; i = (i + 1) & _masque) {
            Case& c = _cases[i];
            if (!c.pleine) {
                c = {dev, ino, true};
                return true;
            }
            if (c.dev == dev && c.ino == ino)
                return false;
        }
    }

private:
    struct Case {
        quint64 dev = 0;
        quint64 ino = 0;
        bool pleine = false;
    };
    std::vector<Case> _cases;
    std::size_t _masque = 0;
};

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
        _rares = {};
        _liens = {};
        _liens_par_dossier = {};
        rapport = ScanReport();
        rapport.memoire_insuffisante = true;
        rapport.interrompu = _arret.load();
        rapport.avec_tailles = calcul_tailles;
    }
    if (avec_arbre_vu) {
        try {
            _arbre_vu = arbre_sans_hors_vue(arbre);
        } catch (const std::bad_alloc&) {
            // The views then make it themselves.
            _arbre_vu.reset();
        }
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
    besoins.speciaux = include_files;
    _disque = calcul_tailles && filtres->taille_disque;
    besoins.disque = _disque;
    besoins.un_seul_systeme = filtres->meme_systeme;
    const auto par_nom =
        std::make_unique<std::atomic<qint64>[]>(std::size_t(filtres->exclusions.size()));
    besoins.exclus_par_nom = par_nom.get();
    _besoins = &besoins;
    // The folder shown as being read holds descriptors counted in `besoins`: it goes first.
    const auto lacher = qScopeGuard([this] {
        std::shared_ptr<Contexte> dernier;
        const std::lock_guard verrou(_mutex_en_cours);
        dernier.swap(_en_cours);
    });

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
    {
        std::shared_ptr<Contexte> dernier;
        const std::lock_guard verrou(_mutex_en_cours);
        dernier.swap(_en_cours);
    }
    _besoins = nullptr;
    if (_memoire_epuisee)
        return;
    _finir_arbre(racine, rapport);
    // After a stop, the folders whose listing never began are not in the tree: a partial
    // tree holds what was read, and an empty folder is one that was read empty.
    const qint64 non_lus = _arret.load() ? _retirer_non_lus(racine) : 0;

    // Back in the order of a one-thread scan: the place of each refused folder in the tree.
    std::stable_sort(_refus.begin(), _refus.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    rapport.dossiers = _nb_dossiers.load() - non_lus;
    rapport.fichiers = _nb_fichiers.load();
    rapport.refuses.reserve(qsizetype(_refus.size()));
    for (const auto& refus : _refus)
        rapport.refuses.append(refus.second);
    rapport.interrompu = _arret.load();
    rapport.avec_tailles = calcul_tailles;
    rapport.taille_disque = _disque;
    rapport.taille_totale = calcul_tailles ? racine.size : 0;
    rapport.nb_fichiers_total = calcul_tailles ? racine.nb_files : 0;
    rapport.mtime_racine = _mtime_racine;
    rapport.taille_propre_racine = _taille_racine;
    rapport.disque_propre_racine = _disque_racine;
    rapport.dev_racine = _dev_racine;
    rapport.ignores_caches = _nb_caches.load();
    rapport.ignores_exclus = _nb_exclus.load();
    for (qsizetype i = 0; i < filtres->exclusions.size(); ++i) {
        if (const qint64 n = par_nom[std::size_t(i)].load())
            rapport.ignores_par_nom.append({filtres->exclusions[i], n});
    }
    arbre = std::move(racine.children);
}

void ScanThread::_finir_arbre(Node& racine, ScanReport& rapport)
{
    // The rare facts are numbered again in the order of the tree, and the hard links counted
    // more than once in a folder's own size taken out of it (disk sizes) where an earlier
    // folder in that order counted them already. Folders' sizes and counts hold only their
    // own files (and, at the depth limit, their measured sub-tree) until then; each folder
    // then adds its sub-folders', bottom up, without recursion.
    const std::vector<InfosRares> provisoires = std::move(_rares);
    _rares = {};
    if (provisoires.empty() && _liens.empty() && !calcul_tailles)
        return;
    // Each folder's hard links, found by the folder's address.
    const auto par_adresse = [](const LiensDossier& a, const LiensDossier& b) {
        return std::less<const Node*>()(a.dossier, b.dossier);
    };
    std::sort(_liens_par_dossier.begin(), _liens_par_dossier.end(), par_adresse);
    InodesVus vus(_liens.size());
    rapport.rares.reserve(qsizetype(provisoires.size()));
    const auto numeroter = [&](Node& n) {
        if (n.rare == 0)
            return;
        rapport.rares.append(provisoires[n.rare - 1]);
        n.rare = quint32(rapport.rares.size());
    };
    const auto une_fois = [&](Node& dossier) {
        if (_liens_par_dossier.empty())
            return;
        const auto trouve = std::lower_bound(_liens_par_dossier.begin(), _liens_par_dossier.end(),
                                             LiensDossier{&dossier, 0, 0}, par_adresse);
        if (trouve == _liens_par_dossier.end() || trouve->dossier != &dossier)
            return;
        for (std::size_t i = trouve->debut; i < trouve->debut + trouve->nombre; ++i) {
            const LienDur& l = _liens[i];
            if (!vus.ajouter(l.dev, l.ino)) {
                dossier.size = somme_saturee(dossier.size, -l.octets);
                if (l.place >= 0)
                    dossier.children.data()[l.place].etat |= Node::DEJA_COMPTE;
            }
        }
    };
    // On disk, a folder's own blocks count in its size, as the folders it is in count them;
    // not those of a folder on another file system, which the scan does not enter.
    const auto blocs_propres = [this](Node& dossier) {
        if (_disque && !(dossier.etat & Node::AUTRE_FS))
            dossier.size = somme_saturee(dossier.size, dossier.disque_propre);
    };
    const auto ajouter_a = [this](Node& parent, const Node& enfant) {
        if (!calcul_tailles)
            return;
        parent.size = somme_saturee(parent.size, enfant.size);
        parent.nb_files = somme_saturee(parent.nb_files, enfant.nb_files);
    };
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
            numeroter(*enfant);
            if (enfant->is_file)
                continue;
            if (!enfant->children.isEmpty()) {
                pile.push_back({enfant, 0});
                continue;
            }
            une_fois(*enfant);
            blocs_propres(*enfant);
            ajouter_a(*parent, *enfant);
            continue;
        }
        // A folder's files come after its sub-folders in the order of the tree.
        une_fois(*parent);
        pile.pop_back();
        if (!pile.empty()) {
            blocs_propres(*parent);
            ajouter_a(*pile.back().noeud, *parent);
        }
    }
    // The root's own blocks, as `du` counts them in its total.
    if (_disque)
        racine.size = somme_saturee(racine.size, _disque_racine);
    _liens = {};
    _liens_par_dossier = {};
}

qint64 ScanThread::_retirer_non_lus(Node& racine)
{
    // Such a folder holds nothing yet (no children, sizes, rare facts or refusal): taking it
    // out changes no total. One list after another, without recursion.
    qint64 retires = 0;
    std::vector<QList<Node>*> a_voir{&racine.children};
    while (!a_voir.empty()) {
        QList<Node>& liste = *a_voir.back();
        a_voir.pop_back();
        retires += liste.removeIf([](const Node& n) { return n.etat & Node::A_LISTER; });
        for (Node& n : liste) {
            if (!n.children.isEmpty())
                a_voir.push_back(&n.children);
        }
    }
    return retires;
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

QString ScanThread::dossier_en_cours() const
{
    // Held under the lock: the folders on the way, and what they were listed with, stay alive
    // while the path is made.
    const std::lock_guard verrou(_mutex_en_cours);
    return _en_cours ? _chemin(_en_cours->parent.get(), _en_cours->indice) : QString();
}

void ScanThread::_montrer(const std::shared_ptr<Contexte>& contexte)
{
    // Only for a display: a thread that finds the place taken does not wait for it.
    std::shared_ptr<Contexte> precedent = contexte;
    std::unique_lock verrou(_mutex_en_cours, std::try_to_lock);
    if (verrou.owns_lock())
        precedent.swap(_en_cours);
    // The one let go is freed here, outside the lock.
}

void ScanThread::_noter_dossier(Node& noeud, const InfosEntree& infos, const quint64* dev_parent,
                                Rares& rares) const
{
    noeud.mtime = infos.mtime;
    noeud.taille_propre = infos.taille;
    noeud.disque_propre = infos.disque;
    if (dev_parent && infos.dev != *dev_parent) {
        InfosRares r;
        r.dev = infos.dev;
        rares.noeuds.emplace_back(&noeud, r);
    }
}

void ScanThread::_garder_rares(Node* dossier, Rares& rares)
{
    if (rares.noeuds.empty() && rares.liens.empty())
        return;
    const std::lock_guard verrou(_mutex_rares);
    for (auto& [noeud, infos] : rares.noeuds) {
        _rares.push_back(infos);
        noeud->rare = quint32(_rares.size());
    }
    if (!rares.liens.empty()) {
        _liens_par_dossier.push_back({dossier, _liens.size(), rares.liens.size()});
        _liens.insert(_liens.end(), rares.liens.begin(), rares.liens.end());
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
    tache.noeud->etat &= quint8(~Node::A_LISTER);
    auto contexte = std::make_shared<Contexte>(tache.parent, tache.indice, *_besoins);
    DossierLu& dossier = contexte->dossier;
    const bool lu = tache.parent
                        ? dossier.lire(tache.parent->dossier,
                                       tache.parent->dossier.entrees[std::size_t(tache.indice)])
                        : dossier.lire(_chemin_acces(root_path), racine_native);
    Node& noeud = *tache.noeud;
    Rares rares;
    if (!tache.parent) {
        // Read before any sub-folder is: the other threads see it through the task list.
        _besoins->dev_racine = dossier.propres.dev;
        _dev_racine = dossier.propres.dev;
        _mtime_racine = dossier.propres.mtime;
        _taille_racine = dossier.propres.taille;
        _disque_racine = dossier.propres.disque;
    } else if (dossier.propres_lues) {
        _noter_dossier(noeud, dossier.propres, &tache.parent->dossier.propres.dev, rares);
    }
    if (!lu) {
        _garder_rares(&noeud, rares);
        if (tache.parent)
            noeud.etat |= Node::REFUSE;
        _refuser(tache.parent.get(), tache.indice, {_chemin(tache.parent.get(), tache.indice)});
        return;
    }
    if (dossier.autre_systeme) {
        _garder_rares(&noeud, rares);
        noeud.etat |= Node::AUTRE_FS;
        return;
    }
    _montrer(contexte);
    _nb_caches.fetch_add(dossier.caches, std::memory_order_relaxed);
    _nb_exclus.fetch_add(dossier.exclus, std::memory_order_relaxed);
    dossier.trier();
    const int limite = filtres->profondeur_max;
    const bool au_bord = limite != 0 && tache.niveau >= limite;
    QList<Node>& enfants = noeud.children;
    enfants.reserve(dossier.nb_dossiers + (include_files ? dossier.nb_fichiers : 0));

    // Sub-folders to scan: their entry and their place among the children.
    std::vector<std::pair<int, qsizetype>> sous_dossiers;
    // Nodes with rare facts, by their place among the children.
    std::vector<std::pair<qsizetype, InfosRares>> rares_enfants;
    qint64 taille = 0;
    qint64 nb_fichiers = 0;
    qint64 noeuds_fichiers = 0;
    const int nb_entrees = int(dossier.entrees.size());
    for (int i = 0; i < nb_entrees; ++i) {
        if (_arret_demande())
            break;
        const EntreeListee& entree = dossier.entrees[std::size_t(i)];
        const InfosEntree& infos = entree.infos;
        if (entree.dossier) {
            _compter_dossier();
            Node enfant;
            enfant.name = entree.nom;
            enfant.has_sizes = calcul_tailles;
            // At the depth limit: no children; with sizes the sub-tree is still measured,
            // without them the folder's own status is read from here.
            if (au_bord)
                enfant.etat |= Node::LIMITE;
            if (!au_bord || calcul_tailles) {
                enfant.etat |= Node::A_LISTER;
                sous_dossiers.emplace_back(i, enfants.size());
            } else {
                InfosEntree propres;
                if (dossier.etat_sous_dossier(entree, propres)) {
                    enfant.mtime = propres.mtime;
                    enfant.taille_propre = propres.taille;
                    enfant.disque_propre = propres.disque;
                    if (_besoins->un_seul_systeme && propres.dev != _besoins->dev_racine)
                        enfant.etat |= Node::AUTRE_FS;
                    if (propres.dev != dossier.propres.dev) {
                        InfosRares r;
                        r.dev = propres.dev;
                        rares_enfants.emplace_back(enfants.size(), r);
                    }
                }
            }
            enfants.append(std::move(enfant));
            continue;
        }
        const qint64 octets = _disque ? infos.disque : infos.taille;
        if (calcul_tailles && !entree.hors_vue()) {
            taille = somme_saturee(taille, octets);
            nb_fichiers = somme_saturee(nb_fichiers, 1);
            if (_disque && infos.nlink > 1)
                rares.liens.push_back(
                    {infos.dev, infos.ino, octets, include_files ? enfants.size() : -1});
        }
        if (include_files) {
            // A special entry, or a link that leads to no file, is kept for the snapshots,
            // not counted as a file.
            if (!entree.hors_vue())
                ++noeuds_fichiers;
            Node enfant;
            enfant.name = entree.nom;
            enfant.is_file = true;
            enfant.has_sizes = calcul_tailles;
            // A special entry, or a link that leads to no file, counts in no total: its size
            // is none (its own figures stay).
            enfant.size = entree.hors_vue() ? 0 : octets;
            enfant.mtime = infos.mtime;
            enfant.taille_propre = infos.taille;
            enfant.disque_propre = infos.disque;
            if (entree.special)
                enfant.etat |= Node::SPECIAL;
            else if (entree.lien)
                enfant.etat |= Node::LIEN;
            else if (infos.nlink > 1)
                rares_enfants.emplace_back(enfants.size(),
                                           InfosRares{infos.dev, infos.ino, infos.nlink});
            enfants.append(std::move(enfant));
        }
    }
    if (noeuds_fichiers)
        _nb_fichiers.fetch_add(noeuds_fichiers, std::memory_order_relaxed);
    _entrees_vues.fetch_add(nb_entrees, std::memory_order_relaxed);
    if (taille)
        _taille_vue.fetch_add(taille, std::memory_order_relaxed);
    noeud.size = taille;
    noeud.nb_files = nb_fichiers;

    // The list is complete: its nodes no longer move, each task fills its own.
    for (const auto& [place, infos] : rares_enfants)
        rares.noeuds.emplace_back(enfants.data() + place, infos);
    _garder_rares(&noeud, rares);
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
    Rares rares;
    Node& noeud = *tache.noeud;
    const Cumul cumul = _cumul_taille(tache.parent.get(), tache.indice, refuses, noeud, rares);
    noeud.size = cumul.taille;
    noeud.nb_files = cumul.nb_fichiers;
    _garder_rares(&noeud, rares);
    if (!refuses.isEmpty())
        _refuser(tache.parent.get(), tache.indice, refuses);
}

ScanThread::Cumul ScanThread::_cumul_taille(const Contexte* parent, int indice,
                                            QStringList& refuses, Node& noeud, Rares& rares)
{
    // Depth first, with the folders on the way held in a list rather than on the stack.
    struct Niveau {
        std::unique_ptr<DossierLu> dossier;
        std::size_t suivant = 0;
    };
    std::vector<Niveau> pile;
    const StyleChemin style = style_natif();
    Cumul cumul;
    const auto ouvrir = [&](const DossierLu& de, const EntreeListee& sous) {
        if (_arret_demande())
            return;
        auto dossier = std::make_unique<DossierLu>(*_besoins);
        const bool lu = dossier->lire(de, sous);
        if (pile.empty()) {
            // The measured folder itself: a node, with its own status.
            noeud.etat &= quint8(~Node::A_LISTER);
            if (dossier->propres_lues)
                _noter_dossier(noeud, dossier->propres, &parent->dossier.propres.dev, rares);
            if (!lu)
                noeud.etat |= Node::REFUSE;
            if (dossier->autre_systeme)
                noeud.etat |= Node::AUTRE_FS;
        } else if (_disque && dossier->propres_lues && !dossier->autre_systeme) {
            // A folder below the measured one: its own blocks count, as its files do.
            cumul.taille = somme_saturee(cumul.taille, dossier->propres.disque);
        }
        if (!lu) {
            // What could be read before the failure still counts. The path: the measured
            // folder's, then the names of the folders on the way.
            QString chemin = _chemin(parent, indice);
            for (const Niveau& n : pile)
                ajouter_au_chemin(chemin, n.dossier->entrees[n.suivant - 1].nom, style);
            refuses.append(chemin);
        }
        _entrees_vues.fetch_add(qint64(dossier->entrees.size()), std::memory_order_relaxed);
        pile.push_back({std::move(dossier), 0});
    };
    qint64 a_montrer = 0; // bytes counted since the live figure was last updated
    ouvrir(parent->dossier, parent->dossier.entrees[std::size_t(indice)]);
    while (!pile.empty()) {
        Niveau& niveau = pile.back();
        if (_arret_demande() || niveau.suivant >= niveau.dossier->entrees.size()) {
            pile.pop_back();
            _taille_vue.fetch_add(a_montrer, std::memory_order_relaxed);
            a_montrer = 0;
            continue;
        }
        const DossierLu& dossier = *niveau.dossier;
        const EntreeListee& sous = dossier.entrees[niveau.suivant++];
        if (sous.dossier) {
            ouvrir(dossier, sous);
        } else if (!sous.hors_vue()) {
            const qint64 octets = _disque ? sous.infos.disque : sous.infos.taille;
            cumul.taille = somme_saturee(cumul.taille, octets);
            cumul.nb_fichiers = somme_saturee(cumul.nb_fichiers, 1);
            a_montrer = somme_saturee(a_montrer, octets);
            if (_disque && sous.infos.nlink > 1)
                rares.liens.push_back({sous.infos.dev, sous.infos.ino, octets});
        }
    }
    return cumul;
}
