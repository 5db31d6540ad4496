#pragma once

#include "analysis/filtres.h"
#include "analysis/node.h"
#include "analysis/scan_report.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class ScanThread;

// What a scan is asked for besides its root.
struct OptionsAnalyse {
    bool fichiers = false;       // file nodes in the tree
    bool tailles = false;        // sizes computed
    Filtres filtres = Filtres(); // exclusion rules, copied for the time of the scan
    // Everything counted, for this scan only: no name excluded, hidden entries kept (the depth
    // limit, the file system and the size mode of `filtres` still hold).
    bool tout_compter = false;

    friend bool operator==(const OptionsAnalyse&, const OptionsAnalyse&) = default;
};

// The current or last analysis, without any widget: its root, the last finished tree with its
// report and the options it was built with, and the background scan that builds the next one.
// One scan at a time: starting another abandons the one running, whose signals are then
// ignored.
class Analyse : public QObject {
    Q_OBJECT
public:
    explicit Analyse(QObject* parent = nullptr);
    // A running scan is abandoned (see abandonner).
    ~Analyse() override;

    // Scans `racine` in the background; `natif`, when not empty, is the root as the system
    // spells it (see ScanThread::racine_native). A scan still running is abandoned first. The
    // root is current at once; the last tree stays until the new one is finished. Emits
    // `demarree`, then `progression` as it goes and `terminee` once at its end.
    void lancer(const QString& racine, const QByteArray& natif, const OptionsAnalyse& options);
    // Asks the running scan to stop: it ends soon, `terminee` bringing the tree built so far
    // (its report says `interrompu`). No progress text comes after the request.
    void arreter();
    // Stops the running scan and waits for its thread: nothing it still delivers arrives, the
    // last finished tree stays, the root stays the scan's.
    void abandonner();
    bool en_cours() const { return _en_cours; }
    // arreter() was called on the running scan.
    bool arret_demande() const { return _arret_demande; }

    // Makes a tree built elsewhere the current one, as if an analysis of `racine` with
    // `options` had just ended with it: a running scan is abandoned, then `avant_remplacement`
    // and `terminee` are emitted.
    void adopter(const QString& racine, const QList<Node>& arbre, const ScanReport& rapport,
                 const OptionsAnalyse& options = {});
    // Drops the last tree, keeping the root and the options; `rapport` takes the place of its
    // report. Emits `avant_remplacement` only.
    void oublier_arbre(const ScanReport& rapport);

    // Root of the current or last analysis, exactly as received; empty before the first.
    const QString& racine() const { return _racine; }
    // The root as the system spells it, when it came so from outside; empty otherwise.
    const QByteArray& racine_native() const { return _racine_native; }
    // The root is a folder still (read through its native spelling when it has one).
    bool racine_est_dossier() const;

    // The last finished tree (possibly partial after a stop), its report and the options it
    // was built with. While a scan runs they are still those of the previous one. arbre() is
    // the tree every view and document shows; arbre_complet() also holds the entries kept for
    // snapshots and comparisons alone (entrees_hors_vue.h), and is arbre() when there are none.
    const QList<Node>& arbre() const { return _arbre; }
    const QList<Node>& arbre_complet() const { return _arbre_complet; }
    const ScanReport& rapport() const { return _rapport; }
    const OptionsAnalyse& options() const { return _options; }

    // The scanner of the running or last scan; null before the first. It exists, not yet
    // started, when `demarree` is emitted.
    ScanThread* scanner() const { return _scanner.get(); }

signals:
    // A scan of racine() has been set up; its thread starts right after.
    void demarree();
    // The running scan's progress texts ("⏳ Analyse en cours… 300 dossier(s)").
    void progression(const QString& texte);
    // The last tree is about to be replaced or dropped: whatever points into its nodes lets go
    // now.
    void avant_remplacement();
    // The analysis has ended (a scan's, or one adopted whole): arbre(), rapport() and
    // options() are its own.
    void terminee();

private:
    void _finir(const QList<Node>& arbre, const ScanReport& rapport);
    // `vu`, when given, is `arbre` without its HORS_VUE entries already.
    void _garder(const QList<Node>& arbre, const QList<Node>* vu = nullptr);

    QString _racine;
    QByteArray _racine_native;
    QList<Node> _arbre;
    QList<Node> _arbre_complet;
    ScanReport _rapport;
    OptionsAnalyse _options;
    // The running or last scan's options, and the filters its scanner reads.
    OptionsAnalyse _options_scan;
    Filtres _filtres_scan;
    std::unique_ptr<ScanThread> _scanner;
    bool _en_cours = false;
    bool _arret_demande = false;
    // Tells the signals of the current scanner from those of an abandoned one.
    quint64 _numero = 0;
};
