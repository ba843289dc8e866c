#pragma once

#include "Workspace/WorkspaceDialogs.h"

#include <QString>

#include <functional>

class AppState;

// "Install in Colour Picker…": the workspace's hand-built palette written as
// a colour list into PaletteStore::colorsDirectory() under a name the user
// confirms, after every clash with a list already there is settled: rename
// the list the palette came from, update the palette's own list, or replace a
// foreign one. No list is overwritten or trashed without the user's answer.
// Questions go through WorkspaceDialogs; steps are logged under
// "app.tavelo.Tavelo.Install". Main thread only.
namespace PaletteSavePrompt {

// The name used for a palette without one and for a blank answer.
[[nodiscard]] QString defaultName();

// The colour list file of a name: every "/" made "-", in the Colors folder.
[[nodiscard]] QString listFile(const QString& name);

// The Colors folder as the user reads it, home shown as "~".
[[nodiscard]] QString shownColorsFolder();

// Asks for the name (the palette's, else the default), then installs under
// the trimmed answer; a blank answer is the default name.
void run(AppState& state);

// Shows an alert and returns the index of the button chosen (-1 for none).
using Ask = std::function<int(const WorkspaceDialogs::Alert&)>;

// Installs under `name` (already trimmed), settling clashes through `ask`
// (WorkspaceDialogs' alert when empty). Reports by notice.
void install(AppState& state, const QString& name, const Ask& ask = {});

} // namespace PaletteSavePrompt
