#pragma once

#include <QRect>

#include <optional>

class QWidget;

// Where a live window's size changes, it ends whole on its screen
// (KeepOnScreen::whole): moved up or left first, then cut, its content
// scrolling. Frames here are the window's geometry (without the desktop's
// frame, which is kept on the screen too).
namespace WholeOnScreen {

// The available area (without panels) for a window at `geometry`: that of the
// screen it stands on there (WindowScreen::of), less the desktop's frame
// around the window. None without screens.
[[nodiscard]] std::optional<QRect> area(const QWidget* window, const QRect& geometry);

// `geometry` made whole on that area.
[[nodiscard]] QRect frame(const QWidget* window, const QRect& geometry);

} // namespace WholeOnScreen
