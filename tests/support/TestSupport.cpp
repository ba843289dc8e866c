/*
 * Supplies tests with paths, parallel jobs, a logging switch and a private D-Bus daemon. The
 * switch and the daemon last as long as their objects, whose destructors undo them. An empty
 * string from start() means success.
 */
#include "TestSupport.h"

#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <csignal>

#include <thread>
#include <vector>

#include <sys/prctl.h>

namespace TestSupport {

QString homeDir()
{
    return QDir::homePath();
}

QString dataPath(const QString& relative)
{
    return QDir(QStringLiteral(TAVELO_TEST_DATA)).filePath(relative);
}

void onThreads(int count, const std::function<void(int)>& job)
{
    std::vector<std::thread> threads;
    threads.reserve(count);
    for (int i = 0; i < count; ++i)
        threads.emplace_back(job, i);
    for (std::thread& thread : threads)
        thread.join();
}

LogCategoryOn::LogCategoryOn(const char* pattern)
{
    // Replaces the rules set by an earlier call, so two of these objects alive together do not add
    // up.
    QLoggingCategory::setFilterRules(QString::fromLatin1(pattern) + QStringLiteral(".info=true"));
}

LogCategoryOn::~LogCategoryOn()
{
    QLoggingCategory::setFilterRules({});
}

QString PrivateBus::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty())
        return QStringLiteral("dbus-daemon is not installed");
    // Runs in the child before exec; the kernel sends the signal when the thread that called
    // start() ends.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Without --nofork the daemon would detach and terminate() would miss it; descriptor 1 is the
    // stdout read below.
    m_daemon.start(program, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(3000) || !m_daemon.waitForReadyRead(3000))
        return QStringLiteral("no private session bus could start");
    m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    if (m_address.isEmpty())
        return QStringLiteral("the private session bus gave no address");
    return {};
}

PrivateBus::~PrivateBus()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }
}

} // namespace TestSupport
