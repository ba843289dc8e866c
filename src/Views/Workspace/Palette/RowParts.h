#pragma once

#include "Model/TvColor.h"

#include "Views/Kit/Drops/DropZones.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <functional>

class AppState;
class QMouseEvent;
class QObject;
class QPainter;
class QWidget;

// What the palette and band rows share: the closed row's block and its
// ground edge, the drop light, the press that may become a drag, the view
// that routes drags to the rows, and the open row's inspector.
namespace RowParts {

// How strongly a hovered closed row is tinted with the ink.
inline constexpr double hoverOpacity = 0.045;

// A left press on a row that becomes either a drag out of it or a click.
struct PressTrack {
    bool pressed = false;
    QPointF at;
    void press(const QMouseEvent* event);
    // True once, when the held press has moved the drag distance.
    [[nodiscard]] bool dragStarts(const QMouseEvent* event);
    // True for the left release of a press that did not become a drag.
    [[nodiscard]] bool release(const QMouseEvent* event);
};

// The closed row's ground: the hover tint over the whole row, the colour
// block and the block's ground edge.
void paintClosedBlock(QPainter& painter, const QWidget* row, const QRectF& block, const TvColor& color,
                      bool hovered, qint64 index, qint64 count);
// The drop light: a 2-pt seal border just inside the row.
void paintDropLight(QPainter& painter, const QWidget* row);

// Registers `row` and its zone with the drop router of the view above it.
void joinDropRouter(QWidget* row, DropZone zone);
// Registers `row` with the drop router of the view above it, once, when it
// is first shown inside its window; `zone` makes its zone, told how to
// light the row.
template <typename Row, typename MakeZone> void joinDropRouter(Row* row, bool& joined, MakeZone zone)
{
    if (joined)
        return;
    joined = true;
    joinDropRouter(row, zone([self = QPointer<Row>(row)](bool targeted) {
        if (self)
            self->setDropTarget(targeted);
    }));
}

// The ground edge of a row's colour block: its trailing side, with its top
// side for the first row and its bottom side for the last.
void paintGroundEdge(QPainter& painter, const QRectF& block, const TvColor& color, qint64 index, qint64 count,
                     const QWidget* view);
// The workspace window's root view above `row`, else its window.
[[nodiscard]] QWidget* dropRoot(QWidget* row);
// Lays an open row's inspector over the row's full width at its natural
// height (at least its minimum); the height it got.
int placeDetail(QWidget* detail, int width);
// Takes a row's open inspector away, if it has one: hidden at once, deleted
// once the event now handled has returned; `detail` is left null.
void dropDetail(QWidget*& detail, QObject* watcher);
// Records `height` as the measured expansion of row `index`; false when it
// is within half a point of what was known, so nothing moves.
bool recordExpansionHeight(AppState& state, qint64 index, double height);
// Calls `apply` with the rows' values area width (AppState::valuesAreaWidth)
// after each change that may move it: it narrows while the list scrolls, and
// that turns on the palette, the window's size, the selection and what is
// open. The calls stop when `context` goes.
void followValuesArea(AppState& state, QObject* context, std::function<void(double)> apply);

} // namespace RowParts
