#pragma once

#include "Views/Kit/AccessibleSliders.h"

#include <QPointF>
#include <QWidget>

#include <optional>

class Fade;
class HeldArrows;

// Picks hue, saturation and brightness on a ring of hues around a triangle
// whose corners are the pure hue, white and black. A controlled view: every
// pick, drag step, key step or screen-reader change reports a new colour
// through `changed`; the host applies it and sets the values back. The ring
// and the triangle are focus stops of their own, with their own rings; the
// content lies `focusRoom` inside the widget's edge so that the ring's focus
// ring shows. A hue, saturation or brightness that is not finite counts as 0.
class ColorWheel : public QWidget, public AccessibleSliders::Source {
    Q_OBJECT
public:
    explicit ColorWheel(QWidget* parent = nullptr);

    static constexpr double ringWidth = 18;
    static constexpr double focusRoom = 3;

    enum class Part { ring, triangle };

    struct Geometry {
        double outer = 0;
        double inner = 0;
        QPointF centre;
    };
    // The wheel's geometry in an area of `size` with its origin at `origin`.
    static Geometry geometry(QSizeF size, QPointF origin = {});
    [[nodiscard]] Geometry geometry() const;

    void setColour(double hue, double saturation, double brightness, double alpha = 1);
    [[nodiscard]] double hue() const { return m_hue; }
    [[nodiscard]] double saturation() const { return m_saturation; }
    [[nodiscard]] double brightness() const { return m_brightness; }

    // What a pointer at p reports, with `part` the part the drag began on
    // (none: chosen from p). Sets the part of the running drag.
    void pick(QPointF p, std::optional<Part> part);
    // Key steps as the focused part takes them (count: steps since key-down).
    void stepRing(int key, bool shift, int count);
    void stepTriangle(int key, bool shift, int count);

    [[nodiscard]] QWidget* ringStop() const { return m_ringStop; }
    [[nodiscard]] QWidget* triangleStop() const { return m_triangleStop; }
    [[nodiscard]] double focusRing(Part part) const;
    // Centres of the two handles.
    [[nodiscard]] QPointF ringHandleCentre() const;
    [[nodiscard]] QPointF triangleHandleCentre() const;

    [[nodiscard]] QList<AccessibleSliders::Slider> accessibleSliders() const override;
    [[nodiscard]] QSize sizeHint() const override { return {196, 196}; }

signals:
    void changed(double hue, double saturation, double brightness);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double m_hue = 0, m_saturation = 0, m_brightness = 0, m_alpha = 1;
    std::optional<Part> m_dragTarget;
    // Values at key-down: a held key counts its steps from them.
    double m_startHue = 0, m_startSaturation = 0, m_startBrightness = 0;
    QWidget* m_ringStop;
    QWidget* m_triangleStop;
    Fade* m_ringFocus;
    Fade* m_triangleFocus;
};
