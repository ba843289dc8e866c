#pragma once

class ShellWindow;

// The Contrast window as a scene of the window registry ("contrast", a
// single window): a frameless ShellWindow holding a ContrastView, its frame
// kept by ContrastWindowFrame.
namespace ContrastScene {

// Declares the scene and sets the Contrast window's own parts (matrix, ladder).
void declare();
void wireParts();
// A new Contrast window (not shown).
[[nodiscard]] ShellWindow* make();

} // namespace ContrastScene
