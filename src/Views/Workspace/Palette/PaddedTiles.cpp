/*
 * Lays out, paints and hit-tests the custom palette as a grid of tiles above a footer. The
 * measures are worked out afresh from the palette's length and the window size in the state, and
 * painting, pointing and the footer's place share them, so they agree. Changes in the state lead
 * either to refresh(), which fills and places the footer, or to a plain repaint. The tile under
 * the pointer is written back to the state as the hovered swatch.
 */
#include "Views/Workspace/Palette/PaddedTiles.h"

#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/Empty/EmptyPanel.h"
#include "Views/Workspace/Palette/SelectionBar.h"
#include "Views/Kit/Swatches/SwatchPaint.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceGeometry.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double checkerSquare = 6;
// The floor for a tile's side: in a very narrow window the division in metrics() could otherwise
// reach zero or less.
constexpr double minimumSide = 8;
constexpr double markSize = 8;
constexpr double markSpacing = 2;
constexpr double markPadding = 3;
constexpr double markInset = 3;

} // namespace

PaddedTiles::PaddedTiles(AppState& state, QWidget* parent) : TileSurface(state, parent)
{
    m_bar = new SelectionBar(state, this);
    m_empty = new EmptyPanel(this);

    for (auto signal : {&AppState::windowSizeChanged, &AppState::customPaletteChanged,
                        &AppState::selectedSwatchChanged})
        connect(&state, signal, this, &PaddedTiles::refresh);
    // These three change how tiles are painted but not their measures, so a repaint is enough.
    connect(&state, &AppState::visionChanged, this, qOverload<>(&PaddedTiles::update));
    connect(&ContrastBoard::shared(), &ContrastBoard::heldHexesChanged, this, qOverload<>(&PaddedTiles::update));
    connect(&Bench::shared(), &Bench::benchColumnsChanged, this, qOverload<>(&PaddedTiles::update));
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] { refresh(); });
    // The signals report later changes only, so the first state is read here, once both footer
    // widgets exist.
    refresh();
}

PaddedTiles::~PaddedTiles()
{
    // The hovered swatch is cleared only while it is still the one set here; a value set since by
    // something else stays.
    if (m_pointer && m_state.hoveredSwatch() == m_pointer)
        m_state.setHoveredSwatch(std::nullopt);
}

PaddedTiles::Metrics PaddedTiles::metrics(qint64 count, const QSizeF& windowSize)
{
    const double w = WorkspaceGeometry::windowWidth(windowSize);
    // 0 up to 24 colours, 1 from 60 on: 42 colours give 18 / 36 = 0.5, so an inset of 9 and a gap
    // of 3.5.
    const double crowding = std::clamp((double(count) - 24) / 36, 0.0, 1.0);
    Metrics m;
    m.inset = 18 * (1 - crowding);
    m.gap = 7 * (1 - crowding);
    const double dense = double(WorkspaceGeometry::tilesPerRow(windowSize));
    m.perRow = std::max<qint64>(1, qint64(std::round(6 + (dense - 6) * crowding)));
    const double available = w - 2 * m.inset;
    // What is left after insets and gaps is split evenly: 24 colours at a width of 452 give (416 -
    // 5 * 7) / 6 = 63.5.
    m.side = std::max(minimumSide, (available - double(m.perRow - 1) * m.gap) / double(m.perRow));
    return m;
}

PaddedTiles::Metrics PaddedTiles::metrics() const
{
    return metrics(qint64(m_state.customPalette().size()), m_state.windowSize());
}

double PaddedTiles::gridHeight() const
{
    const Metrics m = metrics();
    const qint64 n = qint64(m_state.customPalette().size());
    // Rounds up so a part-filled row counts: 13 colours at 6 per row make 18 / 6 = 3 rows. An
    // empty palette has no rows, and the height is the two insets alone.
    const qint64 rows = (n + m.perRow - 1) / m.perRow;
    return 2 * m.inset + double(rows) * m.side + double(std::max<qint64>(0, rows - 1)) * m.gap;
}

int PaddedTiles::footerHeight() const
{
    return footerHeight(width());
}

int PaddedTiles::footerHeight(int width) const
{
    // The bar's values take two rows where one is too narrow for them.
    if (width <= 0)
        width = int(std::lround(WorkspaceGeometry::windowWidth(m_state.windowSize())));
    return m_bar->hasHeightForWidth() ? m_bar->heightForWidth(width) : m_bar->sizeHint().height();
}

QRectF PaddedTiles::tileRect(qint64 index) const
{
    const Metrics m = metrics();
    const double rowWidth = double(m.perRow) * m.side + double(m.perRow - 1) * m.gap;
    // The side comes from the window's width but the row is centred in the widget's own, so the
    // grid stays in the middle where the two differ. At 452 for both, with tiles of 63.5, left is
    // 18, and tile 7 (second row, second column) starts at 88.5, 88.5.
    const double left = (width() - rowWidth) / 2;
    const double step = m.side + m.gap;
    return {left + double(index % m.perRow) * step, m.inset + double(index / m.perRow) * step, m.side, m.side};
}

