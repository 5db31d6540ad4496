#pragma once

#include "analysis/comparaison.h"
#include "analysis/index_arbre.h"
#include "analysis/ordre_arbre.h"
#include "analysis/recherche_noms.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

struct ScanReport;

// The shown tree as the view reads it: the rows on screen, one after another, each at its
// level, straight from the analysis's tree (no item per node). A folder's children follow its
// row while it is expanded; the search leaves out the rows it hides. The view draws each row's
// indentation from its level (see VueArbre): the rows themselves are a flat list, so that
// neither the model nor the view ever goes down the tree one call per level.
//
// Columns: 0 a pictograph, two spaces and the name (🏠 the root, 📄 a file, 📁 a folder with
// children, 📂 one without), coloured by kind, the bare name under Qt::UserRole; 1 the full
// path, built from the ancestors when asked for; 2 the size text, right-aligned, when the tree
// carries sizes, with the node's share of its parent's size (RolePart, and the tooltip);
// 3 the entry's own date of last modification; 4 a folder's count of files, with sizes. A row
// the search finds has the highlight's background in its columns.
//
// Every level can be put in the order of a column (sort()): the rows then follow a permutation
// of each node's children; the search and the numbering of the nodes do not change.
class ModeleArbre : public QAbstractItemModel {
    Q_OBJECT
public:
    using Id = IndexArbre::Id;

    // Extra roles: a row's level (the root's is 0), whether it is expanded, whether it can be
    // (it has children that show).
    enum Role { RoleNiveau = Qt::UserRole + 1, RoleDeplie, RoleDepliable, RolePart };
    enum Colonne {
        COLONNE_NOM,
        COLONNE_CHEMIN,
        COLONNE_TAILLE,
        COLONNE_DATE,
        COLONNE_FICHIERS,
        COLONNE_ECART
    };
    static constexpr int NB_COLONNES = 6;
    // The size column's header tooltip, by the sizes the tree carries.
    inline static const QString TEXTE_TAILLES_APPARENTES =
        QStringLiteral("Tailles apparentes : la longueur des fichiers (réglage dans « Filtres »)");
    inline static const QString TEXTE_TAILLES_DISQUE = QStringLiteral(
        "Tailles sur le disque : les octets que les fichiers y occupent (réglage dans « Filtres »)");

    explicit ModeleArbre(QObject* parent = nullptr);
    ~ModeleArbre() override;

    // Shows `arbre`, found under `racine`, expanded to depth 1. The tree must outlive the
    // model's use of it: vider() comes before it changes or goes. The names are folded for the
    // search on a thread of their own meanwhile; the first search waits for them if need be.
    void afficher(const QString& racine, const QList<Node>& arbre, const ScanReport& rapport);
    // Shows the merged tree of a comparison as afficher() shows a tree, under the "after" root:
    // each entry's name in its state's colour (a removed one struck out), its size on its side,
    // and in the change column its state's pictograph with its change of size.
    void afficher_comparaison(std::shared_ptr<const Comparaison> comparaison);
    void vider();
    bool vide() const { return _lignes.empty(); }
    // The comparison shown, null for a tree.
    const Comparaison* comparaison() const { return _comparaison.get(); }
    // Node `id`'s entry in the comparison shown.
    const EcartNoeud& ecart(Id id) const { return _comparaison->ecarts[_entrees[id]]; }

    // The search: the rows whose name contains `requete` (already in lower case) and their
    // ancestors show, the others are left out; every ancestor of a match is expanded. Returns
    // the number of matching nodes, the root included. An empty query ends the search: every
    // row shows again, expanded to depth 1.
    qsizetype filtrer(const QString& requete);
    bool filtre_actif() const { return _filtre_actif; }
    // In a comparison, only the entries that changed show, with their folders, and every
    // folder that holds one is expanded; the search, if any, then looks among them. Without a
    // comparison, nothing changes.
    void differences_seulement(bool actif);
    bool differences_seules() const { return _differences_seules; }

    // Rows.
    Id id(int ligne) const { return _lignes[std::size_t(ligne)].id; }
    int niveau(int ligne) const { return int(_lignes[std::size_t(ligne)].niveau); }
    bool deplie(int ligne) const { return _etats[id(ligne)] & DEPLIE; }
    // Whether expanding the row would show anything.
    bool depliable(int ligne) const { return _depliable(id(ligne)); }
    // Expands or collapses one row; its children's own expansion is kept for the next time.
    void deplier(int ligne, bool deplier);
    // Expands the row and every folder below it.
    void deplier_branche(int ligne);
    // The row of the parent of `ligne`'s node, -1 for the root's.
    int ligne_parent(int ligne) const;
    // The row that shows node `id`, -1 when none does (a pass over the rows).
    int ligne_de(Id id) const;
    // Expands the ancestors of node `id` that are collapsed (their rows replaced once, from the
    // highest one) and returns the row that then shows it; -1 when the search leaves it out.
    int reveler(Id id);
    QString chemin(int ligne) const { return chemin_id(id(ligne)); }

