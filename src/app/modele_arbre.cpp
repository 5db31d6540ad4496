/*
 * Shows a scanned tree, or a comparison of two scans, to a Qt view as a flat list of rows, where
 * each row holds a node id and an indent level and the view draws the hierarchy from RoleNiveau
 * and RoleDeplie. One flag byte per node in _etats (expanded, kept by the filter, matching) drives
 * _lignes_sous, which rebuilds rows from the index. Expanding and collapsing replace only one
 * row's sub-range, while filtering and sorting rebuild the whole list and move persistent indexes
 * along with their nodes. _afficher must run first: it builds the index, flags, comparison
 * entries, order and rows, then starts a thread that folds names for searching. Every path that
 * reads the search data or replaces the index first joins that thread.
 */
#include "app/modele_arbre.h"

#include "analysis/scan_report.h"
#include "analysis/tailles.h"
#include "common/chemins.h"
#include "theme/couleurs_theme.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <algorithm>

namespace {

// The texts' colours: a file, a folder with children, an empty folder or a size, a highlighted
// row, the root.
enum class Teinte { fichier, dossier, gris, clair, racine, sombre };

// Built once on first call; the enumerator's value indexes the array, so the brushes must stay in
// Teinte's order.
const QBrush& brosse(Teinte teinte)
{
    static const QBrush brosses[] = {
        QBrush(QColor(COULEUR_TEXTE_FICHIER)), QBrush(QColor(COULEUR_TEXTE_DOUX)),
        QBrush(QColor(COULEUR_TEXTE_SECONDAIRE)), QBrush(QColor(COULEUR_TEXTE_SURLIGNE)),
        QBrush(QColor(VERT_ACCENT)), QBrush(QColor(COULEUR_TEXTE_INACTIF))};
    return brosses[int(teinte)];
}

// The green background of rows the search matched, built on first use.
const QBrush& brosse_surlignage()
{
    static const QBrush brosse{QColor(VERT_SURLIGNAGE)};
    return brosse;
}

// headerData indexes this by section, so it holds one text per column in column order.
const QString TEXTES_COLONNES[] = {
    QStringLiteral("  Nom du dossier"), QStringLiteral("Chemin complet"), QStringLiteral("Taille"),
    QStringLiteral("Modifié"),          QStringLiteral("Fichiers"),       QStringLiteral("Écart")};

// The colour and the pictograph of an entry's state in a comparison (none when unchanged).
const QBrush& brosse_etat(EtatComparaison etat)
{
    // Indexed by the state's enumerator value, so this order must follow EtatComparaison's
    // declaration.
    static const QBrush brosses[] = {
        QBrush(QColor(COULEUR_TEXTE_SECONDAIRE)), QBrush(QColor(COULEUR_AJOUTE)),
        QBrush(QColor(COULEUR_SUPPRIME)),         QBrush(QColor(COULEUR_AGRANDI)),
        QBrush(QColor(COULEUR_REDUIT)),           QBrush(QColor(COULEUR_MODIFIE))};
    return brosses[int(etat)];
}

// The two trailing spaces separate the pictograph from the text it prefixes in the gap column.
QString pictogramme_etat(EtatComparaison etat)
{
    switch (etat) {
    case EtatComparaison::ajoute:
        return QStringLiteral("🆕  ");
    case EtatComparaison::supprime:
        return QStringLiteral("🚫  ");
    case EtatComparaison::agrandi:
        return QStringLiteral("📈  ");
    case EtatComparaison::reduit:
        return QStringLiteral("📉  ");
    case EtatComparaison::modifie:
        return QStringLiteral("📝  ");
    case EtatComparaison::identique:
        break;
    }
    return QString();
}

// A time of zero gives an empty cell instead of the epoch's date; other times are shown in local
// time.
QString texte_date(qint64 secondes)
{
    return secondes == 0 ? QString()
                         : QDateTime::fromSecsSinceEpoch(secondes).toString(u"dd/MM/yyyy HH:mm");
}

} // namespace

ModeleArbre::ModeleArbre(QObject* parent)
    : QAbstractItemModel(parent)
{}

// Raising the flag before joining lets the folding thread stop early, and the join must come
// before the members it reads (the index, the root's name) and writes (the search data) are
// destroyed.
ModeleArbre::~ModeleArbre()
{
    _abandon_pliage = true;
    _attendre_pliage();
}

// Does nothing when no thread was started or it was already joined, so any number of calls may
// follow one another.
void ModeleArbre::_attendre_pliage()
{
    if (_pliage.joinable())
        _pliage.join();
}

// A plain scan: no comparison, so the gap column stays empty.
void ModeleArbre::afficher(const QString& racine, const QList<Node>& arbre,
                           const ScanReport& rapport)
{
    _afficher(racine, arbre, rapport, nullptr);
}

