/*
 * Runs delayed work on Qt's single-shot timers and reads time from an elapsed timer, behind one
 * process-wide access point that can be overridden.
 */
#include "Platform/Scheduler.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cmath>

namespace {

class QtScheduler final : public Scheduler {
public:
    QtScheduler() { m_clock.start(); }

    void after(double seconds, QObject* context, std::function<void()> work) override
    {
        // 1.4 becomes 1400 ms and -2 becomes 0; NaN and infinity also become 0, as llround()
        // cannot represent them.
        const double ms = std::isfinite(seconds) ? std::max(0.0, seconds * 1000.0) : 0.0;
        // Precise timers: a notice of 1.4 s must not come back at 1.35 s.
        QTimer::singleShot(std::chrono::milliseconds(std::llround(ms)), Qt::PreciseTimer, context,
                           std::move(work));
    }

    double now() const override { return double(m_clock.nsecsElapsed()) / 1e9; }

private:
    QElapsedTimer m_clock;
};

// Not owned: whoever sets it keeps it alive until it is replaced.
Scheduler* g_override = nullptr;

} // namespace

Scheduler& Scheduler::shared()
{
    if (g_override)
        return *g_override;
    static QtScheduler real;
    return real;
}

void Scheduler::setShared(Scheduler* scheduler)
{
    g_override = scheduler;
}
