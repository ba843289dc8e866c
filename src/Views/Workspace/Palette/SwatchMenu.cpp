/*
 * Builds the context menu of one palette swatch as a list of closure items. Titles, icons and the
 * presence of hook-supplied items are settled from the state while the list is built; the actions
 * run later, on the AppState handed to them, with the colour and index they captured by value.
 * Actions that work on the selected swatch therefore select their own index first.
 */
#include "Views/Workspace/Palette/SwatchMenu.h"

#include "Services/Pasteboard.h"
#include "Views/Kit/Images/AppGlyph.h"
#include "Views/Kit/Swatches/MenuBarIcon.h"
#include "Views/Kit/Seams/SwatchSeams.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Workspace/AppState.h"
#include "Views/Workspace/Frame/WorkspaceMenuItems.h"

#include <QCoreApplication>
#include <QPointer>

using Item = ClosureMenu::Item;
using WorkspaceMenuItems::append;
using WorkspaceMenuItems::on;

namespace {

// Free functions have no QObject class to supply a translation context, so the strings here are
// looked up under "SwatchMenu".
QString tr(const char* text)
{
    return QCoreApplication::translate("SwatchMenu", text);
}

} // namespace

// Only the icon goes through the vision simulation; the title and the copied colour stay the real
// ones.
Item SwatchMenu::swatchItem(AppState& state, const TvColor& color, Vision vision)
{
    Item item = Item::plain(AppState::noticeCode(color), on(state, [color](AppState& s) { s.copy(color); }));
    item.icon = QIcon(MenuBarIcon::swatch(Visions::simulate(vision, color), 14));
    return item;
}

Item SwatchMenu::copyHexItem(AppState& state, const TvColor& color)
{
    return Item::plain(tr("Copy HEX Value"), on(state, [color](AppState& s) { copyHex(s, color); }));
}

void SwatchMenu::copyHex(AppState& state, const TvColor& color)
{
    // One text serves both the clipboard and the notice, so the two agree.
    const QString text = AppState::noticeCode(color);
    Pasteboard::copyColor(color, text);
    state.showNotice(QStringLiteral("Copied ") + text, AppState::noticeSeconds, AppState::ToastPlace::own);
}

Item SwatchMenu::tearOffItem(AppState& state, const TvColor& color, qint64 index)
{
    Item item = Item::plain(tr("Tear Off into a Window"), on(state, [color, index](AppState& s) {
                                // The hook is looked up when the item is chosen, not when the menu
                                // is built, so an absent hook turns the click into nothing.
                                if (const auto& tearOff = SwatchSeams::shared().tearOff)
                                    tearOff(color, s.id(), index);
                            }));
    if (const auto& glyph = AppGlyph::tearOut())
        item.icon = glyph->menuIcon();
    return item;
}

std::vector<Item> SwatchMenu::items(AppState& state, const TvColor& color, qint64 index, Vision vision)
{
    const auto& parts = WindowParts::shared();
    std::vector<Item> menu;
    menu.push_back(swatchItem(state, color, vision));
    menu.push_back(Item::separator());

    // The title names the format in force while the menu is built.
    Item copy = Item::plain(tr("Copy ") + ColorFormats::title(state.format()), on(state, [color](AppState& s) { s.copy(color); }));
    copy.shortcut = QKeySequence(Qt::CTRL | Qt::Key_C);
    menu.push_back(std::move(copy));
    menu.push_back(copyHexItem(state, color));
    if (parts.copyAsMenu)
        append(menu, parts.copyAsMenu(state, color));
    menu.push_back(Item::separator());

    // The editing set is copied, extended and handed back whole, so bands already open in the
    // editor stay open. Only the tiles display is switched to columns; another display is kept.
    menu.push_back(Item::plain(tr("Edit Swatch"), on(state, [index](AppState& s) {
                                   s.setSelectedSwatch(index);
                                   auto editing = s.editingBands();
                                   editing.insert(index);
                                   s.setEditingBands(std::move(editing));
                                   if (s.paletteDisplay() == AppState::PaletteDisplay::tiles)
                                       s.setPaletteDisplay(AppState::PaletteDisplay::columns);
                               })));
    menu.push_back(Item::plain(state.isPaletteSwatchBenched(index) ? tr("Remove from the Bench")
                                                                   : tr("Add to the Bench"),
                               on(state, [index](AppState& s) { s.toggleBenchedSwatch(index); })));
    if (parts.contrastMenuItems)
        append(menu, parts.contrastMenuItems(state, color));
    menu.push_back(tearOffItem(state, color, index));
    menu.push_back(Item::separator());

    // The display leaves tiles before the renaming is set, so whatever reacts to the renaming
    // already finds the columns in place.
    menu.push_back(Item::plain(tr("Rename Swatch…"), on(state, [index](AppState& s) {
                                   s.setSelectedSwatch(index);
                                   if (s.paletteDisplay() == AppState::PaletteDisplay::tiles)
                                       s.setPaletteDisplay(AppState::PaletteDisplay::columns);
                                   s.setRenamingSwatch(index);
                               })));
    menu.push_back(Item::plain(tr("Duplicate Swatch"), on(state, [index](AppState& s) { s.duplicateSwatch(index); })));
    // removeSelectedSwatch() takes no index: without selecting this one first, it would act on
    // whichever swatch was selected before the menu opened.
    Item remove = Item::plain(tr("Remove from Palette"), on(state, [index](AppState& s) {
                                  s.setSelectedSwatch(index);
                                  s.removeSelectedSwatch();
                              }));
    remove.shortcut = QKeySequence(Qt::Key_Backspace);
    menu.push_back(std::move(remove));
    return menu;
}