// Builds a report that describes the merged tree: the first gap entry is the root's, so its
// after-size becomes the total; ecarts must not be empty.
void ModeleArbre::afficher_comparaison(std::shared_ptr<const Comparaison> comparaison)
{
    ScanReport rapport = comparaison->rapport_apres;
    rapport.taille_totale = comparaison->ecarts.front().apres;
    // Every entry of the merged tree, for the index to take its memory at once.
    rapport.dossiers = 0;
    // Every gap entry but the first, which belongs to the root.
    rapport.fichiers = qsizetype(comparaison->ecarts.size()) - 1;
    const Comparaison& c = *comparaison;
    // The reference is taken before the pointer is moved; the moved shared_ptr still owns the same
    // comparison, so c stays valid.
    _afficher(c.racine_apres, c.arbre, rapport, std::move(comparaison));
}

// Everything happens inside one model reset. The folding thread reads the index, so it is stopped
// and joined before anything is replaced, and it is started again only after endResetModel, with
// the abort flag lowered first.
void ModeleArbre::_afficher(const QString& racine, const QList<Node>& arbre,
                            const ScanReport& rapport,
                            std::shared_ptr<const Comparaison> comparaison)
{
    beginResetModel();
    // The names of a tree shown before may still be being folded.
    _abandon_pliage = true;
    _attendre_pliage();
    _filtre_actif = false;
    _racine = racine;
    _nom_racine = nom_racine(racine, style_natif());
    _avec_tailles = rapport.avec_tailles;
    _taille_disque = rapport.taille_disque;
    _taille_totale = rapport.taille_totale;
    _mtime_racine = rapport.mtime_racine;
    _nb_fichiers_racine = rapport.nb_fichiers_total;
    _taille_racine.clear();
    // The root's size text goes through texte_taille with a made-up node, so that it is formatted
    // like every other row's.
    if (_avec_tailles) {
        Node total;
        total.size = rapport.taille_totale;
        total.nb_files = rapport.nb_fichiers_total;
        total.has_sizes = true;
        _taille_racine = texte_taille(total);
    }
    // The root's font starts from the application's, not from the view's style sheet size.
    _police_racine = QApplication::font();
    _police_racine.setBold(true);
    // A font set in pixels reports a point size of -1, so the one-step enlargement then goes to
    // the pixel size instead.
    if (_police_racine.pointSizeF() > 0)
        _police_racine.setPointSizeF(_police_racine.pointSizeF() + 1);
    else
        _police_racine.setPixelSize(_police_racine.pixelSize() + 1);

    _filtre_actif = false;
    try {
        _index.construire(arbre, rapport.dossiers + rapport.fichiers);
        // One flag byte per node, all cleared: nothing expanded, nothing filtered.
        _etats.assign(std::size_t(_index.taille()), 0);
        _comparaison = std::move(comparaison);
        _differences_seules = false;
        _requete.clear();
        if (_comparaison) {
            // Both number a node's children one after another, in the order of its list:
            // going down the index's numbers gives each node its entry from its parent's.
            _entrees.assign(_etats.size(), 0);
            // Example: the root (id 0) maps to entry 0; if that entry's first child is entry 1 and
            // the root has three children with ids 1 to 3, those ids get entries 1, 2 and 3. Ids
            // go up, so this relies on every child having a larger id than its parent, which makes
            // a node's entry set before its own children are reached.
            for (Id id = 0; id < Id(_entrees.size()); ++id) {
                const quint32 premiere = _comparaison->ecarts[_entrees[id]].premier_enfant;
                const Id premier = _index.premier_enfant(id);
                const int nb = _index.nb_enfants(id);
                for (int k = 0; k < nb; ++k)
                    _entrees[premier + Id(k)] = premiere + quint32(k);
            }
        }
        // Sort first, since the rows follow the sorted order; then expand the root and its first
        // level, and list the root at level 0 followed by everything expanded below it.
        _trier();
        _profondeur_1();
        _lignes.clear();
        _lignes.push_back({IndexArbre::RACINE, 0});
        _lignes_sous(IndexArbre::RACINE, 0, _lignes);
    } catch (const std::bad_alloc&) {
        // Shown empty; the caller lets the tree go.
        _oublier();
        endResetModel();
        throw;
    }
    endResetModel();
    _abandon_pliage = false;
    // Runs while the view already uses the model; searches call _attendre_pliage before reading
    // _recherche, so they see the finished folding.
    _pliage = std::thread([this] {
        try {
            _recherche.construire(_index, _nom_racine, &_abandon_pliage);
        } catch (const std::bad_alloc&) {
            // Without memory for the folded names, searches find nothing.
            _recherche.vider();
        }
    });
}

void ModeleArbre::vider()
{
    // The reset brackets the clearing, so the view never reads rows that no longer exist.
    beginResetModel();
    _oublier();
    endResetModel();
}

