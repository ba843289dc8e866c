/*
 * Pointer positions, arrow keys and screen-reader values all end in `changed` here, and none of
 * them writes the stored colour. Only setColour does that, so a host that does not hand the values
 * back leaves the wheel showing the old colour. Painting, the handle centres and pick all measure
 * from the same geometry(), which keeps the drawn parts and the places that answer to them in
 * step. The two focus stops forward their key presses to stepRing and stepTriangle, and their
 * focus changes drive the fades that set the focus rings' widths.
 */
#include "Views/Kit/ColorWheel.h"

#include "Model/NumberText.h"
#include "Model/TvColor.h"
#include "Platform/DesktopHints.h"
#include "Views/Kit/Fade.h"
#include "Views/Kit/FocusStop.h"
#include "Views/Kit/HeldArrows.h"
#include "Views/Kit/TriangleRenderer.h"
#include "Views/Kit/ViewEnvironment.h"

#include <QConicalGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// A NaN never equals itself, so one stored unfiltered would defeat setColour's test for an
// unchanged colour on every call.
double orZero(double v)
{
    return std::isfinite(v) ? v : 0;
}

// The comparison is written so that NaN fails it and comes out as 0.
double clamp01(double v)
{
    return v >= 0 ? (v > 1 ? 1 : v) : 0;
}

QColor srgb(const TriangleRenderer::RGB& c, double alpha = 1)
{
    return QColor::fromRgbF(float(clamp01(c.r)), float(clamp01(c.g)), float(clamp01(c.b)), float(alpha));
}

const QList<int> arrows{Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};

} // namespace

ColorWheel::ColorWheel(QWidget* parent)
    : QWidget(parent),
      m_ringStop(new FocusStop(this, tr("Hue"))),
      m_triangleStop(new FocusStop(this, tr("Saturation and brightness"))),
      m_ringFocus(new Fade(this, 0.12)),
      m_triangleFocus(new Fade(this, 0.12))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // Focus given to the wheel itself lands on the ring; the triangle is reached through its own
    // stop.
    setFocusProxy(m_ringStop);
    // The member is a plain QWidget pointer, so the cast is needed to reach FocusStop's signal.
    connect(static_cast<FocusStop*>(m_ringStop), &FocusStop::focusChanged, this,
            [this](bool on) { m_ringFocus->setTarget(on ? 1 : 0); });
    connect(static_cast<FocusStop*>(m_triangleStop), &FocusStop::focusChanged, this,
            [this](bool on) { m_triangleFocus->setTarget(on ? 1 : 0); });
    new HeldArrows(m_ringStop, arrows, [this](const HeldArrows::Press& p, int n) { stepRing(p.key, p.shift(), n); });
    new HeldArrows(m_triangleStop, arrows,
                   [this](const HeldArrows::Press& p, int n) { stepTriangle(p.key, p.shift(), n); });
    AccessibleSliders::install();
}

ColorWheel::Geometry ColorWheel::geometry(QSizeF size, QPointF origin)
{
    const double diameter = std::min(size.width(), size.height());
    Geometry g;
    // At the hinted 196 × 196, less 3 on every side, the diameter is 190: outer is 95 and inner 95
    // - 18 = 77. A diameter of 36 or less leaves no inner circle, and inner becomes zero or
    // negative.
    g.outer = diameter * 0.5;
    g.inner = g.outer - ringWidth;
    g.centre = origin + QPointF(size.width() * 0.5, size.height() * 0.5);
    return g;
}

ColorWheel::Geometry ColorWheel::geometry() const
{
    const QRectF area = QRectF(rect()).adjusted(focusRoom, focusRoom, -focusRoom, -focusRoom);
    return geometry(area.size(), area.topLeft());
}

void ColorWheel::setColour(double hue, double saturation, double brightness, double alpha)
{
    hue = orZero(hue);
    saturation = orZero(saturation);
    brightness = orZero(brightness);
    // Setting the same colour again neither repaints nor announces anything. No path through here
    // emits `changed`, so the host may call this from its handler without starting a loop.
    if (hue == m_hue && saturation == m_saturation && brightness == m_brightness && alpha == m_alpha)
        return;
    m_hue = hue;
    m_saturation = saturation;
    m_brightness = brightness;
    m_alpha = alpha;
    update();
    // The indices follow the order of accessibleSliders(). All three are announced even when one
    // value changed, and only after the members hold the new values, because the announcement
    // reads them back.
    for (int i = 0; i < 3; ++i)
        AccessibleSliders::valueChanged(this, i);
}

double ColorWheel::focusRing(Part part) const
{
    const double full = DesktopHints::shared().increaseContrast() ? 2.5 : 1.5;
    // The width follows the fade, so an unfocused part ends at 0 and paintEvent leaves its ring
    // out.
    return full * (part == Part::ring ? m_ringFocus : m_triangleFocus)->value();
}

