#include "TestSupport.h"

#include <QDir>
#include <QLoggingCategory>

#include <thread>
#include <vector>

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
    QLoggingCategory::setFilterRules(QString::fromLatin1(pattern) + QStringLiteral(".info=true"));
}

LogCategoryOn::~LogCategoryOn()
{
    QLoggingCategory::setFilterRules({});
}

} // namespace TestSupport
