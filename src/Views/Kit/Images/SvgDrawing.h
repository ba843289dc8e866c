#pragma once

#include <QRectF>
#include <QSize>

class QPainter;

// A parsed SVG document, as the SVG module reads and draws it (QtSvg's
// renderer): the module is opened when the first SVG file is read, so that a
// start whose images were all drawn at build time does not load QtSvg.
class SvgDrawing {
public:
    virtual ~SvgDrawing() = default;
    [[nodiscard]] virtual bool isValid() const = 0;
    [[nodiscard]] virtual QSize defaultSize() const = 0;
    [[nodiscard]] virtual QRectF viewBox() const = 0;
    virtual void render(QPainter* painter, const QRectF& bounds) = 0;
};
