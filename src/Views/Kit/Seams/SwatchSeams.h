#pragma once

#include <QStringList>

#include "Model/TvColor.h"

#include <QColor>
#include <QUuid>

#include <functional>
#include <optional>

class AppState;
class QMenu;
class QPainter;
class QPainterPath;
class QRectF;
class QWidget;

// What the palette's tiles and selection bar draw or call that other
// components supply: the backdrop of translucent colours, the ground edge,
// the Bench and Contrast marks, the swatch and copy menus, the colour drag and
// the tear-off hook. Each component sets its member when it lands; tests
// replace them. A missing painter draws nothing, a missing menu leaves its
// control without a menu, a missing drag or hook does nothing. Main thread only.
struct SwatchSeams {
    static SwatchSeams& shared();
    // The members still empty; the application fills them all at start.
    [[nodiscard]] QStringList missing() const;
    static void resetToDefaults();

    // What shows through a translucent colour over `area`, in cells of `square`
    // points, following the swatch backdrop setting; `view` gives the theme.
    std::function<void(QPainter&, const QRectF& area, double square, const QWidget* view)> checkerboard;
    // The edge that keeps `color` visible on the window ground, along `shape`.
    std::function<void(QPainter&, const QPainterPath& shape, const TvColor& color, const QWidget* view)>
        groundEdge;
    // The Bench and Contrast marks in a `box` (its side is the mark's size),
    // in `tint`, or their own theme colour without one.
    using Mark = std::function<void(QPainter&, const QRectF& box, std::optional<QColor> tint, const QWidget* view)>;
    Mark benchPeg;
    Mark contrastPeg;

    // Fills the context menu of the palette swatch at `index`.
    std::function<void(QMenu&, const TvColor&, qint64 index, AppState&)> swatchMenu;
    // Fills a "Copy As" menu with the colour-code formats for `color`.
    std::function<void(QMenu&, const TvColor&, AppState&)> copyAsMenu;
    // Starts dragging the palette swatch at `index` out of `source`; returns when the drag ends.
    std::function<void(AppState&, qint64 index, QWidget* source)> dragColour;
    // Opens a colour card for `color` of the workspace `workspace`, band `band`.
    std::function<void(const TvColor& color, const QUuid& workspace, qint64 band)> tearOff;
};
