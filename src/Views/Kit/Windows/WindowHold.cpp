#include "Views/Kit/Windows/WindowHold.h"

#include "Platform/Scheduler.h"
#include "Views/Kit/Windows/WholeOnScreen.h"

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
    : QObject(window), m_window(window), m_frame(WholeOnScreen::frame(window, frame))
{
    // A frame saved at another type size, or on a taller screen, comes back
    // whole: the window moves up before it is cut.
    window->setGeometry(m_frame);
    window->installEventFilter(this);
    tick();
}

bool WindowHold::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Show && !m_released) {
        // Its content may have made it taller than the held frame before it
        // showed: it shows whole all the same.
        const QRect whole = WholeOnScreen::frame(m_window, m_window->geometry());
        if (whole != m_window->geometry()) {
            m_frame = whole;
            m_window->setGeometry(whole);
        }
        return QObject::eventFilter(watched, event);
    }
    const bool moved = event->type() == QEvent::Move;
    const bool resized = event->type() == QEvent::Resize;
    if (watched != m_window || (!moved && !resized) || m_released)
        return QObject::eventFilter(watched, event);
    if (++m_corrections >= maxCorrections) {
        release();
        return QObject::eventFilter(watched, event);
    }
    // One change of frame reaches a widget as a move, then a resize: a move
    // that comes with a new size is the start of a resize, which is accepted.
    const bool resizing = resized || m_window->size() != m_frame.size();
    // A window that grows while it is held grows whole on its screen too.
    const QRect keep = WholeOnScreen::frame(
        m_window, WindowPlacement::frameToKeep(m_frame,
                                               resizing ? WindowPlacement::Change::resized
                                                        : WindowPlacement::Change::moved,
                                               m_window->size(), m_window->minimumSize()));
    // The accepted size is held from now on: a later nudge keeps it.
    if (resizing)
        m_frame = keep;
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
    deleteLater();
}

QPointer<WindowHold> WindowPlacement::hold(QWidget* window, const QRect& frame)
{
    if (!window)
        return nullptr;
    return new WindowHold(window, frame);
}
