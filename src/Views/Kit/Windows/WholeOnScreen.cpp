#include "Views/Kit/Windows/WholeOnScreen.h"

#include "Services/KeepOnScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace WholeOnScreen {

std::optional<QRect> area(const QWidget* window, const QRect& geometry)
{
    QScreen* screen = QGuiApplication::screenAt(geometry.center());
    if (!screen) {
        long long most = 0;
        for (QScreen* candidate : QGuiApplication::screens()) {
            const QRect overlap = candidate->geometry().intersected(geometry);
            const long long size = overlap.isEmpty() ? 0 : (long long)overlap.width() * overlap.height();
            if (size > most) {
                most = size;
                screen = candidate;
            }
        }
    }
    if (!screen && window)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    QMargins frame;
    if (window) {
        const QRect inner = window->geometry();
        const QRect outer = window->frameGeometry();
        frame = QMargins(std::max(0, inner.left() - outer.left()), std::max(0, inner.top() - outer.top()),
                         std::max(0, outer.right() - inner.right()),
                         std::max(0, outer.bottom() - inner.bottom()));
    }
    return screen->availableGeometry().marginsRemoved(frame);
}

QRect frame(const QWidget* window, const QRect& geometry)
{
    const auto available = area(window, geometry);
    return available ? KeepOnScreen::whole(geometry, *available) : geometry;
}

} // namespace WholeOnScreen
