#include "WarningWatch.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <mutex>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool s_requested = false;
QtMessageHandler s_previous = nullptr;
std::mutex s_lock;
QStringList s_seen;

// Messages that come from the platform and not from this program.
bool allowed(const QString& message)
{
    static const char* const fromThePlatform[] = {
        // The offscreen platform the tests run on cannot raise, place or size
        // hint a window; the program asks as it does on a desktop.
        "This plugin does not support",
    };
    for (const char* start : fromThePlatform)
        if (message.startsWith(QLatin1String(start)))
            return true;
    return false;
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (s_previous)
        s_previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtDebugMsg || type == QtInfoMsg || allowed(message))
        return;
    const std::lock_guard hold(s_lock);
    s_seen.append(message);
}

// Fails the test that printed a warning, once it has ended: the listener runs
// before the printer reports the test (listeners hear a test's end in reverse).
class Listener final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        const std::lock_guard hold(s_lock);
        s_seen.clear();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QStringList seen;
        {
            const std::lock_guard hold(s_lock);
            seen.swap(s_seen);
        }
        if (!seen.isEmpty())
            ADD_FAILURE() << "printed " << seen.size() << " warning(s):\n  " << qPrintable(seen.join(QStringLiteral("\n  ")));
    }
};

// The running test's name, kept where a signal handler can read it.
char s_running[512] = "(between tests)";

class Naming final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        std::snprintf(s_running, sizeof s_running, "%s.%s", test.test_suite_name(), test.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::snprintf(s_running, sizeof s_running, "(between tests)");
    }
};

void say(const char* text)
{
    (void)!::write(STDERR_FILENO, text, std::strlen(text));
}

[[maybe_unused]] void onSignal(int signal)
{
    // Only what is safe in a handler: write, fork, exec and wait.
    say("\n*** ");
    say(s_running);
    say(" ended by ");
    say(sigabbrev_np(signal) ? "SIG" : "signal ");
    say(sigabbrev_np(signal) ? sigabbrev_np(signal) : "?");
    say(" (");
    say(sigdescr_np(signal) ? sigdescr_np(signal) : "");
    say(")\n");
    char pid[24];
    std::snprintf(pid, sizeof pid, "%d", int(::getpid()));
    if (const pid_t child = ::fork(); child == 0) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execlp("gdb", "gdb", "-nx", "-batch", "-p", pid, "-ex", "thread apply all bt 60", nullptr);
        ::_exit(127);
    } else if (child > 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

namespace WarningWatch {

bool request()
{
    s_requested = true;
    return true;
}

bool requested()
{
    return s_requested;
}

void install()
{
    s_previous = qInstallMessageHandler(handle);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Listener);
}

void reportCrashes()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return;
#else
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return;
#endif
#endif
    ::testing::UnitTest::GetInstance()->listeners().Append(new Naming);
    // gdb may attach to this process from its child.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    // A stack that ran out (a resize that never settles) still gets its report.
    static char alternate[1 << 16];
    stack_t stack{};
    stack.ss_sp = alternate;
    stack.ss_size = sizeof alternate;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_handler = onSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        ::sigaction(signal, &action, nullptr);
#endif
}

} // namespace WarningWatch
