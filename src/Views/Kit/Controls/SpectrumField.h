#pragma once

#include "Views/Kit/Controls/HsbPicker.h"

#include <QColor>

#include <optional>

// The band editor's picking surface: a saturation–brightness plane drawn for
// the current hue beside a narrow hue strip. The hue is an input of its own,
// so a grey keeps the hue the user chose. Plane and strip are its two focus
// stops; the content lies `focusRoom` inside the widget's edge so that their
// focus rings show.
class SpectrumField : public HsbPicker {
    Q_OBJECT
public:
    explicit SpectrumField(QWidget* parent = nullptr);

    static constexpr double stripWidth = 14;
    static constexpr double spacing = 8;
    static constexpr double hitMargin = 6;
    static constexpr double thumbHeight = 5;

    [[nodiscard]] QRectF planeRect() const;
    [[nodiscard]] QRectF stripRect() const;
    [[nodiscard]] QPointF crosshairCentre() const;
    [[nodiscard]] QColor crosshairColour() const;
    [[nodiscard]] QWidget* planeStop() const { return shadeStop(); }
    [[nodiscard]] QWidget* stripStop() const { return hueStop(); }

    // The pure hue of a fraction of a turn (opaque sRGB).
    static QColor pureHue(double hue);

    // Pointer and key handling, as events drive them (positions in the widget).
    void pressPlane(QPointF p);
    void pressStrip(QPointF p);
    void stepPlane(int key, bool shift, int count) { stepShade(key, shift, count); }
    void stepStrip(int key, bool shift, int count) { stepHue(key, shift, count); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Drag { none, plane, strip };
    const QColor& cachedPureHue();

    Drag m_drag = Drag::none;
    std::optional<std::pair<double, QColor>> m_pureHue;
};
