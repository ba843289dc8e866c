#pragma once

#include "Contrast/ContrastBoard.h"
#include "Views/Contrast/ContrastSources.h"
#include "Views/Kit/Controls/ClosureMenu.h"

#include <QList>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

// The colours a role can take, as menu items: every held colour (the one
// playing the role ticked), then the open palettes' colours, which are held
// on the board when picked.
namespace ContrastRoleMenu {

// A colour's code as the window shows it: "#" and six digits when opaque
// (alpha 0.999 or more), else "#" and eight with the alpha.
[[nodiscard]] QString code(const TvColor& colour);

[[nodiscard]] std::vector<ClosureMenu::Item> choices(ContrastBoard& board,
                                                     const std::optional<ContrastBoard::Entry>& current,
                                                     std::function<void(const QUuid&)> choose,
                                                     const QList<ContrastSources::Source>& sources);

} // namespace ContrastRoleMenu