    // Nodes, shown or not.
    const IndexArbre& index_arbre() const { return _index; }
    qsizetype nb_dossiers() const { return _index.nb_dossiers(); }
    qsizetype nb_fichiers() const
    {
        return _index.vide() ? 0 : _index.taille() - 1 - _index.nb_dossiers();
    }
    // Whether the search keeps the node (every node does without a search) and whether it
    // matches the search.
    bool garde(Id id) const { return !_filtre_actif || (_etats[id] & VISIBLE); }
    bool correspond(Id id) const { return _filtre_actif && (_etats[id] & CORRESPOND); }
    bool deplie_id(Id id) const { return _etats[id] & DEPLIE; }
    // What the row of `id` shows or would show, as data() gives it.
    QVariant donnee(Id id, int column, int role) const;
    QString chemin_id(Id id) const;

    // The order of the tree's levels a column sorts by, its figures largest or newest first
    // (the name's and the path's: by name); none for the change column.
    static std::optional<OrdreArbre> ordre_colonne(int colonne);
    // Whether the levels show in another order than the tree's own (sort()).
    bool trie() const { return !_ordre.empty(); }
    // A copy of the tree shown (not of a comparison) with every level in the order shown, for
    // the documents made from it; every node is copied, none is changed.
    QList<Node> arbre_dans_l_ordre() const;

    // Bytes the model holds beside the tree, once the names are folded.
    std::size_t memoire();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Puts every level in the order of `column` (name, size, date, files; the path column
    // sorts by name), folders before files as the scan lists them except by size and by date,
    // where files and folders mix; equal figures in the scan's order; a column below 0 brings
    // the scan's order back. Sizes, files and dates
    // come largest and newest first in Qt::DescendingOrder, the order a first click asks for.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    enum Etat : quint8 {
        DEPLIE = 1,         // expanded
        VISIBLE = 2,        // kept by the search
        CORRESPOND = 4,     // matches the search
        ENFANT_VISIBLE = 8, // a child is kept by the search
    };
    struct Ligne {
        Id id;
        quint32 niveau;
    };

    bool _depliable(Id id) const
    {
        return _filtre_actif ? (_etats[id] & ENFANT_VISIBLE) : _index.nb_enfants(id) > 0;
    }
    // The `k`-th child of `id` in the order shown.
    Id _enfant(Id id, int k) const
    {
        const Id i = _index.premier_enfant(id) + Id(k);
        return _ordre.empty() ? i : _ordre[i];
    }
    // The rows below `id` (at `niveau`) as they show with the expansions and the search.
    void _lignes_sous(Id id, quint32 niveau, std::vector<Ligne>& lignes) const;
    // Replaces every row by those of the tree as it now shows, in one layout change that
    // keeps the persistent indexes of the nodes still shown.
    void _remplacer_lignes();
    // Replaces the rows under `ligne` by those it now has (`prevu`: how many, at most, when
    // known).
    void _remplacer_sous_lignes(int ligne, std::size_t prevu = 0);
    int _fin_sous_lignes(int ligne) const;
    void _profondeur_1();
    QVariant _donnee_racine(int column, int role) const;
    void _trier();
    void _appliquer_filtre();
    void _afficher(const QString& racine, const QList<Node>& arbre, const ScanReport& rapport,
                   std::shared_ptr<const Comparaison> comparaison);
    QVariant _donnee_ecart(Id id, int role) const;
    // The size of the folder that holds `id` (the tree's total for the root's children).
    qint64 _taille_parent(Id id) const;
    void _oublier();
    void _attendre_pliage();

    IndexArbre _index;
    RechercheNoms _recherche;
    // Folds the names into _recherche, which nothing else touches until it has ended.
    std::thread _pliage;
    std::atomic<bool> _abandon_pliage{false};
    std::vector<quint8> _etats;
    // The order the children are shown in: at each node's range of numbers, the numbers in
    // that order; empty for the scan's order.
    std::vector<Id> _ordre;
    int _colonne_tri = -1;
    Qt::SortOrder _sens_tri = Qt::AscendingOrder;
    std::vector<Ligne> _lignes;
    // The rows being built: kept from one search to the next with their memory.
    std::vector<Ligne> _lignes_neuves;
    bool _filtre_actif = false;
    // The last query given to filtrer(); the number of nodes it matched.
    QString _requete;
    qsizetype _nb_trouves = 0;

    // The comparison shown, and for each node its entry there.
    std::shared_ptr<const Comparaison> _comparaison;
    std::vector<quint32> _entrees;
    bool _differences_seules = false;

    QString _racine;
    QString _nom_racine;
    bool _avec_tailles = false;
    bool _taille_disque = false; // the sizes are bytes allocated on disk, not lengths
    qint64 _taille_totale = 0;
    qint64 _mtime_racine = 0;
    qint64 _nb_fichiers_racine = 0;
    QString _taille_racine;
    QFont _police_racine;
};
