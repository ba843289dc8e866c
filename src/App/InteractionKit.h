#pragma once

// Puts the interaction kit in the workspace window's places: the FORMAT and
// SPACE pop-ups, the export menu, the paste dialog and the palette drag-out;
// the menu commands and the watch that keeps questions in front and places
// them, owned by `owner`. Called once by the shell's wiring.
class QObject;
namespace InteractionKit {
void install(QObject* owner);
} // namespace InteractionKit
