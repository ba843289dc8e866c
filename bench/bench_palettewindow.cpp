// A palette of 256 named swatches in the real workspace window, as the
// program makes and wires it, on a private X server (Xvfb) of 1366 x 768
// with its own clock: the user's input goes in through the X server (XTEST),
// as a keyboard and mouse send it, and reaches the window through the
// platform's input method. Each step is one change: Down to the next row, a
// click on a row out of the open one's way, or a click on the List or Tiles
// button. A change lasts from its input until the program is still again:
// its windows paint nothing more for 0.2 s, the workspace's record has been
// written (0.3 s after the change) and the settings file too (a second after
// it, at a still moment). A frame is each paint of any of the program's
// windows that reaches the screen, whether an update request or the server's
// expose asked for it. The CPU is the whole process's, every thread; a
// frame's is what the process used from the end of the frame before (or the
// input) to the end of its own paint, so the ticks, layouts and the record's
// write between paints count too, but not a timer's work that ended more
// than a refresh before the frame was asked for, which held up no frame.
// What the process does after the last frame (the record written after the
// ease, the settings file, work done ahead) is reported beside the frames,
// with the longest piece of work a timer ran outside a frame: an input then
// waits for it before its first frame. Aims: a
// selection change by key or click within 16 ms of CPU over all its frames,
// its slowest frame within 8 ms; a switch between tiles and list, with a row
// open or none, with no frame over 8 ms. Beside the means and the slowest
// frame, a run counts its changes within 16 ms and its frames over 8 ms.
// Those are CPU times: on a quiet machine they are the figures; on a loaded
// one they grow with the load, and a frame's instructions under callgrind
// (each frame is dumped on its own, below) stand for them, at 1 to 2 M
// instructions a millisecond. Without Xvfb the benchmarks skip.
#include "EverydayNames.h"
#include "XTestHands.h"

#include "App/Program.h"
#include "App/TaveloApp.h"
#include "Platform/DesktopHints.h"
#include "Views/Workspace/Palette/PaletteRow.h"
#include "Workspace/AppState.h"
#include "Workspace/RowHeights.h"
#include "Workspace/Workspaces.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

// Under callgrind (--collect-atstart=no) only the changes are collected, and
// each frame is dumped on its own ("frame"), as is what a change does after
// its last frame ("after the frames"): a profile per frame.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define COLLECT(on) CALLGRIND_TOGGLE_COLLECT
#define DUMP(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define COLLECT(on)
#define DUMP(name)
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int swatches = 256;
constexpr std::uint32_t keyDown = 0xff54; // XK_Down
constexpr std::uint32_t keyUp = 0xff52;   // XK_Up

// The private X server, started before the application is made (this file's
// statics run before main), so that the application takes Qt's xcb platform.
struct PrivateDisplay {
    pid_t server = -1;
    bool ready = false;

    PrivateDisplay()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1366x768x24",
                              "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int spawned =
            posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(fds[0]);
            server = -1;
            return;
        }
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty())
            return;
        ::setenv("DISPLAY", (':' + number).c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ready = true;
    }

    ~PrivateDisplay()
    {
        if (server > 0) {
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
        }
    }
};

PrivateDisplay privateDisplay;

