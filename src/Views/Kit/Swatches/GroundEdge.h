#pragma once

#include "Model/TvColor.h"
#include "Services/Palette.h"

#include <QFlags>

class QPainter;
class QPainterPath;
class QRectF;

// The faint ink line a swatch gets as it nears the window's ground, as strong
// as the swatch is hard to tell from the ground. Swatch views call the paint
// functions after filling the swatch; the line lies inside the swatch's
// outline and takes no clicks of its own.
namespace GroundEdge {

inline constexpr double clear = 1.6;     // contrast ratio from which no line is drawn
inline constexpr double lost = 1.15;     // ratio up to which the line is at full strength
inline constexpr double full = 0.34;     // the line's opacity at full strength
inline constexpr double hueRelief = 0.8; // the most a light, clearly different hue lowers it

// The line's opacity, 0 to `full`, for `colour` (as seen over the swatch
// backdrop) on `ground`.
[[nodiscard]] double strength(const TvColor& colour, const TvColor& ground);

enum class Side { top = 1, bottom = 2, leading = 4, trailing = 8 };
Q_DECLARE_FLAGS(Sides, Side)

// The sides of a swatch column in a list: trailing on every row, top on the
// first row, bottom on the last.
[[nodiscard]] Sides rowSides(int row, int count);

// Strokes `shape`'s outline 1 pt wide inside it, in ink at the strength for
// `colour` on the palette's ground.
void paint(QPainter& painter, const QPainterPath& shape, const TvColor& colour, const Palette& palette);
// 1-pt bands inside `rect` along the chosen sides.
void paintSides(QPainter& painter, const QRectF& rect, const TvColor& colour, Sides sides,
                const Palette& palette);

} // namespace GroundEdge

Q_DECLARE_OPERATORS_FOR_FLAGS(GroundEdge::Sides)
