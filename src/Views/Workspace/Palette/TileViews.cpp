/*
 * Fills slots in two shared objects, WindowParts and SwatchSeams, with lambdas that build the tile
 * views, fill the copy menu and start a colour drag. The slots keep their earlier content until
 * install() runs, so call it before the views are built.
 */
#include "Views/Workspace/Palette/TileViews.h"

#include "Views/Kit/Swatches/SwatchDrag.h"
#include "Views/Menus/CopyAsMenu.h"
#include "Views/Workspace/Palette/PaddedTiles.h"
#include "Views/Workspace/Palette/PaletteTiles.h"
#include "Views/Kit/Seams/SwatchSeams.h"
#include "Views/Kit/Seams/WindowParts.h"

#include <QMenu>

void TileViews::install()
{
    auto& parts = WindowParts::shared();
    parts.paletteTiles = [](AppState& state, QWidget* parent) { return new PaletteTiles(state, parent); };
    parts.paddedTiles = [](AppState& state, QWidget* parent) { return new PaddedTiles(state, parent); };
    // The bar's menu lists the code formats only: no image editors.
    SwatchSeams::shared().copyAsMenu = [](QMenu& menu, const TvColor& color, AppState& state) {
        CopyAsMenu::fill(menu, color, state);
    };
    // The slot gets the index before the widget, while dragListItem takes the widget first.
    SwatchSeams::shared().dragColour = [](AppState& state, qint64 index, QWidget* source) {
        SwatchDrag::dragListItem(source, index, state);
    };
}
