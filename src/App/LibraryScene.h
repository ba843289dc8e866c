#pragma once

class QWidget;

// The "library" scene: a single window, "Palette Library", 452 × 640 at
// first, its content's minimum the window's; the frame keeper, the open-state
// recorder and the chrome attached to it.
namespace LibraryScene {

void declare();
// The window as the scene makes it (tests open it directly).
[[nodiscard]] QWidget* makeWindow();

} // namespace LibraryScene
