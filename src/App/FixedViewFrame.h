#pragma once

class ShellWindow;
class QWidget;

namespace FixedViewFrame {

// Fills `window` with `view`, a view that fixes its own size at the type size
// of the moment (About, Acknowledgements, Keyboard Shortcuts): the window takes
// that size through ContentSizedWindow, held within its screen, and where the
// screen is smaller the view scrolls instead of being cut. Not resizable.
void fill(ShellWindow* window, QWidget* view);

} // namespace FixedViewFrame
