/*
 * Hooks a one-shot handler on an analysis's start that, on the scanner's own thread, blocks that
 * scanner at its first progress signal until the test releases it.
 */
#include "support/retenue.h"

#include "analysis/analyse.h"
#include "analysis/scan_thread.h"

#include <QDeadlineTimer>

namespace {
constexpr int DELAI = 30000;
} // namespace

std::shared_ptr<Retenue> retenir_prochaine(Analyse& analyse)
{
    auto retenue = std::make_shared<Retenue>();
    QObject::connect(
        &analyse, &Analyse::demarree, &analyse,
        [retenue, &analyse] {
            ScanThread* scan = analyse.scanner();
            QObject::connect(
                scan, &ScanThread::progression, scan,
                [retenue, scan] {
                    // exchange lets only the first progress report block; later ones pass straight
                    // through.
                    if (!retenue->premier.exchange(false))
                        return;
                    retenue->arrivee.release();
                    // Released, or asked to stop: a scan being abandoned is waited for.
                    const QDeadlineTimer limite(DELAI);
                    // Polls in 10 ms steps, so a stop request or the 30 s limit ends the hold even
                    // without relacher().
                    while (!retenue->feu_vert.tryAcquire(1, 10)) {
                        if (scan->arret_demande() || limite.hasExpired())
                            break;
                    }
                },
                Qt::DirectConnection);
        },
        Qt::SingleShotConnection);
    return retenue;
}
