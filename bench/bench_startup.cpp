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
#include "XTestHands.h"

#include "Model/ColorProfiles.h"
#include "Model/TvColor.h"
#include "Platform/UserDefaults.h"
#include "Services/PaletteExport.h"
#include "Settings/Preferences.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The private X server and session bus every launch shares.
class Session {
public:
    static Session& shared()
    {
        static Session session;
        return session;
    }

    [[nodiscard]] bool ready() const { return m_connection != nullptr; }
    [[nodiscard]] const std::string& why() const { return m_why; }

    // What one start showed.
    struct Launch {
        double mapped = 0;  // seconds from the start to the first window's map
        double painted = 0; // ... to that window's first paint
        double residentAtPaint = 0; // MiB
        double resident = 0;        // MiB, half a second after the paint
        double cpuAtPaint = 0;      // seconds of CPU, every thread, at the paint
        double residentSettled = 0; // MiB, once the process has gone idle
        double cpuSettled = 0;      // seconds of CPU, every thread, by then
        double faultsAtPaint = 0;   // page faults of every thread up to the paint
        double residentAt3s = 0;    // MiB, three seconds after the start
        int mappedWidth = 0, mappedHeight = 0;
        int paintedWidth = 0, paintedHeight = 0;
    };

    // Starts `program` with `extra` added to the environment, waits for its
    // first top-level window to be mapped and painted, reads its memory then,
    // 0.5 s later and 3 s after the start, then its memory and CPU once it has
    // gone idle (no CPU used for 0.3 s, at most 6 s after the paint), and ends it.
    bool launch(const char* program, const std::vector<std::string>& extra, Launch* out)
    {
        const auto start = Clock::now();
        const pid_t pid = spawn(program, extra);
        if (pid < 0)
            return false;
        const bool shown = waitForPaint(start, start + std::chrono::seconds(20), out);
        if (shown) {
            out->cpuAtPaint = cpuClockSeconds(pid);
            out->faultsAtPaint = pageFaults(pid);
            out->residentAtPaint = residentMemory(pid);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        out->resident = residentMemory(pid);
        std::this_thread::sleep_until(start + std::chrono::seconds(3));
        out->residentAt3s = residentMemory(pid);
        if (shown) {
            double cpu = cpuSeconds(pid);
            int idle = 0;
            for (int i = 0; i < 55 && idle < 3; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const double now = cpuSeconds(pid);
                idle = now == cpu ? idle + 1 : 0;
                cpu = now;
            }
            out->cpuSettled = cpu;
            out->residentSettled = residentMemory(pid);
        }
        end(pid);
        return shown;
    }

    // Waits for the first window of a program spawn() started at `start` to be mapped and painted.
    bool waitForPaintOf(Clock::time_point start, Launch* out)
    {
        return waitForPaint(start, start + std::chrono::seconds(20), out);
    }

    // Starts `program` with `extra` added to the environment; -1 if it could not.
    pid_t spawn(const char* program, const std::vector<std::string>& extra)
    {
        drain();
        m_windows.clear();
        std::vector<std::string> env = environment(extra);
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(program), nullptr};
        // What the programs print is not measured; keep it off the report.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0 ? pid : -1;
    }

    void end(pid_t pid)
    {
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        forget();
    }

    // Waits for the next top-level window to be mapped and painted; the window, or none.
    xcb_window_t waitForNextWindow(std::chrono::milliseconds within)
    {
        const auto start = Clock::now();
        Launch shown;
        m_lastShown = XCB_NONE;
        waitForPaint(start, start + within, &shown);
        return m_lastShown;
    }

    // Clears what has been drawn on `window` so far, so that its next paint is reported.
    void clearDamage(xcb_window_t window)
    {
        drain();
        if (auto it = m_windows.find(window); it != m_windows.end())
            xcb_damage_subtract(m_connection, it->second.damage, XCB_NONE, XCB_NONE);
        xcb_flush(m_connection);
        // The subtraction is done once the server answers.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        drain();
    }

    // Seconds from `from` to the next paint of `window`; negative if none came in time.
    double waitForDamage(xcb_window_t window, Clock::time_point from, std::chrono::milliseconds within)
    {
        const int fd = xcb_get_file_descriptor(m_connection);
        const auto deadline = from + within;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool hit = (event->response_type & 0x7f) == m_damageEvent &&
                                 reinterpret_cast<xcb_damage_notify_event_t*>(event)->drawable == window;
                std::free(event);
                if (hit)
                    return std::chrono::duration<double>(Clock::now() - from).count();
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return -1;
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, int(left));
        }
    }

    [[nodiscard]] const std::string& display() const { return m_display; }

    // Waits until `pid` has used no CPU for 0.3 s (at most `within`).
    static void waitUntilIdle(pid_t pid, std::chrono::milliseconds within)
    {
        const auto deadline = Clock::now() + within;
        double cpu = cpuSeconds(pid);
        int idle = 0;
        while (idle < 3 && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const double now = cpuSeconds(pid);
            idle = now == cpu ? idle + 1 : 0;
            cpu = now;
        }
    }

