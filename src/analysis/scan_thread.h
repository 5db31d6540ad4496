#pragma once

#include "analysis/filtres.h"
#include "analysis/node.h"
#include "analysis/scan_report.h"

#include <QList>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class DossierLu;
struct EntreeListee;
struct BesoinsListage;
struct InfosEntree;

// Builds the tree under one root folder on its own thread. One scanner per analysis: it runs
// once, emits `analyse_finie` exactly once (also after a stop request) and is then done.
//
// Sibling sub-trees are listed on a small pool of threads (see nb_threads); the tree, its
// order, its sizes, its counts, its rare facts and the refused folders come out exactly as a
// scan on one thread gives them.
//
// Each folder node gets its own status (date, length, allocated bytes), and so does each file
// when sizes are computed. With Filtres::taille_disque sizes are bytes allocated on disk and a
// file with several hard links counts once in the folders' totals: where it comes first in
// the order of the tree. With Filtres::meme_systeme a folder on another device than the root
// is a node marked AUTRE_FS, not entered.
class ScanThread : public QThread {
    Q_OBJECT
    // Declared first: `filtres` may point to it.
    std::optional<Filtres> _filtres_defaut;

public:
    // `filtres` is shared with its owner, not copied, and must not change while the scan runs;
    // without one the default rules apply. Construction reads nothing from disk.
    explicit ScanThread(const QString& root_path, bool include_files = false,
                        const Filtres* filtres = nullptr, bool calcul_tailles = false,
                        QObject* parent = nullptr);
    ~ScanThread() override;

    // Asks the scan to stop as soon as possible; safe from any thread, any number of times.
    void demander_arret() { _arret.store(true, std::memory_order_relaxed); }
    // Whether a stop was asked for; safe from any thread.
    bool arret_demande() const { return _arret.load(std::memory_order_relaxed); }

    // How many threads list folders, the scanner's own included: the machine's cores, at most
    // 8. Set before the scan starts; values below 1 mean 1.
    static int nb_threads_par_defaut();
    void fixer_nb_threads(int nb) { _nb_threads = nb < 1 ? 1 : nb; }
    int nb_threads() const { return _nb_threads; }

    // The path used to open a folder's listing: the extended-length form on Windows, the path
    // itself elsewhere.
    static QString _chemin_acces(const QString& path);

    // What the scan has met so far, for a live display; safe from any thread at any time.
    // Entries kept from the listings (folders, files, special entries), below the depth limit
    // too:
    qint64 entrees_vues() const { return _entrees_vues.load(std::memory_order_relaxed); }
    // Bytes of the files counted in the sizes (hard links not yet told apart):
    qint64 taille_vue() const { return _taille_vue.load(std::memory_order_relaxed); }
    // The path of a folder being read (one of them when several threads list), empty when
    // none is.
    QString dossier_en_cours() const;

    // Set before the scan starts: also make the tree without the entries kept for snapshots
    // alone (entrees_hors_vue.h), on the scan's thread before the signal. arbre_vu() gives
    // it once the signal has been received (null when not asked for, or when memory ran out);
    // it shares its unchanged lists with the tree.
    bool avec_arbre_vu = false;
    const QList<Node>* arbre_vu() const { return _arbre_vu ? &*_arbre_vu : nullptr; }

    // The thread body. Public so that a caller may also run a scan on its own thread.
    // When memory runs out (std::bad_alloc on any of its threads) the scan stops, frees what it
    // built and reports `memoire_insuffisante` with an empty tree.
    void run() override;

