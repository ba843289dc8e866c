#pragma once

class QRect;
class QScreen;
class QWidget;

// The screen a window stands on, judged at a frame it has or is about to
// have (the desktop may not have told the window its new screen yet).
namespace WindowScreen {

// The screen holding the frame's centre, else the one the frame overlaps
// most, else the window's own screen, else the primary one; none without
// screens. `window` may be null.
[[nodiscard]] QScreen* of(const QWidget* window, const QRect& frame);
// The same at the window's own frame; the primary screen for no window.
[[nodiscard]] QScreen* of(const QWidget* window);

} // namespace WindowScreen
