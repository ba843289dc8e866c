#pragma once

// Gives the swatch views of the workspace window (rows, bands, tiles) the
// shared colour controls they paint with: the backdrop under a translucent
// colour and the edge that keeps a colour near the window ground visible.
namespace SwatchControls {

void install();

} // namespace SwatchControls
