#pragma once

#include "Views/Kit/Controls/HsbPicker.h"

#include <QPointF>

#include <optional>

// Picks hue, saturation and brightness on a ring of hues around a triangle
// whose corners are the pure hue, white and black. The ring and the triangle
// are its two focus stops; the content lies `focusRoom` inside the widget's
// edge so that the ring's focus ring shows.
class ColorWheel : public HsbPicker {
    Q_OBJECT
public:
    explicit ColorWheel(QWidget* parent = nullptr);

    static constexpr double ringWidth = 18;

    enum class Part { ring, triangle };

    struct Geometry {
        double outer = 0;
        double inner = 0;
        QPointF centre;
    };
    // The wheel's geometry in an area of `size` with its origin at `origin`.
    static Geometry geometry(QSizeF size, QPointF origin = {});
    [[nodiscard]] Geometry geometry() const;

    // What a pointer at p reports, with `part` the part the drag began on
    // (none: chosen from p). Sets the part of the running drag.
    void pick(QPointF p, std::optional<Part> part);
    void stepRing(int key, bool shift, int count) { stepHue(key, shift, count); }
    void stepTriangle(int key, bool shift, int count) { stepShade(key, shift, count); }

    [[nodiscard]] QWidget* ringStop() const { return hueStop(); }
    [[nodiscard]] QWidget* triangleStop() const { return shadeStop(); }
    [[nodiscard]] double focusRing(Part part) const;
    // Centres of the two handles.
    [[nodiscard]] QPointF ringHandleCentre() const;
    [[nodiscard]] QPointF triangleHandleCentre() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<Part> m_dragTarget;
};
