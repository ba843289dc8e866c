#pragma once

class AppState;

// The two questions that end in a save of the workspace's palette, run
// through WorkspaceDialogs: the Save As panel and the name prompt that
// installs an untitled palette as a colour list. They are the defaults of
// WorkspaceServices::runSaveAsPanel and runSavePrompt.
namespace WorkspaceSavePanels {

// Nothing for an empty palette. Otherwise a save panel in the bound file's
// folder, proposing the palette's name with the preset format's extension; the
// formats are ASE, GPL and CLR, preset from the bound file's extension, else
// the last export format when it is one of them, else ASE. Ends in saveAs.
void saveAs(AppState& state);

// Asks "Install in the colour picker as" for a list name (preset to the
// palette's name) and saves through savePaletteAs. A name held by another
// colour list is asked again with a note rather than overwritten; settling
// such clashes otherwise belongs to the library's own prompt.
void installAsColourList(AppState& state);

} // namespace WorkspaceSavePanels
