#pragma once

#include "Model/TvColor.h"
#include "Services/Vision.h"
#include "Views/Kit/Controls/ClosureMenu.h"

#include <vector>

class AppState;

// The context menu of a band row: copies, the detail, the Bench, Contrast, a
// colour card, and by the mode either the palette's duplicate and remove or
// adding to a palette and the seeds. Built afresh each time it opens. Items
// whose components are not installed (WindowParts) are left out.
namespace BandRowMenu {

[[nodiscard]] std::vector<ClosureMenu::Item> items(AppState& state, const TvColor& color, qint64 index,
                                                   Vision vision);

} // namespace BandRowMenu
