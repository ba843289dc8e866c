#pragma once

// Gives the swatch views of the workspace window (rows, bands, tiles) the
// shared colour controls they paint with: the backdrop under a translucent
// colour, the edge that keeps a colour near the window ground visible, the
// Bench and Contrast marks, and the tear-off into a colour card.
namespace SwatchControls {

void install();

} // namespace SwatchControls
