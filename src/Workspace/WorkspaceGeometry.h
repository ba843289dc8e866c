#pragma once

#include "Workspace/WorkspaceSeams.h"

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

// The sizing rules of a workspace window, as pure functions of what the
// workspace shows (a Layout taken at one moment) and of the main screen's
// visible frame (Qt's global coordinates; none when there is no screen). All
// lengths are in points. A width or height of 1 or less counts as not
// measured. Counts are whole numbers; inputs that are not finite never make
// a count leave its stated bounds.
namespace WorkspaceGeometry {

using CompactOrientation = WorkspaceSeam::CompactOrientation;
using Screen = std::optional<QRectF>;

constexpr double paletteRowHeight = 60;
constexpr double bandRowHeight = 74;
constexpr double fixedChrome = 147;
constexpr double pictureWindowStrip = 46;
constexpr double picturePaneAllowance = 89.5;
// Room above and below the picture in its pane, so that a pin on the
// picture's edge is drawn whole without the picture giving way to it.
constexpr double picturePinRoom = 16;
constexpr double unmeasuredDetailHeight = 220;
constexpr double emptyWindowHeight = 290;
constexpr double screenShare = 0.72;
constexpr double noScreenRowSpace = 501;
constexpr qint64 fewestOpeningRows = 4;
constexpr qint64 mostOpeningRows = 24;
constexpr double unmeasuredWidth = 452;
constexpr double tileSide = 34;
constexpr double tileGridChrome = 52;
constexpr double scrollSlack = 24;
constexpr qint64 tilesThreshold = 61;
constexpr qint64 mostOpeningColumns = 3;
constexpr double openingWidth = 464;
constexpr double tallestFloor = 886;
constexpr double stripLength = 295;

// What the rules read of a workspace.
struct Layout {
    bool paletteBuilder = true; // the hand-built palette, not a harmony
    bool tiles = false;         // the palette shows as tiles, else as columns
    bool isReady = false;       // the workspace has something to show
    qint64 rows = 0;            // swatches the window shows
    qint64 paletteCount = 0;    // swatches of the hand-built palette
    QSizeF windowSize;
    bool windowSizeStale = false;
    bool folded = false; // folded and not unfolding
    CompactOrientation orientation = CompactOrientation::horizontal;
    double pictureAllowance = 0;
    double expansionCost = 0;
    double harmonyExpansionCost = 0;
    double measuredHeight = 0;
    double quoteHeight = 0;
    double topChromeHeight = 0;
    double bottomChromeHeight = 0;
    double measuredEditorHeight = 226;
};

// What the folded strip shows: tiles drawn, lines they take, colours left out.
struct CompactShown {
    qint64 tiles = 0;
    qint64 lines = 1;
    qint64 hidden = 0;
    friend bool operator==(const CompactShown&, const CompactShown&) = default;
};

// The inputs of the picture pane.
struct PicturePane {
    QSize pixels;      // the picture's pixel size
    QSizeF windowSize; // the window's measured size
    QString share;     // "tenth", "quarter"; anything else counts as "half"
};

// 60 for the hand-built palette, 74 for bands.
[[nodiscard]] double closedRowHeight(bool paletteBuilder);
// 0 without a picture; 46 while it has its own window; else the pane, the
// pins' room above and below it, and 89.5.
[[nodiscard]] double pictureAllowance(bool hasPicture, bool pictureWindowOpen, double paneHeight);
// The picture across the window's width, held within the share of the
// window's height and 650, and at least 64 ("tenth") or 130.
[[nodiscard]] double picturePaneHeight(const PicturePane& pane, const Screen& screen);
// Up to 21 colours all show, 7 to a line; from 22 on, 20 show in 3 lines.
[[nodiscard]] CompactShown compactShown(qint64 count);
// The folded window: 295 along the strip, 26 per line plus 2 between lines and 18 across it.
[[nodiscard]] QSizeF foldedSize(qint64 lines, CompactOrientation orientation);
// The measured width, else 452.
[[nodiscard]] double windowWidth(const QSizeF& windowSize);
// The extra height of open bands: each one's height beyond the closed row, never negative.
[[nodiscard]] double harmonyExpansionCost(const std::vector<double>& openHeights, double closedRowHeight);
[[nodiscard]] double contentHeight(const Layout& layout);
// Columns of `rows` rows the palette needs; 1 but for the palette in columns.
[[nodiscard]] qint64 paletteColumns(const Layout& layout, qint64 rows);
// 1 to 3.
[[nodiscard]] qint64 columnsOpenAt(const Layout& layout);
// At least 1.
[[nodiscard]] qint64 tilesPerRow(const QSizeF& windowSize);
// At least 1.
[[nodiscard]] qint64 tileRows(qint64 rows, const QSizeF& windowSize);
[[nodiscard]] double tilesHeight(qint64 rows, const QSizeF& windowSize);
// The rows that fit in 0.72 of the screen's visible height, 4 to 24.
[[nodiscard]] qint64 openingRows(const Layout& layout, const Screen& screen);
[[nodiscard]] double openingCeiling(const Layout& layout, const Screen& screen);
[[nodiscard]] bool paletteNeedsScrolling(const Layout& layout);
[[nodiscard]] bool viewToggleVisible(const Layout& layout);
// 220 while a vertical scroll bar takes room, else 232.
[[nodiscard]] double valuesAreaWidth(const Layout& layout);
// The colour block of a palette row, band row or band editor: the window's
// width less 232 (the values area and its gap), at least 232; 232 before the
// window is measured.
[[nodiscard]] double colourAreaWidth(const QSizeF& windowSize);
// The size a window takes when it sizes itself to its content.
[[nodiscard]] QSizeF openingSize(const Layout& layout, const Screen& screen);

} // namespace WorkspaceGeometry
