/*
 * Owns the shared registry through which the workspace window reaches its views, menus and
 * actions. shared() builds it on first use, resetToDefaults() empties it in place, and missing()
 * reports what is still unset.
 */
#include "Views/Kit/Seams/WindowParts.h"
#include "Views/Kit/Seams/SeamCheck.h"

WindowParts& WindowParts::shared()
{
    static WindowParts parts;
    return parts;
}

void WindowParts::resetToDefaults()
{
    shared() = WindowParts();
}

QStringList WindowParts::missing() const
{
    // The list is kept by hand: a member added to the struct is checked only once it is named
    // here. The macro stringises the member, so the reported name follows a rename.
    return SeamCheck::empty({
        TAVELO_SEAM(modeMenu),
        TAVELO_SEAM(formatMenu),
        TAVELO_SEAM(spaceMenu),
        TAVELO_SEAM(exportMenu),
        TAVELO_SEAM(paletteList),
        TAVELO_SEAM(bandStrip),
        TAVELO_SEAM(paletteColumns),
        TAVELO_SEAM(paletteTiles),
        TAVELO_SEAM(paddedTiles),
        TAVELO_SEAM(colourSpine),
        TAVELO_SEAM(imageSourceView),
        TAVELO_SEAM(collapsedStrip),
        TAVELO_SEAM(swatchKeys),
        TAVELO_SEAM(bandDetail),
        TAVELO_SEAM(keepBandDetail),
        TAVELO_SEAM(prepareBandDetail),
        TAVELO_SEAM(prepareOpenBandDetail),
        TAVELO_SEAM(copyAsMenu),
        TAVELO_SEAM(contrastMenuItems),
        TAVELO_SEAM(addToPaletteMenu),
        TAVELO_SEAM(addAllToPaletteMenu),
        TAVELO_SEAM(twinTag),
        TAVELO_SEAM(toggleCollapsed),
        TAVELO_SEAM(pasteColours),
        TAVELO_SEAM(installInColourPicker),
        TAVELO_SEAM(dragPaletteOut),
    });
}