double wallMs()
{
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

std::vector<TvColor> palette(int n)
{
    std::vector<TvColor> colors;
    for (int i = 0; i < n; ++i)
        colors.emplace_back((i % 16) / 15.0, (i / 16 % 16) / 15.0, 0.5, 1.0);
    return colors;
}

// Names as people write them: a different one on every swatch, in accented
// Latin, Cyrillic, Greek, Japanese and beside an emoji.
std::vector<std::optional<QString>> names(int n)
{
    std::vector<std::optional<QString>> out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(EverydayNames::distinctSwatch(i));
    return out;
}

// Each paint of the program's windows, timed from the end of the one before.
class FrameWatch final : public QObject {
public:
    // `busy` says whether work a change leaves for later (the record) is still to come.
    explicit FrameWatch(std::function<bool()> busy) : m_busy(std::move(busy))
    {
        // The paints inside a request tell a frame from a request put off to the screen's next refresh.
        qApp->installEventFilter(this);
    }

    struct Frame {
        double cpu;
        double wall;
    };

    // From now on, frames are timed from this moment.
    void mark()
    {
        COLLECT(true);
        m_collecting = true;
        m_frames.clear();
        m_cpu = processCpuMs();
        m_wall = wallMs();
        m_start = {m_cpu, m_wall};
        m_slowestTimer = 0;
        m_timers.clear();
    }
    [[nodiscard]] const std::vector<Frame>& frames() const { return m_frames; }
    [[nodiscard]] Frame start() const { return m_start; }
    [[nodiscard]] Frame end() const { return {m_cpu, m_wall}; }
    // What the process did after the last frame, to the end of the change.
    [[nodiscard]] Frame after() const { return m_after; }
    // The CPU of the longest piece of work a timer ran outside any frame.
    [[nodiscard]] double slowestTimer() const { return m_slowestTimer; }

    // Runs the event loop until the windows have painted nothing for
    // `quietMs` and the work a change leaves for later is done: at least
    // `stillMs` after the input and nothing pending (at most `longestMs` in all).
    void settle(int quietMs = 200, int longestMs = 5000, int stillMs = afterChangeMs)
    {
        const double from = wallMs();
        const auto waited = [from] { return wallMs() - from; };
        do
            settleFrames(quietMs, std::max(1, int(longestMs - waited())));
        while (waited() < longestMs && (waited() < stillMs || (m_busy && m_busy())));
        m_after = {processCpuMs() - m_cpu, wallMs() - m_wall};
        if (std::exchange(m_collecting, false)) {
            DUMP("after the frames");
            COLLECT(false);
        }
    }

    // The settings file is written a second after a change, at the first
    // moment no window draws (0.12 s): a change is watched that long.
    static constexpr int afterChangeMs = 1400;

private:
    void settleFrames(int quietMs, int longestMs)
    {
        QEventLoop loop;
        QTimer quiet;
        quiet.setSingleShot(true);
        QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
        QTimer longest;
        longest.setSingleShot(true);
        QObject::connect(&longest, &QTimer::timeout, &loop, &QEventLoop::quit);
        m_quiet = &quiet;
        m_quietMs = quietMs;
        quiet.start(quietMs);
        longest.start(longestMs);
        loop.exec();
        m_quiet = nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_inside && event->type() == QEvent::Paint)
            ++m_paints;
        // A timer's work (the record, the settings file, work done ahead):
        // timed whole, unless a frame was painted inside it.
        if (event->type() == QEvent::Timer && !m_inside && !m_inTimer) {
            const std::size_t frames = m_frames.size();
            const double before = processCpuMs();
            m_inTimer = true;
            QCoreApplication::sendEvent(watched, event);
            m_inTimer = false;
            if (m_frames.size() == frames) {
                const double used = processCpuMs() - before;
                m_slowestTimer = std::max(m_slowestTimer, used);
                m_timers.push_back({used, wallMs()});
            }
            return true;
        }
        // A frame is a paint of the window that reaches the screen: one asked
        // for by an update request, or one the X server's expose starts. A
        // window that changes its size is exposed again, and Qt paints it in
        // the expose where it is dirty; the update request after it then has
        // nothing to paint.
        const bool update = event->type() == QEvent::UpdateRequest && watched->isWidgetType() &&
                            static_cast<QWidget*>(watched)->isWindow();
        const bool expose = event->type() == QEvent::Expose && watched->isWindowType();
        if (!(update || expose) || m_inside)
            return false;
        const int paints = m_paints;
        const double asked = wallMs();
        m_inside = true;
        QCoreApplication::sendEvent(watched, event);
        m_inside = false;
        if (m_paints == paints)
            return true;
        const double cpu = processCpuMs();
        const double wall = wallMs();
        // A timer's work that ended well before this frame was asked for
        // (more than a refresh) held up no frame: it is not this frame's.
        double idle = 0;
        double from = m_wall;
        for (const Frame& timer : m_timers) {
            if (timer.wall < asked - refreshMs) {
                idle += timer.cpu;
                from = std::max(from, timer.wall);
            }
        }
        m_timers.clear();
        m_frames.push_back({cpu - m_cpu - idle, wall - from});
        if (m_collecting)
            DUMP("frame");
        m_cpu = cpu;
        m_wall = wall;
        if (m_quiet)
            m_quiet->start(m_quietMs);
        return true;
    }

private:
    std::function<bool()> m_busy;
    Frame m_after{0, 0};
    double m_slowestTimer = 0;
    static constexpr double refreshMs = 17;
    // The timers' work outside frames since the last frame: CPU, and when it ended.
    std::vector<Frame> m_timers;
    bool m_inTimer = false;
    bool m_inside = false;
    int m_paints = 0;
    bool m_collecting = false;
    std::vector<Frame> m_frames;
    double m_cpu = 0;
    double m_wall = 0;
    Frame m_start{0, 0};
    QTimer* m_quiet = nullptr;
    int m_quietMs = 200;
};

