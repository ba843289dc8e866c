#include "Views/Kit/Windows/FramePacer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

double seconds()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

// A timer that fires a little early still paints.
constexpr double earliness = 0.001;

QHash<const QWidget*, const FramePacer*>& pacers()
{
    static QHash<const QWidget*, const FramePacer*> byWindow;
    return byWindow;
}

} // namespace

FramePacer::FramePacer(QWidget* window) : QObject(window), m_window(window), m_next(new QTimer(this))
{
    m_next->setSingleShot(true);
    m_next->setTimerType(Qt::PreciseTimer);
    connect(m_next, &QTimer::timeout, this, [this] {
        QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    });
    pacers().insert(window, this);
}

FramePacer::~FramePacer()
{
    pacers().remove(m_window);
}

const FramePacer* FramePacer::of(const QWidget* window)
{
    return window ? pacers().value(window) : nullptr;
}

double FramePacer::untilNextRefresh() const
{
    return m_last < 0 ? 0 : std::max(0.0, m_last + interval() - seconds());
}

double FramePacer::interval() const
{
    const QScreen* screen = m_window->screen();
    const double rate = screen ? screen->refreshRate() : 0;
    // A screen that tells no sensible rate is taken as 60 Hz.
    return 1.0 / (rate >= 30 && rate <= 1000 ? rate : 60.0);
}

bool FramePacer::defers(const QEvent* event)
{
    if (event->type() != QEvent::UpdateRequest)
        return false;
    const double wait = untilNextRefresh();
    // A frame that follows one alone (a window's second frame as it opens, a
    // view settling after a click) is not held back: the loop would idle
    // until the refresh, where work that waits for an idle loop could run first.
    if (m_running && wait > earliness) {
        // Qt asks no more until this request is answered: the frame that
        // answers it paints everything marked until then.
        if (!m_next->isActive())
            m_next->start(int(std::ceil(wait * 1000)));
        m_held = true;
        return true;
    }
    m_next->stop();
    m_running = std::exchange(m_held, false) || wait > earliness;
    m_last = seconds();
    return false;
}
