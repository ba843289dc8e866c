// A palette of 256 swatches shown as its list of rows in the real workspace
// window, as the program makes and wires it (on the offscreen platform): a row
// opening while another closes, frame by frame; and the list shown in place of
// the tiles, its rows growing in. Each step is one change (the
// next row, far from the last, is selected) and every frame of the motion it
// starts, until nothing more is scheduled; each frame is one tick of the
// clock (the motion's step), the posted layouts, then the window's own update,
// which paints only what changed into the window's surface and flushes it.
// The first frame of a change holds the change itself, as the click that
// makes it comes in the frame it shows in. The time is a change's; the
// counters give the frames it took, the mean frame and the slowest (the
// clock's time and this thread's CPU), and a change's CPU in all.
#include "App/Program.h"
#include "App/TaveloApp.h"
#include "Platform/DesktopHints.h"
#include "Platform/ManualScheduler.h"
#include "Workspace/AppState.h"
#include "Workspace/RowHeights.h"
#include "Workspace/Workspaces.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int swatches = 256;
constexpr double frameSeconds = 1.0 / 120;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

std::vector<TvColor> palette(int n)
{
    std::vector<TvColor> colors;
    for (int i = 0; i < n; ++i)
        colors.emplace_back((i % 16) / 15.0, (i / 16 % 16) / 15.0, 0.5, 1.0);
    return colors;
}

// The program, made once for every run of the benchmark. Its clock is a
// manual one, so the motion moves only as the frames say.
struct PaletteWindow {
    FixedDesktopHints hints{{.reduceMotion = false}};
    ManualScheduler clock;
    std::unique_ptr<TaveloApp> app;
    QWidget* window = nullptr;
    AppState* state = nullptr;

    PaletteWindow()
    {
        DesktopHints::setShared(&hints);
        Scheduler::setShared(&clock);
        app = Program::makeApplication();
        app->launch({});
        window = app->openWindow(TaveloApp::mainScene);
        state = &Workspaces::shared().stateFor(Workspaces::primaryID());
        state->setCustomPalette(palette(swatches));
        // The list of rows, as the user picks it over the tiles a palette this long shows first.
        state->setPaletteDisplay(AppState::PaletteDisplay::columns);
        state->setSelectedSwatch(std::nullopt);
        // Past the window's first settling and every start-up timer.
        for (int turn = 0; turn < 40; ++turn) {
            for (int i = 0; i < 4; ++i) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
            clock.advance(0.25);
        }
        frame();
    }

    void frame() const
    {
        QCoreApplication::sendPostedEvents();
        QEvent update(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(window, &update);
        // What was let go during the frame goes as the event loop would take it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Never ended: the program would outlive the application object at exit.
PaletteWindow& sharedWindow()
{
    static PaletteWindow& shown = *new PaletteWindow;
    return shown;
}

// Frames timed one by one: what comes in (a change, or the clock's tick and
// the motion's step it runs), then the paint.
struct TimedFrames {
    PaletteWindow& shown;
    double frames = 0;
    double total = 0;
    double slowest = 0;
    double slowestCpu = 0;
    double cpu = 0;

    void operator()(const std::function<void()>& input)
    {
        using Clock = std::chrono::steady_clock;
        const auto began = Clock::now();
        const double cpuBefore = threadCpuMs();
        input();
        shown.frame();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
        const double cpuMs = threadCpuMs() - cpuBefore;
        total += ms;
        slowest = std::max(slowest, ms);
        slowestCpu = std::max(slowestCpu, cpuMs);
        cpu += cpuMs;
        ++frames;
    }

    // The motion's frames, up to the last.
    void untilStill()
    {
        for (int i = 0; i < 240 && shown.clock.pending() > 0; ++i)
            (*this)([this] { shown.clock.advance(frameSeconds); });
    }

    void report(benchmark::State& run) const
    {
        run.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
        run.counters["frame_ms"] = frames > 0 ? total / frames : 0;
        run.counters["slowest_frame_ms"] = slowest;
    }
};

void BM_PaletteRowOpensInWindow(benchmark::State& run)
{
    PaletteWindow& shown = sharedWindow();
    int change = 0;
    TimedFrames timed{shown};
    for (auto _ : run) {
        timed([&] { shown.state->setSelectedSwatch((change++ * 37) % swatches); });
        timed.untilStill();
    }
    timed.report(run);
    run.counters["slowest_frame_cpu_ms"] = timed.slowestCpu;
    run.counters["change_cpu_ms"] = benchmark::Counter(timed.cpu, benchmark::Counter::kAvgIterations);
    run.counters["rows"] = double(shown.state->customPalette().size());
}
BENCHMARK(BM_PaletteRowOpensInWindow)->Unit(benchmark::kMillisecond);

// The tiles give way to the list of rows, whose heights are not known yet (a
// palette set by hand, not read from a file): every row grows in at once. The
// time is the switch's, from the change to the last frame of the growth.
void BM_PaletteListShows(benchmark::State& run)
{
    PaletteWindow& shown = sharedWindow();
    TimedFrames timed{shown};
    const auto settle = [&] {
        for (int i = 0; i < 240 && shown.clock.pending() > 0; ++i) {
            shown.clock.advance(frameSeconds);
            shown.frame();
        }
    };
    for (auto _ : run) {
        run.PauseTiming();
        shown.state->setSelectedSwatch(std::nullopt);
        shown.state->setPaletteDisplay(AppState::PaletteDisplay::tiles);
        settle();
        shown.state->displayedRowHeights().clearFrom(0);
        run.ResumeTiming();
        timed([&] { shown.state->setPaletteDisplay(AppState::PaletteDisplay::columns); });
        timed.untilStill();
    }
    timed.report(run);
    run.counters["switch_cpu_ms"] = benchmark::Counter(timed.cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PaletteListShows)->Unit(benchmark::kMillisecond);

} // namespace
