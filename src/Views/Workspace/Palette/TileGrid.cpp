/*
 * Lays the palette out row by row as equal squares and paints them in one widget. Positions derive
 * from perRow() and side(), and tileAt() inverts tileRect(), so painting, hit testing and partial
 * repaints agree. The base class reports the pointer through pointAt(), which passes it to the
 * TileHover and the AppState and repaints the two tiles concerned. Changes of window size or
 * palette go through relayout(), since they can alter the height.
 */
#include "Views/Workspace/Palette/TileGrid.h"

#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Windows/ContentScroll.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Swatches/SwatchPaint.h"
#include "Views/Workspace/Palette/TileHover.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceGeometry.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr double checkerSquare = 5;
constexpr double ringWidth = 2;
constexpr double ringOpacity = 0.9;
constexpr double markSize = 9;
constexpr double markSpacing = 3;
constexpr double markPadding = 3;

} // namespace

TileGrid::TileGrid(AppState& state, TileHover& hover, QWidget* parent)
    : TileSurface(state, parent), m_hover(hover), m_selected(state.selectedSwatch())
{
    connect(&state, &AppState::windowSizeChanged, this, &TileGrid::relayout);
    connect(&state, &AppState::customPaletteChanged, this, &TileGrid::relayout);
    connect(&state, &AppState::visionChanged, this, qOverload<>(&TileGrid::update));
    // The state already holds the new selection here, so m_selected remembers the old one: going
    // from tile 3 to tile 7 repaints both, and the ring on 3 disappears.
    connect(&state, &AppState::selectedSwatchChanged, this, [this] {
        updateTile(m_selected);
        m_selected = m_state.selectedSwatch();
        updateTile(m_selected);
    });
    connect(&ContrastBoard::shared(), &ContrastBoard::heldHexesChanged, this, qOverload<>(&TileGrid::update));
    connect(&Bench::shared(), &Bench::benchColumnsChanged, this, qOverload<>(&TileGrid::update));
}

// Withdraws the hover so that no index of a vanished grid stays behind. It must happen here, as a
// virtual call from the base destructor would no longer reach this class; the TileHover has to be
// still alive.
TileGrid::~TileGrid()
{
    giveUpHover();
}

qint64 TileGrid::perRow() const
{
    return WorkspaceGeometry::tilesPerRow(m_state.windowSize());
}

double TileGrid::side() const
{
    return sideAt(width());
}

double TileGrid::sideAt(int width) const
{
    // A row spans the window's width, or in a scrolling window the room left
    // beside its bar; the count per row stays the window's, as the keys step by it.
    const double full = WorkspaceGeometry::windowWidth(m_state.windowSize());
    // A width of 0 means not yet known and gives the full window width. With 10 tiles per row, a
    // 400 wide window and 385 left beside the bar, a side is 38.5 instead of 40.
    const double room = width > 0 && ContentScroll::around(this) ? std::min(full, double(width)) : full;
    return room / double(perRow());
}

double TileGrid::gridHeight() const
{
    return gridHeightAt(width());
}

double TileGrid::gridHeightAt(int width) const
{
    const qint64 n = qint64(m_state.customPalette().size());
    // Rounds up to whole rows: 25 tiles at 10 per row give (25 + 9) / 10 = 3, and an empty palette
    // gives 0.
    const qint64 rows = (n + perRow() - 1) / perRow();
    return double(rows) * sideAt(width);
}

// Centres the row: a widget 300 wide with 10 tiles of 29 has 10 to spare and starts at 5.
double TileGrid::leftEdge() const
{
    // A row that fills the width starts at 0, not a rounding error before it.
    const double spare = width() - double(perRow()) * side();
    return std::abs(spare) < 1e-6 ? 0 : spare / 2;
}

// With 10 per row, side 30 and left edge 0, index 12 is column 2 of row 1, at (60, 30).
QRectF TileGrid::tileRect(qint64 index) const
{
    const qint64 columns = perRow();
    const double s = side();
    const double left = leftEdge();
    return {left + double(index % columns) * s, double(index / columns) * s, s, s};
}

// The inverse of tileRect(): at 10 per row and side 30, the point (65, 35) gives column 2, row 1
// and so index 12. A point on a shared edge belongs to the tile right of it or below it. Margins
// and the gap after the last tile give no tile.
std::optional<qint64> TileGrid::tileAt(QPointF point) const
{
    const qint64 columns = perRow();
    const double s = side();
    const double left = leftEdge();
    if (point.x() < left || point.y() < 0 || s <= 0)
        return std::nullopt;
    const auto column = qint64(std::floor((point.x() - left) / s));
    const auto row = qint64(std::floor(point.y() / s));
    // Without this, a point right of the last column would count as the first tile of the next
    // row.
    if (column >= columns)
        return std::nullopt;
    const qint64 index = row * columns + column;
    if (index >= qint64(m_state.customPalette().size()))
        return std::nullopt;
    return index;
}

