/*
 * Passes a board colour through the board's vision simulation and clamps it into a QColor, words a
 * grade for the specimen's size, and hands the lightness sort to a workspace.
 */
#include "Views/Contrast/ContrastGrids.h"

#include "Workspace/AppState.h"
#include "Workspace/CurrentWorkspace.h"
#include "Workspace/Workspaces.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

float unit(double v)
{
    // std::clamp would let NaN through, so a non-finite component becomes 0; 1.2 becomes 1.
    return float(std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0);
}

QColor toQColor(const TvColor& c)
{
    return QColor::fromRgbF(unit(c.r), unit(c.g), unit(c.b), unit(c.a));
}

} // namespace

QColor ContrastGrids::drawn(const ContrastBoard& board, const TvColor& colour)
{
    return toQColor(Visions::simulate(board.vision(), colour));
}

QColor ContrastGrids::drawnOpaque(const ContrastBoard& board, const TvColor& colour)
{
    // Alpha is forced to 1 before the simulation, so nothing underneath shows through.
    const TvColor opaque(unit(colour.r), unit(colour.g), unit(colour.b), 1);
    return toQColor(Visions::simulate(board.vision(), opaque));
}

QString ContrastGrids::spoken(const ContrastBoard& board, Contrast::Grade grade)
{
    if (board.isLargeText()) {
        if (grade == Contrast::Grade::enhanced)
            return QCoreApplication::translate("ContrastGrids", "reaches 4.5 to 1, AAA for large text");
        if (grade == Contrast::Grade::body)
            return QCoreApplication::translate("ContrastGrids", "reaches 3 to 1, AA for large text");
    }
    return Contrast::spoken(grade);
}

void ContrastGrids::sortByLightness()
{
    auto& registry = Workspaces::shared();
    AppState* state = registry.existing(CurrentWorkspace::shared().id());
    // With no state yet for the current workspace, the frontmost one takes the sort.
    if (!state)
        state = &registry.frontmost();
    state->sortContrastByLightness();
}
