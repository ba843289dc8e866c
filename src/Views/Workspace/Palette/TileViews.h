#pragma once

// Puts the palette's tile views into the workspace window's parts.
namespace TileViews {
void install();
} // namespace TileViews
