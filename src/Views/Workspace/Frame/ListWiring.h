#pragma once

// Installs the palette columns, the band strip, the harmony-mode picker and
// the swatch keys in the workspace window's parts.
namespace ListWiring {
void install();
} // namespace ListWiring
