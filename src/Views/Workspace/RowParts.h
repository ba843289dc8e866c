#pragma once

#include <QPainterPath>
#include <QRectF>

class QWidget;

// What the palette and band rows share beyond the swatch painting: the sides
// of a row's ground edge and the view that routes drags to the rows.
namespace RowParts {

// The trailing side of `block`, with its top side for the first row and its
// bottom side for the last (an open path, for the ground edge).
[[nodiscard]] QPainterPath groundEdgeSides(const QRectF& block, qint64 index, qint64 count);
// The workspace window's root view above `row`, else its window.
[[nodiscard]] QWidget* dropRoot(QWidget* row);

} // namespace RowParts
