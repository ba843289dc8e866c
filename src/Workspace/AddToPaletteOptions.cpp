/*
 * Builds the list of palettes that colours can be added to, pairing each entry with an action to
 * run if it is chosen. The caller's Add function is copied into those actions, so they can outlive
 * the call that built the list. Entries for open workspaces guard their target with a QPointer,
 * while the new palette's entry finds its workspace through the services when it runs.
 */
#include "Workspace/AddToPaletteOptions.h"

#include "Settings/Preferences.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceServices.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("AddToPaletteOptions", text);
}

QString idText(const AppState& state)
{
    return state.id().toString(QUuid::WithoutBraces);
}

// The action holds the workspace weakly: a window closed while its menu was
// open takes nothing.
std::function<void()> adding(AppState& state, const AddToPaletteOptions::Add& add)
{
    // QPointer turns null when the workspace is destroyed, so the check must be made when the
    // action runs, not here.
    return [target = QPointer<AppState>(&state), add] {
        if (target && add)
            add(*target);
    };
}

AddToPaletteChoice openPalette(AppState& state, const AddToPaletteOptions::Add& add)
{
    return {idText(state), state.listName(),
            QList<TvColor>(state.customPalette().begin(), state.customPalette().end()), adding(state, add)};
}

AddToPaletteChoice newPalette(const AddToPaletteOptions::OpenWindow& openWindow,
                              const AddToPaletteOptions::Add& add)
{
    auto action = [openWindow, add] {
        // The id is made when the action runs, so choosing the same entry twice gives two separate
        // palettes.
        const QUuid id = QUuid::createUuid();
        const auto& stateFor = WorkspaceServices::shared().stateFor;
        AppState* state = stateFor ? stateFor(id) : nullptr;
        if (!state)
            return; // no registry: nowhere to make the palette
        // Filled first, so the window shows the colours at once.
        if (add)
            add(*state);
        if (openWindow)
            openWindow(id);
    };
    // The fixed id "new" cannot equal a workspace's id, which is a UUID string.
    return {QStringLiteral("new"), tr("New Palette"), std::nullopt, action};
}

} // namespace

namespace AddToPaletteOptions {

OpenWindow defaultOpenWindow()
{
    return [](const QUuid& id) {
        if (const auto& open = Preferences::shared().openMainWindow)
            open(id);
    };
}

std::vector<AppState*> openPalettes()
{
    std::vector<AppState*> out;
    const auto& open = WorkspaceServices::shared().openWorkspaces;
    // Without a registry hook the list is empty, and the menus still offer a new palette.
    if (!open)
        return out;
    for (AppState* state : open()) {
        if (state && state->mode() == HarmonyMode::paletteBuilder)
            out.push_back(state);
    }
    return out;
}

std::vector<AddToPaletteChoice> choices(AppState* home, OpenWindow openWindow, Add add)
{
    std::vector<AddToPaletteChoice> out;
    if (!home) {
        out.push_back(newPalette(openWindow, add));
        for (AppState* state : openPalettes())
            out.push_back(openPalette(*state, add));
        return out;
    }
    // With home showing bands and two other windows building palettes, the result has four
    // entries: home, the two others, then the new palette.
    if (home->mode() == HarmonyMode::paletteBuilder) {
        out.push_back({idText(*home), home->listName() + QStringLiteral("  \u00B7  ") + tr("this window"),
                       QList<TvColor>(home->customPalette().begin(), home->customPalette().end()),
                       adding(*home, add)});
    } else {
        // Into home's own palette; its window keeps showing its bands.
        out.push_back({idText(*home), tr("New palette here"), std::nullopt, adding(*home, add)});
    }
    for (AppState* state : openPalettes()) {
        // Home already stands first in the list, so it is left out here by id.
        if (state->id() != home->id())
            out.push_back(openPalette(*state, add));
    }
    out.push_back(newPalette(openWindow, add));
    return out;
}

std::vector<AddToPaletteChoice> choices(const TvColor& color, AppState* home, OpenWindow openWindow)
{
    // The colour is captured by value because the action runs after this call has returned.
    return choices(home, std::move(openWindow), [color](AppState& state) { state.addToPalette(color, false); });
}

} // namespace AddToPaletteOptions
