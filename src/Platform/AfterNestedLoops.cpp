#include "Platform/AfterNestedLoops.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {

// QCoreApplication::exec runs at depth 1; menus and dialogs nest above it.
constexpr int applicationLoopLevel = 1;

std::function<bool()>& probe()
{
    static std::function<bool()> p;
    return p;
}

void tryRun(QPointer<QObject> context, bool hasContext, std::function<void()> work)
{
    if (hasContext && !context)
        return;
    if (QThread::currentThread()->loopLevel() > applicationLoopLevel || (probe() && probe()())) {
        // Still inside a menu or dialog: look again a frame later rather than
        // spinning the nested loop with zero-time timers.
        QTimer::singleShot(16, qApp, [context, hasContext, work = std::move(work)]() mutable {
            tryRun(context, hasContext, std::move(work));
        });
        return;
    }
    work();
}

} // namespace

void afterNestedLoops(QObject* context, std::function<void()> work)
{
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    QTimer::singleShot(0, qApp, [guard, hasContext, work = std::move(work)]() mutable {
        tryRun(guard, hasContext, std::move(work));
    });
}

void setNestedLoopProbe(std::function<bool()> p)
{
    probe() = std::move(p);
}