QPointF ColorWheel::ringHandleCentre() const
{
    const Geometry g = geometry();
    const double a = 2 * M_PI * m_hue;
    // The handle rides the middle of the band. Since y grows downwards, hue runs clockwise: at 196
    // × 196, hue 0.25 lies 86 below the centre (98, 98), at (98, 184).
    return g.centre + (g.outer + g.inner) / 2 * QPointF(std::cos(a), std::sin(a));
}

QPointF ColorWheel::triangleHandleCentre() const
{
    const Geometry g = geometry();
    const auto v = TriangleRenderer::corners(m_hue, g.centre, g.inner);
    const double sb = m_saturation * m_brightness;
    // The three weights add up to 1: saturation 0.5 and brightness 0.8 give 0.4 of the pure hue
    // corner, 0.4 of white and 0.2 of black.
    return v[0] * sb + v[1] * (m_brightness - sb) + v[2] * (1 - m_brightness);
}

void ColorWheel::pick(QPointF p, std::optional<Part> part)
{
    const Geometry g = geometry();
    const QPointF d = p - g.centre;
    // The whole inner circle counts as the triangle, including the gaps beside it; everything
    // farther out, the widget's corners too, counts as the ring.
    if (!part)
        part = std::hypot(d.x(), d.y()) <= g.inner ? Part::triangle : Part::ring;
    m_dragTarget = part;
    if (*part == Part::ring) {
        double angle = std::atan2(d.y(), d.x());
        // atan2 gives -π to π. Straight up is -π/2, which becomes 3π/2, or 270 degrees and hue
        // 0.75.
        if (angle < 0)
            angle += 2 * M_PI;
        const double degrees = angle / (2 * M_PI) * 360;
        // The ring reports whole degrees. An angle of 359.6 rounds to 360 and is reported as hue
        // 1, not 0.
        emit changed(clamp01(std::round(degrees) / 360), m_saturation, m_brightness);
        return;
    }
    TriangleRenderer::Weights w =
        TriangleRenderer::weights(p, TriangleRenderer::corners(m_hue, g.centre, g.inner));
    // A negative weight means the pointer is outside the triangle. Dropping it and rescaling the
    // rest brings the pick back to the edge: 1.2, 0.1, -0.3 becomes about 0.92, 0.08, 0.
    w.w0 = std::max(w.w0, 0.0);
    w.w1 = std::max(w.w1, 0.0);
    w.w2 = std::max(w.w2, 0.0);
    const double sum = w.w0 + w.w1 + w.w2;
    if (sum > 0) {
        w.w0 /= sum;
        w.w1 /= sum;
        w.w2 /= sum;
    }
    const auto sb = TriangleRenderer::colourOf(w);
    // The stored hue is passed on rather than derived from the point, so dragging to white, black
    // or a grey does not lose it.
    emit changed(m_hue, sb.saturation, sb.brightness);
}

void ColorWheel::stepRing(int key, bool shift, int count)
{
    // The first step of a press fixes the base. Later steps are reckoned from it, so they do not
    // depend on how soon the host sets a value back.
    if (count == 1) {
        m_startHue = m_hue;
        m_startSaturation = m_saturation;
        m_startBrightness = m_brightness;
    }
    const double k = shift ? 10 : 1;
    const double direction = (key == Qt::Key_Right || key == Qt::Key_Down) ? 1 : -1;
    // fmod keeps the sign of its input, hence the correction below. From 350 degrees, two
    // Shift-Right steps give 370 and so 10; from 5, one Shift-Left step gives -5 and so 355.
    double degrees = std::fmod(std::round(m_startHue * 360) + direction * count * k, 360.0);
    if (degrees < 0)
        degrees += 360;
    emit changed(clamp01(degrees / 360), m_startSaturation, m_startBrightness);
}

void ColorWheel::stepTriangle(int key, bool shift, int count)
{
    if (count == 1) {
        m_startHue = m_hue;
        m_startSaturation = m_saturation;
        m_startBrightness = m_brightness;
    }
    // The whole distance since key-down, not one step: the third Shift step from 0.5 moves by 0.3,
    // to 0.8 or 0.2. The ends clamp here, where the hue wraps round.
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
        b = clamp01(b - k);
        break;
    }
    emit changed(m_startHue, s, b);
}

