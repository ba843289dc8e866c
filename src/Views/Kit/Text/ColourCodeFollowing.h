#pragma once

#include <QEvent>

#include <functional>

class QWidget;

// The one path by which a new way of writing colours reaches the open
// windows: a new RGB working space, CMYK profile or Lab white, a new code
// format or new format options. When one changes, for every window in turn:
//   1. every widget, children before parents, receives a ColourCodeChange
//      event: a view that keeps anything made from a colour's code (a text,
//      an accessible name, a tooltip, remembered readings) makes it again;
//   2. every widget is repainted, so that codes written at paint time follow.
// A view takes the change in its event(), or with onChange() below, and
// nowhere else: what this path cannot reach would go stale. Main thread only.
namespace ColourCodeFollowing {

// Starts following the settings, once per process; onChange() calls it, and
// the application before its first window.
void install();

// Runs the path now for every window.
void follow();

// Runs `react` whenever `widget` receives a ColourCodeChange; it goes with
// the widget.
void onChange(QWidget* widget, std::function<void()> react);

} // namespace ColourCodeFollowing

// Sent to each widget of each window once colours are written another way.
class ColourCodeChange : public QEvent {
public:
    ColourCodeChange() : QEvent(eventType()) {}
    static QEvent::Type eventType();
};
