// Start-up of the program beside three yardsticks, all watched on a private X
// server (Xvfb): a bare Qt window; a window that registers the program's six
// bundled faces and draws the strings of its first window (the cost of text
// alone); and a window of stock widgets showing the same strings in the same
// faces (a QMenuBar and QLabels: what Qt's own widgets cost for that text).
// For each: the time from starting the process to its first window being
// mapped and to that window's first paint (the first damage the X server
// reports on it), the resident memory at that paint and half a second later.
// The program runs twice, with an empty library and with 5,000 palettes in a
// watched folder. Every start gets the same session bus, so the ratios compare
// like with like. Skipped where Xvfb is not installed.
#include <benchmark/benchmark.h>

#include "EverydayNames.h"
#include "StartupSession.h"
#include "XTestHands.h"

#include "Model/ColorProfiles.h"
#include "Model/TvColor.h"
#include "Platform/UserDefaults.h"
#include "Services/PaletteExport.h"
#include "Settings/Preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using StartupWatch::Clock;
using StartupWatch::Session;

struct Samples {
    std::vector<double> mapped;
    std::vector<double> painted;
    std::vector<double> residentAtPaint;
    std::vector<double> resident;
    std::vector<double> cpuAtPaint;
    std::vector<double> residentSettled;
    std::vector<double> cpuSettled;
    std::vector<double> faultsAtPaint;
    std::vector<double> residentAt3s;
    std::vector<double> unpainted; // mapped before its first paint
    int resizedBeforePaint = 0;    // starts whose window changed size between map and paint
};

// The CPU once a start has settled is counted in whole ticks (10 ms), so a
// median of a few starts can only land on a tick; their mean falls between.
double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (const double v : values)
        sum += v;
    return values.empty() ? 0 : sum / double(values.size());
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A home of its own whose settings watch one folder of 5,000 palettes of 5 to
// 64 swatches with everyday names, most past ASCII, written once; or the same
// home with the folder empty, for the start it is set against.
class LibraryHome {
public:
    static LibraryHome& shared()
    {
        static LibraryHome home(5000);
        return home;
    }
    static LibraryHome& empty()
    {
        static LibraryHome home(0);
        return home;
    }

    [[nodiscard]] std::vector<std::string> environment() const
    {
        const std::string root = m_dir.path().toStdString();
        return {"HOME=" + root, "XDG_CONFIG_HOME=" + root + "/.config", "XDG_DATA_HOME=" + root + "/.local/share",
                "XDG_CACHE_HOME=" + root + "/.cache"};
    }

private:
    explicit LibraryHome(int palettes) : m_dir(QDir::tempPath() + QStringLiteral("/tavelo-library-XXXXXX"))
    {
        const QString folder = m_dir.filePath(QStringLiteral("Palettes"));
        QDir().mkpath(folder);
        for (int p = 0; p < palettes; ++p) {
            const int count = 5 + int((quint32(p) * 2654435761u >> 7) % 60u);
            QList<TvColor> colours;
            QList<std::optional<QString>> names;
            for (int i = 0; i < count; ++i) {
                const quint32 v = (quint32(p) * 2654435761u + quint32(i) * 40503u) & 0xFFFFFFu;
                colours << TvColor(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, 1.0);
                names << EverydayNames::swatch(p, i);
            }
            const QString name = EverydayNames::palette(p);
            QFile out(folder + u'/' + name + QStringLiteral(".gpl"));
            if (out.open(QIODevice::WriteOnly))
                out.write(*PaletteExport::data(ExportFormat::gpl, colours, names, name, {}));
        }
        // The settings record the program reads, made as the program makes it.
        const QString config = m_dir.filePath(QStringLiteral(".config/Tavelo"));
        QDir().mkpath(config);
        UserDefaults defaults(config + QStringLiteral("/Tavelo.ini"));
        {
            Preferences settings(defaults, ColorProfiles::shared());
            PaletteLocation location;
            location.nickname = QStringLiteral("Palettes");
            location.path = folder;
            settings.setPaletteLocations({location});
        }
        defaults.synchronize();
    }

    QTemporaryDir m_dir;
};

