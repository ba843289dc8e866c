#pragma once

class ShellWindow;

// The Contrast window as a scene of the window registry ("contrast", a
// single window): a frameless ShellWindow holding a ContrastView, its frame
// kept by ContrastWindowFrame.
namespace ContrastScene {

void declare();
// A new Contrast window (not shown).
[[nodiscard]] ShellWindow* make();

} // namespace ContrastScene
