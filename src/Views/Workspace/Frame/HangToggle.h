#pragma once

#include "Views/Kit/Controls/GlyphButton.h"

class AppState;

// The title row's edge control. Unhung: "⇤" or "⇥" (the preferred hang side
// from the settings; anything but "left" is right) at 11 pt; hung: the
// two-arrows symbol at 8 pt. A click hangs the window on the preferred side
// (the other one with Ctrl held) or releases a hung window, through the
// window shaper.
class HangToggle : public GlyphButton {
    Q_OBJECT
public:
    explicit HangToggle(AppState& state, QWidget* parent = nullptr);

    // Whether the preferred side is left.
    [[nodiscard]] static bool prefersLeft();
    void toggle(Qt::KeyboardModifiers modifiers);

private:
    void refresh();

    AppState& m_state;
};
