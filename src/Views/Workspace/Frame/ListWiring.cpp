#include "Views/Workspace/Frame/ListWiring.h"

#include "Views/Menus/AddToPaletteMenu.h"
#include "Views/Menus/CopyAsMenu.h"
#include "Views/Workspace/Bands/BandStrip.h"
#include "Views/Workspace/Frame/ModeMenu.h"
#include "Workspace/AppState.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include "Views/Workspace/Palette/PaletteColumns.h"
#include "Views/Workspace/Palette/SwatchMenu.h"
#include "Views/Kit/Seams/SwatchSeams.h"
#include "Views/Workspace/Palette/SwatchKeys.h"
#include "Views/Kit/Seams/WindowParts.h"

namespace {

using Item = ClosureMenu::Item;

QString tr(const char* text)
{
    return QCoreApplication::translate("ListWiring", text);
}

// Contrast in place: the toggle, a divider, text and ground, noticed in the own window.
std::vector<Item> contrastItems(AppState& state, const TvColor& color)
{
    const auto on = [weak = QPointer<AppState>(&state)](std::function<void(AppState&)> body) {
        return [weak, body] {
            if (weak)
                body(*weak);
        };
    };
    constexpr auto own = AppState::ToastPlace::own;
    return {Item::plain(ContrastMenuItems::isHeld(color) ? tr("Remove from Contrast") : tr("Send to Contrast"),
                        on([color](AppState& s) { s.toggleContrast(color, own); })),
            Item::separator(),
            Item::plain(tr("Use as the Text"),
                        on([color](AppState& s) { s.sendToContrast(color, ContrastBoard::Role::text, own); })),
            Item::plain(tr("Use as the Ground"), on([color](AppState& s) {
                            s.sendToContrast(color, ContrastBoard::Role::ground, own);
                        }))};
}

} // namespace

void ListWiring::install()
{
    auto& parts = WindowParts::shared();
    parts.copyAsMenu = [](AppState& state, const TvColor& color) {
        return std::vector<Item>{Item::custom(QStringLiteral("Copy As"), [&state, color](QMenu& menu) {
            CopyAsMenu::addSubmenu(menu, QStringLiteral("Copy As"), color, state);
        })};
    };
    parts.contrastMenuItems = contrastItems;
    // The tiles show the same swatch menu as the rows.
    SwatchSeams::shared().swatchMenu = [](QMenu& menu, const TvColor& color, qint64 index, AppState& state) {
        auto* closures = new ClosureMenu(&menu);
        closures->addTo(menu, SwatchMenu::items(state, color, index, state.vision()));
    };
    parts.addToPaletteMenu = [](AppState& state, const TvColor& color) {
        return std::vector<Item>{Item::custom(QStringLiteral("Add to Palette"), [&state, color](QMenu& menu) {
            AddToPaletteMenu::add(menu, color, &state);
        })};
    };
    parts.addAllToPaletteMenu = [](AppState& state, const std::vector<TvColor>& colors) {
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
