#pragma once

#include <QString>

// Helpers shared by every test program.
namespace TestSupport {

// The private folder this test process uses as HOME (XDG folders live inside it).
QString homeDir();

// Path of a file under tests/data.
QString dataPath(const QString& relative);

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
