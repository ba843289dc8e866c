/*
 * Builds the menu in one pass from the workspace as it stands: titles are settled now, while each
 * action keeps its own copy of the colour, index or role and runs on the AppState handed to it
 * when chosen. Both modes share the upper part; the palette builder then adds its swatch actions
 * and returns early, and the other modes go on to the palette and seed items.
 */
#include "Views/Workspace/Bands/BandRowMenu.h"

#include "Views/Workspace/Palette/SwatchMenu.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Workspace/AppState.h"
#include "Views/Workspace/Frame/WorkspaceMenuItems.h"

#include <QCoreApplication>
#include <QPointer>

using Item = ClosureMenu::Item;
using WorkspaceMenuItems::append;
using WorkspaceMenuItems::on;

namespace {

// A free function has no class to give a translation context, so it is named here; translations
// are looked up under this exact string.
QString tr(const char* text)
{
    return QCoreApplication::translate("BandRowMenu", text);
}

} // namespace

std::vector<Item> BandRowMenu::items(AppState& state, const TvColor& color, qint64 index, Vision vision)
{
    const auto& parts = WindowParts::shared();
    const bool builder = state.mode() == HarmonyMode::paletteBuilder;
    std::vector<Item> menu;
    menu.push_back(SwatchMenu::swatchItem(state, color, vision));
    menu.push_back(Item::separator());
    // The colour is captured by value because the action runs after this function, and perhaps the
    // caller's reference, is gone.
    menu.push_back(
        Item::plain(tr("Copy ") + ColorFormats::title(state.format()), on(state, [color](AppState& s) { s.copy(color); })));
    menu.push_back(SwatchMenu::copyHexItem(state, color));
    if (parts.copyAsMenu)
        append(menu, parts.copyAsMenu(state, color));
    menu.push_back(Item::separator());

    menu.push_back(Item::plain(state.expandedBands().count(index) ? tr("Collapse") : tr("Colour Details"),
                               on(state, [index](AppState& s) { s.toggleExpanded(index); })));
    // The builder benches the swatch itself, the other modes a copy of the band, so each has its
    // own test and its own toggle.
    if (builder)
        menu.push_back(Item::plain(state.isPaletteSwatchBenched(index) ? tr("Remove from the Bench")
                                                                       : tr("Add to the Bench"),
                                   on(state, [index](AppState& s) { s.toggleBenchedSwatch(index); })));
    else
        menu.push_back(Item::plain(state.isBandBenched(index) ? tr("Remove from the Bench")
                                                              : tr("Stage a Copy on the Bench"),
                                   on(state, [index](AppState& s) { s.toggleBenchedBand(index); })));
    if (parts.contrastMenuItems)
        append(menu, parts.contrastMenuItems(state, color));
    menu.push_back(SwatchMenu::tearOffItem(state, color, index));

    if (builder) {
        menu.push_back(
            Item::plain(tr("Duplicate Swatch"), on(state, [index](AppState& s) { s.duplicateSwatch(index); })));
        // The removal works on the selection, so this row is selected first; without that,
        // whichever swatch was selected before would go.
        menu.push_back(Item::plain(tr("Remove from Palette"), on(state, [index](AppState& s) {
                                       s.setSelectedSwatch(index);
                                       s.removeSelectedSwatch();
                                   })));
        return menu;
    }
    if (parts.addToPaletteMenu)
        append(menu, parts.addToPaletteMenu(state, color));
    if (parts.addAllToPaletteMenu)
        append(menu, parts.addAllToPaletteMenu(state, state.currentBands()->swatches));
    menu.push_back(Item::separator());
    // Only a band that holds a seed role gets the pick item; a role other than first is titled as
    // the last seed.
    if (const auto role = state.seedRole(index)) {
        const bool first = *role == AppState::SeedRole::first;
        menu.push_back(Item::plain(first ? tr("Pick First Seed…") : tr("Pick Last Seed…"),
                                   on(state, [role = *role](AppState& s) { s.pickSeed(role); })));
    }
    menu.push_back(Item::plain(tr("Use as First Seed"), on(state, [color](AppState& s) {
                                   s.setSeed(AppState::SeedRole::first, color);
                               })));
    menu.push_back(Item::plain(tr("Use as Last Seed"), on(state, [color](AppState& s) {
                                   s.setSeed(AppState::SeedRole::last, color);
                               })));
    return menu;
}
