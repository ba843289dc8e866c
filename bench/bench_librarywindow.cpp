// The Palette Library window in the real program on an X server (Xvfb, as
// scripts/bench.sh runs it), from a cold start: the program made and launched
// with 5,000 palettes in 40 watched folders (5 to 64 swatches each, with
// everyday names past ASCII: "Café crème", "日没", Cyrillic, Greek, mixed),
// its read-ahead left to finish as at any start, then the window opened the
// first time through the program and "lagoon" typed key by key as a user's
// keyboard types it: XTest key presses through the X server, so each key
// comes through the platform's input method. Each figure is the CPU of every
// thread of the process from the action until the window's paints have
// settled, with the frames that took and those of them that changed no pixel
// of the window; a key is also timed to the end of the first frame after it,
// which shows its list. Aims: opening within 20 ms,
// every key shown within 8 ms, the first included; and the window painted
// before it is first exposed; the window made (LibraryScene::makeWindow,
// under callgrind) within 5.2 M instructions. The CPU times are the figures on
// a quiet machine; on a loaded one they grow with the load, and the page
// faults and each phase's instructions under callgrind (below) are the ones
// to go by. Without an X server (QT_QPA_PLATFORM other than xcb) it is
// skipped.
#include "EverydayNames.h"
#include "LibraryWindowWatch.h"
#include "XTestHands.h"

#include "App/Program.h"
#include "App/TaveloApp.h"
#include "Services/PaletteCache.h"
#include "Services/PaletteExport.h"
#include "Settings/Preferences.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QList>
#include <QTemporaryDir>
#include <QTimer>
#include <QEventLoop>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

// Under callgrind (--instr-atstart=no) each phase is collected and dumped
// on its own: the opening, the idle wait, the first key and the later keys.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define PHASE_START() CALLGRIND_START_INSTRUMENTATION
#define PHASE_END(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define PHASE_START()
#define PHASE_END(name)
#endif

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// 5,000 palettes in 40 folders, written once.
QList<PaletteLocation> writeLibrary(const QString& root)
{
    QList<PaletteLocation> locations;
    int seed = 0;
    for (int f = 0; f < 40; ++f) {
        PaletteLocation location;
        location.nickname = QStringLiteral("Folder %1").arg(f);
        location.path = root + QStringLiteral("/f%1").arg(f);
        QDir().mkpath(location.path);
        locations << location;
        for (int p = 0; p < 125; ++p, ++seed) {
            const int count = 5 + int((quint32(seed) * 2654435761u >> 7) % 60u);
            QList<TvColor> colours;
            QList<std::optional<QString>> names;
            for (int i = 0; i < count; ++i) {
                const quint32 v = quint32(seed * 2654435761u + i * 40503u) & 0xFFFFFF;
                colours << TvColor(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, 1.0);
                names << EverydayNames::swatch(seed, i);
            }
            const QString name = EverydayNames::palette(seed);
            QFile out(location.path + u'/' + name + QStringLiteral(".gpl"));
            if (out.open(QIODevice::WriteOnly))
                out.write(*PaletteExport::data(ExportFormat::gpl, colours, names, name, {}));
        }
    }
    return locations;
}

using namespace LibraryWindowWatch;

