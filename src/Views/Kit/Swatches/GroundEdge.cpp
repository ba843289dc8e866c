/*
 * Works out how strongly a swatch needs an outline against the ground and draws that outline in
 * faded ink. Both paint functions ask strength for the opacity first and draw nothing at 0. One
 * takes a whole outline, the other only chosen sides, and a plain rectangle passed to the first
 * borrows the second for its top and bottom.
 */
#include "Views/Kit/Swatches/GroundEdge.h"

#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace GroundEdge {

double strength(const TvColor& colour, const TvColor& ground)
{
    // A translucent colour is judged as it looks over the board, not by its bare components.
    const TvColor seen = colour.overCheckerboard();
    const double y1 = seen.luminance();
    const double y2 = ground.luminance();
    const double ratio = (std::max(y1, y2) + 0.05) / (std::min(y1, y2) + 0.05);
    // Falls in a straight line from 1 at a ratio of 1.15 to 0 at 1.6, so 1.375 gives 0.5.
    double t = (clear - ratio) / (clear - lost);
    // Written as a negation so that NaN also ends here and gives no line.
    if (!(t > 0))
        return 0;
    t = std::min(t, 1.0);
    const TvColor::Lab c = seen.oklab();
    const TvColor::Lab g = ground.oklab();
    const double delta = std::hypot(c.a - g.a, c.b - g.b);
    // Relief needs both lightness and a difference in hue or chroma: u grows from L 0.4 to 0.7, v
    // from a distance of 0.04 to 0.12. With t, u and v all 1 the opacity falls from 0.34 to 0.068.
    const double u = std::clamp((c.L - 0.4) / 0.3, 0.0, 1.0);
    const double v = std::clamp((delta - 0.04) / 0.08, 0.0, 1.0);
    return full * t * (1 - hueRelief * u * v);
}

Sides rowSides(int row, int count)
{
    // A list with a single row gets both top and bottom.
    Sides sides = Side::trailing;
    if (row == 0)
        sides |= Side::top;
    if (row == count - 1)
        sides |= Side::bottom;
    return sides;
}

void paint(QPainter& painter, const QPainterPath& shape, const TvColor& colour, const Palette& palette)
{
    const double opacity = strength(colour, palette.groundValue());
    if (opacity <= 0)
        return;
    // A rectangle takes four thin fills: stroking a clipped outline blends the whole swatch.
    QPainterPath box;
    // Paths compare by their elements, so this matches a shape built as one plain rectangle;
    // others are stroked below.
    box.addRect(shape.boundingRect());
    if (shape == box) {
        const QRectF r = shape.boundingRect();
        // Too small for separate bands on opposite sides, which would overlap and darken, so it is
        // filled once.
        if (r.width() < 2 || r.height() < 2) {
            painter.fillRect(r, ViewEnvironment::faded(palette.ink, opacity));
            return;
        }
        paintSides(painter, r, colour, Side::top | Side::bottom, palette);
        const QColor ink = ViewEnvironment::faded(palette.ink, opacity);
        // The side bands leave out the top and bottom 1 pt already painted, as translucent ink
        // laid twice would darken the corners.
        painter.fillRect(QRectF(r.left(), r.top() + 1, 1, r.height() - 2), ink);
        painter.fillRect(QRectF(r.right() - 1, r.top() + 1, 1, r.height() - 2), ink);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A 2-pt stroke clipped to the shape leaves the 1 pt that lies inside it.
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ViewEnvironment::faded(palette.ink, opacity), 2));
    painter.drawPath(shape);
    painter.restore();
}

void paintSides(QPainter& painter, const QRectF& rect, const TvColor& colour, Sides sides,
                const Palette& palette)
{
    const double opacity = strength(colour, palette.groundValue());
    if (opacity <= 0 || !sides)
        return;
    const QColor ink = ViewEnvironment::faded(palette.ink, opacity);
    if (sides & Side::top)
        painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 1), ink);
    if (sides & Side::bottom)
        painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), ink);
    // Leading and trailing follow the painter's layout direction: in right-to-left the trailing
    // band lies on the left.
    const bool rtl = painter.layoutDirection() == Qt::RightToLeft;
    const QRectF left(rect.left(), rect.top(), 1, rect.height());
    const QRectF right(rect.right() - 1, rect.top(), 1, rect.height());
    if (sides & Side::leading)
        painter.fillRect(rtl ? right : left, ink);
    if (sides & Side::trailing)
        painter.fillRect(rtl ? left : right, ink);
}

} // namespace GroundEdge
