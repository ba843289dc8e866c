/*
 * Fills the shared SwatchSeams with painters and a tear-off action, so that code which knows just
 * the seams can use them. The painters look up the palette of the view they are given at each
 * call, so they follow a change of palette without another install().
 */
#include "Views/Workspace/Palette/SwatchControls.h"

#include "Views/Kit/Seams/TearOff.h"
#include "Views/Kit/Swatches/BenchPeg.h"
#include "Views/Kit/Swatches/Checkerboard.h"
#include "Views/Kit/Swatches/ContrastPeg.h"
#include "Views/Kit/Swatches/GroundEdge.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Seams/SwatchSeams.h"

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
    seams.benchPeg = [](QPainter& painter, const QRectF& box, std::optional<QColor> tint, const QWidget* view) {
        // A peg without a tint of its own takes the palette's seal colour.
        BenchPeg::paint(painter, box, tint.value_or(ViewEnvironment::palette(view).seal));
    };
    seams.contrastPeg = [](QPainter& painter, const QRectF& box, std::optional<QColor> tint, const QWidget* view) {
        ContrastPeg::paint(painter, box, tint.value_or(ViewEnvironment::palette(view).seal));
    };
    // Read at the call: each workspace window installs the card opener when it shows.
    seams.tearOff = [](const TvColor& color, const QUuid& workspace, qint64 band) {
        // With no opener installed, the request is dropped silently.
        if (const auto& open = TearOff::open())
            open(TearOff::Request{color, workspace, band, std::nullopt});
    };
}