QList<AccessibleSliders::Slider> ColorWheel::accessibleSliders() const
{
    // The signal is not const while this method is. The setters keep the bare pointer and read the
    // other two values when called, so they must not outlive the wheel.
    auto* self = const_cast<ColorWheel*>(this);
    return {
        {tr("Hue"), m_hue, NumberText::fixed(m_hue * 360, 0) + QChar(0x00B0), 0.01,
         [self](double v) { emit self->changed(clamp01(v), self->m_saturation, self->m_brightness); }},
        {tr("Saturation"), m_saturation, NumberText::fixed(m_saturation * 100, 0) + QLatin1Char('%'), 0.01,
         [self](double v) { emit self->changed(self->m_hue, clamp01(v), self->m_brightness); }},
        {tr("Brightness"), m_brightness, NumberText::fixed(m_brightness * 100, 0) + QLatin1Char('%'), 0.01,
         [self](double v) { emit self->changed(self->m_hue, self->m_saturation, clamp01(v)); }},
    };
}

void ColorWheel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Geometry g = geometry();
    const Palette& theme = ViewEnvironment::palette(this);
    if (g.inner <= 0)
        return;

    // Ring: hues run clockwise from the right; Qt's conical gradient runs the other way.
    QConicalGradient hues(g.centre, 0);
    // Each hue is placed at one minus its own position to turn the direction round: 90 degrees, at
    // i = 6, sits at stop 0.75. Both ends are red, which closes the circle without a seam.
    for (int i = 0; i <= 24; ++i)
        hues.setColorAt(1 - i / 24.0, srgb(TriangleRenderer::hsvToRgb(i / 24.0, 1, 1)));
    // Two circles in one path under the default odd-even fill leave the inner one empty, so only
    // the band is painted.
    QPainterPath band;
    band.addEllipse(g.centre, g.outer, g.outer);
    band.addEllipse(g.centre, g.inner, g.inner);
    painter.fillPath(band, hues);

    // Triangle: the renderer's bitmap for the whole degree, stretched over 2 × inner.
    const int side = std::max(8, int(2 * g.inner));
    const QImage triangle = TriangleRenderer::shared().image(m_hue, side);
    if (!triangle.isNull())
        painter.drawImage(QRectF(g.centre.x() - g.inner, g.centre.y() - g.inner, 2 * g.inner, 2 * g.inner),
                          triangle);

    // Ring handle: pure hue, a 2-pt white border inside, a soft shadow.
    const QPointF ringAt = ringHandleCentre();
    const QRectF ringHandle(ringAt - QPointF(6.5, 6.5), QSizeF(13, 13));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(0.4 * 255 / 2)));
    painter.drawEllipse(ringHandle.adjusted(-1, -1, 1, 1));
    painter.setBrush(srgb(TriangleRenderer::hsvToRgb(m_hue, 1, 1)));
    painter.drawEllipse(ringHandle);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its outline: 2 wide on a rectangle inset by 1, it ends exactly at the
    // handle's 13-point edge. The triangle handle's insets are half its pen widths for the same
    // reason.
    painter.drawEllipse(ringHandle.adjusted(1, 1, -1, -1));

    // Triangle handle: a dark halo behind a black or white ring.
    const QPointF sbAt = triangleHandleCentre();
    const QRectF sbHandle(sbAt - QPointF(6, 6), QSizeF(12, 12));
    painter.setPen(QPen(QColor(0, 0, 0, int(0.25 * 255)), 3));
    painter.drawEllipse(sbHandle.adjusted(1.5, 1.5, -1.5, -1.5));
    const auto rgb = TriangleRenderer::hsvToRgb(m_hue, m_saturation, m_brightness);
    const TvColor front = TvColor(rgb.r, rgb.g, rgb.b, 1).readableForeground();
    painter.setPen(QPen(QColor::fromRgbF(float(front.r), float(front.g), float(front.b)), 1.5));
    painter.drawEllipse(sbHandle.adjusted(0.75, 0.75, -0.75, -0.75));

    // Focus rings in the seal colour, each inside its circle.
    if (const double w = focusRing(Part::ring); w > 0) {
        painter.setPen(QPen(theme.seal, w));
        // Half the pen is taken off so the stroke's outer edge stops at outer + focusRoom, the
        // edge of a square widget, and is not clipped.
        const double r = g.outer + focusRoom - w / 2;
        painter.drawEllipse(g.centre, r, r);
    }
    if (const double w = focusRing(Part::triangle); w > 0) {
        painter.setPen(QPen(theme.seal, w));
        const double r = g.inner - 1 - w / 2;
        painter.drawEllipse(g.centre, r, r);
    }
}

void ColorWheel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pick(event->position(), std::nullopt);
}

void ColorWheel::mouseMoveEvent(QMouseEvent* event)
{
    // Passing the part the press chose keeps a drag that began on the ring turning the hue while
    // the pointer crosses the triangle.
    if (m_dragTarget)
        pick(event->position(), m_dragTarget);
}

void ColorWheel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragTarget.reset();
}
