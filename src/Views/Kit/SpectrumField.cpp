/*
 * Draws a saturation and brightness plane beside a hue strip and turns mouse, arrow-key and
 * accessibility input into colour changes. Input does not alter the stored colour here: each path
 * emits changed() with hue, saturation and brightness in 0...1, and the display moves only when
 * setColour() is called with the new values. setColour() then repaints and notifies accessibility.
 * Painting and hit testing share planeRect() and stripRect(), so what is drawn and what is pressed
 * stay aligned.
 */
#include "Views/Kit/SpectrumField.h"

#include "Model/NumberText.h"
#include "Model/TvColor.h"
#include "Platform/DesktopHints.h"
#include "Views/Kit/Fade.h"
#include "Views/Kit/FocusStop.h"
#include "Views/Kit/HeldArrows.h"
#include "Views/Kit/ViewEnvironment.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

double orZero(double v)
{
    return std::isfinite(v) ? v : 0;
}

double clamp01(double v)
{
    // NaN fails the first comparison and so becomes 0.
    return v >= 0 ? (v > 1 ? 1 : v) : 0;
}

const QList<int> arrows{Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};

const QList<QColor>& hueStops()
{
    static const QList<QColor> stops = [] {
        QList<QColor> list;
        // Thirteen stops lie 30° apart; pureHue() wraps 1 to 0, so the strip is red at both ends.
        for (int i = 0; i <= 12; ++i)
            list.append(SpectrumField::pureHue(i / 12.0));
        return list;
    }();
    return stops;
}

} // namespace

SpectrumField::SpectrumField(QWidget* parent)
    : QWidget(parent),
      m_planeStop(new FocusStop(this, tr("Saturation and brightness"))),
      m_stripStop(new FocusStop(this, tr("Hue"))),
      m_planeFocus(new Fade(this, 0.12)),
      m_stripFocus(new Fade(this, 0.12))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // The field takes no focus itself; focus given to it lands on the plane, and the strip has a
    // stop of its own.
    setFocusProxy(m_planeStop);
    connect(static_cast<FocusStop*>(m_planeStop), &FocusStop::focusChanged, this,
            [this](bool on) { m_planeFocus->setTarget(on ? 1 : 0); });
    connect(static_cast<FocusStop*>(m_stripStop), &FocusStop::focusChanged, this,
            [this](bool on) { m_stripFocus->setTarget(on ? 1 : 0); });
    new HeldArrows(m_planeStop, arrows, [this](const HeldArrows::Press& p, int n) { stepPlane(p.key, p.shift(), n); });
    new HeldArrows(m_stripStop, arrows, [this](const HeldArrows::Press& p, int n) { stepStrip(p.key, p.shift(), n); });
    AccessibleSliders::install();
}

void SpectrumField::setColour(double hue, double saturation, double brightness, double alpha)
{
    // NaN must not reach the members: it is unequal to itself, so the early return below would
    // never apply, and the sector arithmetic on the hue needs a finite number.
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
    // One notice for each entry of accessibleSliders(), even when only one of the values changed.
    for (int i = 0; i < 3; ++i)
        AccessibleSliders::valueChanged(this, i);
}

QRectF SpectrumField::planeRect() const
{
    const QRectF area = QRectF(rect()).adjusted(focusRoom, focusRoom, -focusRoom, -focusRoom);
    // A widget too narrow for strip and gap gets a plane of zero width, not a negative one.
    return {area.left(), area.top(), std::max(0.0, area.width() - spacing - stripWidth), area.height()};
}

QRectF SpectrumField::stripRect() const
{
    const QRectF area = QRectF(rect()).adjusted(focusRoom, focusRoom, -focusRoom, -focusRoom);
    return {area.right() - stripWidth, area.top(), stripWidth, area.height()};
}

QPointF SpectrumField::crosshairCentre() const
{
    const QRectF plane = planeRect();
    // Saturation grows to the right and brightness upwards, hence the 1 - for a y that grows
    // downwards.
    return {plane.left() + plane.width() * clamp01(m_saturation),
            plane.top() + plane.height() * (1 - clamp01(m_brightness))};
}

// Full-strength colour of a hue, of which only the fraction counts. The circle has six sectors, in
// each of which one channel ramps by f: h = 0.25 gives h6 = 1.5, sector 1, f = 0.5 and so r 0.5, g
// 1, b 0.
QColor SpectrumField::pureHue(double h)
{
    const double h6 = (h - std::floor(h)) * 6;
    const int i = int(std::floor(h6));
    const double f = h6 - i;
    double r = 0, g = 0, b = 0;
    switch (i) {
    case 0: r = 1, g = f, b = 0; break;
    case 1: r = 1 - f, g = 1, b = 0; break;
    case 2: r = 0, g = 1, b = f; break;
    case 3: r = 0, g = 1 - f, b = 1; break;
    case 4: r = f, g = 0, b = 1; break;
    default: r = 1, g = 0, b = 1 - f; break;
    }
    return QColor::fromRgbF(float(r), float(g), float(b));
}

