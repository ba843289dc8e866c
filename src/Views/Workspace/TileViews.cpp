/*
 * Sets the window parts' two tile slots to lambdas that create the tile views with the given
 * parent, replacing what the slots held.
 */
#include "Views/Workspace/TileViews.h"

#include "Views/Workspace/PaddedTiles.h"
#include "Views/Workspace/PaletteTiles.h"
#include "Views/Workspace/WindowParts.h"

void TileViews::install()
{
    auto& parts = WindowParts::shared();
    parts.paletteTiles = [](AppState& state, QWidget* parent) { return new PaletteTiles(state, parent); };
    parts.paddedTiles = [](AppState& state, QWidget* parent) { return new PaddedTiles(state, parent); };
}