// The program, made once for every run of the benchmarks.
struct PaletteWindow {
    FixedDesktopHints hints{{.reduceMotion = false}};
    std::unique_ptr<TaveloApp> app;
    QWidget* window = nullptr;
    AppState* state = nullptr;
    std::unique_ptr<Hands> hands;
    std::unique_ptr<FrameWatch> watch;

    PaletteWindow()
    {
        DesktopHints::setShared(&hints);
        app = Program::makeApplication();
        app->launch({});
        window = app->openWindow(TaveloApp::mainScene);
        state = &Workspaces::shared().stateFor(Workspaces::primaryID());
        state->setCustomPalette(palette(swatches));
        state->setPaletteNames(names(swatches));
        // The tiles, as a palette this long shows first: the first switch to
        // the list is the first list drawn since the start.
        state->setPaletteDisplay(AppState::PaletteDisplay::tiles);
        state->setSelectedSwatch(std::nullopt);
        hands = std::make_unique<Hands>();
        watch = std::make_unique<FrameWatch>([s = state] { return s->hasPendingSave(); });
        window->show();
        window->raise();
        window->activateWindow();
        // Past the window's first settling and every start-up timer.
        watch->settle(600, 8000);
        hands->moveTo(window->mapToGlobal(QPoint(window->width() / 2, window->height() - 4)));
        watch->settle();
    }

    // The list of rows, as the user picks it over the tiles, shown untimed.
    void showList() const
    {
        state->setPaletteDisplay(AppState::PaletteDisplay::columns);
        watch->settle();
    }

    [[nodiscard]] QAbstractButton* button(const QString& name) const
    {
        for (auto* b : window->findChildren<QAbstractButton*>()) {
            if (b->accessibleName() == name && b->isVisible())
                return b;
        }
        return nullptr;
    }

    // The pointer moved to `at` (global) and its hover left to settle untimed,
    // then a click there, watched from the press to the last frame.
    void clickAt(QPoint at) const
    {
        hands->moveTo(at);
        watch->settle();
        watch->mark();
        hands->click();
        watch->settle();
    }

    // Where a click opens a row: on its code, in view.
    static QPoint clickPoint(const PaletteRow* row) { return {int(row->colourWidth()) + 30, row->height() / 2}; }

    // A click on the List or Tiles button, watched to its last frame; what
    // went wrong, if anything.
    [[nodiscard]] const char* show(const QString& name, AppState::PaletteDisplay display) const
    {
        QAbstractButton* toggle = button(name);
        if (!toggle)
            return "no List or Tiles button";
        clickAt(toggle->mapToGlobal(toggle->rect().center()));
        return state->paletteDisplay() == display ? nullptr : "the click did not change the view";
    }

    // A closed row whose code is in view, the farthest from the open one.
    [[nodiscard]] PaletteRow* rowToClick(qint64 open) const
    {
        PaletteRow* best = nullptr;
        for (auto* row : window->findChildren<PaletteRow*>()) {
            if (!row->isVisible() || row->isOpen() || row->index() == open ||
                !row->visibleRegion().contains(clickPoint(row)))
                continue;
            if (!best || std::abs(row->index() - open) > std::abs(best->index() - open))
                best = row;
        }
        return best;
    }
};

