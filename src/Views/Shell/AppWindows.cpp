/*
 * Keeps one weak slot per window kind, indexed by the kind's enum value, and looks windows up in
 * both directions.
 */
#include "Views/Shell/AppWindows.h"

#include <QPointer>
#include <QWidget>

#include <array>

namespace AppWindows {

namespace {

std::array<QPointer<QWidget>, 3>& held()
{
    static std::array<QPointer<QWidget>, 3> windows;
    return windows;
}

constexpr std::array<Kind, 3> kinds{Kind::bench, Kind::contrast, Kind::library};

} // namespace

void registerWindow(QWidget* window, Kind kind)
{
    held()[size_t(kind)] = window;
}

QWidget* window(Kind kind)
{
    return held()[size_t(kind)].data();
}

std::optional<Kind> kind(const QWidget* window)
{
    // An empty slot also reads as null, so without this check a null window would match it.
    if (!window)
        return std::nullopt;
    for (Kind k : kinds) {
        if (held()[size_t(k)].data() == window)
            return k;
    }
    return std::nullopt;
}

} // namespace AppWindows
