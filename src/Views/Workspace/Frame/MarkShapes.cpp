/*
 * Replays the table of recorded shapes onto a painter, in table order so later shapes cover
 * earlier ones, and leaves the painter's state as it found it.
 */
#include "Views/Workspace/Frame/MarkShapes.h"

#include <QPainter>
#include <QPainterPath>

void MarkShapes::draw(QPainter& painter, const QRectF& bounds)
{
    constexpr double viewBox = 256;
    painter.save();
    painter.translate(bounds.topLeft());
    // The axes scale separately, so bounds that aren't square stretch the mark; at 64 by 128 the
    // factors are 0.25 and 0.5.
    painter.scale(bounds.width() / viewBox, bounds.height() / viewBox);
    painter.setPen(Qt::NoPen);
    for (const Shape& shape : shapes()) {
        painter.setBrush(QColor::fromRgba64(QRgba64::fromRgba64(shape.fill)));
        // Sets an absolute value, so opacity doesn't compound from shape to shape.
        painter.setOpacity(shape.opacity);
        painter.setRenderHints(QPainter::RenderHints(shape.renderHints), true);
        // The call above only switches hints on; without clearing the rest, those of the previous
        // shape or the caller would carry over.
        painter.setRenderHints(~QPainter::RenderHints(shape.renderHints), false);
        if (shape.ellipse) {
            painter.drawEllipse(QRectF(shape.box[0], shape.box[1], shape.box[2], shape.box[3]));
            continue;
        }
        QPainterPath path;
        path.setFillRule(Qt::FillRule(shape.fillRule));
        path.reserve(shape.count);
        const double* xy = shape.points();
        const unsigned char* type = shape.types();
        for (int i = 0; i < shape.count; ++i) {
            const QPointF p(xy[2 * i], xy[2 * i + 1]);
            switch (type[i]) {
            case QPainterPath::MoveToElement:
                path.moveTo(p);
                break;
            case QPainterPath::LineToElement:
                path.lineTo(p);
                break;
            case QPainterPath::CurveToElement:
                // Its two data points follow.
                path.cubicTo(p, QPointF(xy[2 * i + 2], xy[2 * i + 3]), QPointF(xy[2 * i + 4], xy[2 * i + 5]));
                // A curve uses three entries: one at i = 1 reads points 1 to 3, and the loop's own
                // step then moves on to 4.
                i += 2;
                break;
            default:
                break;
            }
        }
        painter.drawPath(path);
    }
    painter.restore();
}
