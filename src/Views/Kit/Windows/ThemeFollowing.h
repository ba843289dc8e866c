#pragma once

#include <QEvent>

#include <functional>

class QColor;
class QWidget;
struct Palette;

// The one path by which a change of theme (a theme chosen, or the desktop's
// own light or dark choice while the theme follows it) reaches the open
// windows, as TypeSizeFollowing does for the type size. Once the application's
// palette is the new theme's, for every window in turn:
//   1. every widget, children before parents, receives a ThemeChange event: a
//      part holding colours of its own (a label's ink, a field's text) takes
//      them again from the theme there, and nowhere else;
//   2. every widget is drawn again.
// Views that paint from ViewEnvironment::palette() at paint time need nothing.
// Main thread only.
namespace ThemeFollowing {

// Runs the path now for every window.
void follow();

// Runs the path for `root` and what it holds (a part of a window given a
// scheme of its own).
void followWithin(QWidget* root);

// Runs `react` whenever `widget` takes a change of theme; it goes with the widget.
void onChange(QWidget* widget, std::function<void()> react);

// Colours `widget`'s text (its WindowText and Text roles) with `role` of the
// theme it shows, now and at every change of theme.
void setInk(QWidget* widget, std::function<QColor(const Palette&)> role);

} // namespace ThemeFollowing

// Sent to each widget of each window once the application shows a new theme.
class ThemeChange : public QEvent {
public:
    ThemeChange() : QEvent(eventType()) {}
    static QEvent::Type eventType();
    static bool is(const QEvent* event) { return event->type() == eventType(); }
};
