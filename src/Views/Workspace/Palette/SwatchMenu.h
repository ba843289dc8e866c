#pragma once

#include "Model/TvColor.h"
#include "Services/Vision.h"
#include "Views/Kit/Controls/ClosureMenu.h"

#include <vector>

class AppState;

// The context menu of one swatch of the hand-built palette (rows and tiles
// alike): copying, its editor, the Bench, Contrast, a colour card, naming,
// duplicating and removing. Built afresh each time it opens, so titles say
// what the items do now. The "Copy As", Contrast and colour-card items come
// from their components (WindowParts); until those are installed they are
// left out. Main thread only.
namespace SwatchMenu {

[[nodiscard]] std::vector<ClosureMenu::Item> items(AppState& state, const TvColor& color, qint64 index,
                                                   Vision vision);

// The colour's swatch item (its hex text, and a chip as `vision` shows it) and
// "Copy HEX Value", shared with the band menu.
[[nodiscard]] ClosureMenu::Item swatchItem(AppState& state, const TvColor& color, Vision vision);
[[nodiscard]] ClosureMenu::Item copyHexItem(AppState& state, const TvColor& color);
// "Tear Off into a Window"; does nothing while no colour card hook is installed.
[[nodiscard]] ClosureMenu::Item tearOffItem(AppState& state, const TvColor& color, qint64 index);
// Puts the colour and its hex text on the clipboard and says so in the workspace's window.
void copyHex(AppState& state, const TvColor& color);

} // namespace SwatchMenu