int TileGrid::heightForWidth(int width) const
{
    // The small deduction keeps a rounding error from adding a pixel: 90.0000000001 stays 90
    // instead of becoming 91.
    return int(std::ceil(gridHeightAt(width) - 1e-9));
}

void TileGrid::relayout()
{
    // Makes the layout ask for the height again; the repaint is still needed when the size stays
    // the same but colours changed.
    updateGeometry();
    update();
}

void TileGrid::updateTile(std::optional<qint64> tile)
{
    // Rounded outwards and grown by a pixel, so fractional tile edges are repainted too.
    if (tile && *tile >= 0)
        update(tileRect(*tile).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void TileGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const auto& colours = m_state.customPalette();
    if (colours.empty())
        return;
    const Palette& theme = ViewEnvironment::palette(this);
    const Vision vision = ViewEnvironment::vision(this);
    const qint64 columns = perRow();
    const double s = side();
    const QRectF dirty = event->rect();
    // Only the rows the repaint touches.
    const auto firstRow = std::max<qint64>(0, qint64(std::floor(dirty.top() / s)));
    // With side 30, a repaint from y 70 to 95 covers rows 2 and 3.
    const auto lastRow = qint64(std::floor(dirty.bottom() / s));
    for (qint64 row = firstRow; row <= lastRow; ++row) {
        for (qint64 column = 0; column < columns; ++column) {
            const qint64 index = row * columns + column;
            // Indexes only grow from here on, so the whole paint is done.
            if (index >= qint64(colours.size()))
                return;
            const QRectF box = tileRect(index);
            if (!box.intersects(dirty))
                continue;
            const TvColor& colour = colours[size_t(index)];
            QPainterPath square;
            square.addRect(box);
            SwatchPaint::fill(painter, square, colour, vision, checkerSquare, this);
            if (m_pointer == index || m_state.selectedSwatch() == index) {
                QPen pen(ViewEnvironment::faded(theme.ink, ringOpacity), ringWidth);
                pen.setCapStyle(Qt::FlatCap);
                pen.setJoinStyle(Qt::MiterJoin);
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                // Inset by half its width, the ring lies wholly inside its tile, so repainting
                // that tile alone removes it.
                const double half = ringWidth / 2;
                painter.drawRect(box.adjusted(half, half, -half, -half));
            }
            SwatchPaint::edge(painter, square, colour, this);
            const SwatchPaint::Marks marks = SwatchPaint::marks(m_state, index, colour);
            // Marks are aligned to the right: 21 wide in a tile ending at 100, they start at 100 -
            // 3 - 21 = 76.
            const double w = SwatchPaint::rowWidth(marks, markSize, markSpacing);
            if (w > 0) {
                painter.setRenderHint(QPainter::Antialiasing);
                SwatchPaint::paintMarks(painter, marks,
                                        QPointF(box.right() - markPadding - w, box.top() + markPadding),
                                        markSize, markSpacing, SwatchPaint::qcolor(colour.readableForeground()),
                                        this);
                painter.setRenderHint(QPainter::Antialiasing, false);
            }
        }
    }
}

// Leaving 4 for 5 takes the TileHover from 4 through none to 5, while the AppState is told only
// the result. It gets the TileHover's index rather than `tile`, so a claim made there by another
// tile survives this one's leave.
void TileGrid::pointAt(std::optional<qint64> tile)
{
    if (tile == m_pointer)
        return;
    const auto old = m_pointer;
    m_pointer = tile;
    if (old)
        m_hover.left(*old);
    if (tile)
        m_hover.entered(*tile);
    m_state.setHoveredSwatch(m_hover.index());
    updateTile(old);
    updateTile(tile);
}

void TileGrid::giveUpHover()
{
    // Cleared only while it still names this grid's tile, so a hover set from elsewhere is kept.
    // The comparison needs m_pointer, hence the reset comes last.
    if (m_pointer && m_state.hoveredSwatch() == m_pointer)
        m_state.setHoveredSwatch(std::nullopt);
    if (m_pointer)
        m_hover.left(*m_pointer);
    m_pointer.reset();
}