// The thread is joined first because it reads the index being freed. Swapping with empty vectors
// releases their memory, which clear() would keep.
void ModeleArbre::_oublier()
{
    _abandon_pliage = true;
    _attendre_pliage();
    _index.vider();
    _recherche.vider();
    std::vector<quint8>().swap(_etats);
    std::vector<Id>().swap(_ordre);
    std::vector<Ligne>().swap(_lignes);
    std::vector<Ligne>().swap(_lignes_neuves);
    _filtre_actif = false;
    _requete.clear();
    _comparaison.reset();
    std::vector<quint32>().swap(_entrees);
    _differences_seules = false;
    _racine.clear();
    _nom_racine.clear();
    _avec_tailles = false;
    _taille_disque = false;
}

std::size_t ModeleArbre::memoire()
{
    // Waits for the folding so that _recherche is not measured while the thread is still filling
    // it.
    _attendre_pliage();
    return _index.memoire() + _recherche.memoire() + _etats.capacity() +
           (_lignes.capacity() + _lignes_neuves.capacity()) * sizeof(Ligne) +
           (_ordre.capacity() + _entrees.capacity()) * sizeof(Id);
}

// Clears only the expanded bit and keeps the others; then the root and those of its children that
// have children are expanded, which shows two levels.
void ModeleArbre::_profondeur_1()
{
    for (quint8& e : _etats)
        e = quint8(e & ~DEPLIE);
    if (_etats.empty())
        return;
    _etats[IndexArbre::RACINE] |= DEPLIE;
    const Id premier = _index.premier_enfant(IndexArbre::RACINE);
    const Id fin = premier + Id(_index.nb_enfants(IndexArbre::RACINE));
    for (Id e = premier; e < fin; ++e) {
        if (_index.nb_enfants(e) > 0)
            _etats[e] |= DEPLIE;
    }
}

// Appends, in preorder, the rows below id but not id's own row, and nothing when id is collapsed.
// Example: an expanded root with children A (expanded, holding a1 and a2) and B gives A at level
// 1, a1 and a2 at level 2, then B at level 1. Under an active filter, a node without VISIBLE is
// skipped together with its whole branch.
void ModeleArbre::_lignes_sous(Id id, quint32 niveau, std::vector<Ligne>& lignes) const
{
    if (!(_etats[id] & DEPLIE))
        return;
    // The children still to go through at each level on the way down: memory in the depth of
    // the tree, no call per level.
    struct Niveau {
        Id parent;
        int suivant;
        int nb;
        quint32 niveau;
    };
    std::vector<Niveau> pile;
    pile.push_back({id, 0, _index.nb_enfants(id), niveau + 1});
    while (!pile.empty()) {
        Niveau& n = pile.back();
        if (n.suivant == n.nb) {
            pile.pop_back();
            continue;
        }
        const Id e = _enfant(n.parent, n.suivant++);
        // Copied before the push below, because push_back can reallocate the stack and leave n
        // dangling.
        const quint32 niveau_e = n.niveau;
        if (_filtre_actif && !(_etats[e] & VISIBLE))
            continue;
        lignes.push_back({e, niveau_e});
        const int nb = _index.nb_enfants(e);
        if ((_etats[e] & DEPLIE) && nb > 0)
            pile.push_back({e, 0, nb, niveau_e + 1});
    }
}

// Rebuilds every row as a layout change. Each persistent index is turned into its node's id before
// the rebuild, then pointed at the row where that node now stands, or made invalid when the node
// no longer has a row. Id(-1) marks an index that had no row.
void ModeleArbre::_remplacer_lignes()
{
    emit layoutAboutToBeChanged();
    // The few persistent indexes (the current row, the selection) follow their nodes.
    const QModelIndexList anciens = persistentIndexList();
    QHash<Id, int> voulus;
    std::vector<Id> ids_anciens;
    ids_anciens.reserve(std::size_t(anciens.size()));
    for (const QModelIndex& i : anciens) {
        const Id id = i.isValid() && std::size_t(i.row()) < _lignes.size()
                          ? _lignes[std::size_t(i.row())].id
                          : Id(-1);
        ids_anciens.push_back(id);
        if (id != Id(-1))
            voulus.insert(id, -1);
    }

    _lignes_neuves.clear();
    if (!_etats.empty()) {
        _lignes_neuves.push_back({IndexArbre::RACINE, 0});
        _lignes_sous(IndexArbre::RACINE, 0, _lignes_neuves);
    }
    // The swap keeps the old rows' buffer as scratch space for the next rebuild.
    _lignes.swap(_lignes_neuves);
    // The previous rows' memory serves the next search, unless it is far more than needed.
    if (_lignes_neuves.capacity() > 4 * _lignes.size() + 4096)
        std::vector<Ligne>().swap(_lignes_neuves);

    if (!voulus.isEmpty()) {
        // One pass over the rows with hash lookups, whatever the number of persistent indexes.
        for (std::size_t r = 0; r < _lignes.size(); ++r) {
            const auto trouve = voulus.find(_lignes[r].id);
            if (trouve != voulus.end())
                *trouve = int(r);
        }
    }
    QModelIndexList nouveaux;
    nouveaux.reserve(anciens.size());
    for (qsizetype k = 0; k < anciens.size(); ++k) {
        const int ligne = ids_anciens[std::size_t(k)] == Id(-1)
                              ? -1
                              : voulus.value(ids_anciens[std::size_t(k)], -1);
        nouveaux << (ligne < 0 ? QModelIndex() : createIndex(ligne, anciens[k].column()));
    }
    changePersistentIndexList(anciens, nouveaux);
    emit layoutChanged();
}

