#pragma once

#include "Services/PaletteStore.h"

class AppState;

// The two ways a library entry reaches a workspace, shared by the library's
// rows, tiles, entry menu and keys and by the Library menu.
namespace LibraryRow {

// A new workspace (registered, building a palette) with the entry loaded, and
// its window opened when the window opener is installed.
void openInNewWindow(const PaletteStore::Entry& entry);

// Loads the entry into the workspace; a workspace without a window opens a
// new one instead. When the workspace's own window still shows the
// hand-built palette afterwards, that window comes to the front (a harmony
// window leaves loading to a new window and stays where it is).
void load(const PaletteStore::Entry& entry, AppState& state);

} // namespace LibraryRow