const QColor& SpectrumField::cachedPureHue()
{
    // Keyed on the hue alone, so repaints after a saturation or brightness change reuse the
    // colour.
    if (!m_pureHue || m_pureHue->first != m_hue)
        m_pureHue = std::make_pair(m_hue, pureHue(m_hue));
    return m_pureHue->second;
}

QColor SpectrumField::crosshairColour() const
{
    // The same six sectors, now with saturation and brightness: hue 0.25, s 0.5, v 0.8 gives p
    // 0.4, q 0.6 and the colour 0.6, 0.8, 0.4 under the crosshair. The ring's colour is chosen to
    // be readable on that.
    const double h6 = (m_hue - std::floor(m_hue)) * 6;
    const int i = int(std::floor(h6));
    const double f = h6 - i, s = m_saturation, v = m_brightness;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r, g, b;
    switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
    const TvColor front = TvColor(r, g, b, clamp01(m_alpha)).readableForeground();
    return QColor::fromRgbF(float(front.r), float(front.g), float(front.b));
}

void SpectrumField::pressPlane(QPointF p)
{
    const QRectF plane = planeRect();
    // The lower bound of 1 avoids dividing by an empty plane. Clamping lets a drag run past the
    // edge and stay pinned there.
    const double s = clamp01((p.x() - plane.left()) / std::max(plane.width(), 1.0));
    const double b = clamp01(1 - (p.y() - plane.top()) / std::max(plane.height(), 1.0));
    if (s != m_saturation || b != m_brightness)
        emit changed(m_hue, s, b);
}

void SpectrumField::pressStrip(QPointF p)
{
    const QRectF strip = stripRect();
    const double t = (p.y() - strip.top()) / std::max(strip.height(), 1.0);
    // Rounds to whole degrees: a third of the way down gives 120°. The bottom gives 360° and stays
    // 1, not 0, so the thumb does not jump to the top.
    const double degrees = std::round(t >= 0 ? 360 * std::min(t, 1.0) : 0.0);
    const double h = clamp01(degrees / 360);
    if (h != m_hue)
        emit changed(h, m_saturation, m_brightness);
}

void SpectrumField::stepPlane(int key, bool shift, int count)
{
    // A count of 1 starts a hold and records the colour; later steps are computed from that start,
    // so rounding does not build up and no step depends on the previous one having been applied.
    // From saturation 0.5, the third Shift+Right gives 0.8.
    if (count == 1) {
        m_startHue = m_hue;
        m_startSaturation = m_saturation;
        m_startBrightness = m_brightness;
    }
    const double u = count * (shift ? 0.1 : 0.01);
    switch (key) {
    case Qt::Key_Left:
        emit changed(m_startHue, clamp01(m_startSaturation - u), m_startBrightness);
        break;
    case Qt::Key_Right:
        emit changed(m_startHue, clamp01(m_startSaturation + u), m_startBrightness);
        break;
    case Qt::Key_Up:
        emit changed(m_startHue, m_startSaturation, clamp01(m_startBrightness + u));
        break;
    default:
        emit changed(m_startHue, m_startSaturation, clamp01(m_startBrightness - u));
        break;
    }
}

void SpectrumField::stepStrip(int key, bool shift, int count)
{
    if (count == 1) {
        m_startHue = m_hue;
        m_startSaturation = m_saturation;
        m_startBrightness = m_brightness;
    }
    const double direction = (key == Qt::Key_Down || key == Qt::Key_Right) ? 1 : -1;
    const double d = std::round(m_startHue * 360) + count * (shift ? 10 : 1) * direction;
    // The hue wraps round: 350° with two Shift+Down steps is 370, so 10°. fmod keeps the sign, so
    // 5° with ten Up steps is -5 and needs the added 360 to become 355°.
    double r = std::fmod(d, 360.0);
    if (r < 0)
        r += 360;
    emit changed(clamp01(r / 360), m_startSaturation, m_startBrightness);
}

QList<AccessibleSliders::Slider> SpectrumField::accessibleSliders() const
{
    // The callbacks emit a non-const signal from a const method, hence the cast. They read the
    // members when called, and hold a bare pointer, so they must not outlive the field.
    auto* self = const_cast<SpectrumField*>(this);
    return {
        {tr("Hue"), m_hue, NumberText::fixed(m_hue * 360, 0) + QChar(0x00B0), 0.01,
         [self](double v) { emit self->changed(clamp01(v), self->m_saturation, self->m_brightness); }},
        {tr("Saturation"), m_saturation, NumberText::fixed(m_saturation * 100, 0) + QLatin1Char('%'), 0.01,
         [self](double v) { emit self->changed(self->m_hue, clamp01(v), self->m_brightness); }},
        {tr("Brightness"), m_brightness, NumberText::fixed(m_brightness * 100, 0) + QLatin1Char('%'), 0.01,
         [self](double v) { emit self->changed(self->m_hue, self->m_saturation, clamp01(v)); }},
    };
}

