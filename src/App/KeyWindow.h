#pragma once

class QObject;
class QWidget;

// The key window a notice is addressed to. Right after a dialog returns, the
// application's active window is still the dialog (hidden, or already gone)
// until the desktop hands the keyboard back: a notice addressed then would
// show in no window. Main thread only.
namespace KeyWindow {

// Starts following which window is key; once, for the application's run.
void follow(QObject* owner);

// The active window while it shows; else, while the application is still
// active, the window most recently key that still shows (the one a closed
// dialog hands the keyboard back to); else none.
[[nodiscard]] QWidget* settled();

} // namespace KeyWindow
