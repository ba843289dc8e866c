// The workspace window: building its root view and painting it offscreen
// (the empty state, and a ready palette), and one step of the row animator
// over a full palette of 256 rows.
#include "Workspace/AppState.h"
#include "Platform/DesktopHints.h"
#include "Platform/ManualScheduler.h"
#include "Services/Typeface.h"
#include "Views/Kit/Motion/ListTimeline.h"
#include "Views/Workspace/Frame/MainView.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// A scroll view over the rows' displayed heights.
class RowsPort final : public ScrollPort {
public:
    explicit RowsPort(const AppState& state) : m_state(state) {}
    double viewportHeight() const override { return 700; }
    double offset() const override { return m_y; }
    void setOffset(double y) override { m_y = y; }
    bool hasDocument() const override { return true; }
    double documentHeight() const override
    {
        double h = 0;
        for (std::size_t i = 0; i < m_state.customPalette().size(); ++i) {
            const auto* cell = m_state.displayedRowHeights().existing(qint64(i));
            h += cell && cell->height() ? *cell->height() : 60;
        }
        return h;
    }

private:
    const AppState& m_state;
    double m_y = 0;
};

std::vector<TvColor> palette(int n)
{
    std::vector<TvColor> colors;
    for (int i = 0; i < n; ++i)
        colors.emplace_back((i % 16) / 15.0, (i / 16 % 16) / 15.0, 0.5, 1.0);
    return colors;
}

void buildAndPaint(benchmark::State& run, int swatches)
{
    Typeface::registerFonts();
    AppState state(QUuid::createUuid(), false);
    if (swatches > 0)
        state.setCustomPalette(palette(swatches));
    state.setWindowSize(QSizeF(464, 700));
    QImage target(464, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        MainView view(state);
        view.resize(464, 700);
        view.show();
        QCoreApplication::sendPostedEvents(); // layouts
        QPainter painter(&target);
        view.render(&painter);
        benchmark::DoNotOptimize(target.constBits());
    }
    if (const char* out = std::getenv("TAVELO_BENCH_SNAPSHOT"))
        target.save(QString::fromLocal8Bit(out) + QString::number(swatches) + QStringLiteral(".png"));
}

void BM_BuildAndPaintEmptyWindow(benchmark::State& run)
{
    buildAndPaint(run, 0);
}
BENCHMARK(BM_BuildAndPaintEmptyWindow)->Unit(benchmark::kMillisecond);

void BM_BuildAndPaintReadyWindow(benchmark::State& run)
{
    buildAndPaint(run, 12);
}
BENCHMARK(BM_BuildAndPaintReadyWindow)->Unit(benchmark::kMillisecond);

// Painting an already built window again (a redraw).
void BM_RepaintEmptyWindow(benchmark::State& run)
{
    Typeface::registerFonts();
    AppState state(QUuid::createUuid(), false);
    state.setWindowSize(QSizeF(464, 700));
    MainView view(state);
    view.resize(464, 700);
    view.show();
    QCoreApplication::sendPostedEvents();
    QImage target(464, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        QPainter painter(&target);
        view.render(&painter);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_RepaintEmptyWindow)->Unit(benchmark::kMillisecond);

// One step of a running motion over 256 rows: one row opening, one closing
// and the list scrolling; the steps alternate between two moments so every
// step writes heights and moves the list.
void BM_AnimatorTick256Rows(benchmark::State& run)
{
    FixedDesktopHints hints({.reduceMotion = false});
    DesktopHints::setShared(&hints);
    ManualScheduler clock;
    {
        AppState state(QUuid::createUuid(), false);
        state.setCustomPalette(palette(256));
        state.setSelectedSwatch(std::nullopt);
        state.displayedRowHeights().replaceAll(256, 60);
        RowsPort port(state);
        auto tracker = std::make_shared<ScrollTracker>();
        tracker->setScrollView(&port);
        ListTimeline timeline(ListTimeline::Kind::builder, state, tracker, &clock);
        state.setListTimeline(&timeline);
        state.setSelectedSwatch(40);
        clock.advance(0.3);           // row 40 is open
        state.setSelectedSwatch(200); // 40 closes, 200 opens below the view
        const double began = clock.now();
        bool odd = false;
        for (auto _ : run) {
            timeline.tick(began + (odd ? 0.05 : 0.09));
            odd = !odd;
        }
        state.setListTimeline(nullptr);
    }
    DesktopHints::setShared(nullptr);
}
BENCHMARK(BM_AnimatorTick256Rows)->Unit(benchmark::kMicrosecond);

} // namespace
