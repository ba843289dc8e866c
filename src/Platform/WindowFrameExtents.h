#pragma once

#include <QMargins>

#include <optional>

class QWindow;

// The frame a window manager draws around a top-level window (title bar and
// borders), as it announces it: _NET_FRAME_EXTENTS on X11. A window is placed
// by its frame, and the frame is added only once the window maps, so its
// extents are asked for before then. Nothing is announced where no window
// manager runs or the platform is not X11. Main thread only.
namespace WindowFrameExtents {

// Asks the window manager, once per window, to announce the frame it will give
// `window`, and waits briefly for the answer. Does nothing for a window not yet
// created, off X11, or where no window manager takes such requests.
void request(QWindow* window);

// The frame last announced for `window`, in its logical pixels; none when the
// window manager has announced nothing for it.
[[nodiscard]] std::optional<QMargins> announced(const QWindow* window);

// Whether a window manager runs on the X11 display (it names itself on the root).
[[nodiscard]] bool windowManagerRuns();

} // namespace WindowFrameExtents
