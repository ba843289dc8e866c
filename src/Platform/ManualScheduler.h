#pragma once

#include "Platform/Scheduler.h"

#include <vector>

// A scheduler whose clock moves only when told (tests). Work falls due in time
// order; work of equal time runs in the order it was scheduled, and work that
// running work schedules within the advanced span runs in the same advance.
class ManualScheduler final : public Scheduler {
public:
    void after(double seconds, QObject* context, std::function<void()> work) override;
    [[nodiscard]] double now() const override { return m_now; }

    // Moves the clock forward by `seconds`, running everything that falls due.
    void advance(double seconds);
    // Work still waiting (whose context may be gone).
    [[nodiscard]] int pending() const { return int(m_queue.size()); }

private:
    struct Entry {
        double due = 0;
        quint64 order = 0;
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void()> work;
    };
    double m_now = 0;
    quint64 m_order = 0;
    std::vector<Entry> m_queue;
};
