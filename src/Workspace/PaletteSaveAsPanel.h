#pragma once

#include "Model/ExportFormat.h"

#include <QString>

#include <optional>
#include <vector>

class AppState;

// "Save As…": the workspace's hand-built palette written as a palette file
// other applications open (ASE, GPL or CLR). The panel is asked through
// WorkspaceDialogs::chooseSaveFile; the box on screen keeps the name's
// extension in step with its format list (renamed()). Main thread only.
namespace PaletteSaveAsPanel {

// The offered formats, in the order the format list shows them.
[[nodiscard]] const std::vector<ExportFormat>& formats();

// The offered format whose extension is the path's, any case; none for an
// empty path or another extension ("Sea.ASE" is ase, "Sea.json" nothing).
[[nodiscard]] std::optional<ExportFormat> format(const std::optional<QString>& path);

// The format the panel starts on: the bound file's, else the last export
// format when it is an offered one, else ase.
[[nodiscard]] ExportFormat initialFormat(const AppState& state);

// The name field after a change to `format`: its extension (the last "." and
// what follows, unless that dot leads the name) replaced by the format's, or
// added when there is none ("Reef" gives "Reef.clr", "Reef.old.ase" gives
// "Reef.old.clr").
[[nodiscard]] QString renamed(const QString& name, ExportFormat format);

// The message the panel shows.
[[nodiscard]] QString message();

// The whole flow: nothing for an empty palette; else the panel, and on OK
// AppState::saveAs with exactly the path and format the panel confirmed.
void run(AppState& state);

} // namespace PaletteSaveAsPanel