private:
    Session()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            m_why = "Xvfb is not installed";
            return;
        }
        m_x.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
        if (!m_x.waitForReadyRead(10000)) {
            m_why = "Xvfb did not start";
            return;
        }
        m_display = m_x.readLine().trimmed().prepend(':').toStdString();

        const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (!dbus.isEmpty()) {
            m_bus.start(dbus, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--print-address=1")});
            if (m_bus.waitForReadyRead(5000))
                m_busAddress = m_bus.readLine().trimmed().toStdString();
        }

        m_connection = xcb_connect(m_display.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            m_why = "no connection to Xvfb";
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // The damage extension reports a window's first paint.
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            m_why = "the X server has no damage extension";
            return;
        }
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(
            m_connection, xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }

    ~Session()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        for (QProcess* p : {&m_bus, &m_x}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(3000);
            }
        }
    }

    std::vector<std::string> environment(const std::vector<std::string>& extra) const
    {
        const auto replaced = [](const std::string& entry) {
            for (const char* name :
                 {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "DBUS_SESSION_BUS_ADDRESS="}) {
                if (entry.rfind(name, 0) == 0)
                    return true;
            }
            return false;
        };
        const auto overridden = [&extra](const std::string& entry) {
            for (const std::string& e : extra) {
                if (entry.rfind(e.substr(0, e.find('=') + 1), 0) == 0)
                    return true;
            }
            return false;
        };
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            if (!replaced(*e) && !overridden(*e))
                env.emplace_back(*e);
        }
        env.push_back("DISPLAY=" + m_display);
        env.push_back("QT_QPA_PLATFORM=xcb");
        // Without a bus both programs run alone; with one, the program claims its name as it would on a
        // desktop.
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" +
                      (m_busAddress.empty() ? std::string("unix:path=/nonexistent") : m_busAddress));
        env.insert(env.end(), extra.begin(), extra.end());
        return env;
    }

    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // Every top-level window gets a damage watch as it is made, before it can
    // be drawn; the first map of one that is not override-redirect is the
    // window, and the first damage on it after that is its first paint.
    bool waitForPaint(Clock::time_point start, Clock::time_point deadline, Launch* out)
    {
        const int fd = xcb_get_file_descriptor(m_connection);
        xcb_window_t shown = XCB_NONE;
        int width = 0;
        int height = 0;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const int type = event->response_type & 0x7f;
                const double at = std::chrono::duration<double>(Clock::now() - start).count();
                if (type == XCB_CREATE_NOTIFY) {
                    const auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
                    if (!e->override_redirect && e->parent == m_root) {
                        const xcb_damage_damage_t damage = xcb_generate_id(m_connection);
                        xcb_damage_create(m_connection, damage, e->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                        m_windows[e->window] = {damage, e->width, e->height};
                        xcb_flush(m_connection);
                    }
                } else if (type == XCB_CONFIGURE_NOTIFY) {
                    const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                    if (auto it = m_windows.find(e->window); it != m_windows.end()) {
                        it->second.width = e->width;
                        it->second.height = e->height;
                    }
                } else if (type == XCB_MAP_NOTIFY) {
                    const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
                    if (!e->override_redirect && shown == XCB_NONE) {
                        shown = e->window;
                        out->mapped = at;
                        if (auto it = m_windows.find(shown); it != m_windows.end()) {
                            out->mappedWidth = it->second.width;
                            out->mappedHeight = it->second.height;
                        }
                    }
                } else if (type == m_damageEvent) {
                    const auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                    if (shown != XCB_NONE && e->drawable == shown) {
                        out->painted = at;
                        if (auto it = m_windows.find(shown); it != m_windows.end()) {
                            width = it->second.width;
                            height = it->second.height;
                        }
                        out->paintedWidth = width;
                        out->paintedHeight = height;
                        m_lastShown = shown;
                        std::free(event);
                        return true;
                    }
                }
                std::free(event);
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, int(left));
        }
    }

    // The damage watches of the last start; its windows are gone.
    void forget()
    {
        for (const auto& [window, watched] : m_windows)
            xcb_damage_destroy(m_connection, watched.damage);
        m_windows.clear();
        xcb_flush(m_connection);
        drain();
    }

    static double residentMemory(pid_t pid)
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0)
                return std::strtod(line.c_str() + 6, nullptr) / 1024.0; // kB, plain digits
        }
        return 0;
    }

    // The process's CPU clock: every thread's time, those that have ended
    // included, to the nanosecond, where the stat fields count 10-ms ticks.
    static double cpuClockSeconds(pid_t pid)
    {
        clockid_t clock;
        timespec now{};
        if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &now) != 0)
            return cpuSeconds(pid);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }

    // Minor and major page faults of every thread (the stat fields 10 and 12).
    static double pageFaults(pid_t pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            return 0;
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        double faults = 0;
        for (int i = 3; i <= 12 && fields >> field; ++i) {
            if (i == 10 || i == 12)
                faults += std::strtod(field.c_str(), nullptr);
        }
        return faults;
    }

    // User and system time of every thread (the process's stat fields 14 and
    // 15), in ticks: it stays the same while the process is idle.
    static double cpuSeconds(pid_t pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')'); // the command may hold spaces
        if (close == std::string::npos)
            return 0;
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i >= 14)
                ticks += std::strtod(field.c_str(), nullptr);
        }
        return ticks / double(::sysconf(_SC_CLK_TCK));
    }

    QProcess m_x;
    QProcess m_bus;
    std::string m_display;
    std::string m_busAddress;
    std::string m_why;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    int m_damageEvent = -1;
    struct Watched {
        xcb_damage_damage_t damage;
        int width;
        int height;
    };
    std::map<xcb_window_t, Watched> m_windows;
    xcb_window_t m_lastShown = XCB_NONE;
};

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
