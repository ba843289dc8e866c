/*
 * Computes window and pane sizes from a Layout and the screen, keeping no state between calls.
 * openingRows turns free screen height into a row count, openingCeiling turns that count back into
 * a height, and openingSize uses both where it sizes the palette list and the bands. contentHeight
 * is the full height without a bound, which the scrolling tests compare with the window. The
 * picture allowance and the expansion costs are read from the Layout, so they must be filled in
 * beforehand.
 */
#include "Workspace/WorkspaceGeometry.h"

#include <algorithm>
#include <cmath>

namespace WorkspaceGeometry {

namespace {

// Truncates toward zero and bounds the result; a value that is not a number
// takes the lower bound, so a bad measurement never yields a wild count.
qint64 wholeWithin(double value, qint64 lowest, qint64 highest)
{
    // Negated because every comparison with NaN is false. Together with the next test it also
    // keeps the cast within range.
    if (!(value >= double(lowest)))
        return lowest;
    if (value >= double(highest))
        return highest;
    return qint64(std::trunc(value));
}

// A count that a huge width cannot push past what a view could ever draw.
constexpr qint64 countCeiling = qint64(1) << 30;

qint64 ceilDivide(qint64 a, qint64 b)
{
    // Rounds up for a not below 0 and b above 0: 8 over 7 is 14 / 7 = 2, and 7 over 7 is 13 / 7 =
    // 1.
    return (a + b - 1) / b;
}

bool paletteInColumns(const Layout& layout)
{
    return layout.paletteBuilder && !layout.tiles;
}

// The chrome at the type size the window shows: the heights laid out once
// they are measured, the default size's before.
double chrome(const Layout& layout)
{
    // Both parts must be measured; a single one is not mixed with the fixed value.
    if (layout.topChromeHeight > 1 && layout.bottomChromeHeight > 1)
        return layout.topChromeHeight + layout.bottomChromeHeight;
    return fixedChrome;
}

} // namespace

double closedRowHeight(bool paletteBuilder)
{
    return paletteBuilder ? paletteRowHeight : bandRowHeight;
}

double pictureAllowance(bool hasPicture, bool pictureWindowOpen, double paneHeight)
{
    if (!hasPicture)
        return 0;
    if (pictureWindowOpen)
        return pictureWindowStrip;
    return paneHeight + 2 * picturePinRoom + picturePaneAllowance;
}

double picturePaneHeight(const PicturePane& pane, const Screen& screen)
{
    const double aspect = double(pane.pixels.width()) / std::max(double(pane.pixels.height()), 1.0);
    const double width = windowWidth(pane.windowSize);
    double height = pane.windowSize.height();
    if (!(height > 1)) {
        // Without a screen, 693 stands for its visible height less 207.
        const double room = screen ? screen->height() - 60 - fixedChrome : 693;
        // The chrome added here is taken off again for the cap. A screen 1000 high leaves 793, so
        // height is 940 and half of the rest is 396.5.
        height = std::min(room, 840.0) + fixedChrome;
    }
    const double natural = width / std::max(aspect, 0.01);
    double share = 0.5;
    double floor = 130;
    if (pane.share == u"tenth") {
        share = 0.1;
        floor = 64;
    } else if (pane.share == u"quarter") {
        share = 0.25;
    }
    const double cap = (height - fixedChrome) * share;
    // The floor is applied last and so beats the cap. A 1600 by 900 picture in a 464 by 747 window
    // has a natural height of 261 under a cap of 300 and gets 261; with "tenth" the cap is 60 and
    // the floor makes it 64.
    return std::max(std::min({natural, cap, 650.0}), floor);
}

CompactShown compactShown(qint64 count)
{
    // 21 colours fill three lines; 22 show 20 and hide 2.
    if (count >= 22)
        return {20, 3, count - 20};
    const qint64 n = std::max<qint64>(count, 0);
    // Even with no colours one line remains, so the folded strip keeps its thickness.
    return {n, std::max<qint64>(1, ceilDivide(std::max<qint64>(n, 1), 7)), 0};
}

QSizeF foldedSize(qint64 lines, CompactOrientation orientation)
{
    // Three lines take 78 + 4 + 18 = 100.
    const double across = 26.0 * double(lines) + 2.0 * double(lines - 1) + 18;
    return orientation == CompactOrientation::horizontal ? QSizeF(stripLength, across)
                                                         : QSizeF(across, stripLength);
}

double windowWidth(const QSizeF& windowSize)
{
    return windowSize.width() > 1 ? windowSize.width() : unmeasuredWidth;
}

double harmonyExpansionCost(const std::vector<double>& openHeights, double closedRowHeight)
{
    double sum = 0;
    for (double height : openHeights) {
        // A band lower than the closed row is skipped, so it cannot offset another: 300 and 50
        // against 74 give 226.
        const double extra = height - closedRowHeight;
        if (extra > 0)
            sum += extra;
    }
    return sum;
}

double contentHeight(const Layout& layout)
{
    if (!layout.isReady)
        return layout.quoteHeight > 1 ? layout.quoteHeight : emptyWindowHeight;
    const double rows = double(std::max<qint64>(1, layout.rows));
    return rows * closedRowHeight(layout.paletteBuilder) + chrome(layout) + layout.pictureAllowance +
           layout.expansionCost + layout.harmonyExpansionCost;
}

qint64 paletteColumns(const Layout& layout, qint64 rows)
{
    if (!paletteInColumns(layout))
        return 1;
    const qint64 perColumn = std::max<qint64>(rows, 1);
    // Ten swatches at four rows a column need three columns.
    return std::max<qint64>(1, ceilDivide(std::max<qint64>(layout.paletteCount, 0), perColumn));
}

qint64 columnsOpenAt(const Layout& layout)
{
    if (!paletteInColumns(layout))
        return 1;
    return std::min(mostOpeningColumns, paletteColumns(layout, std::max<qint64>(1, layout.rows)));
}

qint64 tilesPerRow(const QSizeF& windowSize)
{
    return wholeWithin(windowWidth(windowSize) / tileSide, 1, countCeiling);
}

qint64 tileRows(qint64 rows, const QSizeF& windowSize)
{
    return std::max<qint64>(1, ceilDivide(std::max<qint64>(1, rows), tilesPerRow(windowSize)));
}

double tilesHeight(qint64 rows, const QSizeF& windowSize)
{
    // Tiles stretch to fill the width: 464 / 34 allows 13 a row, each about 35.7 wide.
    const double side = windowWidth(windowSize) / double(tilesPerRow(windowSize));
    return double(tileRows(rows, windowSize)) * side + tileGridChrome + fixedChrome;
}

qint64 openingRows(const Layout& layout, const Screen& screen)
{
    // The value used without a screen has no chrome taken off. On a screen 1000 high with
    // unmeasured chrome, 720 - 147 = 573 holds 9 palette rows or 7 bands.
    const double space = screen ? screenShare * screen->height() - chrome(layout) : noScreenRowSpace;
    const double left = space - layout.pictureAllowance - layout.expansionCost;
    // A picture that uses up all the space makes left negative, which still gives the fewest rows.
    return wholeWithin(left / closedRowHeight(layout.paletteBuilder), fewestOpeningRows, mostOpeningRows);
}

double openingCeiling(const Layout& layout, const Screen& screen)
{
    return double(openingRows(layout, screen)) * closedRowHeight(layout.paletteBuilder) + chrome(layout) +
           layout.pictureAllowance;
}

bool paletteNeedsScrolling(const Layout& layout)
{
    return layout.paletteBuilder && layout.isReady &&
           contentHeight(layout) > layout.windowSize.height() + scrollSlack;
}

bool viewToggleVisible(const Layout& layout)
{
    // A palette in tiles shows the toggle even when its content fits.
    return paletteNeedsScrolling(layout) || (layout.paletteBuilder && layout.tiles);
}

double valuesAreaWidth(const Layout& layout)
{
    // A stale window size counts as not scrolling.
    const bool scrolls = layout.isReady && contentHeight(layout) > layout.windowSize.height() + scrollSlack &&
                         !layout.windowSizeStale;
    return scrolls ? 220 : 232;
}

double colourAreaWidth(const QSizeF& windowSize)
{
    constexpr double least = 232;
    const double w = windowSize.width();
    return w > 1 ? std::max(w - 220 - 12, least) : least;
}

QSizeF openingSize(const Layout& layout, const Screen& screen)
{
    // Folding is tested before readiness, so a folded empty workspace still gets a one-line strip.
    if (layout.folded)
        return foldedSize(compactShown(layout.rows).lines, layout.orientation);
    if (!layout.isReady) {
        // An emptied palette keeps its picture: the pane stands above the starters.
        const double picture = layout.paletteBuilder ? layout.pictureAllowance : 0;
        if (layout.quoteHeight > 1)
            return {openingWidth, layout.quoteHeight + layout.topChromeHeight + layout.bottomChromeHeight + picture};
        return {openingWidth, emptyWindowHeight + picture};
    }
    const double ceiling = openingCeiling(layout, screen);
    if (layout.paletteBuilder && !layout.tiles) {
        const qint64 shown =
            layout.paletteCount > 0 ? std::min(openingRows(layout, screen), layout.paletteCount) : 1;
        const double height =
            layout.expansionCost + paletteRowHeight * double(shown) + chrome(layout) + layout.pictureAllowance;
        // The ceiling only limits the minimum here, so a taller list keeps its height. Two
        // swatches need 120 + 147 = 267, but with a ceiling of 687 the window opens at 687.
        return {openingWidth, std::max(height, std::min(ceiling, tallestFloor))};
    }
    if (layout.paletteBuilder) {
        // The picture pane stands above the tiles as it does above the list.
        if (layout.measuredHeight > 1)
            return {openingWidth, layout.measuredHeight + chrome(layout) + layout.pictureAllowance};
        return {openingWidth, tilesHeight(layout.rows, layout.windowSize) + layout.pictureAllowance};
    }
    // One band is counted as open, with its editor and detail; only the others take the closed
    // height.
    const double others = double(std::max<qint64>(layout.rows - 1, 0));
    const double height = layout.measuredEditorHeight + unmeasuredDetailHeight + bandRowHeight * others +
                          chrome(layout) + layout.pictureAllowance;
    // For bands the ceiling has the last word: five need 226 + 220 + 296 + 147 = 889, yet a
    // ceiling of 665 gives 665.
    return {openingWidth, std::min(ceiling, std::max(height, tallestFloor))};
}

} // namespace WorkspaceGeometry
