// The screen sampler: from pick() to the overlay shown (real on an X server:
// run with QT_QPA_PLATFORM=xcb on a 1920 × 1080 screen), and one loupe repaint.
#include "Platform/OverlayScreenSampler.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QPainter>
#include <QScreen>

#include <benchmark/benchmark.h>

namespace {

ScreenPickOverlay* shownOverlay()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* overlay = qobject_cast<ScreenPickOverlay*>(window); overlay && overlay->isVisible())
            return overlay;
    }
    return nullptr;
}

void BM_PickToOverlayShown(benchmark::State& state)
{
    OverlayScreenSampler sampler;
    for (auto _ : state) {
        bool ended = false;
        sampler.pick([&ended](std::optional<TvColor>, Qt::KeyboardModifiers) { ended = true; });
        // The pick owns its overlays and may end (and delete them) while events
        // run, for one when the platform cannot grab the screen or the input.
        QPointer<ScreenPickOverlay> overlay = shownOverlay();
        QDeadlineTimer deadline(5000);
        while (overlay && !ended && !overlay->isExposed() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        const bool shown = overlay && !ended && overlay->isExposed();
        if (overlay)
            overlay->close();
        while (!ended)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        if (!shown) {
            const std::string why = "no overlay was shown on the " + QGuiApplication::platformName().toStdString() +
                                    " platform (run it on an X server)";
            state.SkipWithError(why.c_str());
            break;
        }
    }
    state.SetLabel(QGuiApplication::platformName().toStdString());
}
BENCHMARK(BM_PickToOverlayShown)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LoupeRepaint(benchmark::State& state)
{
    QImage still(1920, 1080, QImage::Format_RGB32);
    still.fill(QColor(90, 140, 200));
    ScreenPickOverlay overlay(still, QGuiApplication::primaryScreen());
    overlay.resize(1920, 1080);
    QImage target(1920, 1080, QImage::Format_RGB32);
    double x = 900;
    for (auto _ : state) {
        x = x > 1000 ? 900 : x + 1;
        const QPointF pointer(x, 540);
        // What one pointer move repaints: the loupe's old and new places.
        const QRect dirty = overlay.loupeRect(pointer).united(overlay.loupeRect(pointer - QPointF(1, 0))).adjusted(-3, -3, 3, 3);
        overlay.setPointer(pointer);
        QPainter painter(&target);
        painter.setClipRect(dirty);
        overlay.paint(painter, dirty);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_LoupeRepaint)->Unit(benchmark::kMillisecond);

} // namespace