// Rows are in preorder, so a row's branch is the run of following rows that are deeper than it.
// Example: with levels 0, 1, 2, 2, 1, row 1 gives 4. The result is one past the branch's last row.
int ModeleArbre::_fin_sous_lignes(int ligne) const
{
    const quint32 niveau = _lignes[std::size_t(ligne)].niveau;
    std::size_t fin = std::size_t(ligne) + 1;
    while (fin < _lignes.size() && _lignes[fin].niveau > niveau)
        ++fin;
    return int(fin);
}

// The new rows are built in the scratch vector first, then the old ones are removed and the new
// ones inserted in two signalled steps, so the view keeps the rows outside the branch. prevu only
// sizes the scratch vector. The final dataChanged redraws the row's own expand marker.
void ModeleArbre::_remplacer_sous_lignes(int ligne, std::size_t prevu)
{
    const Ligne l = _lignes[std::size_t(ligne)];
    const int fin = _fin_sous_lignes(ligne);
    std::vector<Ligne>& nouvelles = _lignes_neuves;
    nouvelles.clear();
    nouvelles.reserve(prevu);
    _lignes_sous(l.id, l.niveau, nouvelles);
    if (fin > ligne + 1) {
        beginRemoveRows({}, ligne + 1, fin - 1);
        _lignes.erase(_lignes.begin() + ligne + 1, _lignes.begin() + fin);
        endRemoveRows();
    }
    if (!nouvelles.empty()) {
        beginInsertRows({}, ligne + 1, ligne + int(nouvelles.size()));
        _lignes.reserve(_lignes.size() + nouvelles.size());
        _lignes.insert(_lignes.begin() + ligne + 1, nouvelles.begin(), nouvelles.end());
        endInsertRows();
    }
    // A whole branch's rows would stay held for nothing.
    if (nouvelles.capacity() > 65536)
        std::vector<Ligne>().swap(nouvelles);
    const QModelIndex i = index(ligne, 0);
    emit dataChanged(i, i, {RoleDeplie});
}

// Out-of-range rows are ignored. Nothing is done when the node is already in the requested state,
// or when expansion is asked for and _depliable refuses it; collapsing is never refused.
void ModeleArbre::deplier(int ligne, bool deplier)
{
    if (ligne < 0 || std::size_t(ligne) >= _lignes.size())
        return;
    const Id id = _lignes[std::size_t(ligne)].id;
    if (bool(_etats[id] & DEPLIE) == deplier || (deplier && !_depliable(id)))
        return;
    if (deplier)
        _etats[id] |= DEPLIE;
    else
        _etats[id] = quint8(_etats[id] & ~DEPLIE);
    _remplacer_sous_lignes(ligne);
}

// Expands every node of the branch that has children, including those the filter hides, and adds
// up garde for each node, the row's own node included.
void ModeleArbre::deplier_branche(int ligne)
{
    if (ligne < 0 || std::size_t(ligne) >= _lignes.size())
        return;
    // Every folder below, whether the search keeps it or not, as the ranges of children still
    // to go through.
    struct Plage {
        Id debut;
        Id fin;
    };
    const Ligne l = _lignes[std::size_t(ligne)];
    const Id id = l.id;
    // The stack starts with the one-id range of the row's node itself.
    std::vector<Plage> pile{{id, id + 1}};
    std::size_t gardes = 0; // the row and those to come: every node of the branch kept
    while (!pile.empty()) {
        Plage& p = pile.back();
        if (p.debut == p.fin) {
            pile.pop_back();
            continue;
        }
        const Id e = p.debut++;
        gardes += garde(e);
        const int nb = _index.nb_enfants(e);
        if (nb > 0) {
            _etats[e] |= DEPLIE;
            pile.push_back({_index.premier_enfant(e), _index.premier_enfant(e) + Id(nb)});
        }
    }
    // The last rows (the root's whole tree, as a rule): the new ones are written in place.
    const int fin = _fin_sous_lignes(ligne);
    // When the branch runs to the end of the list, the rows are appended straight into _lignes
    // after a resize, with no scratch copy. Fewer than two kept nodes would give an empty
    // insertion range, so that case goes through the general path.
    if (std::size_t(fin) != _lignes.size() || gardes < 2) {
        _remplacer_sous_lignes(ligne, gardes);
        return;
    }
    if (fin > ligne + 1) {
        beginRemoveRows({}, ligne + 1, fin - 1);
        _lignes.resize(std::size_t(ligne) + 1);
        endRemoveRows();
    }
    // gardes counts the row itself, so gardes - 1 rows are inserted. Example: row 5 with 4 kept
    // nodes inserts rows 6 to 8.
    beginInsertRows({}, ligne + 1, ligne + int(gardes) - 1);
    _lignes.reserve(_lignes.size() + gardes - 1);
    _lignes_sous(id, l.niveau, _lignes);
    endInsertRows();
    const QModelIndex i = index(ligne, 0);
    emit dataChanged(i, i, {RoleDeplie});
}

