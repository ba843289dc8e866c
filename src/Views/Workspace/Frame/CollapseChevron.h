#pragma once

#include "Views/Kit/Controls/GlyphButton.h"

class AppState;

// The title row's fold control: "chevron.down" at 9 pt in the theme's ink at
// 28 % opacity (60 % while hovered) in a 16 pt square; folds the window to
// its sampling strip. Disabled until the fold is there to run.
class CollapseChevron : public GlyphButton {
    Q_OBJECT
public:
    explicit CollapseChevron(AppState& state, QWidget* parent = nullptr);

    // The ink of the title row's small controls: 0.28 of the ink, 0.6 hovered.
    static QColor hoverInk(const Palette& palette, const Look& look);

private:
    AppState& m_state;
};
