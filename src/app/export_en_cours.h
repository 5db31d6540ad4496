#pragma once

#include "common/resultat.h"
#include "export/demande_export.h"
#include "export/service_export.h"
#include "export/suivi_export.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <variant>

class DestinationExport;
class EcritureSure;
class QProgressBar;
class QProgressDialog;
class QThread;
class QTimer;
class QWidget;

// One export of the window, run by the export service on a thread of its own so that the
// window keeps answering. A window-modal progress dialog with a cancel button shows only when
// the export lasts longer than half a second. fini() is emitted on the window's thread once
// the thread has ended; the object is then the owner's to delete. Deleting it before cancels
// the export and waits for its thread.
class ExportEnCours : public QObject {
    Q_OBJECT
public:
    // The export of a tree, or that of a comparison of two trees.
    using Demande = std::variant<DemandeExport, DemandeComparaison>;

    // Into the writer `ecriture`, opened by the caller; without one, into memory (octets()).
    ExportEnCours(Demande demande, std::unique_ptr<EcritureSure> ecriture, QWidget* fenetre);
    ~ExportEnCours() override;

    // Asks the export to stop at its next block and waits for its thread.
    void annuler_et_attendre();

    // Once finished.
    const Resultat<IssueExport>& issue() const { return _issue; }
    const QByteArray& octets() const;

    static inline const QString TITRE = QStringLiteral("⏳  Export en cours…");
    static inline const QString ANNULER = QStringLiteral("Annuler");
    // Steps of the progress bar.
    static constexpr int PAS = 1000;

signals:
    void fini();

private:
    void _montrer_progression();
    void _terminer();

    Demande _demande;
    std::unique_ptr<EcritureSure> _ecriture;
    std::unique_ptr<DestinationExport> _destination;
    SuiviExport _suivi;
    std::atomic<qint64> _faits{0};
    std::atomic<qint64> _total{0};
    Resultat<IssueExport> _issue = Echec{};
    QThread* _fil = nullptr;
    QPointer<QProgressDialog> _dialogue;
    QProgressBar* _barre = nullptr;
    QTimer* _minuterie = nullptr;
};
