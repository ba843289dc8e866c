#pragma once

#include <QStringList>

#include <initializer_list>
#include <utility>

// The names of the members left empty, for the check that the application
// fills every member of a registry of callables before any window uses it.
namespace SeamCheck {

inline QStringList empty(std::initializer_list<std::pair<const char*, bool>> members)
{
    QStringList out;
    for (const auto& [name, filled] : members) {
        if (!filled)
            out.append(QString::fromLatin1(name));
    }
    return out;
}

} // namespace SeamCheck

// Pairs a member's name with whether it holds a callable.
#define TAVELO_SEAM(member) std::pair<const char*, bool>{#member, bool(member)}
