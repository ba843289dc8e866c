#pragma once

// Puts the interaction kit in the workspace window's places: the FORMAT and
// SPACE pop-ups (and, as they land, the export menu, the paste dialog and the
// palette drag-out). Called once by the shell's wiring.
namespace InteractionKit {
void install();
} // namespace InteractionKit
