#pragma once

#include "filtres.h"
#include "node.h"
#include "scan_report.h"

#include <QList>
#include <QString>
#include <QThread>
#include <atomic>
#include <optional>

class DossierLu;
struct EntreeListee;
struct BesoinsListage;

// Builds the tree under one root folder on its own thread. One scanner per analysis: it runs
// once, emits `analyse_finie` exactly once (also after a stop request) and is then done.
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

    // The path used to open a folder's listing: the extended-length form on Windows, the path
    // itself elsewhere.
    static QString _chemin_acces(const QString& path);

    // The thread body. Public so that a caller may also run a scan on its own thread.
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
    struct Resultat {
        QList<Node> enfants;
        qint64 taille = 0;
        qint64 nb_fichiers = 0;
    };
    struct Cumul {
        qint64 taille = 0;
        qint64 nb_fichiers = 0;
    };

    Resultat _scan(const QString& path, int niveau = 1);
    Resultat _scan_dossier(DossierLu& dossier, bool lu, const QString& path, int niveau);
    Cumul _cumul_taille(const DossierLu& parent, const EntreeListee& entree, const QString& path);
    bool _arret_demande() const { return _arret.load(std::memory_order_relaxed); }
    void _compter_dossier();

    BesoinsListage* _besoins = nullptr;
    std::atomic<bool> _arret{false};
    qint64 _nb_dossiers = 0;
    qint64 _nb_fichiers = 0;
    QStringList _refuses;
};
