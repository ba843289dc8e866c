// The band strip: one step of the row animator while a row opens, repaint
// included; the palette columns and the band strip: building the list with its
// first paint. A palette row opening in the real window is in
// bench_palettewindow.cpp.
#include "Platform/DesktopHints.h"
#include "Platform/ManualScheduler.h"
#include "Services/Typeface.h"
#include "Views/Kit/Motion/ListTimeline.h"
#include "Views/Kit/Lists/ScrollTracker.h"
#include "Views/Workspace/Bands/BandStrip.h"
#include "Views/Workspace/Palette/PaletteColumns.h"
#include "Workspace/AppState.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Used for the widgets, the AppState's window size and the target image alike, so that a render
// fills the image exactly; change them together.
constexpr QSize window(464, 700);

// Red steps on every entry and green every 16 entries, so the colours are distinct up to n = 256
// and repeat from there. Entry 37, for example, has red 5/15 and green 2/15.
std::vector<TvColor> palette(int n)
{
    std::vector<TvColor> colors;
    for (int i = 0; i < n; ++i)
        colors.emplace_back((i % 16) / 15.0, (i / 16 % 16) / 15.0, 0.5, 1.0);
    return colors;
}

// The longest band list the steppers allow: a square harmony at the most shades.
void longestBands(AppState& state)
{
    state.setFirst(TvColor(0.8, 0.3, 0.2, 1));
    state.setMode(HarmonyMode::square);
    state.setStepCount(AppState::maxSteps);
    state.setShadesPerAnchor(AppState::maxRestoredShades);
}

// Delivers what is already posted, such as layout requests, then what the event loop has waiting,
// so that a render after it finds the widgets laid out.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A band strip in the scroll area the main view gives it.
std::unique_ptr<QScrollArea> bandArea(AppState& state, Scheduler* clock, BandStrip** strip)
{
    auto area = std::make_unique<QScrollArea>();
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    *strip = new BandStrip(state, std::make_shared<ScrollTracker>(), clock);
    // The area takes ownership here, so the pointer handed back through strip is good only while
    // the returned area lives.
    area->setWidget(*strip);
    area->resize(window);
    return area;
}

// Steps the list's animator while rows open in turn far down the list.
void stepWhileOpening(benchmark::State& run, QWidget& view, ManualScheduler& clock,
                      const std::function<void(int)>& open, int rows)
{
    QImage target(window, QImage::Format_ARGB32_Premultiplied);
    int next = 0;
    for (auto _ : run) {
        // A new row opens only once the clock has nothing pending, so the iterations between
        // openings step one animation to its end. With 100 rows the openings go 50, 51 and on to
        // 99, then 50 again. It needs at least 2 rows, as the modulo divides by rows / 2.
        if (clock.pending() == 0)
            open(rows / 2 + (next++ % (rows / 2)));
        // A fixed step, so the progress of an opening per iteration does not depend on how fast
        // the machine is.
        clock.advance(1.0 / 120);
        QPainter painter(&target);
        view.render(&painter);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_PaletteColumnBuildAndPaint(benchmark::State& run)
{
    Typeface::registerFonts();
    AppState state(QUuid::createUuid(), false);
    state.setCustomPalette(palette(256));
    state.setWindowSize(QSizeF(window));
    QImage target(window, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        // Made inside the loop, so each iteration pays for construction, layout, first paint and
        // teardown; the state and the image are reused.
        PaletteColumns view(state, std::make_shared<ScrollTracker>());
        view.resize(window);
        view.show();
        settle();
        QPainter painter(&target);
        view.render(&painter);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PaletteColumnBuildAndPaint)->Unit(benchmark::kMillisecond);

void BM_BandStripStep(benchmark::State& run)
{
    Typeface::registerFonts();
    FixedDesktopHints hints;
    DesktopHints::setShared(&hints);
    // Declared before the area, as the state is, so that both outlive the strip that is given
    // them.
    ManualScheduler clock;
    AppState state(QUuid::createUuid(), false);
    longestBands(state);
    state.setWindowSize(QSizeF(window));
    BandStrip* strip = nullptr;
    auto area = bandArea(state, &clock, &strip);
    area->show();
    settle();
    const int rows = int(state.currentBands()->swatches.size());
    run.counters["bands"] = rows;
    stepWhileOpening(run, *area, clock, [&](int row) { state.setExpandedBands({row}); }, rows);
    // The hints are a local, so the shared pointer is cleared before they go out of scope.
    DesktopHints::setShared(nullptr);
}
BENCHMARK(BM_BandStripStep)->Unit(benchmark::kMillisecond);

void BM_BandStripBuildAndPaint(benchmark::State& run)
{
    Typeface::registerFonts();
    AppState state(QUuid::createUuid(), false);
    longestBands(state);
    state.setWindowSize(QSizeF(window));
    QImage target(window, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        BandStrip* strip = nullptr;
        auto area = bandArea(state, nullptr, &strip);
        area->show();
        settle();
        QPainter painter(&target);
        area->render(&painter);
        benchmark::DoNotOptimize(target.constBits());
    }
    run.counters["bands"] = double(state.currentBands()->swatches.size());
}
BENCHMARK(BM_BandStripBuildAndPaint)->Unit(benchmark::kMillisecond);

} // namespace
