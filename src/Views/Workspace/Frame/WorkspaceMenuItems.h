#pragma once

#include "Views/Kit/Controls/ClosureMenu.h"
#include "Workspace/AppState.h"

#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

// Pieces the swatch and band menus share.
namespace WorkspaceMenuItems {

// An item's action runs later (after the menu closed): it holds the workspace
// weakly and does nothing once the workspace is gone.
template <typename F> std::function<void()> on(AppState& state, F body)
{
    return [weak = QPointer<AppState>(&state), body] {
        if (weak)
            body(*weak);
    };
}

inline void append(std::vector<ClosureMenu::Item>& to, std::vector<ClosureMenu::Item> more)
{
    for (auto& item : more)
        to.push_back(std::move(item));
}

} // namespace WorkspaceMenuItems