// Walks back to the nearest shallower row; the root row (level 0) has none and gives -1.
int ModeleArbre::ligne_parent(int ligne) const
{
    const quint32 niveau = _lignes[std::size_t(ligne)].niveau;
    for (int r = ligne - 1; r >= 0; --r) {
        if (_lignes[std::size_t(r)].niveau < niveau)
            return r;
    }
    return -1;
}

// A linear search; -1 when the node has no row, because an ancestor is collapsed or the filter
// hides it.
int ModeleArbre::ligne_de(Id id) const
{
    for (std::size_t r = 0; r < _lignes.size(); ++r) {
        if (_lignes[r].id == id)
            return int(r);
    }
    return -1;
}

// Returns -1 for an id out of range or one that garde rejects. Walking up, each collapsed ancestor
// is expanded, and the last one met is the highest; rebuilding that single row's branch brings the
// whole path into view. The root's own id needs no walk.
int ModeleArbre::reveler(Id id)
{
    if (qsizetype(id) >= qsizetype(_etats.size()) || !garde(id))
        return -1;
    // The ancestors are kept with the node: once they are all expanded, the highest one that
    // was not has a row, under which the node's branch shows.
    Id replie = Id(-1);
    for (Id a = id; a != IndexArbre::RACINE;) {
        a = _index.parent(a);
        if (!(_etats[a] & DEPLIE)) {
            _etats[a] |= DEPLIE;
            replie = a;
        }
    }
    if (replie != Id(-1))
        _remplacer_sous_lignes(ligne_de(replie));
    return ligne_de(id);
}

// Returns the number of nodes that matched the text.
qsizetype ModeleArbre::filtrer(const QString& requete)
{
    _requete = requete;
    _appliquer_filtre();
    return _nb_trouves;
}

// Without a comparison the choice is only stored and no row changes.
void ModeleArbre::differences_seulement(bool actif)
{
    if (actif == _differences_seules)
        return;
    _differences_seules = actif;
    if (_comparaison)
        _appliquer_filtre();
}

// Filter bits are rebuilt from scratch and only the expanded bits survive. With neither text nor
// differences, the filter goes off and the tree returns to two expanded levels, so earlier
// expansions are lost. With a text, only matches (restricted to changes when asked) get VISIBLE
// and CORRESPOND; differences without a text mark changes VISIBLE only, so nothing is highlighted
// and the count stays 0.
void ModeleArbre::_appliquer_filtre()
{
    _nb_trouves = 0;
    if (_etats.empty())
        return;
    const bool differences = _differences_seules && _comparaison;
    const auto change = [this](Id id) { return ecart(id).etat != EtatComparaison::identique; };
    for (quint8& e : _etats)
        e = quint8(e & DEPLIE);
    if (_requete.isEmpty() && !differences) {
        _filtre_actif = false;
        _profondeur_1();
        _remplacer_lignes();
        return;
    }
    if (!_requete.isEmpty()) {
        // The search reads the folded names, so the folding thread must have finished.
        _attendre_pliage();
        for (const Id id : _recherche.chercher(_requete)) {
            if (differences && !change(id))
                continue;
            _etats[id] |= VISIBLE | CORRESPOND;
            ++_nb_trouves;
        }
    } else {
        // Every change is kept, none highlighted.
        for (Id id = 1; id < Id(_etats.size()); ++id) {
            if (change(id))
                _etats[id] |= VISIBLE;
        }
    }
    // Up from the last node: a node kept keeps its parent, which shows it expanded. Parents
    // come in decreasing order too, found by walking back along the ranges of children.
    const std::vector<Id>& premiers = _index.premiers();
    Id p = Id(_etats.size() - 1);
    // Starts at 1 for the root; afterwards it counts every node that gets a row.
    std::size_t gardes = 1;
    // A parent's id is smaller than its child's, so the parent is reached later in this loop and
    // passes the mark on up, which keeps every ancestor of a kept node. p only ever moves down, so
    // the walk costs one pass over the ids. Parents are also expanded so that their kept children
    // get rows.
    for (Id id = Id(_etats.size() - 1); id > 0; --id) {
        if (!(_etats[id] & VISIBLE))
            continue;
        ++gardes;
        while (premiers[p] > id)
            --p;
        _etats[p] |= VISIBLE | ENFANT_VISIBLE | DEPLIE;
    }
    // The rows are at most the nodes kept.
    _lignes_neuves.reserve(gardes);
    _etats[IndexArbre::RACINE] |= VISIBLE;
    _filtre_actif = true;
    _remplacer_lignes();
}

