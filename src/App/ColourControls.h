#pragma once

// Hands the shared colour controls to the windows that place them through
// seams: the Bench's sliders, fields and value rows, the colour cards'
// backdrop and ground edge, the menu bar's "Show System Colours" and the
// Contrast window's defined terms.
namespace ColourControls {

void install();

} // namespace ColourControls
