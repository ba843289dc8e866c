#pragma once

#include "Model/TvColor.h"

#include <QRectF>

#include <functional>

class AppState;
class QObject;
class QPainter;
class QWidget;

// What the palette and band rows share beyond the swatch painting: the sides
// of a row's ground edge and the view that routes drags to the rows.
namespace RowParts {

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
