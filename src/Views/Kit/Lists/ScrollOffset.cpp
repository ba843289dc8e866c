/*
 * Carries the position both ways between a scroll area and a tracker. Bar changes pass through
 * report() into the tracker, and the tracker's scroller clamps an offset and sets the bar, which
 * comes back through report(). attach() keeps one reader per area in a dynamic property.
 */
#include "Views/Kit/Lists/ScrollOffset.h"

#include "Views/Kit/Lists/ScrollAreaPort.h"
#include "Views/Kit/Lists/ScrollTracker.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
constexpr char readerProperty[] = "scrollOffsetReader";
}

ScrollOffset* ScrollOffset::attach(QScrollArea* area, const std::shared_ptr<ScrollTracker>& tracker, Axis axis)
{
    if (!area)
        return nullptr;
    // The tracker and axis of a later call are ignored. The cast relies on this property holding
    // nothing but a reader.
    if (auto* existing = area->property(readerProperty).value<QObject*>())
        return static_cast<ScrollOffset*>(existing);
    auto* reader = new ScrollOffset(area, tracker, axis);
    area->setProperty(readerProperty, QVariant::fromValue<QObject*>(reader));
    return reader;
}

double ScrollOffset::clamped(double offset, double length, double visible)
{
    // For length 900 and visible 600 the limit is 300, so an offset of 500 gives 300. For length
    // 400 the limit is negative and the result is 0.
    const double limit = length - visible;
    const double low = std::isnan(offset) || offset < 0 ? 0 : offset;
    const double high = std::isnan(limit) || limit < 0 ? 0 : limit;
    return std::min(low, high);
}

ScrollOffset::ScrollOffset(QScrollArea* area, const std::shared_ptr<ScrollTracker>& tracker, Axis axis)
    : QObject(area), m_area(area), m_tracker(tracker), m_axis(axis)
{
    QScrollBar* bar = axis == Axis::horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { report(false); });
    if (!tracker)
        return;
    // A scroll view the tracker already has is kept.
    if (axis == Axis::vertical && !tracker->scrollView())
        tracker->setScrollView(new ScrollAreaPort(area));
    // Gives the tracker the area's present position, as valueChanged tells only of later moves.
    report(true);
    // The scroller lives in the tracker, which may outlast the area; it then finds the pointer
    // null and does nothing.
    QPointer<QScrollArea> weak(area);
    tracker->scroller = [weak, axis](double offset) {
        if (!weak)
            return;
        const QWidget* document = weak->widget();
        const bool across = axis == Axis::horizontal;
        const double length = document ? (across ? document->width() : document->height()) : 0;
        const double visible = across ? weak->viewport()->width() : weak->viewport()->height();
        QScrollBar* bar = across ? weak->horizontalScrollBar() : weak->verticalScrollBar();
        bar->setValue(int(std::lround(clamped(offset, length, visible))));
    };
}

void ScrollOffset::report(bool first)
{
    const auto tracker = m_tracker.lock();
    if (!tracker || !m_area)
        return;
    if (m_axis == Axis::vertical && !first && tracker->motionOwnsOffset())
        return;
    const QScrollBar* bar =
        m_axis == Axis::horizontal ? m_area->horizontalScrollBar() : m_area->verticalScrollBar();
    tracker->setOffset(bar->value());
}
