#pragma once

#include "Model/TvColor.h"
#include "Services/Vision.h"

#include <QColor>
#include <QRectF>

class QPainter;

// Drawing the palette and band rows share: the colour block and the small
// Bench and Contrast marks.
namespace SwatchPaint {

// A colour's components as an sRGB QColor (clamped; NaN as 0).
[[nodiscard]] QColor qcolor(const TvColor& color);
// Below this alpha a colour counts as translucent.
constexpr double opaqueAlpha = 0.999;
[[nodiscard]] bool isTranslucent(const TvColor& color);

// The colour block: under a translucent colour a checkerboard of `square`
// pt squares, then the colour as `vision` shows it.
void block(QPainter& painter, const QRectF& rect, const TvColor& color, Vision vision, double square = 6);

// The Bench mark (the Bench glyph, a circle when it is missing) and the
// Contrast mark (a circle half filled), `rect` square, in `tint`.
void benchMark(QPainter& painter, const QRectF& rect, const QColor& tint);
void contrastMark(QPainter& painter, const QRectF& rect, const QColor& tint);

// The Contrast board holds this very colour (eight-digit codes, lower case).
[[nodiscard]] bool heldInContrast(const TvColor& color);

} // namespace SwatchPaint
