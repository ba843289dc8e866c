#pragma once

class QWidget;

// A stable number per top-level window for the life of the process: what a
// notice names to be shown in one window, and what a window's strip compares
// it with. Numbers start at 1 and are never reused.
namespace WindowNumber {

// The number of the window that holds `widget` (the widget's top-level
// window), given on first use; 0 for no widget.
[[nodiscard]] int of(const QWidget* widget);

} // namespace WindowNumber
