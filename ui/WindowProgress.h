#pragma once

#include "carryover/TransferProgress.h"
#include "ui/ProgressBar.h"
#include "ui/TransferGuard.h"

// A carry-over's progress on the window: counted on its bar, painted now
// and then by the transfer's guard, stopped where the guard was asked to.
class WindowProgress : public TransferProgress {
public:
    WindowProgress(ProgressBar& bar, TransferGuard& guard) : m_bar(bar), m_guard(guard) { }

    void advance() override { m_bar.setPosition(m_bar.position() + 1); }
    void betweenRows() override { m_guard.keepPainting(); }
    bool stopRequested() const override { return m_guard.stopRequested(); }

private:
    ProgressBar& m_bar;
    TransferGuard& m_guard;
};
