#pragma once

// Puts the library's pieces into the seams of the other windows: the palette
// field's list of palettes and its "Install in Colour Picker…".
namespace LibraryWiring {

void install();

} // namespace LibraryWiring