// The user's own home, or one of the two above: the program's starts with
// and without the library differ in nothing else.
enum class Home { inherited, emptyLibrary, library };

std::vector<std::string> environmentOf(Home home)
{
    switch (home) {
    case Home::inherited:
        return {};
    case Home::emptyLibrary:
        return LibraryHome::empty().environment();
    case Home::library:
        return LibraryHome::shared().environment();
    }
    return {};
}

struct Program {
    const char* name;
    const char* path;
    Home home;
    Samples samples;
};

// Starts of the five alternate, the order turning each round, so that a busy
// machine weighs on all alike. The program without a library starts in a home
// like the library's, with its folder empty. Guard: the first paint's
// instructions at most 1.05x the widget yardstick's (callgrind; here its time
// and CPU stand in for them) and memory 3 s after the start at most 1.05x the
// widget yardstick's, with the install step's fonts and with common extra
// fonts installed; with 5,000 palettes, at most 5 ms more than with none, and
// 8 MiB once idle. The memory and the page faults do not grow with the load,
// but the memory moves between runs with how the kernel holds each program's
// files, so the memory's ratio holds for starts taken in turn in one run. The
// times and the CPU are the figures only on a quiet machine (load under 1): on
// a loaded one they grow with the load, the ratios of starts taken in turn less
// so, and callgrind's instructions are the guard for the first paint.
void BM_StartupBesideYardsticks(benchmark::State& state)
{
    Session& session = Session::shared();
    if (!session.ready()) {
        state.SkipWithError(session.why().c_str());
        return;
    }
    std::vector<Program> programs{{"bare", BARE_WINDOW_PROGRAM, Home::inherited, {}},
                                  {"text", TEXT_WINDOW_PROGRAM, Home::inherited, {}},
                                  {"widgets", WIDGET_WINDOW_PROGRAM, Home::inherited, {}},
                                  {"tavelo", TAVELO_PROGRAM, Home::emptyLibrary, {}},
                                  {"tavelo5000", TAVELO_PROGRAM, Home::library, {}}};
    Session::Launch launch;
    // Warms the page cache and the settings.
    for (const Program& program : programs)
        session.launch(program.path, environmentOf(program.home), &launch);
    size_t first = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < programs.size(); ++k) {
            Program& program = programs[(first + k) % programs.size()];
            launch = {};
            if (!session.launch(program.path, environmentOf(program.home), &launch)) {
                state.SkipWithError((std::string(program.name) + ": no window was painted within 20 s").c_str());
                return;
            }
            Samples& s = program.samples;
            s.mapped.push_back(launch.mapped);
            s.painted.push_back(launch.painted);
            s.residentAtPaint.push_back(launch.residentAtPaint);
            s.resident.push_back(launch.resident);
            s.cpuAtPaint.push_back(launch.cpuAtPaint);
            s.residentSettled.push_back(launch.residentSettled);
            s.cpuSettled.push_back(launch.cpuSettled);
            s.faultsAtPaint.push_back(launch.faultsAtPaint);
            s.residentAt3s.push_back(launch.residentAt3s);
            s.unpainted.push_back(launch.painted - launch.mapped);
            if (launch.mappedWidth != launch.paintedWidth || launch.mappedHeight != launch.paintedHeight)
                ++s.resizedBeforePaint;
            if (std::string(program.name) == "tavelo")
                state.SetIterationTime(launch.painted);
        }
        first = (first + 1) % programs.size();
    }
    for (const Program& program : programs) {
        const std::string n = program.name;
        const Samples& s = program.samples;
        state.counters[n + "_map_ms"] = median(s.mapped) * 1000;
        state.counters[n + "_paint_ms"] = median(s.painted) * 1000;
        state.counters[n + "_unpainted_ms"] = median(s.unpainted) * 1000;
        state.counters[n + "_MiB"] = median(s.resident);
        state.counters[n + "_paint_MiB"] = median(s.residentAtPaint);
        state.counters[n + "_paint_cpu_ms"] = mean(s.cpuAtPaint) * 1000;
        state.counters[n + "_settled_MiB"] = median(s.residentSettled);
        state.counters[n + "_cpu_ms"] = mean(s.cpuSettled) * 1000;
        state.counters[n + "_resized"] = s.resizedBeforePaint;
        state.counters[n + "_paint_faults"] = median(s.faultsAtPaint);
        state.counters[n + "_3s_MiB"] = median(s.residentAt3s);
    }
    const auto& bare = programs[0].samples;
    const auto& text = programs[1].samples;
    const auto& widgets = programs[2].samples;
    const auto& tavelo = programs[3].samples;
    const auto& library = programs[4].samples;
    const auto ratio = [](const std::vector<double>& a, const std::vector<double>& b) {
        const double below = median(b);
        return below > 0 ? median(a) / below : 0.0;
    };
    state.counters["paint_vs_bare"] = ratio(tavelo.painted, bare.painted);
    state.counters["paint_vs_text"] = ratio(tavelo.painted, text.painted);
    state.counters["cpu_vs_text"] =
        mean(text.cpuAtPaint) > 0 ? mean(tavelo.cpuAtPaint) / mean(text.cpuAtPaint) : 0.0;
    state.counters["paint_vs_widgets"] = ratio(tavelo.painted, widgets.painted);
    state.counters["cpu_vs_widgets"] =
        mean(widgets.cpuAtPaint) > 0 ? mean(tavelo.cpuAtPaint) / mean(widgets.cpuAtPaint) : 0.0;
    state.counters["rss_vs_bare"] = ratio(tavelo.resident, bare.resident);
    state.counters["rss_vs_text"] = ratio(tavelo.resident, text.resident);
    state.counters["rss_3s_vs_text"] = ratio(tavelo.residentAt3s, text.residentAt3s);
    state.counters["rss_3s_vs_widgets"] = ratio(tavelo.residentAt3s, widgets.residentAt3s);
    // The aim holds in every round, not only in the median: each round's
    // ratio of the two starts taken in it, in the order of the rounds.
    double worst = 0;
    double within = 0;
    std::string rounds;
    for (size_t i = 0; i < tavelo.residentAt3s.size() && i < widgets.residentAt3s.size(); ++i) {
        const double r = widgets.residentAt3s[i] > 0 ? tavelo.residentAt3s[i] / widgets.residentAt3s[i] : 0.0;
        worst = std::max(worst, r);
        within += r <= 1.05 ? 1 : 0;
        char text[16];
        std::snprintf(text, sizeof text, " %.4f", r);
        rounds += text;
    }
    std::fprintf(stderr, "rss_3s_vs_widgets by round:%s\n", rounds.c_str());
    state.counters["rss_3s_vs_widgets_worst"] = worst;
    state.counters["rss_3s_rounds_within_1_05"] = within;
    state.counters["library_extra_ms"] = (median(library.painted) - median(tavelo.painted)) * 1000;
    state.counters["library_extra_MiB"] = median(library.resident) - median(tavelo.resident);
    state.counters["library_extra_paint_MiB"] = median(library.residentAtPaint) - median(tavelo.residentAtPaint);
    // What the library's listing and read-ahead cost in all: aims 8 MiB and 150 ms.
    state.counters["library_extra_settled_MiB"] = median(library.residentSettled) - median(tavelo.residentSettled);
    state.counters["library_extra_cpu_ms"] = (mean(library.cpuSettled) - mean(tavelo.cpuSettled)) * 1000;
}
BENCHMARK(BM_StartupBesideYardsticks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The program alone, with and without the library, in turn: what the library
// adds before the first paint (aim: 5 ms) and once the start has gone idle
// (aims: 8 MiB, 150 ms of CPU), each as the median of the differences
// between the two starts of a round, which a changing load sways less than
// the difference of two medians.
void BM_StartupWithLibrary(benchmark::State& state)
{
    Session& session = Session::shared();
    if (!session.ready()) {
        state.SkipWithError(session.why().c_str());
        return;
    }
    const std::vector<std::string> without = LibraryHome::empty().environment();
    const std::vector<std::string> with = LibraryHome::shared().environment();
    Session::Launch launch;
    session.launch(TAVELO_PROGRAM, without, &launch);
    session.launch(TAVELO_PROGRAM, with, &launch);
    std::vector<double> paint, map, cpuAtPaint, residentAtPaint, resident, cpu, emptyPaint;
    bool libraryFirst = false;
    for (auto _ : state) {
        Session::Launch a;
        Session::Launch b;
        const bool firstShown = session.launch(TAVELO_PROGRAM, libraryFirst ? with : without, &a);
        const bool secondShown = session.launch(TAVELO_PROGRAM, libraryFirst ? without : with, &b);
        if (!firstShown || !secondShown) {
            state.SkipWithError("no window was painted within 20 s");
            return;
        }
        const Session::Launch& lib = libraryFirst ? a : b;
        const Session::Launch& none = libraryFirst ? b : a;
        libraryFirst = !libraryFirst;
        state.SetIterationTime(lib.painted);
        paint.push_back((lib.painted - none.painted) * 1000);
        map.push_back((lib.mapped - none.mapped) * 1000);
        cpuAtPaint.push_back((lib.cpuAtPaint - none.cpuAtPaint) * 1000);
        residentAtPaint.push_back(lib.residentAtPaint - none.residentAtPaint);
        resident.push_back(lib.residentSettled - none.residentSettled);
        cpu.push_back((lib.cpuSettled - none.cpuSettled) * 1000);
        emptyPaint.push_back(none.painted * 1000);
    }
    state.counters["empty_paint_ms"] = median(emptyPaint);
    state.counters["library_extra_ms"] = median(paint);
    state.counters["library_extra_map_ms"] = median(map);
    state.counters["library_extra_paint_cpu_ms"] = mean(cpuAtPaint);
    state.counters["library_extra_paint_MiB"] = median(residentAtPaint);
    state.counters["library_extra_settled_MiB"] = median(resident);
    state.counters["library_extra_cpu_ms"] = mean(cpu);
}
BENCHMARK(BM_StartupWithLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

namespace {

struct Build {
    std::string label;
    std::string path;
    std::vector<std::string> environment;
    std::vector<double> painted, cpuAtPaint, faults, resident;
};

// TAVELO_BENCH_BUILDS: the builds, separated by spaces, each `label=path`
// with `,NAME=value` added to its environment.
std::vector<Build> buildsToCompare()
{
    std::vector<Build> builds;
    const char* given = std::getenv("TAVELO_BENCH_BUILDS");
    std::istringstream words(given ? given : "");
    for (std::string word; words >> word;) {
        const size_t equals = word.find('=');
        if (equals == std::string::npos)
            continue;
        Build build;
        build.label = word.substr(0, equals);
        std::istringstream parts(word.substr(equals + 1));
        std::getline(parts, build.path, ',');
        for (std::string extra; std::getline(parts, extra, ',');)
            build.environment.push_back(extra);
        builds.push_back(std::move(build));
    }
    return builds;
}

// Builds of the program started in turn, the order turning each round, in
// the home without a library, e.g.
// `TAVELO_BENCH_BUILDS="with=build-rel/src/tavelo without=build-off/src/tavelo"`.
// The first is the one the others are set against. Only registered when
// two builds are named: a plain run has nothing to compare.
void BM_StartupBuilds(benchmark::State& state)
{
    std::vector<Build> builds = buildsToCompare();
    Session& session = Session::shared();
    if (!session.ready()) {
        state.SkipWithError(session.why().c_str());
        return;
    }
    const auto environmentFor = [](const Build& build) {
        std::vector<std::string> env = LibraryHome::empty().environment();
        env.insert(env.end(), build.environment.begin(), build.environment.end());
        return env;
    };
    Session::Launch launch;
    for (const Build& build : builds)
        session.launch(build.path.c_str(), environmentFor(build), &launch);
    size_t first = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < builds.size(); ++k) {
            Build& build = builds[(first + k) % builds.size()];
            launch = {};
            if (!session.launch(build.path.c_str(), environmentFor(build), &launch)) {
                state.SkipWithError((build.label + ": no window was painted within 20 s").c_str());
                return;
            }
            build.painted.push_back(launch.painted * 1000);
            build.cpuAtPaint.push_back(launch.cpuAtPaint * 1000);
            build.faults.push_back(launch.faultsAtPaint);
            build.resident.push_back(launch.residentAt3s);
            if (&build == &builds.front())
                state.SetIterationTime(launch.painted);
        }
        first = (first + 1) % builds.size();
    }
    for (const Build& build : builds) {
        state.counters[build.label + "_paint_ms"] = median(build.painted);
        state.counters[build.label + "_paint_cpu_ms"] = mean(build.cpuAtPaint);
        state.counters[build.label + "_faults"] = median(build.faults);
        state.counters[build.label + "_3s_MiB"] = median(build.resident);
    }
}
[[maybe_unused]] const bool buildsRegistered = [] {
    if (buildsToCompare().size() < 2) {
        std::fputs("BM_StartupBuilds is not run: TAVELO_BENCH_BUILDS names no two builds to compare "
                   "(\"label=path label=path\", see CONTRIBUTING.md)\n",
                   stdout);
        return false;
    }
    benchmark::RegisterBenchmark("BM_StartupBuilds", BM_StartupBuilds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    return true;
}();

} // namespace

namespace {

// The Library's first typed letter as the user meets it in the real program:
// started with 5,000 palettes in its library and left to settle, the Library
// opened by its keys (Ctrl+Shift+L), and, the argument's milliseconds after
// its first paint, a letter typed into its search field through XTEST; the
// time from the key to the next paint of the Library (aim: 8 ms). A new
// program each round, so each letter is its first.
void BM_LibraryFirstLetter(benchmark::State& state)
{
    Session& session = Session::shared();
    if (!session.ready()) {
        state.SkipWithError(session.why().c_str());
        return;
    }
    ::setenv("DISPLAY", session.display().c_str(), 1);
    Hands hands;
    if (!hands.ready()) {
        state.SkipWithError("the X server has no XTEST extension");
        return;
    }
    const std::uint8_t control = hands.keycode(0xffe3); // XK_Control_L
    const std::uint8_t shift = hands.keycode(0xffe1);   // XK_Shift_L
    const std::uint8_t libraryKey = hands.keycode('l');
    const std::uint8_t letter = hands.keycode('l');
    const std::vector<std::string> home = LibraryHome::shared().environment();
    std::vector<double> shown;
    for (auto _ : state) {
        const auto started = Clock::now();
        const pid_t pid = session.spawn(TAVELO_PROGRAM, home);
        Session::Launch launch;
        if (pid < 0 || !session.waitForPaintOf(started, &launch)) {
            state.SkipWithError("the program showed no window within 20 s");
            return;
        }
        // Its listing and reading ahead done, as when a user first reaches for the Library.
        Session::waitUntilIdle(pid, std::chrono::seconds(6));
        hands.moveTo(QPoint(launch.paintedWidth / 2, launch.paintedHeight / 2));
        // The first key through XTEST switches the server's keyboard to its
        // device, which has the program fetch the keyboard map again; a
        // user's keyboard has long been the one in use.
        hands.tapCode(shift);
        hands.roundTrip();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        hands.press(control);
        hands.press(shift);
        hands.tapCode(libraryKey);
        hands.release(shift);
        hands.release(control);
        const xcb_window_t library = session.waitForNextWindow(std::chrono::seconds(10));
        if (library == XCB_NONE) {
            session.end(pid);
            state.SkipWithError("Ctrl+Shift+L showed no Library");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        session.clearDamage(library);
        const auto typed = Clock::now();
        hands.tapCode(letter);
        const double took = session.waitForDamage(library, typed, std::chrono::seconds(5));
        session.end(pid);
        if (took < 0) {
            state.SkipWithError("the letter was not shown within 5 s");
            return;
        }
        shown.push_back(took * 1000);
        state.SetIterationTime(took);
    }
    state.counters["first_letter_shown_ms"] = median(shown);
    state.counters["slowest_first_letter_ms"] = *std::max_element(shown.begin(), shown.end());
}
// Typed as a user who waits for the Library, and as one who types at once.
BENCHMARK(BM_LibraryFirstLetter)->Arg(500)->Arg(30)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
