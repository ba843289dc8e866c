#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

// Symbols drawn often (buttons, rows, chips) rendered once per name, pixel
// size and tint, and kept for the process. Main thread only.
namespace SymbolCache {

// The symbol as a pixmap of `size` points for `dpr`; a null pixmap for a name
// without an image.
[[nodiscard]] QPixmap pixmap(const QString& name, QSizeF size, const QColor& tint, qreal dpr);
// Draws the symbol into `box` in `tint`; nothing for a name without an image.
void paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& tint);

} // namespace SymbolCache