double SpectrumField::ringWidth(const Fade* focus) const
{
    // Scaled by the fade, so the ring grows from nothing to full width as focus arrives.
    return (DesktopHints::shared().increaseContrast() ? 2.5 : 1.5) * focus->value();
}

void SpectrumField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette& theme = ViewEnvironment::palette(this);
    const QColor outline(255, 255, 255, int(0.12 * 255));

    const QRectF plane = planeRect();
    QPainterPath planeShape;
    planeShape.addRoundedRect(plane, 4, 4);
    QLinearGradient across(plane.topLeft(), plane.topRight());
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, cachedPureHue());
    painter.fillPath(planeShape, across);
    // Black laid over the white-to-hue gradient, with opacity rising downwards, scales each colour
    // by its brightness. Together the two fills show every saturation and brightness of the hue.
    QLinearGradient down(plane.topLeft(), plane.bottomLeft());
    down.setColorAt(0, Qt::transparent);
    down.setColorAt(1, Qt::black);
    painter.fillPath(planeShape, down);
    painter.setPen(QPen(outline, 1));
    // Stays in force for every outline below; a brush would fill over the gradients.
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so half a pixel of inset keeps the line inside the plane.
    painter.drawRoundedRect(plane.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);

    const QRectF strip = stripRect();
    QPainterPath stripShape;
    stripShape.addRoundedRect(strip, 3, 3);
    painter.save();
    painter.setClipPath(stripShape);
    QLinearGradient hues(strip.topLeft(), strip.bottomLeft());
    const auto& stops = hueStops();
    for (int i = 0; i < stops.size(); ++i)
        hues.setColorAt(double(i) / (stops.size() - 1), stops[i]);
    painter.fillRect(strip, hues);
    // The travel is shortened by the thumb's height, so the thumb stays within the strip at hue 0
    // and 1.
    const QRectF thumb(strip.left(), strip.top() + (strip.height() - thumbHeight) * clamp01(m_hue), stripWidth,
                       thumbHeight);
    painter.setPen(QPen(QColor(0, 0, 0, int(0.4 * 255)), 1));
    painter.drawRoundedRect(thumb.adjusted(-0.5, -0.5, 0.5, 0.5), thumbHeight / 2, thumbHeight / 2);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRoundedRect(thumb.adjusted(1, 1, -1, -1), thumbHeight / 2 - 1, thumbHeight / 2 - 1);
    painter.restore();
    painter.setPen(QPen(outline, 1));
    painter.drawRoundedRect(strip.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);

    // Crosshair: a dark halo inside a black or white ring; not clipped to the plane.
    const QRectF cross(crosshairCentre() - QPointF(6, 6), QSizeF(12, 12));
    // The halo covers radii 3 to 6 and the ring, drawn after it, 4.5 to 6, which leaves the halo
    // visible only on the inner side.
    painter.setPen(QPen(QColor(0, 0, 0, int(0.25 * 255)), 3));
    painter.drawEllipse(cross.adjusted(1.5, 1.5, -1.5, -1.5));
    painter.setPen(QPen(crosshairColour(), 1.5));
    painter.drawEllipse(cross.adjusted(0.75, 0.75, -0.75, -0.75));

    auto ring = [&](const QRectF& element, double radius, const Fade* focus) {
        const double w = ringWidth(focus);
        // A pen of width 0 would still draw a one-pixel line in Qt, so an unfocused part must
        // leave here.
        if (w <= 0)
            return;
        painter.setPen(QPen(theme.seal, w));
        const QRectF outer = element.adjusted(-focusRoom, -focusRoom, focusRoom, focusRoom);
        // Insetting by half the width makes a thicker ring grow inwards, not out of the room kept
        // for it.
        painter.drawRoundedRect(outer.adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
    };
    ring(plane, 5, m_planeFocus);
    ring(strip, 4, m_stripFocus);
}

void SpectrumField::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF p = event->position();
    const QRectF hitPlane = planeRect().adjusted(-hitMargin, -hitMargin, hitMargin, hitMargin);
    // The strip is tested first, so it wins wherever the plane's enlarged hit area might reach it.
    if (stripRect().contains(p)) {
        m_drag = Drag::strip;
        pressStrip(p);
    } else if (hitPlane.contains(p)) {
        m_drag = Drag::plane;
        pressPlane(p);
    }
}

void SpectrumField::mouseMoveEvent(QMouseEvent* event)
{
    // The part pressed first keeps the drag: moving from the plane across the strip does not
    // change the hue.
    if (m_drag == Drag::plane)
        pressPlane(event->position());
    else if (m_drag == Drag::strip)
        pressStrip(event->position());
}

void SpectrumField::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button leaves a left-button drag running.
    if (event->button() == Qt::LeftButton)
        m_drag = Drag::none;
}
