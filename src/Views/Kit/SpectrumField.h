#pragma once

#include "Views/Kit/AccessibleSliders.h"

#include <QColor>
#include <QWidget>

#include <optional>

class Fade;

// The band editor's picking surface: a saturation–brightness plane drawn for
// the current hue beside a narrow hue strip. A controlled view: clicks,
// drags, arrow keys and screen-reader changes report a whole (hue,
// saturation, brightness) through `changed`; the host sets the values back.
// The hue is an input of its own, so a grey keeps the hue the user chose.
// Plane and strip are focus stops of their own; the content lies `focusRoom`
// inside the widget's edge so that their focus rings show. A value that is
// not finite counts as 0.
class SpectrumField : public QWidget, public AccessibleSliders::Source {
    Q_OBJECT
public:
    explicit SpectrumField(QWidget* parent = nullptr);

    static constexpr double stripWidth = 14;
    static constexpr double spacing = 8;
    static constexpr double hitMargin = 6;
    static constexpr double thumbHeight = 5;
    static constexpr double focusRoom = 3;

    void setColour(double hue, double saturation, double brightness, double alpha = 1);
    [[nodiscard]] double hue() const { return m_hue; }
    [[nodiscard]] double saturation() const { return m_saturation; }
    [[nodiscard]] double brightness() const { return m_brightness; }

    [[nodiscard]] QRectF planeRect() const;
    [[nodiscard]] QRectF stripRect() const;
    [[nodiscard]] QPointF crosshairCentre() const;
    [[nodiscard]] QColor crosshairColour() const;
    [[nodiscard]] QWidget* planeStop() const { return m_planeStop; }
    [[nodiscard]] QWidget* stripStop() const { return m_stripStop; }

    // The pure hue of a fraction of a turn (opaque sRGB).
    static QColor pureHue(double hue);

    // Pointer and key handling, as events drive them (positions in the widget).
    void pressPlane(QPointF p);
    void pressStrip(QPointF p);
    void stepPlane(int key, bool shift, int count);
    void stepStrip(int key, bool shift, int count);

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
    enum class Drag { none, plane, strip };
    [[nodiscard]] double ringWidth(const Fade* focus) const;
    const QColor& cachedPureHue();

    double m_hue = 0, m_saturation = 0, m_brightness = 0, m_alpha = 1;
    double m_startHue = 0, m_startSaturation = 0, m_startBrightness = 0;
    Drag m_drag = Drag::none;
    std::optional<std::pair<double, QColor>> m_pureHue;
    QWidget* m_planeStop;
    QWidget* m_stripStop;
    Fade* m_planeFocus;
    Fade* m_stripFocus;
};
