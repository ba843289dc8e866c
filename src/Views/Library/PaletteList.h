#pragma once

#include "Services/PaletteStore.h"

#include <QString>

class AppState;
class QAction;
class QMenu;

// The library's palettes as menu items, grouped by where they live: the colour
// lists first (headed "SYSTEM" once a folder is watched), then each watched
// folder in the user's order, as a section of up to 12 items or a submenu
// from 13 on (its items made when it opens); each lists at most menuLimit
// palettes and then offers the Library for the rest; "No palettes found"
// (disabled) for an empty library. Each item
// shows the palette's icon, its name, its colour count and a check mark on the
// workspace's own palette, and loads the palette into the workspace; items
// hold the workspace weakly. Read afresh each time it is built. Main thread only.
namespace PaletteList {

// Adds the items to `menu` (the palette field's menu places them inline).
void fill(QMenu& menu, AppState& state);
// Rebuilds `menu` with the items each time it is about to show.
void attach(QMenu& menu, AppState& state);

// "Reef  ·  9", with "  ✓" when it is the workspace's palette; the name alone
// when its colours cannot be read.
[[nodiscard]] QString title(const PaletteStore::Entry& entry, const AppState& state);
// The item of one entry, added to `menu`.
QAction* row(QMenu& menu, const PaletteStore::Entry& entry, AppState& state);

// A folder holding this many palettes or more becomes a submenu.
inline constexpr qsizetype submenuFrom = 13;
// A section or submenu lists at most this many palettes, and fewer where the
// screen is too short for them; past that, one last item opens the Library,
// which lists them all.
inline constexpr qsizetype menuLimit = 30;
// The items of `entries` in order, so many as the bound allows.
void rows(QMenu& menu, const QList<PaletteStore::Entry>& entries, AppState& state);

} // namespace PaletteList
