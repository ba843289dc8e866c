/*
 * Draws a row of titled segments and turns clicks and arrow keys into one selected index.
 * segmentRect() adds up the widths segmentWidth() measures, and painting and hit testing both use
 * it, so a click lands on the segment seen there. Both kinds of input call setSelected(), which
 * only repaints, and then emit chosen(); an owner can therefore set the index from its own state
 * without hearing it back.
 */
#include "Views/Pictures/EmphasisSegments.h"

#include "Services/Typeface.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int padding = 2;
constexpr int sidePadding = 10;
constexpr int segmentsHeight = 23;

QFont segmentFont()
{
    return Typeface::sans(10, QFont::Normal);
}

} // namespace

EmphasisSegments::EmphasisSegments(QStringList titles, QWidget* parent) : QWidget(parent), m_titles(std::move(titles))
{
    // Tab can focus the control; a click chooses a segment without taking the focus from
    // elsewhere.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    // The titles' font follows the type size, and the segments' widths with it.
}

void EmphasisSegments::setSelected(int index)
{
    if (index == m_selected)
        return;
    m_selected = index;
    update();
}

// The title's width is rounded up so that it is not cut: an advance of 41.3 gives 42 + 2 * 10 =
// 62. It is measured at each call and not cached. `index` must be a valid position in the titles.
int EmphasisSegments::segmentWidth(int index) const
{
    return int(std::ceil(QFontMetricsF(segmentFont()).horizontalAdvance(m_titles.at(index)))) + 2 * sidePadding;
}

// The segments touch, with padding only around the row. With widths of 60 and 70, segment 1 starts
// at 2 + 60 = 62, and each is 23 - 2 * 2 = 19 high.
QRect EmphasisSegments::segmentRect(int index) const
{
    int x = padding;
    for (int i = 0; i < index; ++i)
        x += segmentWidth(i);
    return {x, padding, segmentWidth(index), segmentsHeight - 2 * padding};
}

QSize EmphasisSegments::sizeHint() const
{
    int w = 2 * padding;
    for (int i = 0; i < m_titles.size(); ++i)
        w += segmentWidth(i);
    return {w, segmentsHeight};
}

void EmphasisSegments::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette& theme = ViewEnvironment::palette(this);
    QPainterPath back;
    back.addRoundedRect(QRectF(rect()), 7, 7);
    painter.fillPath(back, ViewEnvironment::faded(theme.ink, 0.055));
    if (hasFocus() && m_keyboardFocus) {
        painter.setPen(QPen(theme.seal, 1.5));
        painter.drawPath(back);
    }
    painter.setFont(segmentFont());
    for (int i = 0; i < m_titles.size(); ++i) {
        const QRectF box = segmentRect(i);
        if (i == m_selected) {
            QPainterPath chip;
            chip.addRoundedRect(box, 5, 5);
            painter.fillPath(chip, theme.raised);
        }
        painter.setPen(i == m_selected ? theme.ink : ViewEnvironment::faded(theme.ink, 0.6));
        painter.drawText(box, Qt::AlignCenter, m_titles.at(i));
    }
}

void EmphasisSegments::mousePressEvent(QMouseEvent* event)
{
    for (int i = 0; i < m_titles.size(); ++i) {
        if (segmentRect(i).contains(event->position().toPoint())) {
            setSelected(i);
            emit chosen(i);
            return;
        }
    }
}

void EmphasisSegments::keyPressEvent(QKeyEvent* event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    const int next = m_selected + step;
    // The choice does not wrap: a step past either end goes to QWidget like any other key, which
    // leaves the event for the parent.
    if (step == 0 || next < 0 || next >= m_titles.size()) {
        QWidget::keyPressEvent(event);
        return;
    }
    setSelected(next);
    emit chosen(next);
}

// The ring marks the control the keys reach, not one a click focused.
void EmphasisSegments::focusInEvent(QFocusEvent* event)
{
    // Focus that returns for another reason, such as the window becoming active again, draws no
    // ring.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QWidget::focusInEvent(event);
}

void EmphasisSegments::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    QWidget::focusOutEvent(event);
}
