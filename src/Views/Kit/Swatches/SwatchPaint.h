#pragma once

#include "Model/TvColor.h"
#include "Services/Vision.h"

#include <QColor>
#include <QPainterPath>
#include <QString>

#include <optional>

class AppState;
class QPainter;
class QWidget;

// Drawing shared by the palette's tile views: a swatch in its shape, its
// marks, and the texts that count or name colours.
namespace SwatchPaint {

inline constexpr double opaqueAlpha = 0.999;

// The colour as the window's vision shows it, as an sRGB colour with its alpha.
[[nodiscard]] QColor shown(const TvColor& color, Vision vision);
// `c` as an sRGB QColor, clamped into range (not-a-number as 0).
[[nodiscard]] QColor qcolor(const TvColor& c);

// Fills `shape` with the backdrop (cells of `square`) when the colour is
// translucent, then the colour as `vision` shows it.
void fill(QPainter& painter, const QPainterPath& shape, const TvColor& color, Vision vision, double square,
          const QWidget* view);
// The ground edge of the real colour along `shape`.
void edge(QPainter& painter, const QPainterPath& shape, const TvColor& color, const QWidget* view);

// Whether the palette swatch is on the Bench, and whether its colour is held in Contrast.
struct Marks {
    bool bench = false;
    bool contrast = false;
    [[nodiscard]] bool any() const { return bench || contrast; }
};
[[nodiscard]] Marks marks(const AppState& state, qint64 index, const TvColor& color);
// The marks that have a painter, in a row of `size` squares `spacing` apart.
// Returns their row's width (0 when none is drawn).
double rowWidth(const Marks& marks, double size, double spacing);
void paintMarks(QPainter& painter, const Marks& marks, QPointF topLeft, double size, double spacing,
                std::optional<QColor> tint, const QWidget* view);

// "1 COLOUR", else the count and " COLOURS".
[[nodiscard]] QString countText(qint64 count);

} // namespace SwatchPaint
