/*
 * Runs one export on a QThread made by QThread::create, whose function calls exporter() or
 * exporter_comparaison() according to the request's variant and stores the outcome in _issue. The
 * export reports progress through _suivi.progression into two atomics. A timer on the window's
 * thread reads them every 100 ms to set the bar, and the dialog's cancel button calls
 * _suivi.annuler(). The thread's finished signal is queued to this object's thread and runs
 * _terminer(), which joins the thread, stops the timer, removes the dialog and emits fini().
 */
#include "app/export_en_cours.h"

#include "common/ecriture_sure.h"
#include "export/destination_export.h"

#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int DELAI_AVANT_DIALOGUE = 500;   // ms
constexpr int INTERVALLE_PROGRESSION = 100; // ms

} // namespace

ExportEnCours::ExportEnCours(Demande demande, std::unique_ptr<EcritureSure> ecriture,
                             QWidget* fenetre)
    : QObject(fenetre)
    , _demande(std::move(demande))
    , _ecriture(std::move(ecriture))
{
    // Without a writer the bytes are kept in memory, where octets() finds them.
    if (_ecriture)
        _destination = std::make_unique<DestinationFichier>(*_ecriture);
    else
        _destination = std::make_unique<DestinationMemoire>();

    // The dialog updates its bar from a timer, never from the exporting thread: setting the
    // bar directly (not QProgressDialog::setValue) runs no nested event loop.
    _dialogue = new QProgressDialog(TITRE, ANNULER, 0, PAS, fenetre);
    _dialogue->setWindowTitle(TITRE);
    _dialogue->setWindowModality(Qt::WindowModal);
    _dialogue->setAutoReset(false);
    _dialogue->setAutoClose(false);
    _barre = new QProgressBar(_dialogue);
    _barre->setRange(0, PAS);
    _barre->setValue(0);
    _dialogue->setBar(_barre);
    _dialogue->setMinimumDuration(DELAI_AVANT_DIALOGUE);
    connect(_dialogue, &QProgressDialog::canceled, this, [this] { _suivi.annuler(); });

    _minuterie = new QTimer(this);
    _minuterie->setInterval(INTERVALLE_PROGRESSION);
    connect(_minuterie, &QTimer::timeout, this, &ExportEnCours::_montrer_progression);
    _minuterie->start();

    _suivi.progression = [this](qint64 faits, qint64 total) {
        _faits.store(faits, std::memory_order_relaxed);
        _total.store(total, std::memory_order_relaxed);
    };
    _fil = QThread::create([this] {
        if (const auto* arbre = std::get_if<DemandeExport>(&_demande))
            _issue = exporter(*arbre, *_destination, &_suivi);
        else
            _issue = exporter_comparaison(std::get<DemandeComparaison>(_demande), *_destination,
                                          &_suivi);
    });
    connect(_fil, &QThread::finished, this, &ExportEnCours::_terminer, Qt::QueuedConnection);
    _fil->start();
}

ExportEnCours::~ExportEnCours()
{
    // Joins the thread before anything is deleted, since its function uses this object's members.
    annuler_et_attendre();
    delete _fil;
    delete _dialogue;
}

void ExportEnCours::annuler_et_attendre()
{
    if (!_fil)
        return;
    _suivi.annuler();
    _fil->wait();
}

const QByteArray& ExportEnCours::octets() const
{
    static const QByteArray aucun;
    // An export to a file gives back the shared empty array.
    const auto* memoire = dynamic_cast<const DestinationMemoire*>(_destination.get());
    return memoire ? memoire->octets : aucun;
}

void ExportEnCours::_montrer_progression()
{
    const qint64 total = _total.load(std::memory_order_relaxed);
    if (total > 0 && _barre)
        _barre->setValue(
            int(qMin<qint64>(PAS, _faits.load(std::memory_order_relaxed) * PAS / total)));
}

void ExportEnCours::_terminer()
{
    _fil->wait();
    _minuterie->stop();
    delete _dialogue;
    emit fini();
}
