#pragma once

#include "Services/Typeset.h"

#include <QTextOption>

#include <memory>
#include <utility>
#include <vector>

class QTextLayout;

// A text shaped once and broken into lines at the width asked for, each line
// the font's own height, `gap` apart: a new width breaks the lines again
// without shaping the text again, and the layout keeps its glyphs between
// paints. Layouts ask for the height at a few widths in turn (least,
// preferred, its own); the last few are kept. Main thread only.
class TextLines {
public:
    // `option` aligns and wraps the lines; with `most` above 0 only that many
    // lines are shown and take room.
    TextLines(Typeset text, const QTextOption& option, double gap, int most = 0);
    ~TextLines();
    TextLines(TextLines&&) noexcept;
    TextLines& operator=(TextLines&&) noexcept;

    // The lines broken at `width`.
    [[nodiscard]] const QTextLayout& at(double width);
    // The height the shown lines take at `width`.
    [[nodiscard]] double height(double width);

private:
    Typeset m_text;
    QTextOption m_option;
    double m_gap = 0;
    int m_most = 0;
    // One line left-aligned is the text's own shaped line, shared by every
    // text set alike; any other is laid out here.
    bool m_oneLine = false;
    bool m_measured = false;
    std::unique_ptr<QTextLayout> m_layout;
    double m_width = 0;
    double m_height = 0;
    std::vector<std::pair<double, double>> m_heightAtWidth;
};
