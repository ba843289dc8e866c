#pragma once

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

} // namespace TestSupport
