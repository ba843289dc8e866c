#pragma once

#include <QProcess>
#include <QString>

#include <functional>

// Helpers shared by every test program.
namespace TestSupport {

// The private folder this test process uses as HOME (XDG folders live inside it).
QString homeDir();

// Path of a file under tests/data.
QString dataPath(const QString& relative);

// Runs job(0) … job(count - 1) on threads of their own, all at once, and waits
// for them. (A pool's futures hand their results over inside QtCore, where
// ThreadSanitizer cannot follow.)
void onThreads(int count, const std::function<void(int)>& job);

// Turns on the informational lines of the log categories matching `pattern`
// (e.g. "app.tavelo.Tavelo.Save") while alive; they are off by default.
class LogCategoryOn {
public:
    explicit LogCategoryOn(const char* pattern);
    ~LogCategoryOn();
    LogCategoryOn(const LogCategoryOn&) = delete;
    LogCategoryOn& operator=(const LogCategoryOn&) = delete;
};

// A private session bus (dbus-daemon) for one test. It ends with this object,
// and with the test process if that dies first, so a crashed test leaves no
// daemon running.
class PrivateBus {
public:
    PrivateBus() = default;
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Starts the daemon: nothing when it runs, else why it could not (a
    // reason to skip the test).
    QString start();
    [[nodiscard]] const QString& address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

} // namespace TestSupport
