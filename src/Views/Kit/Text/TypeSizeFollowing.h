#pragma once

#include <QEvent>

#include <functional>

class QFont;
class QWidget;

// The one path by which a new type size reaches the open windows. When the
// setting changes, for every window in turn:
//   1. each widget's own font, and the fonts of the kit's text parts, take the
//      new scale (a font made at the old size becomes the one made now);
//   2. every widget, children before parents, receives a TypeSizeChange event
//      of the fonts step: a part holding fonts of its own makes them again;
//   3. every size hint and layout is asked again;
//   4. every widget, children before parents, receives the measures step: a
//      view with measures of its own (fixed sizes, cached metrics) takes them
//      again there, and nowhere else;
//   5. the layouts settle again, and a window that takes its content's size
//      fits it, as a window opened at the new size would.
// A view takes a step in its event(), or with onStep() below.
// Text painted with fonts made at paint time needs nothing: the windows are
// repainted. Main thread only.
namespace TypeSizeFollowing {

// Starts following the setting, once per process; the kit's text parts call
// it, and the application before its first window.
void install();

// The type-size scale the open windows show now.
[[nodiscard]] double shownScale();

// `font`, made at scale `from`, as made at scale `to`.
[[nodiscard]] QFont rescaled(const QFont& font, double from, double to);

// Whether `font` is one of the shipped faces, which are made at the type
// size; other fonts keep the size they were given.
[[nodiscard]] bool follows(const QFont& font);

// Leaves `widget`'s own font as it is at every type size (a specimen drawn at
// a size of its own); its children still follow.
void keepFont(QWidget* widget);

// Runs the path now for every window, from the scale shown to the one set.
void follow();

// The font of the questions, prompts and panels (Qt's own included): each
// dialog window takes it at the type size when first shown, unless it set a
// font of its own, and follows a change while it is open.
[[nodiscard]] QFont dialogFont();

// Keeps `widget` at least `width` layout points wide, scaled by the type size
// now and at every change of it.
void keepMinimumWidth(QWidget* widget, double width);

} // namespace TypeSizeFollowing

// Sent to each widget of each window once its fonts follow a new type size.
class TypeSizeChange : public QEvent {
public:
    enum class Step { fonts, measures };

    TypeSizeChange(Step step, double from, double to) : QEvent(eventType()), m_step(step), m_from(from), m_to(to) {}
    static QEvent::Type eventType();
    // Whether `event` is the given step of a type-size change.
    static bool is(const QEvent* event, Step step)
    {
        return event->type() == eventType() && static_cast<const TypeSizeChange*>(event)->m_step == step;
    }
    [[nodiscard]] Step step() const { return m_step; }
    [[nodiscard]] double from() const { return m_from; }
    [[nodiscard]] double to() const { return m_to; }

private:
    Step m_step;
    double m_from;
    double m_to;
};

namespace TypeSizeFollowing {

// Runs `react` whenever `widget` takes `step` of a type-size change, inside the
// one path; it goes with the widget.
void onStep(QWidget* widget, TypeSizeChange::Step step, std::function<void()> react);

} // namespace TypeSizeFollowing
