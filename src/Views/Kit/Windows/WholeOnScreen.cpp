/*
 * Works out how much of a screen a window's content may fill, then has the wanted geometry fitted
 * into it.
 */
#include "Views/Kit/Windows/WholeOnScreen.h"

#include "Services/KeepOnScreen.h"
#include "Views/Kit/Windows/WindowScreen.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace WholeOnScreen {

std::optional<QRect> area(const QWidget* window, const QRect& geometry)
{
    const QScreen* screen = WindowScreen::of(window, geometry);
    if (!screen)
        return std::nullopt;
    QMargins frame;
    if (window) {
        const QRect inner = window->geometry();
        const QRect outer = window->frameGeometry();
        // The frame's thickness on each side, never below zero: a frame reaching 8 to the left and
        // right of the content narrows a 1920 wide area to 1904. Without a window the margins stay
        // zero.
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
