#pragma once

#include "Views/Kit/Controls/AccessibleSliders.h"

#include <QWidget>

class Fade;

// What the colour wheel and the spectrum field share: a controlled view of
// hue, saturation and brightness with two focus stops of its own (the hue
// control and the saturation–brightness shade), each with a fading focus
// ring and held arrow keys. Every pick, key step or screen-reader change
// reports a whole colour through `changed`; the host sets the values back.
// A value that is not finite counts as 0.
class HsbPicker : public QWidget, public AccessibleSliders::Source {
    Q_OBJECT
public:
    static constexpr double focusRoom = 3;

    void setColour(double hue, double saturation, double brightness, double alpha = 1);
    [[nodiscard]] double hue() const { return m_hue; }
    [[nodiscard]] double saturation() const { return m_saturation; }
    [[nodiscard]] double brightness() const { return m_brightness; }
    [[nodiscard]] double alpha() const { return m_alpha; }

    // Key steps as the focused stop takes them (count: steps since key-down,
    // counted from the values at key-down so a held key never drifts).
    void stepHue(int key, bool shift, int count);
    void stepShade(int key, bool shift, int count);

    [[nodiscard]] QWidget* hueStop() const { return m_hueStop; }
    [[nodiscard]] QWidget* shadeStop() const { return m_shadeStop; }

    [[nodiscard]] QList<AccessibleSliders::Slider> accessibleSliders() const override;
    [[nodiscard]] QSize sizeHint() const override { return {196, 196}; }

    static double clamp01(double v) { return v >= 0 ? (v > 1 ? 1 : v) : 0; }

signals:
    void changed(double hue, double saturation, double brightness);

protected:
    enum class FirstStop { hue, shade };
    HsbPicker(QWidget* parent, FirstStop first, const QString& shadeName);

    // The width of a stop's focus ring now, as it fades in and out.
    [[nodiscard]] double focusRingWidth(const QWidget* stop) const;
    // The hue in whole degrees from a turn of 0–1 (what a pick reports).
    static double wholeDegrees(double turn);
    // A press on a part gives it the keyboard, as Tab would: its ring shows
    // and the arrow keys step what was clicked.
    static void focusOnPress(QWidget* stop);

private:
    void beginSteps(int count);

    double m_hue = 0, m_saturation = 0, m_brightness = 0, m_alpha = 1;
    double m_startHue = 0, m_startSaturation = 0, m_startBrightness = 0;
    QWidget* m_hueStop = nullptr;
    QWidget* m_shadeStop = nullptr;
    Fade* m_hueFocus;
    Fade* m_shadeFocus;
};