// The column and order are stored even with no tree, since _afficher sorts with them on the next
// display.
void ModeleArbre::sort(int column, Qt::SortOrder order)
{
    _colonne_tri = column;
    _sens_tri = order;
    if (_etats.empty())
        return;
    _trier();
    _remplacer_lignes();
}

// An ascending sort by name, or an unknown column, leaves _ordre empty, meaning the scan's own
// order. Otherwise _ordre starts as the identity and only each parent's run of children is
// rearranged in place, so nodes never move between parents.
void ModeleArbre::_trier()
{
    const bool par_nom = _colonne_tri == COLONNE_NOM || _colonne_tri == COLONNE_CHEMIN;
    if (_colonne_tri < 0 || _colonne_tri >= NB_COLONNES ||
        (par_nom && _sens_tri == Qt::AscendingOrder)) {
        std::vector<Id>().swap(_ordre);
        return;
    }
    const auto chiffre = [this](Id id) -> qint64 {
        const Node& n = *_index.noeud(id);
        switch (_colonne_tri) {
        case COLONNE_TAILLE:
            return n.size;
        case COLONNE_DATE:
            return n.mtime;
        case COLONNE_FICHIERS:
            return n.nb_files;
        case COLONNE_ECART:
            // Without a comparison every figure is 0, and the stable sort then keeps the scan's
            // order.
            return _comparaison ? ecart(id).ecart() : 0;
        }
        return 0;
    };
    // Larger first when descending; equal figures keep the scan's order of names, which is
    // the order of the numbers.
    const bool decroissant = _sens_tri == Qt::DescendingOrder;
    const std::optional<OrdreArbre> ordre = ordre_colonne(_colonne_tri);
    const bool melange = ordre && melange_fichiers_et_dossiers(*ordre);
    _ordre.resize(std::size_t(_index.taille()));
    for (Id id = 0; id < Id(_index.taille()); ++id)
        _ordre[id] = id;
    for (Id p = 0; p < Id(_index.taille()); ++p) {
        const int nb = _index.nb_enfants(p);
        if (nb < 2)
            continue;
        const auto debut = _ordre.begin() + _index.premier_enfant(p);
        const auto fin = debut + nb;
        // Folders before files, as the scan lists them, except by size and by date, where
        // they mix (the scan's order, folders first, stays among equal figures).
        const auto fichiers =
            melange ? debut : std::stable_partition(debut, fin, [this](Id id) {
                return !_index.noeud(id)->is_file;
            });
        for (const auto& [a, b] : {std::pair{debut, fichiers}, std::pair{fichiers, fin}}) {
            // By name, descending is the scan's order reversed.
            if (par_nom)
                std::reverse(a, b);
            else
                std::stable_sort(a, b, [&](Id x, Id y) {
                    const qint64 cx = chiffre(x), cy = chiffre(y);
                    return decroissant ? cx > cy : cx < cy;
                });
        }
    }
}

// The gap column and any other column give no order, so mixing is off for them.
std::optional<OrdreArbre> ModeleArbre::ordre_colonne(int colonne)
{
    switch (colonne) {
    case COLONNE_NOM:
    case COLONNE_CHEMIN:
        return OrdreArbre::nom;
    case COLONNE_TAILLE:
        return OrdreArbre::taille;
    case COLONNE_DATE:
        return OrdreArbre::date;
    case COLONNE_FICHIERS:
        return OrdreArbre::nombre;
    }
    return std::nullopt;
}

// Copies are made with their children cleared, so a copy does not carry its subtree in the scan's
// order; each list is then filled in the displayed order, covering every child whether filtered or
// not. A pointer is taken only into a list that is already complete, and no list grows afterwards,
// so the stored pointers stay valid.
QList<Node> ModeleArbre::arbre_dans_l_ordre() const
{
    // Level after level from the top: each list is made of copies of the nodes in the order
    // shown, and the copies' own lists are made in turn (no recursion).
    const auto liste = [this](Id parent) {
        QList<Node> enfants;
        const int nb = _index.nb_enfants(parent);
        enfants.reserve(nb);
        for (int k = 0; k < nb; ++k) {
            enfants.append(*_index.noeud(_enfant(parent, k)));
            enfants.back().children = QList<Node>();
        }
        return enfants;
    };
    if (_index.vide())
        return {};
    QList<Node> arbre = liste(IndexArbre::RACINE);
    std::vector<std::pair<QList<Node>*, Id>> a_faire{{&arbre, IndexArbre::RACINE}};
    while (!a_faire.empty()) {
        auto [enfants, parent] = a_faire.back();
        a_faire.pop_back();
        for (int k = 0; k < enfants->size(); ++k) {
            const Id id = _enfant(parent, k);
            if (_index.nb_enfants(id) == 0)
                continue;
            Node& n = (*enfants)[k];
            n.children = liste(id);
            a_faire.emplace_back(&n.children, id);
        }
    }
    return arbre;
}

