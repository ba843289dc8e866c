#pragma once

#include "Views/Kit/Controls/AccessibleSliders.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class Fade;
class HeldArrows;

// The slider of every colour editor: a 5-pt capsule track painted with the
// component's gradient and a 12-pt thumb. It knows nothing of colour: the
// host sets the value (0...1 is the range), hears `changed` with every new
// value (always within 0...1) and `ended` after a drag and after every key
// step, and sets the value it applied. A keyboard focus stop: ← and → step
// by `unit` (ten with Shift) from the value at key-down, held keys repeating;
// `keyReleased` ends each press, so a host may keep a whole hold once.
class GradientSlider : public QWidget, public AccessibleSliders::Source {
    Q_OBJECT
public:
    explicit GradientSlider(QWidget* parent = nullptr);

    static constexpr double height = 12;
    static constexpr double trackHeight = 5;
    static constexpr double thumbSide = 12;
    static constexpr double haloGrowth = 5;

    void setValue(double value);
    [[nodiscard]] double value() const { return m_value; }
    void setStops(const QList<QColor>& stops);
    [[nodiscard]] const QList<QColor>& stops() const { return m_stops; }
    // The accessibility label (not drawn).
    void setLabel(const QString& label);
    // Spoken in place of a percentage of the value when not empty.
    void setSpokenValue(const QString& spoken);
    [[nodiscard]] QString spokenValue() const;
    void setUnit(double unit) { m_unit = unit; }
    [[nodiscard]] double unit() const { return m_unit; }

    // The value a pointer at x gives.
    [[nodiscard]] double valueAt(double x) const;
    // The thumb's frame for the current value.
    [[nodiscard]] QRectF thumbRect() const;
    // The focus ring's width now (0 without focus).
    [[nodiscard]] double focusRing() const;
    // An arrow key is down (its steps so far belong to one hold).
    [[nodiscard]] bool isKeyDown() const;
    // Sets a value from assistive technology: clamped, no `ended`.
    void setAccessibleValue(double value);
    // A press on the thumb takes hold of it where it stands: no `changed`
    // until the pointer moves, and the drag keeps the pointer's place on it.
    // Off, the thumb jumps to the pointer, as on the track.
    void setGrabsThumb(bool grabs) { m_grabsThumb = grabs; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] QList<AccessibleSliders::Slider> accessibleSliders() const override;

signals:
    void changed(double value);
    void ended();
    // The arrow key went up, or its hold was cut short (focus lost, hidden).
    void keyReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void keyStep(int key, bool shift, int count);

    double m_value = 0;
    double m_start = 0;
    QList<QColor> m_stops;
    QString m_spoken;
    double m_unit = 0.01;
    bool m_dragging = false;
    bool m_grabsThumb = false;
    double m_grabOffset = 0; // the pointer's distance from the thumb's centre when it took hold
    std::optional<double> m_grabbedAt; // where the pointer took hold, until it first moves off
    Fade* m_focus;
    HeldArrows* m_arrows;
};
