/*
 * Connects the workspace's painting slots to the shared checkerboard and ground edge painters. The
 * lambdas look up the palette from the view at each paint instead of capturing one at install, so
 * a changed palette shows at the next paint.
 */
#include "Views/Workspace/SwatchControls.h"

#include "Views/Kit/Checkerboard.h"
#include "Views/Kit/GroundEdge.h"
#include "Views/Kit/ViewEnvironment.h"
#include "Views/Workspace/SwatchSeams.h"

#include <QPainter>
#include <QPainterPath>

void SwatchControls::install()
{
    auto& seams = SwatchSeams::shared();
    seams.checkerboard = [](QPainter& painter, const QRectF& area, double square, const QWidget* view) {
        Checkerboard::paint(painter, area, square, false, ViewEnvironment::palette(view));
    };
    seams.groundEdge = [](QPainter& painter, const QPainterPath& shape, const TvColor& color,
                          const QWidget* view) {
        GroundEdge::paint(painter, shape, color, ViewEnvironment::palette(view));
    };
}