    const QString root_path;
    // The root as the system spells it, when `root_path` is only its visible form (a name
    // that is not valid UTF-8, given on a command line); empty otherwise.
    QByteArray racine_native;
    const bool include_files;
    const Filtres* const filtres;
    const bool calcul_tailles;

signals:
    void analyse_finie(const QList<Node>& arbre, const ScanReport& rapport);
    void progression(const QString& texte);

private:
    struct Cumul {
        qint64 taille = 0;
        qint64 nb_fichiers = 0;
    };
    struct Contexte;
    struct Tache;
    class Ordonnanceur;
    // A file with several hard links counted in a folder's own size (disk sizes only).
    struct LienDur {
        quint64 dev = 0;
        quint64 ino = 0;
        qint64 octets = 0;
        qsizetype place = -1; // its file node among the folder's children; -1: none
    };
    // What one folder's task met that the end of the scan puts in the order of the tree.
    struct Rares {
        std::vector<std::pair<Node*, InfosRares>> noeuds;
        std::vector<LienDur> liens;
    };

    void _analyser(QList<Node>& arbre, ScanReport& rapport);
    void _travailler(Ordonnanceur& ordonnanceur);
    void _scan(Tache& tache, Ordonnanceur& ordonnanceur);
    void _mesurer(Tache& tache);
    Cumul _cumul_taille(const Contexte* parent, int indice, QStringList& refuses, Node& noeud,
                        Rares& rares);
    // Puts the status of the folder `noeud` in it; `dev_parent`, when given, is its parent's
    // device.
    void _noter_dossier(Node& noeud, const InfosEntree& infos, const quint64* dev_parent,
                        Rares& rares) const;
    void _garder_rares(Node* dossier, Rares& rares);
    void _finir_arbre(Node& racine, ScanReport& rapport);
    // Takes the folders marked A_LISTER out of the tree; returns how many.
    static qint64 _retirer_non_lus(Node& racine);
    void _montrer(const std::shared_ptr<Contexte>& contexte);
    QString _chemin(const Contexte* parent, int indice) const;
    void _refuser(const Contexte* parent, int indice, const QStringList& chemins);
    bool _arret_demande() const
    {
        return _arret.load(std::memory_order_relaxed) ||
               _memoire_epuisee.load(std::memory_order_relaxed);
    }
    void _compter_dossier();

    std::optional<QList<Node>> _arbre_vu;
    BesoinsListage* _besoins = nullptr;
    bool _disque = false; // sizes on disk (calcul_tailles and Filtres::taille_disque)
    int _nb_threads = nb_threads_par_defaut();
    std::atomic<bool> _arret{false};
    std::atomic<bool> _memoire_epuisee{false};
    std::atomic<qint64> _nb_dossiers{0};
    std::atomic<qint64> _nb_fichiers{0};
    // Progress texts leave in increasing order whichever thread counted the folder.
    std::mutex _mutex_progression;
    qint64 _progression_emise = 0;
    // Refused folders as met, each with its place in the tree (the indices of the entries on
    // the way from the root), by which they are put back in the order of a one-thread scan.
    std::mutex _mutex_refus;
    std::vector<std::pair<std::vector<int>, QString>> _refus;
    // Rare facts as met, numbered provisionally (Node::rare), then again in the order of the
    // tree; hard links counted by each folder, in the order of its listing, one folder's
    // together.
    struct LiensDossier {
        const Node* dossier = nullptr;
        std::size_t debut = 0; // in _liens
        std::size_t nombre = 0;
    };
    std::mutex _mutex_rares;
    std::vector<InfosRares> _rares;
    std::vector<LienDur> _liens;
    std::vector<LiensDossier> _liens_par_dossier;
    // The root's own status.
    quint64 _dev_racine = 0;
    qint64 _mtime_racine = 0;
    qint64 _taille_racine = 0;
    qint64 _disque_racine = 0;
    std::atomic<qint64> _nb_caches{0};
    std::atomic<qint64> _nb_exclus{0};
    // The live figures, and the folder shown as being read (a folder and the ones above it
    // stay alive while it is held here).
    std::atomic<qint64> _entrees_vues{0};
    std::atomic<qint64> _taille_vue{0};
    mutable std::mutex _mutex_en_cours;
    std::shared_ptr<Contexte> _en_cours;
};