// Never ended: the program would outlive the application object at exit.
PaletteWindow* sharedWindow(benchmark::State& run)
{
    if (!privateDisplay.ready) {
        run.SkipWithError("Xvfb could not start");
        return nullptr;
    }
    static PaletteWindow* shown = new PaletteWindow;
    return shown;
}

// The frames of every change of a run.
struct Changes {
    double count = 0;
    double frames = 0;
    double cpu = 0;
    double wall = 0;
    double slowestCpu = 0;
    double slowestWall = 0;
    double firstCpu = 0;
    double afterCpu = 0;
    double slowestTimerCpu = 0;
    // Against the aims, so that one frame the machine charged for does not
    // stand for the run.
    double within16 = 0;
    double framesOver8 = 0;

    // Adds the change the watch last saw; returns its time (ms).
    double add(const FrameWatch& watch)
    {
        const auto& f = watch.frames();
        const double cpu = watch.end().cpu - watch.start().cpu;
        const double wall = watch.end().wall - watch.start().wall;
        ++count;
        frames += double(f.size());
        this->cpu += cpu;
        this->wall += wall;
        for (const auto& frame : f) {
            slowestCpu = std::max(slowestCpu, frame.cpu);
            slowestWall = std::max(slowestWall, frame.wall);
            framesOver8 += frame.cpu > 8 ? 1 : 0;
        }
        afterCpu += watch.after().cpu;
        slowestTimerCpu = std::max(slowestTimerCpu, watch.slowestTimer());
        within16 += cpu <= 16 ? 1 : 0;
        if (!f.empty())
            firstCpu += f.front().cpu;
        return wall;
    }

    void report(benchmark::State& run, const std::string& prefix = {}) const
    {
        const double n = std::max(count, 1.0);
        run.counters[prefix + "frames"] = frames / n;
        run.counters[prefix + "cpu_ms"] = cpu / n;
        run.counters[prefix + "first_frame_cpu_ms"] = firstCpu / n;
        run.counters[prefix + "after_frames_cpu_ms"] = afterCpu / n;
        run.counters[prefix + "slowest_timer_outside_frames_cpu_ms"] = slowestTimerCpu;
        run.counters[prefix + "slowest_frame_cpu_ms"] = slowestCpu;
        run.counters[prefix + "mean_frame_cpu_ms"] = frames > 0 ? cpu / frames : 0;
        run.counters[prefix + "slowest_frame_ms"] = slowestWall;
        run.counters[prefix + "changes_within_16ms"] = within16;
        run.counters[prefix + "frames_over_8ms_cpu"] = framesOver8;
    }
};

