#pragma once

// Puts the library's pieces into the seams of the other windows: the palette
// field's list of palettes and its "Install in Colour Picker…", and the menu
// bar's loading of a library entry and reveal in the file manager.
namespace LibraryWiring {

void install();

} // namespace LibraryWiring
