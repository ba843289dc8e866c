#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <optional>

// Keeping windows within reach: the rule that brings a window back onto its
// screen's visible area (without panels) when it has drifted off. Frames are
// Qt's global coordinates, top-left origin, logical pixels.
namespace KeepOnScreen {

// How much of a window must stay visible.
inline constexpr double minimumVisibleWidth = 120;
inline constexpr double minimumVisibleHeight = 60;

// True when `frame` may stay: it overlaps `visible` by at least 120 × 60,
// its top edge is not above the visible top, and at least 60 above the
// visible bottom.
[[nodiscard]] bool stays(const QRectF& frame, const QRectF& visible);

// The top-left corner that brings `frame` back within `visible`, its size
// unchanged; none when it stays. A window wider or taller than the visible
// area gets its left or top edge on the visible area's.
[[nodiscard]] std::optional<QPointF> origin(const QRectF& frame, const QRectF& visible);

// The one rule for a window whose size changes (its content, the type size,
// a restored frame): it ends whole on `visible`. A frame that runs past the
// bottom (or right) edge moves up (or left) first; only what still does not
// fit is cut to the area's height (or width), and the content scrolls. An
// empty area changes nothing.
[[nodiscard]] QRect whole(const QRect& frame, const QRect& visible);

// A frame read from a record, made safe to give a window: none when it is not
// finite or has no area; else the frame itself when it stays on one of the
// visible areas, or moved onto the area it overlaps most (the first area when
// it overlaps none). With no areas the frame is returned as it is.
[[nodiscard]] std::optional<QRectF> restored(const QRectF& frame, const QList<QRectF>& visibleAreas);

// Text forms for the log: "(x, y, width, height)" and "(x, y)".
[[nodiscard]] QString describe(const QRectF& rect);
[[nodiscard]] QString describe(const QPointF& point);

} // namespace KeepOnScreen
