#pragma once

#include <QSemaphore>
#include <atomic>
#include <memory>

class Analyse;

// Holds a scanner at its first progress report (its 100th folder) until released or asked to
// stop, so that its analysis is still running whatever the test does meanwhile.
struct Retenue {
    QSemaphore arrivee;  // released once the scanner is held
    QSemaphore feu_vert; // released by relacher()
    std::atomic<bool> premier{true};
    void relacher() { feu_vert.release(); }
};

// Holds the next scan `analyse` starts, hooked before its thread runs: from the scanner's own
// thread, after the receivers it already has, so that what they were sent is on its way.
std::shared_ptr<Retenue> retenir_prochaine(Analyse& analyse);