// The List and Tiles buttons, one after the other, the list first. The
// list's rows have no heights yet each time (a palette set by hand, not read
// from a file): the list gives every row its height as it comes on screen,
// the most it has to do there. Registered first, so that its first switch is
// the first list since the start, with the names' faces still to be found
// (reported apart as first_list_). The time is the switch to the list's,
// from the click to its last frame.
void BM_PaletteListTilesSwitch(benchmark::State& run)
{
    PaletteWindow* shown = sharedWindow(run);
    if (!shown)
        return;
    shown->state->setSelectedSwatch(std::nullopt);
    shown->watch->settle();
    Changes toList;
    Changes toTiles;
    Changes firstList;
    for (auto _ : run) {
        // The list's rows have no heights yet, as in a palette set by hand.
        shown->state->displayedRowHeights().clearFrom(0);
        if (const char* fault = shown->show(QStringLiteral("List"), AppState::PaletteDisplay::columns)) {
            run.SkipWithError(fault);
            return;
        }
        run.SetIterationTime(toList.add(*shown->watch) / 1000);
        if (toList.count == 1)
            firstList = toList;
        if (const char* fault = shown->show(QStringLiteral("Tiles"), AppState::PaletteDisplay::tiles)) {
            run.SkipWithError(fault);
            return;
        }
        toTiles.add(*shown->watch);
    }
    toList.report(run, "list_");
    toTiles.report(run, "tiles_");
    firstList.report(run, "first_list_");
}
BENCHMARK(BM_PaletteListTilesSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// The same with a row open, as a click on a tile leaves one: the list is
// built with the row's inspector in it, in the switch's first frame. After
// the one above, so the names' faces are already found. The time is the
// switch to the list's.
void BM_PaletteListTilesSwitchRowOpen(benchmark::State& run)
{
    PaletteWindow* shown = sharedWindow(run);
    if (!shown)
        return;
    constexpr qint64 open = 3;
    shown->state->setSelectedSwatch(open);
    shown->watch->settle();
    Changes toList;
    Changes toTiles;
    for (auto _ : run) {
        shown->state->displayedRowHeights().clearFrom(0);
        if (const char* fault = shown->show(QStringLiteral("List"), AppState::PaletteDisplay::columns)) {
            run.SkipWithError(fault);
            return;
        }
        run.SetIterationTime(toList.add(*shown->watch) / 1000);
        if (shown->state->selectedSwatch() != open) {
            run.SkipWithError("the row did not stay open");
            return;
        }
        if (const char* fault = shown->show(QStringLiteral("Tiles"), AppState::PaletteDisplay::tiles)) {
            run.SkipWithError(fault);
            return;
        }
        toTiles.add(*shown->watch);
    }
    shown->state->setSelectedSwatch(std::nullopt);
    shown->watch->settle();
    toList.report(run, "list_");
    toTiles.report(run, "tiles_");
}
BENCHMARK(BM_PaletteListTilesSwitchRowOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// Down, row after row: the open row closes as the next one opens.
void BM_PaletteRowOpensByKey(benchmark::State& run)
{
    PaletteWindow* shown = sharedWindow(run);
    if (!shown)
        return;
    shown->showList();
    Changes changes;
    bool down = true;
    shown->state->setSelectedSwatch(100);
    shown->watch->settle();
    // The keys' codes, looked up before anything is timed.
    const std::uint8_t codeDown = shown->hands->keycode(keyDown);
    const std::uint8_t codeUp = shown->hands->keycode(keyUp);
    for (auto _ : run) {
        const qint64 before = shown->state->selectedSwatch().value_or(-1);
        shown->watch->mark();
        shown->hands->tapCode(down ? codeDown : codeUp);
        shown->watch->settle();
        if (shown->state->selectedSwatch().value_or(-1) == before) {
            run.SkipWithError("the key changed nothing");
            return;
        }
        run.SetIterationTime(changes.add(*shown->watch) / 1000);
        // Back and forth over the same stretch of rows.
        const qint64 now = *shown->state->selectedSwatch();
        if (now >= 140)
            down = false;
        else if (now <= 100)
            down = true;
    }
    changes.report(run);
}
BENCHMARK(BM_PaletteRowOpensByKey)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// A click on the code of a closed row in view, the farthest from the open
// one: the pointer is on the row before the change (its hover is not timed).
void BM_PaletteRowOpensByClick(benchmark::State& run)
{
    PaletteWindow* shown = sharedWindow(run);
    if (!shown)
        return;
    shown->showList();
    Changes changes;
    shown->state->setSelectedSwatch(10);
    shown->watch->settle();
    for (auto _ : run) {
        PaletteRow* row = shown->rowToClick(shown->state->selectedSwatch().value_or(-10));
        if (!row) {
            run.SkipWithError("no row to click");
            return;
        }
        const qint64 index = row->index();
        shown->clickAt(row->mapToGlobal(PaletteWindow::clickPoint(row)));
        if (shown->state->selectedSwatch() != index) {
            run.SkipWithError("the click did not open the row");
            return;
        }
        run.SetIterationTime(changes.add(*shown->watch) / 1000);
    }
    changes.report(run);
}
BENCHMARK(BM_PaletteRowOpensByClick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);


} // namespace
