#include "Views/Library/LibraryWiring.h"

#include "Views/Library/PaletteList.h"
#include "Views/Workspace/WindowParts.h"
#include "Workspace/WorkspaceServices.h"

void LibraryWiring::install()
{
    auto& parts = WindowParts::shared();
    parts.paletteList = [](QMenu& menu, AppState& state) { PaletteList::fill(menu, state); };
    parts.installInColourPicker = [](AppState& state) { WorkspaceServices::shared().runSavePrompt(state); };
}