// A top-level node's parent is the root, whose size comes from the report rather than from a node.
qint64 ModeleArbre::_taille_parent(Id id) const
{
    const Id p = _index.parent(id);
    return p == IndexArbre::RACINE ? _taille_totale : _index.noeud(p)->size;
}

// Names are gathered from the node up to the root, then appended in reverse, from the top down.
// The reserve allows one separator per name. Example: node b inside a, under root R, gives R, then
// a, then b, joined in the platform's native style.
QString ModeleArbre::chemin_id(Id id) const
{
    if (id == IndexArbre::RACINE)
        return _racine;
    std::vector<const QString*> noms; // this node's name, then its ancestors'
    qsizetype longueur = _racine.size();
    for (; id != IndexArbre::RACINE; id = _index.parent(id)) {
        noms.push_back(&_index.noeud(id)->name);
        longueur += noms.back()->size() + 1;
    }
    const StyleChemin style = style_natif();
    QString resultat = _racine;
    resultat.reserve(longueur);
    for (auto n = noms.rbegin(); n != noms.rend(); ++n)
        ajouter_au_chemin(resultat, **n, style);
    return resultat;
}

// The model is flat: only top-level rows exist, and every row has NB_COLONNES columns.
QModelIndex ModeleArbre::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || std::size_t(row) >= _lignes.size() || column < 0 ||
        column >= NB_COLONNES)
        return {};
    return createIndex(row, column);
}

// No row has a parent; the hierarchy is shown through the level and expansion roles.
QModelIndex ModeleArbre::parent(const QModelIndex&) const
{
    return {};
}

int ModeleArbre::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_lignes.size());
}

int ModeleArbre::columnCount(const QModelIndex&) const
{
    return NB_COLONNES;
}

// Only the invisible root has children, and only when there are rows.
bool ModeleArbre::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && !_lignes.empty();
}

Qt::ItemFlags ModeleArbre::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // ItemNeverHasChildren tells the view not to ask for children of any row.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QVariant ModeleArbre::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < NB_COLONNES) {
        if (role == Qt::DisplayRole)
            return TEXTES_COLONNES[section];
        // A first click on a header: names in their order, the largest figures first.
        if (role == Qt::InitialSortOrderRole)
            return int(section <= COLONNE_CHEMIN ? Qt::AscendingOrder : Qt::DescendingOrder);
        // Which sizes the column holds: the filters choose lengths or bytes on disk.
        if (role == Qt::ToolTipRole && section == COLONNE_TAILLE && _avec_tailles)
            return _taille_disque ? TEXTE_TAILLES_DISQUE : TEXTE_TAILLES_APPARENTES;
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

// The root's row: the house pictograph and the bold, larger font in the name column, while
// UserRole gives the bare name. Size and file count appear only when sizes were collected, and
// come from the report.
QVariant ModeleArbre::_donnee_racine(int column, int role) const
{
    switch (column) {
    case 0:
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return QStringLiteral("🏠  ") + _nom_racine;
        case Qt::ForegroundRole:
            return brosse(Teinte::racine);
        case Qt::FontRole:
            return _police_racine;
        case Qt::UserRole:
            return _nom_racine;
        }
        break;
    case 1:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return _racine;
        break;
    case 2:
        if (!_avec_tailles)
            break;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return _taille_racine;
        case Qt::TextAlignmentRole:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            return brosse(Teinte::racine);
        }
        break;
    case COLONNE_DATE:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return texte_date(_mtime_racine);
        break;
    case COLONNE_FICHIERS:
        if (!_avec_tailles)
            break;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QString::number(_nb_fichiers_racine);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ForegroundRole)
            return brosse(Teinte::racine);
        break;
    }
    return {};
}

// The level and expansion roles are answered per row; every other role is answered per node id.
QVariant ModeleArbre::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= _lignes.size())
        return {};
    const int ligne = index.row();
    switch (role) {
    case RoleNiveau:
        return niveau(ligne);
    case RoleDeplie:
        return deplie(ligne);
    case RoleDepliable:
        return depliable(ligne);
    }
    return donnee(id(ligne), index.column(), role);
}

