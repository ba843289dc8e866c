/*
 * Holds work back until the application's windows stop drawing. An event filter on the application
 * object restarts a timer at each window frame, and `run` compares that timer with the time since
 * its own call. If it is too early, a single-shot timer comes back to the same check, carrying the
 * work and the original start time along.
 */
#include "Platform/StillMoment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <limits>

namespace {

// Hears every frame a window starts: an update request, or the server's
// expose of a window moved, resized or uncovered.
class FrameClock final : public QObject {
public:
    static FrameClock& shared()
    {
        // Made again for an application made anew (tests make several).
        static QPointer<FrameClock> clock;
        // The clock is a child of the application object and is deleted with it, which clears the
        // QPointer.
        if (!clock)
            clock = new FrameClock;
        return *clock;
    }

    [[nodiscard]] double sinceLastFrame() const
    {
        return m_drawn ? double(m_sinceFrame.nsecsElapsed()) / 1e9 : std::numeric_limits<double>::infinity();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // The receiver is checked too, because QSettings also sends itself an UpdateRequest, which
        // is no frame.
        if ((type == QEvent::UpdateRequest || type == QEvent::Expose) &&
            (watched->isWidgetType() || watched->isWindowType())) {
            m_drawn = true;
            m_sinceFrame.restart();
        }
        return false;
    }

private:
    FrameClock()
    {
        if (auto* app = QCoreApplication::instance()) {
            setParent(app);
            app->installEventFilter(this);
        }
    }

    QElapsedTimer m_sinceFrame;
    bool m_drawn = false;
};

void waitForQuiet(QPointer<QObject> context, std::function<void()> work, QElapsedTimer asked)
{
    if (!context)
        return;
    const double since = FrameClock::shared().sinceLastFrame();
    const double waited = double(asked.nsecsElapsed()) / 1e9;
    // With no frame seen yet `since` is infinite, so the work runs at once, inside the caller's
    // own call.
    if (since >= StillMoment::quietSeconds || waited >= StillMoment::longestSeconds) {
        work();
        return;
    }
    // Last frame 0.05 s ago, just asked: min(0.07, 2.0) gives 70 ms. Asked 1.98 s ago, frame 0.01
    // s ago: min(0.11, 0.02) gives 20 ms. At least 1 ms keeps a remainder rounded to zero from
    // spinning.
    const double left = std::min(StillMoment::quietSeconds - since, StillMoment::longestSeconds - waited);
    const auto ms = std::chrono::milliseconds(std::max<long long>(1, std::llround(left * 1000)));
    QTimer::singleShot(ms, context, [context, work = std::move(work), asked]() mutable {
        waitForQuiet(context, std::move(work), asked);
    });
}

} // namespace

void StillMoment::watch()
{
    FrameClock::shared();
}

void StillMoment::run(QObject* context, std::function<void()> work)
{
    QElapsedTimer asked;
    asked.start();
    waitForQuiet(context, std::move(work), asked);
}

double StillMoment::sinceLastFrame()
{
    return FrameClock::shared().sinceLastFrame();
}
