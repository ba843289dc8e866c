/*
 * Fills the shared tables of factories through which the workspace's views obtain lists, menus and
 * keys without naming the concrete classes. install must run before a main window is built:
 * MainView asks for swatchKeys in its constructor and goes without them if the entry is empty.
 * Later calls simply assign the same entries again.
 */
#include "Views/Workspace/Frame/ListWiring.h"

#include "Views/Menus/AddToPaletteMenu.h"
#include "Views/Menus/CopyAsMenu.h"
#include "Views/Workspace/Bands/BandStrip.h"
#include "Views/Workspace/Frame/ModeMenu.h"
#include "Workspace/AppState.h"

#include <QMenu>
#include "Views/Workspace/Palette/PaletteColumns.h"
#include "Views/Workspace/Palette/SwatchMenu.h"
#include "Views/Kit/Seams/SwatchSeams.h"
#include "Views/Workspace/Palette/SwatchKeys.h"
#include "Views/Kit/Seams/WindowParts.h"

namespace {

using Item = ClosureMenu::Item;

} // namespace

void ListWiring::install()
{
    auto& parts = WindowParts::shared();
    parts.copyAsMenu = [](AppState& state, const TvColor& color) {
        // The closure may run after this call has returned, so the colour is copied into it. The
        // state is held by reference and must outlive the menu item.
        return std::vector<Item>{Item::custom(QStringLiteral("Copy As"), [&state, color](QMenu& menu) {
            CopyAsMenu::addSubmenu(menu, QStringLiteral("Copy As"), color, state);
        })};
    };
    parts.contrastMenuItems = [](AppState& state, const TvColor& color) {
        return ContrastMenuItems::items(color, state, AppState::ToastPlace::own);
    };
    // The tiles show the same swatch menu as the rows.
    SwatchSeams::shared().swatchMenu = [](QMenu& menu, const TvColor& color, qint64 index, AppState& state) {
        // Being a child of the menu, the ClosureMenu is deleted along with it and needs no other
        // owner.
        auto* closures = new ClosureMenu(&menu);
        closures->addTo(menu, SwatchMenu::items(state, color, index, state.vision()));
    };
    parts.addToPaletteMenu = [](AppState& state, const TvColor& color) {
        return std::vector<Item>{Item::custom(QStringLiteral("Add to Palette"), [&state, color](QMenu& menu) {
            AddToPaletteMenu::add(menu, color, &state);
        })};
    };
    parts.addAllToPaletteMenu = [](AppState& state, const std::vector<TvColor>& colors) {
        // The whole vector is copied, because the caller's list may be gone by the time the
        // submenu is filled.
        return std::vector<Item>{Item::custom(QStringLiteral("Add All to Palette"), [&state, colors](QMenu& menu) {
            AddAllToPaletteMenu::add(menu, colors, &state);
        })};
    };
    parts.paletteColumns = [](AppState& state, const std::shared_ptr<ScrollTracker>& tracker, QWidget* parent) {
        return new PaletteColumns(state, tracker, nullptr, parent);
    };
    parts.bandStrip = [](AppState& state, const std::shared_ptr<ScrollTracker>& tracker, QWidget* parent) {
        return new BandStrip(state, tracker, nullptr, parent);
    };
    parts.modeMenu = [](AppState& state, QWidget* parent) { return new ModeMenu(state, parent); };
    parts.swatchKeys = [](AppState& state, QWidget* parent) { return new SwatchKeys(state, parent); };
    parts.twinTag = [](const AppState& state) { return state.twinTag(); };
}
