#pragma once

#include "Model/TvColor.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class AppState;

// One place a colour (or several) can go: the palette of a workspace window
// that builds one, or a new palette in a new window.
struct AddToPaletteChoice {
    QString id;                            // "new", else the workspace's id as a UUID string
    QString label;                         // the text shown for it
    std::optional<QList<TvColor>> stripes; // the destination's colours; none without a palette
    std::function<void()> action;          // performs the addition
};

// The destinations offered wherever colours go into a palette: the window the
// offer comes from ("home"), every other workspace window building a palette
// (in registration order), and a new palette in a new window. Lists are
// built each time a menu is about to show and never kept; a choice holds its
// workspace weakly and does nothing once it is gone. Main thread only.
namespace AddToPaletteOptions {

// Opens a workspace window for an identifier.
using OpenWindow = std::function<void(const QUuid&)>;
// The addition itself, on the chosen workspace.
using Add = std::function<void(AppState&)>;

// The settings' action that opens a workspace window, read when a new palette
// is chosen.
[[nodiscard]] OpenWindow defaultOpenWindow();

// Without a home: "New Palette" first, then the open palettes. With a home:
// home ("… · this window", or "New palette here" while it shows bands), the
// other open palettes, "New Palette" last. The new palette is made and filled
// through `add` before its window opens.
[[nodiscard]] std::vector<AddToPaletteChoice> choices(AppState* home, OpenWindow openWindow, Add add);
// Choices that add one colour, refusing a duplicate.
[[nodiscard]] std::vector<AddToPaletteChoice> choices(const TvColor& color, AppState* home,
                                                      OpenWindow openWindow);

// The workspaces that count as open palettes: registered, building a palette.
[[nodiscard]] std::vector<AppState*> openPalettes();

} // namespace AddToPaletteOptions
