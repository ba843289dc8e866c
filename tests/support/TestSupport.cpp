#include "TestSupport.h"

#include <QDir>
#include <QLoggingCategory>

namespace TestSupport {

QString homeDir()
{
    return QDir::homePath();
}

QString dataPath(const QString& relative)
{
    return QDir(QStringLiteral(TAVELO_TEST_DATA)).filePath(relative);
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
