/*
 * Puts a library entry into the given workspace, or into one made under a fresh UUID, and
 * afterwards raises a window only if loading left it in place.
 */
#include "Views/Library/LibraryRow.h"

#include "Settings/Preferences.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/WindowRegistry.h"
#include "Workspace/AppState.h"
#include "Workspace/Workspaces.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

void LibraryRow::openInNewWindow(const PaletteStore::Entry& entry)
{
    const QUuid id = QUuid::createUuid();
    // Loaded before opening, since the opener gets only the id.
    Workspaces::shared().stateFor(id).loadPalette(entry);
    if (const auto& open = Preferences::shared().openMainWindow)
        open(id);
}

void LibraryRow::load(const PaletteStore::Entry& entry, AppState& state)
{
    if (!state.ownWindow()) {
        openInNewWindow(entry);
        return;
    }
    // QPointer turns null if loading destroys the window or the state, so the check below touches
    // neither once gone.
    const QPointer<QWidget> window = Scenes::windowOf(state);
    QPointer<AppState> guarded(&state);
    state.loadPalette(entry);
    if (!guarded || !window || Scenes::windowOf(*guarded) != window ||
        guarded->mode() != HarmonyMode::paletteBuilder)
        return;
    WindowRegistry::raise(window);
    window->activateWindow();
}
