#pragma once

#include "Model/ExportFormat.h"

class AppState;

// Exports the swatches a workspace window shows in one format: a save panel
// proposes the palette's name, the file is written whole (a failed write
// leaves any old file as it was), the format becomes the last export on
// success, and a notice in the workspace's window tells the outcome. Nothing
// happens without swatches or when the panel is cancelled. Main thread only.
namespace ExportRunner {

void run(ExportFormat format, AppState& state);

} // namespace ExportRunner
