/*
 * Fills the workspace window's table of parts with menus, the paste dialog and the palette drag,
 * then installs the menu commands and the question watch on the owner. The part functions capture
 * nothing and get the workspace state with the call, so one set serves several workspaces.
 */
#include "App/InteractionKit.h"

#include "Views/Kit/Swatches/SwatchDrag.h"
#include "Views/Menus/ExportMenu.h"
#include "Views/Menus/FormatMenu.h"
#include "App/MenuCommands.h"
#include "App/QuestionsInFront.h"
#include "Views/Menus/PasteColoursDialog.h"
#include "Views/Kit/Seams/WindowParts.h"

namespace InteractionKit {

void install(QObject* owner)
{
    auto& parts = WindowParts::shared();
    parts.formatMenu = [](AppState& state, QWidget* parent) -> QWidget* { return new FormatMenu(state, parent); };
    parts.spaceMenu = [](AppState& state, QWidget* parent) -> QWidget* { return new SpaceMenu(state, parent); };
    parts.dragPaletteOut = [](AppState& state, QWidget* source) { SwatchDrag::dragPalette(source, state); };
    parts.pasteColours = [](AppState& state) { PasteColoursDialog::run(state); };
    parts.exportMenu = [](AppState& state, QWidget* parent) -> QWidget* { return new ExportMenu(state, parent); };
    MenuCommands::install(owner);
    QuestionsInFront::install(owner);
}

} // namespace InteractionKit
