/*
 * Converts model colours for QPainter and paints the swatch block and the two small marks.
 * Components are clamped on conversion, so out-of-range values still paint; the vision simulation
 * comes before that, on the unclamped colour.
 */
#include "Views/Workspace/SwatchPaint.h"

#include "Contrast/ContrastBoard.h"
#include "Views/Kit/AppGlyph.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Anything not finite becomes 0, so positive infinity gives 0 and not 1; a finite 1.2 gives 1.
float unit(double v)
{
    return std::isfinite(v) ? float(std::clamp(v, 0.0, 1.0)) : 0.0f;
}

} // namespace

QColor SwatchPaint::qcolor(const TvColor& color)
{
    return QColor::fromRgbF(unit(color.r), unit(color.g), unit(color.b), unit(color.a));
}

bool SwatchPaint::isTranslucent(const TvColor& color)
{
    // Negated rather than written as a < opaqueAlpha, so that a NaN alpha counts as translucent.
    return !(color.a >= opaqueAlpha);
}

void SwatchPaint::block(QPainter& painter, const QRectF& rect, const TvColor& color, Vision vision, double square)
{
    if (isTranslucent(color)) {
        // Light and mid grey squares, as the backdrop's checkerboard draws them.
        painter.fillRect(rect, QColor(255, 255, 255));
        const QColor dark(204, 204, 204);
        // Rounded up so that partial squares cover the far edges: a width of 20 with squares of 6
        // gives 4 columns reaching to 24, and the clip cuts the last 4.
        const int columns = int(std::ceil(rect.width() / square));
        const int rows = int(std::ceil(rect.height() / square));
        painter.save();
        painter.setClipRect(rect);
        for (int y = 0; y < rows; ++y) {
            // Odd rows start one square in, which makes the pattern alternate.
            for (int x = (y % 2); x < columns; x += 2)
                painter.fillRect(QRectF(rect.left() + x * square, rect.top() + y * square, square, square), dark);
        }
        painter.restore();
    }
    painter.fillRect(rect, qcolor(Visions::simulate(vision, color)));
}

void SwatchPaint::benchMark(QPainter& painter, const QRectF& rect, const QColor& tint)
{
    if (const auto& glyph = AppGlyph::durivid()) {
        glyph->paint(painter, rect, tint);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawEllipse(rect);
    painter.restore();
}

void SwatchPaint::contrastMark(QPainter& painter, const QRectF& rect, const QColor& tint)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the outline: half of the 1.2 pen is 0.6, which stays inside the
    // 0.75.
    const QRectF circle = rect.adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setPen(QPen(tint, 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    QPainterPath half;
    half.moveTo(circle.center());
    // Starts at the top and sweeps 180 degrees counterclockwise, so the left half is filled.
    half.arcTo(circle, 90, 180);
    half.closeSubpath();
    painter.fillPath(half, tint);
    painter.restore();
}

bool SwatchPaint::heldInContrast(const TvColor& color)
{
    return ContrastBoard::shared().heldHexes().contains(color.hexWithAlpha().toLower());
}
