// Start-up of the program beside a bare Qt window: the time from starting
// the process to its first window being mapped on a private X server (Xvfb),
// and the resident memory half a second later. Both programs run the same way
// in the same run, with their own session bus, so the two ratios compare
// like with like. Skipped where Xvfb is not installed.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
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

    // Starts `program` and waits for its first top-level window to be mapped.
    // Returns the seconds that took and the program's resident memory (MiB)
    // 0.5 s later; the program is then ended.
    bool launch(const char* program, double* seconds, double* residentMiB)
    {
        drain();
        std::vector<std::string> env = environment();
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(program), nullptr};

        const auto start = Clock::now();
        // What the programs print is not measured; keep it off the report.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return false;
        const bool mapped = waitForMap(start + std::chrono::seconds(20));
        *seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        *residentMiB = residentMemory(pid);
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return mapped;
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

    std::vector<std::string> environment() const
    {
        const auto replaced = [](const std::string& entry) {
            for (const char* name :
                 {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "DBUS_SESSION_BUS_ADDRESS="}) {
                if (entry.rfind(name, 0) == 0)
                    return true;
            }
            return false;
        };
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            if (!replaced(*e))
                env.emplace_back(*e);
        }
        env.push_back("DISPLAY=" + m_display);
        env.push_back("QT_QPA_PLATFORM=xcb");
        // Without a bus both programs run alone; with one, the program claims its name as it would on a
        // desktop.
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" +
                      (m_busAddress.empty() ? std::string("unix:path=/nonexistent") : m_busAddress));
        return env;
    }

    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    bool waitForMap(Clock::time_point deadline)
    {
        const int fd = xcb_get_file_descriptor(m_connection);
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool map = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                 !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
                std::free(event);
                if (map)
                    return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, int(left));
        }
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

    QProcess m_x;
    QProcess m_bus;
    std::string m_display;
    std::string m_busAddress;
    std::string m_why;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
};

struct Samples {
    std::vector<double> seconds;
    std::vector<double> resident;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Starts of the bare window and of the program alternate, the order flipping
// each round, so that a busy machine weighs on both alike. Targets: time at
// most 1.3x the bare window's, resident memory at most 1.4x.
void BM_StartupBesideBareWindow(benchmark::State& state)
{
    Session& session = Session::shared();
    if (!session.ready()) {
        state.SkipWithError(session.why().c_str());
        return;
    }
    Samples bare;
    Samples tavelo;
    double seconds = 0;
    double resident = 0;
    // Warms the page cache and the settings.
    session.launch(BARE_WINDOW_PROGRAM, &seconds, &resident);
    session.launch(TAVELO_PROGRAM, &seconds, &resident);
    bool taveloFirst = false;
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            const bool isTavelo = (i == 0) == taveloFirst;
            if (!session.launch(isTavelo ? TAVELO_PROGRAM : BARE_WINDOW_PROGRAM, &seconds, &resident)) {
                state.SkipWithError("no window was mapped within 20 s");
                return;
            }
            Samples& samples = isTavelo ? tavelo : bare;
            samples.seconds.push_back(seconds);
            samples.resident.push_back(resident);
            if (isTavelo)
                state.SetIterationTime(seconds);
        }
        taveloFirst = !taveloFirst;
    }
    const double bareTime = median(bare.seconds);
    const double bareMemory = median(bare.resident);
    state.counters["bare_ms"] = bareTime * 1000;
    state.counters["tavelo_ms"] = median(tavelo.seconds) * 1000;
    state.counters["bare_MiB"] = bareMemory;
    state.counters["tavelo_MiB"] = median(tavelo.resident);
    if (bareTime > 0 && bareMemory > 0) {
        state.counters["time_ratio"] = median(tavelo.seconds) / bareTime;
        state.counters["rss_ratio"] = median(tavelo.resident) / bareMemory;
    }
}
BENCHMARK(BM_StartupBesideBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace
