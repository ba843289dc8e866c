#pragma once

#include <QStringList>

#include "Model/TvColor.h"
#include "Views/Kit/Controls/ClosureMenu.h"

#include "Workspace/WorkspaceSeams.h"
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppState;
class QMenu;
class QWidget;
class ScrollTracker;

// What the workspace window places or calls that other components supply:
// the menus of the rows, the palette and band views, the folded strip, the
// picture pane, and workspace actions that are not on AppState yet. Each
// component sets its members when it lands; tests replace them. A missing
// view leaves its place empty; a missing action leaves its control disabled
// (so nothing pretends to work). Main thread only.
struct WindowParts {
    static WindowParts& shared();
    // The members still empty; the application fills them all at start.
    [[nodiscard]] QStringList missing() const;
    // Puts every member back to its default (all empty).
    static void resetToDefaults();

    using View = std::function<QWidget*(AppState&, QWidget* parent)>;
    using ListView =
        std::function<QWidget*(AppState&, const std::shared_ptr<ScrollTracker>&, QWidget* parent)>;

    // --- Views placed in the rows
    View modeMenu;   // the harmony-mode picker, at the end of the title row
    View formatMenu; // the copy-as format menu with its caption
    View spaceMenu;  // the blend-space menu with its caption
    View exportMenu; // the footer's export menu
    // Fills the palette field's menu with the library's palettes.
    std::function<void(QMenu&, AppState&)> paletteList;

    // --- Views of the content area
    ListView bandStrip;      // the generated bands
    ListView paletteColumns; // the hand-built palette as rows
    View paletteTiles;       // the palette as tiles (more than 60 swatches)
    View paddedTiles;        // the palette as padded tiles (60 or fewer)
    ListView colourSpine;    // the colours of the band list, beside it
    View imageSourceView;    // the picture pane of the palette builder
    // The folded strip; `orientation` fixes its orientation (a strip turning away).
    std::function<QWidget*(AppState&, std::optional<WorkspaceSeam::CompactOrientation> orientation,
                           QWidget* parent)>
        collapsedStrip;

    // Every workspace window's keyboard handling of its swatches and bands.
    View swatchKeys;

    // --- Pieces of the palette and band rows
    // The inline inspector of an opened swatch or band; `name` is its display name.
    std::function<QWidget*(AppState&, const TvColor&, const QString& name, qint64 index, QWidget* parent)>
        bandDetail;
    // Takes an inspector its row let go of, for the next one made; false: the row deletes it.
    std::function<bool(QWidget* detail)> keepBandDetail;
    // Finds and loads what the inspector of swatch `index` first draws its text in.
    std::function<void(const AppState&, qint64 index)> prepareBandDetail;
    // Makes the inspector of swatch `index` ahead, in `keeper`: measured at
    // `width`, its height recorded, and kept for the row that opens with it.
    std::function<void(AppState&, qint64 index, int width, QWidget* keeper)> prepareOpenBandDetail;
    // Items of a colour's menus; empty leaves them out.
    using ColourItems = std::function<std::vector<ClosureMenu::Item>(AppState&, const TvColor&)>;
    ColourItems copyAsMenu;        // the "Copy As" submenu, formats only
    ColourItems contrastMenuItems; // Send to/Remove from Contrast, a divider, text and ground
    ColourItems addToPaletteMenu;  // "Add to Palette"
    std::function<std::vector<ClosureMenu::Item>(AppState&, const std::vector<TvColor>&)> addAllToPaletteMenu;

    // --- Workspace reads not on AppState yet
    // The tag that tells this window from others showing a palette of the same name.
    std::function<std::optional<QString>(const AppState&)> twinTag;

    // --- Workspace actions
    std::function<void(AppState&)> toggleCollapsed;       // fold to the strip and back
    std::function<void(AppState&)> pasteColours;          // the "Type or paste values" dialog
    std::function<void(AppState&)> installInColourPicker; // the colour-list name prompt
    // Starts dragging the workspace's swatches out as a palette file from `source`.
    std::function<void(AppState&, QWidget* source)> dragPaletteOut;
};
