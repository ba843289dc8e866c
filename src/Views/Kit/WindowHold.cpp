/*
 * Holds a window at a frame by answering its moves and resizes with setGeometry, until it has been
 * visible for a while or a limit is reached. The constructor places the window before installing
 * the filter, so that first placement is not corrected, then starts the repeating tick. The hold
 * deletes itself, which clears the QPointer given to the caller.
 */
#include "Views/Kit/WindowHold.h"

#include "Platform/Scheduler.h"

#include <QEvent>
#include <QWidget>

#include <cmath>

namespace {
constexpr double tickSeconds = 0.1;
constexpr double settleSeconds = 1.0;
constexpr int maxTicks = 100;
constexpr int maxCorrections = 13; // the 13th change ends the hold uncorrected
} // namespace

WindowHold::WindowHold(QWidget* window, const QRect& frame)
    : QObject(window), m_window(window), m_frame(frame)
{
    window->setGeometry(frame);
    window->installEventFilter(this);
    tick();
}

bool WindowHold::eventFilter(QObject* watched, QEvent* event)
{
    const bool moved = event->type() == QEvent::Move;
    const bool resized = event->type() == QEvent::Resize;
    if (watched != m_window || (!moved && !resized) || m_released)
        return QObject::eventFilter(watched, event);
    if (++m_corrections >= maxCorrections) {
        release();
        return QObject::eventFilter(watched, event);
    }
    const QRect keep = WindowPlacement::frameToKeep(
        m_frame, resized ? WindowPlacement::Change::resized : WindowPlacement::Change::moved,
        m_window->size(), m_window->minimumSize());
    // Skipping a window already in place stops the correction from triggering itself.
    if (m_window->geometry() != keep)
        m_window->setGeometry(keep);
    return QObject::eventFilter(watched, event);
}

void WindowHold::tick()
{
    if (m_released)
        return;
    Scheduler& scheduler = Scheduler::shared();
    const double now = scheduler.now();
    if (std::isinf(m_visibleSince) && m_window && m_window->isVisible())
        m_visibleSince = now;
    ++m_ticks;
    // Seen visible at 2.0, it ends at the first tick from 3.0 on; a window never shown ends at
    // tick 100, after roughly ten seconds.
    if (now >= m_visibleSince + settleSeconds || m_ticks >= maxTicks) {
        release();
        return;
    }
    scheduler.after(tickSeconds, this, [this] { tick(); });
}

void WindowHold::release()
{
    m_released = true;
    if (m_window)
        m_window->removeEventFilter(this);
    // Deferred because release() runs from inside the hold's own filter or tick.
    deleteLater();
}

QPointer<WindowHold> WindowPlacement::hold(QWidget* window, const QRect& frame)
{
    if (!window)
        return nullptr;
    return new WindowHold(window, frame);
}
