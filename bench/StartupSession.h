#pragma once

// The private X server (Xvfb) and session bus every start of the start-up
// benchmarks shares, and the watch on one start: its first window's map and
// first paint (the damage extension), its memory, CPU and page faults then
// and after.
#include <QByteArray>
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
#include <map>
#include <sstream>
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

namespace StartupWatch {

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

} // namespace StartupWatch
