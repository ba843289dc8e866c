// The window shaper's figures: one step of an eased resize of a ready
// workspace window (the frame changes, the window lays out and paints), and
// painting the colour spine of 256 rows and a folded strip of 21 tiles.
#include "Services/Typeface.h"
#include "Views/Kit/Lists/ScrollTracker.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Workspace/Frame/CollapsedStrip.h"
#include "Views/Workspace/Bands/ColourSpine.h"
#include "Views/Workspace/Frame/ListWiring.h"
#include "Views/Workspace/Frame/MainView.h"
#include "Workspace/AppState.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Red steps through sixteen levels and green moves up one after each sixteen, so up to 256 colours
// all differ. Every fifth one, counting from the first, is half transparent: i = 20 gives red
// 4/15, green 1/15 and alpha 0.5, while i = 17 is opaque.
std::vector<TvColor> palette(int n)
{
    std::vector<TvColor> colors;
    for (int i = 0; i < n; ++i)
        colors.emplace_back((i % 16) / 15.0, (i / 16 % 16) / 15.0, 0.5, i % 5 == 0 ? 0.5 : 1.0);
    return colors;
}

// Two frames a step apart, as an ease moves the window between them.
void BM_EaseStepReadyWindow(benchmark::State& run)
{
    Typeface::registerFonts();
    ListWiring::install();
    AppState state(QUuid::createUuid(), false);
    state.setCustomPalette(palette(12));
    // Declared after the state, so it is destroyed first, and its child view with it, while the
    // state still exists.
    ShellWindow window;
    auto* view = new MainView(state, &window);
    window.setContent(view);
    window.resize(464, 700);
    window.show();
    QCoreApplication::sendPostedEvents();
    // Tall enough for both heights, 700 and 712, so one buffer serves every step and its
    // allocation stays outside the timing.
    QImage target(464, 720, QImage::Format_ARGB32_Premultiplied);
    bool odd = false;
    for (auto _ : run) {
        // The window starts at 700, so the first pass must go to 712; from then on each pass
        // changes the height, without which there would be no resize to lay out.
        window.setGeometry(QRect(100, 100, 464, odd ? 700 : 712));
        odd = !odd;
        QCoreApplication::sendPostedEvents(); // layouts
        QPainter painter(&target);
        window.render(&painter);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_EaseStepReadyWindow)->Unit(benchmark::kMillisecond);

void BM_PaintSpine256Rows(benchmark::State& run)
{
    auto tracker = std::make_shared<ScrollTracker>();
    tracker->setOffset(2000);
    ColourSpine spine(tracker);
    spine.resize(ColourSpine::width, 600);
    // One 60 for each colour, 15360 in sum against a height of 600, so the offset of 2000 lies
    // well inside the rows.
    spine.setRows(palette(256), std::vector<double>(256, 60));
    QImage target(spine.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        QPainter painter(&target);
        spine.render(&painter);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PaintSpine256Rows)->Unit(benchmark::kMicrosecond);

void BM_PaintStrip21Tiles(benchmark::State& run)
{
    Typeface::registerFonts();
    AppState state(QUuid::createUuid(), false);
    state.setCustomPalette(palette(21));
    CollapsedStrip strip(state, WorkspaceSeam::CompactOrientation::horizontal);
    strip.resize(strip.sizeHint());
    strip.show();
    QCoreApplication::sendPostedEvents();
    // Sized only after the posted events are delivered, so a resize they cause is taken into
    // account.
    QImage target(strip.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        QPainter painter(&target);
        strip.render(&painter);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PaintStrip21Tiles)->Unit(benchmark::kMicrosecond);

} // namespace
