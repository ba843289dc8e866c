/*
 * Draws swatches and their marks, leaving the backdrop, the ground edge and the two pegs to hooks
 * in SwatchSeams; an unset hook draws nothing. Painter state is saved and restored around each
 * hook, so its changes do not leak to the caller. fill() paints the colour as the vision shows it,
 * while edge() passes on the colour unsimulated.
 */
#include "Views/Kit/Swatches/SwatchPaint.h"

#include "Contrast/ContrastBoard.h"
#include "Model/ColorKeys.h"
#include "Views/Kit/Seams/SwatchSeams.h"
#include "Workspace/AppState.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

float channel(double v)
{
    // Tested first because clamping would let not-a-number through. Infinities are clamped to 0 or
    // 1.
    return std::isnan(v) ? 0.0f : float(std::clamp(v, 0.0, 1.0));
}

} // namespace

namespace SwatchPaint {

QColor qcolor(const TvColor& c)
{
    return QColor::fromRgbF(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

QColor shown(const TvColor& color, Vision vision)
{
    return qcolor(Visions::simulate(vision, color));
}

void fill(QPainter& painter, const QPainterPath& shape, const TvColor& color, Vision vision, double square,
          const QWidget* view)
{
    painter.save();
    // Intersecting narrows a clip the caller has set instead of replacing it.
    painter.setClipPath(shape, Qt::IntersectClip);
    const auto& checkerboard = SwatchSeams::shared().checkerboard;
    if (color.a < opaqueAlpha && checkerboard)
        checkerboard(painter, shape.boundingRect(), square, view);
    painter.fillPath(shape, shown(color, vision));
    painter.restore();
}

void edge(QPainter& painter, const QPainterPath& shape, const TvColor& color, const QWidget* view)
{
    if (const auto& groundEdge = SwatchSeams::shared().groundEdge) {
        painter.save();
        groundEdge(painter, shape, color, view);
        painter.restore();
    }
}

Marks marks(const AppState& state, qint64 index, const TvColor& color)
{
    // Contrast is matched by hex key, so colours that share a key share the mark.
    return {state.isPaletteSwatchBenched(index), ContrastBoard::shared().heldHexes().contains(ColorKeys::hexKey(color))};
}

double rowWidth(const Marks& marks, double size, double spacing)
{
    const auto& seams = SwatchSeams::shared();
    int n = 0;
    n += marks.bench && seams.benchPeg ? 1 : 0;
    n += marks.contrast && seams.contrastPeg ? 1 : 0;
    // Spacing lies only between marks: two of size 8 with spacing 3 take 19.
    return n == 0 ? 0 : n * size + (n - 1) * spacing;
}

void paintMarks(QPainter& painter, const Marks& marks, QPointF topLeft, double size, double spacing,
                std::optional<QColor> tint, const QWidget* view)
{
    const auto& seams = SwatchSeams::shared();
    double x = topLeft.x();
    for (const auto& [wanted, peg] : {std::pair{marks.bench, &seams.benchPeg}, {marks.contrast, &seams.contrastPeg}}) {
        // The same test as in rowWidth(), so the measured width fits what is drawn. A skipped mark
        // takes no room: contrast alone starts at the left.
        if (!wanted || !*peg)
            continue;
        painter.save();
        (*peg)(painter, QRectF(x, topLeft.y(), size, size), tint, view);
        painter.restore();
        x += size + spacing;
    }
}

QString countText(qint64 count)
{
    if (count == 1)
        return QCoreApplication::translate("PaletteTiles", "1 COLOUR");
    return QCoreApplication::translate("PaletteTiles", "%1 COLOURS").arg(count);
}

} // namespace SwatchPaint
