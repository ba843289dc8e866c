/*
 * Draws the scroll thumb and turns presses on the rail into scroll offsets. The offset itself
 * stays with the tracker: a press goes through scrollTo() to the tracker's scroller, and the
 * tracker's offsetChanged signal brings the repaint. thumb() and targetOffset() are pure functions
 * that share one geometry, so drawing and pressing agree.
 */
#include "Views/Bench/BenchRail.h"

#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Lists/ScrollTracker.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// The tracker is held by guarded pointer: once it is gone the thumb is drawn at offset 0 and
// presses do nothing.
BenchRail::BenchRail(ScrollTracker* tracker, QWidget* parent)
    : QWidget(parent), m_tracker(tracker), m_hover(new Fade(this, 0.12))
{
    setFixedHeight(railHeight);
    setAttribute(Qt::WA_Hover);
    ViewEnvironment::labelled(this, tr("Drag to scroll the Bench"));
    connect(tracker, &ScrollTracker::offsetChanged, this, qOverload<>(&QWidget::update));
}

QSize BenchRail::sizeHint() const
{
    return {100, railHeight};
}

void BenchRail::setWidths(double contentWidth, double viewportWidth)
{
    if (contentWidth == m_content && viewportWidth == m_viewport)
        return;
    m_content = contentWidth;
    m_viewport = viewportWidth;
    update();
}

void BenchRail::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    // The rail is not hidden, which would let the layout close up; it stops painting and lets the
    // mouse through instead.
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    update();
}

BenchRail::Thumb BenchRail::thumb(double w, double contentWidth, double viewportWidth, double offset)
{
    // On a rail 200 wide with content 1000, viewport 400 and offset 300, the thumb is 80 wide with
    // 120 to travel, and half of the span of 600 puts it at x 60. Content that fits gives a
    // full-width thumb.
    const double ratio = contentWidth >= 1 ? viewportWidth / contentWidth : viewportWidth;
    Thumb t;
    t.width = std::max(ratio < 1 ? w * ratio : w, 24.0);
    t.travel = std::max(w - t.width, 0.0);
    const double span = contentWidth - viewportWidth;
    const double fraction = std::clamp(span >= 1 ? offset / span : offset, 0.0, 1.0);
    t.x = t.travel * fraction;
    return t;
}

double BenchRail::targetOffset(double x, double w, double contentWidth, double viewportWidth)
{
    // The inverse of thumb(): on that same rail a press at 100 puts the thumb's left edge at 60 of
    // 120, hence offset 300. Width and travel do not depend on the offset, so 0 serves here.
    const Thumb t = thumb(w, contentWidth, viewportWidth, 0);
    const double p = x - t.width / 2;
    const double fraction = std::clamp(t.travel >= 1 ? p / t.travel : p, 0.0, 1.0);
    return fraction * std::max(1.0, contentWidth - viewportWidth);
}

void BenchRail::paintEvent(QPaintEvent*)
{
    if (!m_shown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const Palette& p = ViewEnvironment::palette(this);
    const double y = (railHeight - 4) / 2.0;
    painter.setBrush(ViewEnvironment::faded(p.ink, 0.07));
    painter.drawRoundedRect(QRectF(0, y, width(), 4), 2, 2);
    const Thumb t = thumb(width(), m_content, m_viewport, m_tracker ? m_tracker->offset() : 0);
    painter.setBrush(ViewEnvironment::faded(p.ink, 0.24 + 0.16 * m_hover->value()));
    painter.drawRoundedRect(QRectF(t.x, y, t.width, 4), 2, 2);
}

void BenchRail::scrollTo(double x)
{
    if (m_tracker && m_tracker->scroller)
        m_tracker->scroller(targetOffset(x, width(), m_content, m_viewport));
}

void BenchRail::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        scrollTo(event->position().x());
}

void BenchRail::mouseMoveEvent(QMouseEvent* event)
{
    // A move event reports no button of its own, so the held buttons are tested instead.
    if (event->buttons() & Qt::LeftButton)
        scrollTo(event->position().x());
}

void BenchRail::enterEvent(QEnterEvent*)
{
    // With reduced motion the highlight changes at once instead of fading.
    if (ViewEnvironment::reduceMotion())
        m_hover->jump(1);
    else
        m_hover->setTarget(1);
}

void BenchRail::leaveEvent(QEvent*)
{
    if (ViewEnvironment::reduceMotion())
        m_hover->jump(0);
    else
        m_hover->setTarget(0);
}
