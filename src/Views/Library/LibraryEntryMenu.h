#pragma once

#include "Services/PaletteStore.h"

#include <functional>
#include <memory>

class AppState;
class QMenu;

// The context menu of a library entry: "Load", "Open in New Window",
// "Duplicate"; "Reveal in File Manager" for an entry with a file; "Move to
// Trash" where the trash rule allows. Absent items are not shown at all.
namespace LibraryEntryMenu {

[[nodiscard]] std::unique_ptr<QMenu> build(const PaletteStore::Entry& entry, std::function<AppState&()> workspace);

// The entry actions, shared with the library's keys.
void load(const PaletteStore::Entry& entry, AppState& state);
void loadNew(const PaletteStore::Entry& entry);
void duplicate(const PaletteStore::Entry& entry, AppState& state);
// False without a file.
bool reveal(const PaletteStore::Entry& entry);
// False where the trash rule does not hold.
bool trash(const PaletteStore::Entry& entry, AppState& state);

} // namespace LibraryEntryMenu