QVariant ModeleArbre::donnee(Id id, int column, int role) const
{
    // Only an active filter highlights, and only nodes the search matched.
    const bool surligne = _filtre_actif && (_etats[id] & CORRESPOND);
    if (role == Qt::BackgroundRole)
        return surligne && column >= 0 && column < NB_COLONNES ? QVariant(brosse_surlignage())
                                                               : QVariant();
    // Handled before the root, so the root row gets its gap too.
    if (column == COLONNE_ECART)
        return _donnee_ecart(id, role);
    if (id == IndexArbre::RACINE)
        return _donnee_racine(column, role);

    const Node& node = *_index.noeud(id);
    // A folder with at least one child; a folder without any gets the open icon and grey text.
    const bool avec_enfants = !node.is_file && !node.children.isEmpty();
    const EtatComparaison etat = _comparaison ? ecart(id).etat : EtatComparaison::identique;
    switch (column) {
    case 0:
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return (node.is_file   ? QStringLiteral("📄  ")
                    : avec_enfants ? QStringLiteral("📁  ")
                                   : QStringLiteral("📂  ")) +
                   node.name;
        case Qt::ForegroundRole:
            if (etat != EtatComparaison::identique)
                return brosse_etat(etat);
            // The greys of files and empty folders are unreadable on the search's green.
            if (surligne && !avec_enfants)
                return brosse(Teinte::clair);
            return brosse(node.is_file   ? Teinte::fichier
                          : avec_enfants ? Teinte::dossier
                                         : Teinte::gris);
        case Qt::FontRole:
            // A removed entry is struck through; other states keep the view's font.
            if (etat == EtatComparaison::supprime) {
                QFont barree;
                barree.setStrikeOut(true);
                return barree;
            }
            break;
        case Qt::UserRole:
            return node.name;
        }
        break;
    case 1:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return chemin_id(id);
        break;
    case 2:
        if (!_avec_tailles)
            break;
        // A hard link met again: its bytes on disk count where it first appears, so it has
        // no share here.
        if (node.etat & Node::DEJA_COMPTE) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return texte_taille(node) + QStringLiteral(" · lien");
            case Qt::TextAlignmentRole:
                return int(Qt::AlignRight | Qt::AlignVCenter);
            case Qt::ForegroundRole:
                return brosse(surligne ? Teinte::clair : Teinte::sombre);
            case Qt::ToolTipRole:
                return QStringLiteral("Lien dur : compté une seule fois, dans le premier dossier "
                                      "où il apparaît");
            }
            break;
        }
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return texte_taille(node);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            return brosse(surligne ? Teinte::clair : Teinte::gris);
        case RolePart:
        case Qt::ToolTipRole: {
            // The node's share of the folder that holds it (a removed one is no longer there).
            const qint64 total = _taille_parent(id);
            if (total <= 0 || etat == EtatComparaison::supprime)
                break;
            const double part = double(node.size) / double(total);
            if (role == RolePart)
                return part;
            return QStringLiteral("%1 % du dossier parent")
                .arg(QString::number(part * 100, 'f', 1).replace(u'.', u','));
        }
        }
        break;
    case COLONNE_DATE:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return texte_date(node.mtime);
        if (role == Qt::ForegroundRole)
            return brosse(surligne ? Teinte::clair : Teinte::gris);
        break;
    case COLONNE_FICHIERS:
        if (!_avec_tailles || node.is_file)
            break;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QString::number(node.nb_files);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ForegroundRole)
            return brosse(surligne ? Teinte::clair : Teinte::gris);
        break;
    }
    return {};
}

// Empty without a comparison. The cell shows the pictograph followed by the signed size change, or
// by the state's text when sizes were not collected or the entry is a modified file. The tooltip
// starts with the state's text, capitalised, then gives before and after sizes for growth or
// shrinkage, the old size for a removal, and the new size otherwise.
QVariant ModeleArbre::_donnee_ecart(Id id, int role) const
{
    if (!_comparaison)
        return {};
    const EcartNoeud& e = ecart(id);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (e.etat == EtatComparaison::identique)
            return QString();
        // A modified file keeps its size: its change is its date.
        return pictogramme_etat(e.etat) + (_avec_tailles && e.etat != EtatComparaison::modifie
                                               ? format_ecart(e.ecart())
                                               : texte_etat(e.etat));
    case Qt::ForegroundRole:
        return brosse_etat(e.etat);
    case Qt::ToolTipRole: {
        QString texte = texte_etat(e.etat);
        texte[0] = texte[0].toUpper();
        if (!_avec_tailles)
            return texte;
        switch (e.etat) {
        case EtatComparaison::agrandi:
        case EtatComparaison::reduit:
            return QStringLiteral("%1 : %2 → %3 (%4)")
                .arg(texte, format_taille(e.avant), format_taille(e.apres),
                     format_ecart(e.ecart()));
        case EtatComparaison::supprime:
            return texte + QStringLiteral(" : ") + format_taille(e.avant);
        default:
            return texte + QStringLiteral(" : ") + format_taille(e.apres);
        }
    }
    }
    return {};
}
