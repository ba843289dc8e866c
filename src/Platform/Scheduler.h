#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

// Delayed work on the main thread and the monotonic clock it runs by. The
// notice timers and the window-placement ticks go through the shared
// scheduler so that tests can swap in ManualScheduler and step time by hand.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Runs work once, about `seconds` from now (negative counts as 0), on the
    // main thread. Nothing runs when `context` is gone by then.
    virtual void after(double seconds, QObject* context, std::function<void()> work) = 0;
    // Seconds on a monotonic clock with an arbitrary origin.
    [[nodiscard]] virtual double now() const = 0;

    static Scheduler& shared();
    // Replaces the shared scheduler (a test double); nullptr restores the real one.
    static void setShared(Scheduler* scheduler);
};
