/*
 * Fills hooks in two shared objects with lambdas that forward to the code doing the work.
 */
#include "Views/Library/LibraryWiring.h"

#include "Views/Kit/Windows/RevealFiles.h"
#include "Views/Library/LibraryRow.h"
#include "Views/Library/PaletteList.h"
#include "Views/Menus/MenuSeams.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Workspace/WorkspaceServices.h"

void LibraryWiring::install()
{
    auto& parts = WindowParts::shared();
    // None of these lambdas captures anything: menu, state, entry and path come from the caller
    // each time, so no hook keeps a reference that could dangle.
    parts.paletteList = [](QMenu& menu, AppState& state) { PaletteList::fill(menu, state); };
    parts.installInColourPicker = [](AppState& state) { WorkspaceServices::shared().runSavePrompt(state); };
    auto& menus = MenuSeams::shared();
    menus.loadLibraryEntry = [](const PaletteStore::Entry& entry, AppState& state) { LibraryRow::load(entry, state); };
    menus.reveal = [](const QString& path) { RevealFiles::reveal({path}); };
}
