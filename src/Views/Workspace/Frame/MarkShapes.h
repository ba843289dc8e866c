#pragma once

#include <QRectF>

#include <span>

class QPainter;

// The brush mark as the SVG renderer draws resources/mark.svg over its
// 256-unit view box: each shape as it reached the paint engine, taken at
// build time by tools/TraceMark.cpp. Drawing it this way needs neither the
// SVG's parse nor the SVG module.
namespace MarkShapes {

struct Shape {
    bool ellipse;    // drawn as an ellipse in `box`; otherwise as its path
    quint64 fill;    // the brush's colour, as QRgba64
    double opacity;  // the painter's
    int renderHints; // the painter's
    int fillRule;    // the path's
    int first;       // its first point in the table
    int count;       // its points
    double box[4];   // the ellipse's x, y, width, height
    // The path's points, x then y, and each point's QPainterPath::ElementType.
    [[nodiscard]] const double* points() const;
    [[nodiscard]] const unsigned char* types() const;
};

[[nodiscard]] std::span<const Shape> shapes();

// Draws the mark over `bounds` as QSvgRenderer::render(&painter, bounds) draws it.
void draw(QPainter& painter, const QRectF& bounds);

} // namespace MarkShapes
