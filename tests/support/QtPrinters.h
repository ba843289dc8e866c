#pragma once

// Lets GoogleTest print Qt strings in failure messages. Force-included into every test.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <ostream>

QT_BEGIN_NAMESPACE
// A template, so that a test's own plain PrintTo(const QString&, ...) is no
// redefinition and wins overload resolution.
template<typename = void>
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(QStringView s, std::ostream* os)
{
    *os << '"' << s.toString().toStdString() << '"';
}
inline void PrintTo(const QByteArray& s, std::ostream* os)
{
    *os << "QByteArray(" << s.size() << ") \"" << s.left(200).toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
    *os << ']';
}
QT_END_NAMESPACE