void BM_LibraryWindowFromColdStart(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        state.SkipWithError("needs an X server: run with QT_QPA_PLATFORM=xcb on Xvfb, as scripts/bench.sh does");
        return;
    }
    // A keyboard of its own on the X server.
    Hands keyboard;
    if (!keyboard.ready()) {
        state.SkipWithError("the X server has no XTEST extension");
        return;
    }
    // The caret's blink would repaint the field every half second: still, so
    // that what a change paints is all that is counted.
    QApplication::setCursorFlashTime(0);
    static QTemporaryDir dir;
    const QList<PaletteLocation> locations = writeLibrary(dir.path());
    // Never ended: the program would outlive the application object at exit.
    static TaveloApp* app = Program::makeApplication().release();
    app->launch({});
    Preferences::shared().setPaletteLocations(locations);
    // The first key sent through XTEST switches the server's keyboard to
    // the XTEST device, which has the program fetch the keyboard map again.
    // A user's keyboard has long been the one in use when they type a
    // search: a Shift, which types nothing, makes that switch here,
    // while the read-ahead below gives the program time to take it.
    keyboard.tap(0xffe1); // XK_Shift_L
    // The pointer rests away from where the window opens (the X server puts
    // it in the middle of the screen, where a row under it would fade in).
    keyboard.moveTo(QPoint(0, 0));
    keyboard.roundTrip();
    // The read-ahead of every start, left to finish.
    QElapsedTimer clock;
    clock.start();
    while (PaletteCache::shared().count() < 5000 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (PaletteCache::shared().count() < 5000) {
        state.SkipWithError("the library was not read ahead within 60 s");
        return;
    }
    // The word typed, its keys looked up before anything is timed (a Latin
    // letter's keysym is its code).
    const QString word = QStringLiteral("lagoon");
    QList<std::uint8_t> codes;
    for (const QChar letter : word)
        codes.append(keyboard.keycode(xcb_keysym_t(letter.unicode())));
    Watch watch(QStringLiteral("Palette Library"));
    qApp->installEventFilter(&watch);
    for (auto _ : state) {
        PHASE_START();
        QElapsedTimer since;
        since.start();
        const double opening = processCpuMs();
        QWidget* window = app->openWindow(TaveloApp::libraryScene);
        const Change open = untilSettled(watch, opening, 0, 0, since);
        PHASE_END("open");
        state.counters["open_cpu_ms"] = open.cpuMs;
        state.counters["open_faults"] = double(open.faults);
        state.counters["open_frames"] = open.frames;
        state.counters["open_unchanged_frames"] = open.unchanged;
        state.counters["painted_before_exposed"] = watch.paintedBeforeExposed ? 1 : 0;
        // bench_librarywidgets opens its yardstick at this size.
        if (window) {
            state.counters["window_width"] = window->width();
            state.counters["window_height"] = window->height();
        }
        auto* field = window ? window->findChild<QLineEdit*>() : nullptr;
        if (!field || !field->hasFocus() || !window->isActiveWindow()) {
            state.SkipWithError("the search field does not hold the keyboard");
            return;
        }
        // What the program does on its own between the opening and the
        // first key (a user takes at least this long).
        const double idleFrom = processCpuMs();
        {
            QEventLoop idle;
            QTimer::singleShot(500, &idle, &QEventLoop::quit);
            idle.exec();
        }
        state.counters["idle_cpu_ms"] = processCpuMs() - idleFrom;
        PHASE_END("idle");
        double first = 0;
        long firstFaults = 0;
        long laterFaults = 0;
        double slowest = 0;
        double later = 0;
        int frames = 0;
        int unchanged = 0;
        int within = 0;
        // A key is shown by its first frame; a hover that the new list moves
        // under the resting pointer fades in the frames after it.
        double firstShown = 0;
        double slowestShown = 0;
        double slowestShownCpu = 0;
        int shownWithin = 0;
        for (qsizetype i = 0; i < word.size(); ++i) {
            const double typing = processCpuMs();
            const int paints = watch.paints;
            const int framesBefore = watch.frames;
            QElapsedTimer pressed;
            pressed.start();
            keyboard.tapCode(codes[i]);
            keyboard.roundTrip();
            const Change key = untilSettled(watch, typing, paints, framesBefore, pressed);
            PHASE_END(i == 0 ? "first key" : "later key");
            if (i == 0) {
                first = key.cpuMs;
                firstFaults = key.faults;
            } else {
                later += key.cpuMs;
                laterFaults = std::max(laterFaults, key.faults);
            }
            slowest = std::max(slowest, key.cpuMs);
            within += key.cpuMs <= 8.0 ? 1 : 0;
            frames = std::max(frames, key.frames);
            unchanged = std::max(unchanged, key.unchanged);
            if (i == 0)
                firstShown = key.shownMs;
            slowestShown = std::max(slowestShown, key.shownMs);
            slowestShownCpu = std::max(slowestShownCpu, key.shownCpuMs);
            shownWithin += key.shownMs <= 8.0 ? 1 : 0;
        }
        if (field->text() != word) {
            state.SkipWithError("the keys did not reach the search field");
            return;
        }
        state.counters["first_key_cpu_ms"] = first;
        state.counters["first_key_faults"] = double(firstFaults);
        state.counters["most_later_key_faults"] = double(laterFaults);
        state.counters["later_key_cpu_ms"] = later / double(word.size() - 1);
        state.counters["slowest_key_cpu_ms"] = slowest;
        state.counters["most_key_frames"] = frames;
        state.counters["most_key_unchanged_frames"] = unchanged;
        state.counters["keys_within_8ms"] = within;
        state.counters["first_key_shown_ms"] = firstShown;
        state.counters["slowest_key_shown_ms"] = slowestShown;
        state.counters["slowest_key_shown_cpu_ms"] = slowestShownCpu;
        state.counters["keys_shown_within_8ms"] = shownWithin;
    }
    qApp->removeEventFilter(&watch);
}
BENCHMARK(BM_LibraryWindowFromColdStart)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
