/*
 * Holds a hue, saturation and brightness and turns arrow keys and assistive changes into whole
 * colours sent through `changed`. Nothing here stores a picked colour: the host must hand it back
 * through `setColour`, which repaints and notifies. Each focus stop has its own key helper and
 * ring fade. A hold computes every step from the colour recorded at step 1, so steps must start at
 * count 1.
 */
#include "Views/Kit/Controls/HsbPicker.h"

#include "Model/NumberText.h"
#include "Platform/DesktopHints.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Controls/FocusStop.h"
#include "Views/Kit/Controls/HeldArrows.h"

#include <cmath>

namespace {

double orZero(double v)
{
    return std::isfinite(v) ? v : 0;
}

const QList<int> arrows{Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};

} // namespace

HsbPicker::HsbPicker(QWidget* parent, FirstStop first, const QString& shadeName)
    : QWidget(parent), m_hueFocus(new Fade(this, 0.12)), m_shadeFocus(new Fade(this, 0.12))
{
    // Tab visits the stops in the order they are made.
    auto makeHue = [this] { m_hueStop = new FocusStop(this, tr("Hue")); };
    auto makeShade = [&] { m_shadeStop = new FocusStop(this, shadeName); };
    if (first == FirstStop::hue) {
        makeHue();
        makeShade();
    } else {
        makeShade();
        makeHue();
    }
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // The picker takes no focus itself; asking it for focus sends the keyboard to the stop that
    // Tab reaches first.
    setFocusProxy(first == FirstStop::hue ? m_hueStop : m_shadeStop);
    connect(static_cast<FocusStop*>(m_hueStop), &FocusStop::focusChanged, this,
            [this](bool on) { m_hueFocus->setTarget(on ? 1 : 0); });
    connect(static_cast<FocusStop*>(m_shadeStop), &FocusStop::focusChanged, this,
            [this](bool on) { m_shadeFocus->setTarget(on ? 1 : 0); });
    new HeldArrows(m_hueStop, arrows, [this](const HeldArrows::Press& p, int n) { stepHue(p.key, p.shift(), n); });
    new HeldArrows(m_shadeStop, arrows,
                   [this](const HeldArrows::Press& p, int n) { stepShade(p.key, p.shift(), n); });
    AccessibleSliders::install();
}

void HsbPicker::setColour(double hue, double saturation, double brightness, double alpha)
{
    // Cleaned before the comparison, since a NaN would never equal the stored value and each call
    // would repaint.
    hue = orZero(hue);
    saturation = orZero(saturation);
    brightness = orZero(brightness);
    if (hue == m_hue && saturation == m_saturation && brightness == m_brightness && alpha == m_alpha)
        return;
    m_hue = hue;
    m_saturation = saturation;
    m_brightness = brightness;
    m_alpha = alpha;
    update();
    // The indexes follow the order of `accessibleSliders`: hue, saturation, brightness. Keep the
    // two in step.
    for (int i = 0; i < 3; ++i)
        AccessibleSliders::valueChanged(this, i);
}

void HsbPicker::focusOnPress(QWidget* stop)
{
    if (!stop->hasFocus())
        stop->setFocus(Qt::MouseFocusReason);
}

double HsbPicker::wholeDegrees(double turn)
{
    return std::round(turn * 360);
}

void HsbPicker::beginSteps(int count)
{
    if (count != 1)
        return;
    m_startHue = m_hue;
    m_startSaturation = m_saturation;
    m_startBrightness = m_brightness;
}

void HsbPicker::stepHue(int key, bool shift, int count)
{
    beginSteps(count);
    const double direction = (key == Qt::Key_Right || key == Qt::Key_Down) ? 1 : -1;
    // The start is rounded to a whole degree, then wrapped: 355 with one Shift step right gives
    // 365, then 5. `fmod` keeps the sign, so one step left from 0 gives -1, which the next lines
    // turn into 359.
    double degrees = std::fmod(wholeDegrees(m_startHue) + direction * count * (shift ? 10 : 1), 360.0);
    if (degrees < 0)
        degrees += 360;
    // Saturation and brightness also come from key-down, so a value the host altered during the
    // hold does not leak in.
    emit changed(clamp01(degrees / 360), m_startSaturation, m_startBrightness);
}

void HsbPicker::stepShade(int key, bool shift, int count)
{
    beginSteps(count);
    // The offset is the whole distance since key-down: step 3 is 0.03, or 0.3 with Shift.
    const double k = (shift ? 0.1 : 0.01) * count;
    double s = m_startSaturation, b = m_startBrightness;
    switch (key) {
    case Qt::Key_Left:
        s = clamp01(s - k);
        break;
    case Qt::Key_Right:
        s = clamp01(s + k);
        break;
    case Qt::Key_Up:
        b = clamp01(b + k);
        break;
    default:
        // Down lands here, as does any key other than the three above.
        b = clamp01(b - k);
        break;
    }
    emit changed(m_startHue, s, b);
}

double HsbPicker::focusRingWidth(const QWidget* stop) const
{
    const double full = DesktopHints::shared().increaseContrast() ? 2.5 : 1.5;
    // Any widget other than the hue stop gets the shade's fade.
    return full * (stop == m_hueStop ? m_hueFocus : m_shadeFocus)->value();
}

QList<AccessibleSliders::Slider> HsbPicker::accessibleSliders() const
{
    // The callbacks read the other two components when they run, not when the list is built, so
    // they report the colour held at that moment.
    auto* self = const_cast<HsbPicker*>(this);
    return {
        {tr("Hue"), m_hue, NumberText::fixed(m_hue * 360, 0) + QChar(0x00B0), 0.01,
         [self](double v) { emit self->changed(clamp01(v), self->m_saturation, self->m_brightness); }},
        {tr("Saturation"), m_saturation, NumberText::fixed(m_saturation * 100, 0) + QLatin1Char('%'), 0.01,
         [self](double v) { emit self->changed(self->m_hue, clamp01(v), self->m_brightness); }},
        {tr("Brightness"), m_brightness, NumberText::fixed(m_brightness * 100, 0) + QLatin1Char('%'), 0.01,
         [self](double v) { emit self->changed(self->m_hue, self->m_saturation, clamp01(v)); }},
    };
}
