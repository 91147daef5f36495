#pragma once

#include "carryover/TransferProgress.h"
#include "ui/ProgressBar.h"
#include "ui/TransferGuard.h"

// A carry-over's progress on the window: counted on its bar, painted now
// and then by the transfer's guard, stopped where the guard was asked to.
// A press that ends before its rows are walked (declined, stopped, failed)
// leaves the bar empty and without text, as the window opens, not with the
// words of a step that no longer runs.
class WindowProgress : public TransferProgress {
public:
    WindowProgress(ProgressBar& bar, TransferGuard& guard) : m_bar(bar), m_guard(guard) { }
    ~WindowProgress() override
    {
        if (m_bar.phase().isEmpty())
            return;
        m_bar.setPhase(QString());
        m_bar.setPosition(0);
        m_bar.setTextVisible(false);
    }
    WindowProgress(const WindowProgress&) = delete;
    WindowProgress& operator=(const WindowProgress&) = delete;

    void beginPhase(const QString& words, int rows) override
    {
        m_bar.setPhase(words);
        m_bar.setMaximumPosition(rows);
        m_bar.setPosition(0);
        m_bar.setTextVisible(true);
    }
    void reached(int rows) override { m_bar.setPosition(rows); }
    void advance() override { m_bar.setPosition(m_bar.position() + 1); }
    void betweenRows() override { m_guard.keepPainting(); }
    bool stopRequested() const override { return m_guard.stopRequested(); }

private:
    ProgressBar& m_bar;
    TransferGuard& m_guard;
};