std::optional<qint64> PaddedTiles::tileAt(QPointF point) const
{
    const qint64 n = qint64(m_state.customPalette().size());
    const Metrics m = metrics();
    const double step = m.side + m.gap;
    const double rowWidth = double(m.perRow) * m.side + double(m.perRow - 1) * m.gap;
    const double left = (width() - rowWidth) / 2;
    if (point.x() < left || point.y() < m.inset || step <= 0)
        return std::nullopt;
    const auto column = qint64(std::floor((point.x() - left) / step));
    const auto row = qint64(std::floor((point.y() - m.inset) / step));
    // Past the last column the sum below would number a tile of the next row.
    if (column >= m.perRow)
        return std::nullopt;
    const qint64 index = row * m.perRow + column;
    // Floor counts the gap after a tile as part of it, so the rectangle decides: with a side of
    // 63.5 and a gap of 7, a point 65 in from the left falls in column 0 but hits nothing.
    if (index >= n || !tileRect(index).contains(point))
        return std::nullopt;
    return index;
}

int PaddedTiles::heightForWidth(int width) const
{
    // Only the footer depends on the width asked about; the grid's height follows the window size
    // in the state.
    return int(std::ceil(gridHeight() - 1e-9)) + footerHeight(width);
}

void PaddedTiles::refresh()
{
    const auto& colours = m_state.customPalette();
    const auto& selected = m_state.selectedSwatch();
    // The selected index is checked against the palette's present length before it is used to read
    // a colour.
    const bool shows = selected && *selected >= 0 && *selected < qint64(colours.size());
    if (shows)
        m_bar->setSwatch(*selected, colours[size_t(*selected)]);
    m_bar->setVisible(shows);
    m_empty->setVisible(!shows);
    m_empty->setCount(qint64(colours.size()));
    updateGeometry();
    // Comes after setSwatch, since place() asks the bar for its height.
    place();
    update();
}

void PaddedTiles::place()
{
    // The small subtraction keeps rounding noise from adding a pixel: 240.5 becomes 241, but a
    // hair over 240 stays 240.
    const int top = int(std::ceil(gridHeight() - 1e-9));
    const QRect footer(0, top, width(), footerHeight());
    m_bar->setGeometry(footer);
    m_empty->setGeometry(footer);
}

// Only the footer has to be moved; the tiles read width() each time they are painted or pointed
// at.
void PaddedTiles::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void PaddedTiles::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& colours = m_state.customPalette();
    const Palette& theme = ViewEnvironment::palette(this);
    const Vision vision = ViewEnvironment::vision(this);
    // The corners use the gap as their radius, so they turn square as the gap closes at 60
    // colours.
    const double radius = metrics().gap;
    for (qint64 index = 0; index < qint64(colours.size()); ++index) {
        const QRectF box = tileRect(index);
        if (!box.intersects(event->rect()))
            continue;
        const TvColor& colour = colours[size_t(index)];
        QPainterPath shape;
        shape.addRoundedRect(box, radius, radius);
        SwatchPaint::fill(painter, shape, colour, vision, checkerSquare, this);
        SwatchPaint::edge(painter, shape, colour, this);
        if (m_state.selectedSwatch() == index) {
            QPainterPath ring;
            // A pen 2 wide is centred on its path, so insetting by 1 keeps the ring inside the
            // tile. The radius shrinks by the same 1 to stay parallel to the corner, and stops at
            // 0.
            ring.addRoundedRect(box.adjusted(1, 1, -1, -1), std::max(0.0, radius - 1), std::max(0.0, radius - 1));
            painter.setPen(QPen(ViewEnvironment::faded(theme.ink, 0.94), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(ring);
        }
        const SwatchPaint::Marks marks = SwatchPaint::marks(m_state, index, colour);
        const double w = SwatchPaint::rowWidth(marks, markSize, markSpacing);
        if (w > 0) {
            // Sits 3 in from the tile's top right corner and grows leftwards with the marks: a row
            // 18 wide gets a capsule 24 by 14, with ends of radius 7. Drawn after the ring, it
            // covers the ring where they meet.
            const QRectF capsule(box.right() - markInset - w - 2 * markPadding, box.top() + markInset,
                                 w + 2 * markPadding, markSize + 2 * markPadding);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ViewEnvironment::faded(theme.ground, 0.92));
            painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
            SwatchPaint::paintMarks(painter, marks, capsule.topLeft() + QPointF(markPadding, markPadding), markSize,
                                    markSpacing, std::nullopt, this);
        }
    }
}

// Takes back the old hover before setting the new one; with no tile it only takes back, and only a
// hover that is still its own.
void PaddedTiles::pointAt(std::optional<qint64> tile)
{
    if (tile == m_pointer)
        return;
    // The swatch keys fall back on the hovered swatch; nothing redraws.
    if (m_pointer && m_state.hoveredSwatch() == m_pointer)
        m_state.setHoveredSwatch(std::nullopt);
    m_pointer = tile;
    if (tile)
        m_state.setHoveredSwatch(tile);
}
