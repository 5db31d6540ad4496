#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>

// How a running export is followed and stopped from another thread. The export reports the
// nodes written so far out of the tree's total a block of output at a time (never once per
// node), and looks at the cancellation flag at the same pace: a cancelled export stops at its
// next block and leaves its target as it was.
class SuiviExport {
public:
    // Called on the exporting thread: nodes written, nodes in the tree (the root apart).
    std::function<void(qint64 faits, qint64 total)> progression;

    // From any thread.
    void annuler() { _annule.store(true, std::memory_order_relaxed); }
    bool annule() const { return _annule.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> _annule{false};
};
