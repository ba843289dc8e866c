/*
 * Shows one or two centred lines chosen from what the board holds. refresh() runs on changes to
 * the entries or the text colour, sets the wording and places the lines; a resize only places them
 * again. place() and heightForWidth() share the same insets and gap, so the height asked for
 * matches the block that is drawn.
 */
#include "Views/Contrast/Invitation.h"

#include "Contrast/ContrastBoard.h"
#include "Services/Typeface.h"
#include "Views/Kit/Text/WrappedText.h"

#include <algorithm>

namespace {

constexpr int sideInset = 50;
constexpr int leastHeight = 220;
constexpr int gap = 12;

} // namespace

Invitation::Invitation(ContrastBoard& board, QWidget* parent) : QWidget(parent), m_board(board)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Placed by hand (place()): a layout's own height for a width would stand
    // in for heightForWidth(), and the 220-point floor would be lost.
    m_headline = new WrappedText(QString(), Typeface::mincho(15, QFont::Normal),
                                 [](const Palette& p) { return p.inkSecondary; }, this);
    m_headline->setAlignment(Qt::AlignHCenter);
    m_second = new WrappedText(QString(), Typeface::mincho(12.5, QFont::Normal),
                               [](const Palette& p) { return p.inkTertiary; }, this);
    m_second->setAlignment(Qt::AlignHCenter);
    connect(&board, &ContrastBoard::entriesChanged, this, &Invitation::refresh);
    connect(&board, &ContrastBoard::textIDChanged, this, &Invitation::refresh);
    refresh();
}

// The tests go in order: an empty board first, then a missing text colour. The last wording covers
// all other cases, and the ground itself is not tested here. An empty second string is what makes
// refresh() hide the second line.
Invitation::Wording Invitation::wording(const ContrastBoard& board)
{
    if (board.entries().isEmpty())
        return {tr("Send two colours here to see how one reads on the other."),
                tr("Press C over a swatch, drag one in, choose from a picker below, or click the WCAG figure "
                   "between two columns on the Bench.")};
    if (!board.text())
        return {tr("Choose a text colour below, or send one more colour, to see how the two read on each other."),
                {}};
    return {tr("Choose a ground below, or send one more colour, to see how the two read on each other."), {}};
}

Invitation::Wording Invitation::shown() const
{
    // isHidden() tells whether this line itself was hidden. isVisible() would also be false while
    // the window has not been shown yet.
    return {m_headline->text(), m_second->isHidden() ? QString() : m_second->text()};
}

void Invitation::refresh()
{
    const Wording w = wording(m_board);
    m_headline->setText(w.headline);
    m_second->setText(w.second);
    m_second->setVisible(!w.second.isEmpty());
    // Showing or hiding the second line changes the wanted height, so the layout is told. The
    // lines are also placed directly, because no resize event comes when the size stays as it was.
    updateGeometry();
    place();
}

void Invitation::place()
{
    // The lines, centred as a block in the frame.
    const int inner = std::max(1, width() - 2 * sideInset);
    const int headline = m_headline->heightForWidth(inner);
    const int second = m_second->isHidden() ? 0 : m_second->heightForWidth(inner);
    const int block = headline + (second > 0 ? gap + second : 0);
    // In a frame 220 high, lines of 20 and 34 make a block of 66: the headline starts at 77 and
    // the second line at 109. A block taller than the frame starts at 0.
    int y = std::max(0, (height() - block) / 2);
    m_headline->setGeometry(sideInset, y, inner, headline);
    y += headline + gap;
    if (!m_second->isHidden())
        m_second->setGeometry(sideInset, y, inner, second);
}

void Invitation::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

int Invitation::heightForWidth(int width) const
{
    // At least 1, so a width below the two insets does not turn into a zero or negative wrapping
    // width.
    const int inner = std::max(1, width - 2 * sideInset);
    int h = m_headline->heightForWidth(inner);
    if (!m_second->isHidden())
        h += gap + m_second->heightForWidth(inner);
    // A block of 66 still asks for 220, while one that wraps to 260 asks for 260.
    return std::max(leastHeight, h);
}

QSize Invitation::sizeHint() const
{
    return {620, heightForWidth(620)};
}

QSize Invitation::minimumSizeHint() const
{
    return {2 * sideInset + 100, leastHeight};
}
