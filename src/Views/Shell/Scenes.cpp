/*
 * Ties workspaces to windows: a main-scene window is found by its workspace's id, and the current
 * workspace counts only while it is still registered.
 */
#include "Views/Shell/Scenes.h"

#include "Views/Shell/WindowRegistry.h"
#include "Workspace/AppState.h"
#include "Workspace/CurrentWorkspace.h"
#include "Workspace/Workspaces.h"

QWidget* Scenes::windowOf(const AppState& state)
{
    return WindowRegistry::shared().find(main, state.id());
}

AppState& Scenes::frontWorkspace()
{
    auto& registry = Workspaces::shared();
    if (AppState* current = registry.existing(CurrentWorkspace::shared().id()))
        return *current;
    return registry.frontmost();
}
