#include "TestSupport.h"

#include <QDir>

namespace TestSupport {

QString homeDir()
{
    return QDir::homePath();
}

QString dataPath(const QString& relative)
{
    return QDir(QStringLiteral(TAVELO_TEST_DATA)).filePath(relative);
}

} // namespace TestSupport
