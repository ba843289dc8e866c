// The Palette and Colour menus: building, loading and exporting a palette, and
// picking seeds and colours from the screen.
#include "App/MenuCommands.h"
#include "App/MenuCommandsParts.h"

#include "Settings/Preferences.h"
#include "Views/Kit/Images/AppGlyph.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Views/Menus/FormatList.h"
#include "Views/Menus/MenuSeams.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceServices.h"

#include <QAction>

using namespace MenuCommandsParts;

// Turns choices into calls on the workspace found when the item is chosen, so no handler keeps an
// AppState from layout time. Handlers with a precondition test it before anything else, and those
// that call showOwnWindow() do so between the test and the change, so a refused choice brings up
// no window. refreshPalette() applies matching conditions to the state it is handed, and a
// condition changed in one place must change in the other. Format and Load Palette are filled when
// shown, while the export items come from the enum's own list of cases.
void MenuCommands::buildPaletteMenu()
{
    MenuPlan& menu = plan(tr("Palette"));
    QAction* builder = add(menu, QStringLiteral("palette.builder"), tr("Palette"),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), {}, [] { changing().enterPaletteBuilder(); });
    builder->setIcon(glyphIcon(&AppGlyph::addToPalette, QStringLiteral("paintpalette")));
    add(menu, QStringLiteral("palette.new"), tr("New Palette"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
        QStringLiteral("plus.square"), [] { changing().newPalette(); });
    add(menu, QStringLiteral("palette.newColour"), tr("New Colour"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N),
        QStringLiteral("plus.circle"), [] {
            AppState& state = target();
            // A palette holds at most 256 swatches by this path: at 255 another is added, at 256
            // the choice does nothing. refreshPalette() uses the same limit to disable the item.
            if (state.mode() == HarmonyMode::paletteBuilder && state.customPalette().size() < 256) {
                state.showOwnWindow();
                state.addBlankSwatch(true);
            }
        });
    add(menu, QStringLiteral("palette.picture"), tr("Choose Picture\u2026"), {}, QStringLiteral("photo"), [] {
        AppState& state = target();
        if (state.mode() != HarmonyMode::paletteBuilder)
            return;
        state.showOwnWindow();
        // One item does two jobs, and refreshPalette() titles it to match. With a picture set, the
        // choice clears it along with what was kept from before; without one, it asks for a
        // picture.
        if (state.imageSource()) {
            state.setImageSource(std::nullopt);
            state.setKeptFromBefore({});
        } else {
            state.chooseImage();
        }
    });
    add(menu, QStringLiteral("palette.addHarmony"), tr("Add Harmony to Palette"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), QStringLiteral("plus.square.on.square"), [] {
            AppState& state = target();
            // Adding a harmony makes sense outside the palette builder alone, and hasSwatches()
            // has to pass before currentBands() is dereferenced below.
            if (state.mode() == HarmonyMode::paletteBuilder || !hasSwatches(state))
                return;
            state.showOwnWindow();
            state.addAllToPalette(state.currentBands()->swatches, {});
        });
    add(menu, QStringLiteral("palette.sendAll"), tr("Send All to Contrast"),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_C), QStringLiteral("circle.lefthalf.filled"), [] {
            AppState& state = target();
            if (hasSwatches(state))
                state.sendAllToContrast();
        });
    MenuPlan& space = submenu(menu, {}, tr("Colour Space"), QStringLiteral("circle.lefthalf.striped.horizontal"));
    for (const auto& [value, title] : {std::pair{BlendSpace::sRGB, QStringLiteral("sRGB (classic)")},
                                       std::pair{BlendSpace::okLab, QStringLiteral("OKLab (perceptual)")}}) {
        // The name is picked by a two-way test, so a third space would be given the okLab name as
        // well. It would need a name of its own here and a line in refreshPalette() for its check
        // mark.
        add(space, value == BlendSpace::sRGB ? QStringLiteral("palette.space.sRGB") : QStringLiteral("palette.space.okLab"),
            title, {}, {}, [value = value] { changing().setBlendSpace(value); })
            ->setCheckable(true);
    }
    // Filled when shown, so the current format is read from Preferences at that moment and
    // refreshPalette() need not follow it. A choice writes straight back to Preferences.
    submenu(menu, {}, tr("Format"), QStringLiteral("chevron.left.forwardslash.chevron.right")).onShow([](QMenu& format) {
        format.clear();
        FormatList::Options options;
        options.current = Preferences::shared().format();
        options.setCurrent = [](ColorFormat f) { Preferences::shared().setFormat(f); };
        FormatList::fill(format, options);
    });
    menu.addSeparator();
    // Built each time it opens, from the listing as it is then.
    submenu(menu, QStringLiteral("palette.load"), tr("Load Palette"), QStringLiteral("folder")).onShow([](QMenu& load) {
        // clear() leaves the folder submenus it made alive.
        for (QAction* action : load.actions()) {
            // Submenus are deleted when this menu is their parent; one owned elsewhere is left
            // alone. deleteLater() puts the deletion off until control is back in the event loop,
            // so nothing is destroyed during the walk.
            if (QMenu* sub = action->menu(); sub && sub->parent() == &load)
                sub->deleteLater();
        }
        // This has to follow the loop, which finds the submenus through actions(): once cleared,
        // that list is empty and they would pile up with each opening. With no lister set, the
        // menu stays empty.
        load.clear();
        if (const auto& list = WindowParts::shared().paletteList)
            list(load, target());
    });
    menu.addSeparator();
    MenuPlan& exports =
        submenu(menu, QStringLiteral("palette.export"), tr("Export"), QStringLiteral("square.and.arrow.up"));
    // A new export format in the enum's cases gets its item without a change here. Its name is
    // passed with its length, so the text need not end in a null.
    for (const auto& [value, name] : EnumCases<ExportFormat>::cases) {
        add(exports, QStringLiteral("palette.export.") + QString::fromLatin1(name.data(), qsizetype(name.size())),
            ExportFormats::title(value), {}, {}, [value = value] {
                // refreshPalette() disables the submenu's item and not the single formats, so each
                // format tests for swatches itself. It also tests that an exporter is set, which
                // the enabled state does not cover.
                AppState& state = target();
                if (hasSwatches(state) && WorkspaceServices::shared().runExport)
                    WorkspaceServices::shared().runExport(value, state);
            });
    }
    menu.addSeparator();
    add(menu, QStringLiteral("palette.removeSelected"), tr("Remove Selected Swatch"), {}, QStringLiteral("minus.circle"),
        [] {
            AppState& state = target();
            // Both conditions are tested again at the choice, because the mode or the selection
            // may have changed since the last refresh.
            if (state.mode() == HarmonyMode::paletteBuilder && state.selectedSwatch()) {
                state.showOwnWindow();
                state.removeSelectedSwatch();
            }
        });
    add(menu, QStringLiteral("palette.clear"), tr("Clear Palette"), {}, QStringLiteral("trash"), [] {
        AppState& state = target();
        // The mode is not tested: a palette with swatches can be cleared outside the builder too,
        // and refreshPalette() enables the item by the same rule.
        if (!state.customPalette().empty()) {
            state.showOwnWindow();
            state.clearPalette();
        }
    });
}

