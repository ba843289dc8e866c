#pragma once

// What the Library window's benchmark and its stock-widget yardstick share:
// a watch on one window's paints and frames, and the wait for a change to
// settle, with its CPU and page faults.
#include "XTestHands.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

#include <qpa/qplatformbackingstore.h>

#include <sys/resource.h>

namespace LibraryWindowWatch {

// Watches the window titled `title`: its first paint and first expose, and
// its frames (an update request or expose followed by painting).
class Watch : public QObject {
public:
    explicit Watch(QString title) : m_title(std::move(title)) {}
    int paints = 0;
    int frames = 0;
    // The window painted last.
    QPointer<QWidget> window;
    bool exposed = false;
    bool paintedBeforeExposed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && inLibrary(widget->window())) {
                if (paints == 0 && !exposed)
                    paintedBeforeExposed = true;
                window = widget->window();
                ++paints;
                if (std::exchange(m_frameOpen, false))
                    ++frames;
            }
            break;
        case QEvent::UpdateRequest:
        case QEvent::Expose:
            if (auto* window = qobject_cast<QWindow*>(watched); window && window->title() == title()) {
                m_frameOpen = true;
                if (event->type() == QEvent::Expose)
                    exposed = exposed || window->isExposed();
            } else if (auto* widget = qobject_cast<QWidget*>(watched); widget && inLibrary(widget)) {
                m_frameOpen = true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QString& title() const { return m_title; }
    bool inLibrary(const QWidget* window) const
    {
        return window && window->isWindow() && window->windowTitle() == m_title;
    }
    QString m_title;
    bool m_frameOpen = false;
};

// Pages the process has been handed (minor and major faults) so far, every
// thread: a first touch of memory costs a fault's time on top of the work.
inline long processFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

struct Change {
    double cpuMs = 0;
    long faults = 0; // to the last paint
    int frames = 0;
    // To the end of the first frame that painted anything: the change shown.
    double shownCpuMs = 0;
    double shownMs = 0;
    // Frames after the first that left every pixel of the window as it was.
    int unchanged = 0;
};

// The pixels the window last sent to the screen, as a hash: read from its
// backing store, which a frame paints into and the server is shown from.
inline size_t shownPixels(QWidget* window)
{
    QBackingStore* store = window ? window->backingStore() : nullptr;
    QPlatformBackingStore* platform = store ? store->handle() : nullptr;
    if (!platform)
        return 0;
    const QImage image = platform->toImage();
    return image.isNull() ? 0 : qHashBits(image.constBits(), size_t(image.sizeInBytes()));
}

// Runs the loop until the window has painted and then stayed still for
// 300 ms (or 5 s have passed): the CPU of every thread from `cpuBefore` to
// the end of the last paint, and the frames since `framesBefore`; and the
// CPU and the time from `since` to the end of the first frame. Each paint's
// pixels are compared with those before it (that reading's CPU is left out).
inline Change untilSettled(const Watch& watch, double cpuBefore, int paintsBefore, int framesBefore,
                           const QElapsedTimer& since)
{
    Change change;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer still;
    still.start();
    int paints = watch.paints;
    const long faultsBefore = processFaults();
    long lastPaintFaults = faultsBefore;
    double lastPaintCpu = processCpuMs();
    double reading = 0;
    const auto readPixels = [&] {
        const double from = processCpuMs();
        const size_t hash = shownPixels(watch.window);
        reading += processCpuMs() - from;
        return hash;
    };
    size_t pixels = readPixels();
    double readingBeforeLastPaint = reading;
    // Waits for events rather than polling, which would count as CPU; the
    // timer wakes the wait to look at the clock.
    QTimer tick;
    tick.start(20);
    while (clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (watch.paints != paints) {
            // The loop comes back once the frame's paint has been flushed.
            if (paints == paintsBefore) {
                change.shownMs = double(since.nsecsElapsed()) / 1e6;
                change.shownCpuMs = processCpuMs() - cpuBefore - reading;
            }
            const bool first = paints == paintsBefore;
            paints = watch.paints;
            lastPaintCpu = processCpuMs();
            lastPaintFaults = processFaults();
            readingBeforeLastPaint = reading;
            const size_t now = readPixels();
            if (!first && now == pixels)
                ++change.unchanged;
            pixels = now;
            still.restart();
        } else if (paints > paintsBefore && still.elapsed() >= 300) {
            break;
        }
    }
    change.cpuMs = lastPaintCpu - cpuBefore - readingBeforeLastPaint;
    change.faults = lastPaintFaults - faultsBefore;
    change.frames = watch.frames - framesBefore;
    return change;
}

} // namespace LibraryWindowWatch
