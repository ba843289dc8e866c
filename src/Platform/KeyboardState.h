#pragma once

#include <QtGlobal>

#include <functional>

class QKeyEvent;

// Whether a key is still held, asked of the window system. X11 sends a held
// key's repeats as release/press pairs that Qt marks as repeats only when it
// finds the press already queued behind the release; the server itself still
// holds the key down during those pairs. Main thread only.
namespace KeyboardState {

// True when the window system reports the key of `event` down now; false
// where it cannot tell (no X11) and when the key is up.
[[nodiscard]] bool stillDown(const QKeyEvent& event);

// Replaces the window system's answer (tests); empty restores it.
void setProbe(std::function<bool(const QKeyEvent&)> probe);

} // namespace KeyboardState