// Lays out the pickers and the system colours item. The pickers have no condition here and
// refreshPalette() does not touch them; the system colours item is enabled or disabled by
// refreshLibrary().
void MenuCommands::buildColourMenu()
{
    MenuPlan& menu = plan(tr("Colour"));
    add(menu, QStringLiteral("colour.quickPick"), tr("Quick Pick to Clipboard\u2026"),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P), QStringLiteral("eyedropper"), [] { target().quickPick(); });
    menu.addSeparator();
    QAction* first = add(menu, QStringLiteral("colour.first"), tr("Pick First Seed\u2026"),
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1), QStringLiteral("eyedropper.halffull"),
                         [] { changing().pickSeed(AppState::SeedRole::first); });
    QAction* last = add(menu, QStringLiteral("colour.last"), tr("Pick Last Seed\u2026"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_2), QStringLiteral("eyedropper.full"),
                        [] { changing().pickSeed(AppState::SeedRole::last); });
    // Shift turns the digit into its symbol on most layouts; both forms are bound.
    first->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Exclam)});
    // setShortcuts() replaces the list, so the key given to add() is repeated here, and first,
    // since Qt treats the first as the primary one. On a US layout Shift+2 may arrive as @, which
    // the second entry catches.
    last->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_2), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_At)});
    menu.addSeparator();
    add(menu, QStringLiteral("colour.system"), tr("Show System Colours"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C),
        QStringLiteral("circle.hexagongrid.fill"), [] {
            // The seam may be unset, and then the choice does nothing.
            if (const auto& show = MenuSeams::shared().showSystemColours)
                show();
        });
}

// Sets titles, checks and enabled states from the workspace it is given and does not look up the
// target itself. Items with no condition, such as New Palette, are left alone.
void MenuCommands::refreshPalette(AppState& state)
{
    const bool builder = state.mode() == HarmonyMode::paletteBuilder;
    const bool shows = hasSwatches(state);
    item(QStringLiteral("palette.newColour"))->setEnabled(builder && state.customPalette().size() < 256);
    QAction* picture = item(QStringLiteral("palette.picture"));
    // The title follows the picture even outside the builder, where the item is disabled, so it is
    // already right when the builder is entered.
    picture->setText(state.imageSource() ? tr("Clear Picture") : tr("Choose Picture\u2026"));
    picture->setEnabled(builder);
    item(QStringLiteral("palette.addHarmony"))->setEnabled(!builder && shows);
    item(QStringLiteral("palette.sendAll"))->setEnabled(shows);
    // Both marks are derived from the one blend space, so at most one of them is on after a
    // refresh.
    item(QStringLiteral("palette.space.sRGB"))->setChecked(state.blendSpace() == BlendSpace::sRGB);
    item(QStringLiteral("palette.space.okLab"))->setChecked(state.blendSpace() == BlendSpace::okLab);
    // Without a lister the submenu would open empty, so its item is disabled instead.
    item(QStringLiteral("palette.load"))->setEnabled(bool(WindowParts::shared().paletteList));
    item(QStringLiteral("palette.export"))->setEnabled(shows);
    item(QStringLiteral("palette.removeSelected"))->setEnabled(builder && state.selectedSwatch());
    item(QStringLiteral("palette.clear"))->setEnabled(!state.customPalette().empty());
}
