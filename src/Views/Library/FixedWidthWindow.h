#pragma once

class QWidget;

// Holds a window at its minimum width: it can then be resized in height only.
struct FixedWidthWindow {
    struct Pin {
        // Nothing while the minimum width is not set (1 or less). Else the
        // maximum width becomes the minimum (height unbounded), and a width
        // that differs by more than half a point is put right after the
        // current event, keeping the window's origin and height.
        static void pin(QWidget* window);
    };
    // The library window's width.
    static constexpr int libraryWidth = 452;
};
