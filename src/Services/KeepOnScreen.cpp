/*
 * Keeps a rectangle reachable within a visible area, with y growing downward. One test decides
 * whether enough of the frame shows; the corrected corner is computed only when that test fails,
 * and the choice among several areas builds on both. These move a frame without resizing it, while
 * the integer variant works apart from them and may also shrink it.
 */
#include "Services/KeepOnScreen.h"

#include <algorithm>
#include <cmath>

namespace KeepOnScreen {

// The top edge must lie inside the area, whereas the other three sides may hang out as long as the
// minimum overlap remains.
bool stays(const QRectF& frame, const QRectF& visible)
{
    const QRectF overlap = frame.intersected(visible);
    return !overlap.isEmpty() && overlap.width() >= minimumVisibleWidth &&
           overlap.height() >= minimumVisibleHeight && frame.top() >= visible.top() &&
           frame.top() <= visible.bottom() - minimumVisibleHeight;
}

std::optional<QPointF> origin(const QRectF& frame, const QRectF& visible)
{
    if (stays(frame, visible))
        return std::nullopt;
    // In an area from 0 to 1000, a frame 300 wide at 900 moves to 700. A frame wider than the area
    // is aligned left, since the clamp would push its left edge outside.
    const double x = frame.width() > visible.width()
                         ? visible.left()
                         : std::min(std::max(frame.left(), visible.left()), visible.right() - frame.width());
    const double y = frame.height() > visible.height()
                         ? visible.top()
                         : std::max(std::min(frame.top(), visible.bottom() - frame.height()), visible.top());
    return QPointF(x, y);
}

QRect whole(const QRect& frame, const QRect& visible)
{
    if (visible.isEmpty())
        return frame;
    const int width = std::min(frame.width(), visible.width());
    const int height = std::min(frame.height(), visible.height());
    // The far edge is x plus width because QRect::right() is one less. Shrinking first keeps the
    // upper limit from falling below the lower one, which std::clamp requires.
    const int x = std::clamp(frame.x(), visible.x(), visible.x() + visible.width() - width);
    const int y = std::clamp(frame.y(), visible.y(), visible.y() + visible.height() - height);
    return {x, y, width, height};
}

std::optional<QRectF> restored(const QRectF& frame, const QList<QRectF>& visibleAreas)
{
    // NaN has to be caught here, as it would pass the size comparisons below.
    const bool finite = std::isfinite(frame.x()) && std::isfinite(frame.y()) &&
                        std::isfinite(frame.width()) && std::isfinite(frame.height());
    if (!finite || frame.width() <= 0 || frame.height() <= 0)
        return std::nullopt;
    if (visibleAreas.isEmpty())
        return frame;
    // The first area is the fallback when the frame overlaps none.
    const QRectF* best = &visibleAreas.first();
    double bestArea = 0;
    for (const QRectF& area : visibleAreas) {
        // One area that passes is enough to leave the frame alone, even if another overlaps it
        // more.
        if (stays(frame, area))
            return frame;
        const QRectF overlap = frame.intersected(area);
        const double size = overlap.isEmpty() ? 0 : overlap.width() * overlap.height();
        if (size > bestArea) {
            bestArea = size;
            best = &area;
        }
    }
    QRectF moved = frame;
    if (const auto corner = origin(frame, *best))
        moved.moveTopLeft(*corner);
    return moved;
}

QString describe(const QRectF& rect)
{
    // QString::number keeps six significant digits by default, so 1234.5678 reads 1234.57.
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(QString::number(rect.x()), QString::number(rect.y()), QString::number(rect.width()),
             QString::number(rect.height()));
}

QString describe(const QPointF& point)
{
    return QStringLiteral("(%1, %2)").arg(QString::number(point.x()), QString::number(point.y()));
}

} // namespace KeepOnScreen
