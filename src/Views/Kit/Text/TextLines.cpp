/*
 * Breaks a shaped text into lines and measures them, redoing as little as it can. Text that cannot
 * wrap is answered from the Typeset's own shaped line; other text gets a layout on first request,
 * broken again only when the width differs from the last one. height() goes through at(), so
 * measuring at another width also re-breaks the lines that an earlier at() returned.
 */
#include "Views/Kit/Text/TextLines.h"

#include <QTextLayout>

#include <algorithm>

TextLines::TextLines(Typeset text, const QTextOption& option, double gap, int most)
    : m_text(std::move(text)), m_option(option), m_gap(gap), m_most(most)
{
    m_oneLine = !m_text.breaksLines() && m_option.wrapMode() == QTextOption::NoWrap &&
                m_option.alignment() == Qt::AlignLeft && m_option.flags() == QTextOption::Flags() &&
                m_option.textDirection() == QTextOption(Qt::AlignLeft).textDirection();
}

TextLines::~TextLines() = default;
TextLines::TextLines(TextLines&&) noexcept = default;
TextLines& TextLines::operator=(TextLines&&) noexcept = default;

const QTextLayout& TextLines::at(double width)
{
    if (m_oneLine) {
        const QTextLayout& line = m_text.shapedLine();
        if (!m_measured) {
            // Its lines as layOut would break them, whatever the width.
            const int count = line.lineCount();
            // Gaps lie only between lines: three lines of 10 + 3 with gap 2 make 39 + 4 = 43.
            m_height = count * (m_text.ascent() + m_text.descent()) + std::max(0, count - 1) * m_gap;
            m_measured = true;
        }
        return line;
    }
    if (!m_layout) {
        m_layout = std::make_unique<QTextLayout>();
        // Qt lets go of a layout's glyphs when its layout ends unless told to
        // keep them, and the lines are drawn again in every paint.
        m_layout->setCacheEnabled(true);
        m_height = m_text.layOut(*m_layout, width, m_option, m_gap);
        m_width = width;
    } else if (width != m_width) {
        m_height = m_text.breakLines(*m_layout, width, m_gap);
        m_width = width;
    }
    return *m_layout;
}

double TextLines::height(double width)
{
    for (const auto& [at, height] : m_heightAtWidth)
        if (at == width)
            return height;
    static_cast<void>(at(width));
    double height = m_height;
    // Only the height is capped; at() still holds every line.
    if (m_most > 0 && at(width).lineCount() > m_most)
        height = m_most * m_text.height() + (m_most - 1) * m_gap;
    // The oldest width goes first, so four are kept.
    if (m_heightAtWidth.size() >= 4)
        m_heightAtWidth.erase(m_heightAtWidth.begin());
    m_heightAtWidth.emplace_back(width, height);
    return height;
}
