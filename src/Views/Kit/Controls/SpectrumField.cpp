/*
 * Paints a saturation–brightness plane and a hue strip, and turns pointer input on them into
 * changed() reports. The hue, saturation and brightness are read from the base class, and nothing
 * here writes them. A press picks the part to drag, and each later move goes to that part until
 * the left button is released. Painting and hit testing share planeRect() and stripRect(), so what
 * is drawn and what is pressed stay aligned.
 */
#include "Views/Kit/Controls/SpectrumField.h"

#include "Model/TvColor.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Thirteen stops, one each twelfth of a turn. pureHue() is linear between sixths, so a linear
// gradient through them matches it. The last stop, at 1.0, wraps to red like the first.
const QList<QColor>& hueStops()
{
    static const QList<QColor> stops = [] {
        QList<QColor> list;
        for (int i = 0; i <= 12; ++i)
            list.append(SpectrumField::pureHue(i / 12.0));
        return list;
    }();
    return stops;
}

} // namespace

SpectrumField::SpectrumField(QWidget* parent)
    : HsbPicker(parent, FirstStop::shade, tr("Saturation and brightness"))
{
}

// The plane takes what the strip's 14 and the gap of 8 leave of the width, and never less than
// zero in a narrow widget.
QRectF SpectrumField::planeRect() const
{
    const QRectF area = QRectF(rect()).adjusted(focusRoom, focusRoom, -focusRoom, -focusRoom);
    return {area.left(), area.top(), std::max(0.0, area.width() - spacing - stripWidth), area.height()};
}

QRectF SpectrumField::stripRect() const
{
    const QRectF area = QRectF(rect()).adjusted(focusRoom, focusRoom, -focusRoom, -focusRoom);
    return {area.right() - stripWidth, area.top(), stripWidth, area.height()};
}

// Saturation runs to the right and brightness upwards: on a plane 200 by 100, saturation 0.25 and
// brightness 0.75 give a point 50 from the left and 25 from the top.
QPointF SpectrumField::crosshairCentre() const
{
    const QRectF plane = planeRect();
    return {plane.left() + plane.width() * clamp01(saturation()),
            plane.top() + plane.height() * (1 - clamp01(brightness()))};
}

QColor SpectrumField::pureHue(double h)
{
    // Only the fraction of the turn counts, so 1.25 and -0.75 both act as 0.25. Times six, its
    // whole part is the sector and f the way through it: 0.25 gives 1.5, sector 1, f 0.5, colour
    // (0.5, 1, 0).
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
    // Keyed by the exact hue, so repaints that change only saturation or brightness reuse the
    // colour.
    if (!m_pureHue || m_pureHue->first != hue())
        m_pureHue = std::make_pair(hue(), pureHue(hue()));
    return m_pureHue->second;
}

// Works out the colour under the crosshair and asks for a foreground that reads on it. The sectors
// are those of pureHue(), with p, q and t as the lowest, falling and rising channels: hue 0,
// saturation 0.5 and brightness 1 give (1, 0.5, 0.5).
QColor SpectrumField::crosshairColour() const
{
    const double h6 = (hue() - std::floor(hue())) * 6;
    const int i = int(std::floor(h6));
    const double f = h6 - i, s = saturation(), v = brightness();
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
    const TvColor front = TvColor(r, g, b, clamp01(alpha())).readableForeground();
    return QColor::fromRgbF(float(front.r), float(front.g), float(front.b));
}

void SpectrumField::pressPlane(QPointF p)
{
    const QRectF plane = planeRect();
    // Clamping lets a drag beyond the plane hold its edge, and the divisor of at least 1 keeps an
    // empty plane from dividing by zero.
    const double s = clamp01((p.x() - plane.left()) / std::max(plane.width(), 1.0));
    const double b = clamp01(1 - (p.y() - plane.top()) / std::max(plane.height(), 1.0));
    // A move that leaves both values as they were reports nothing.
    if (s != saturation() || b != brightness())
        emit changed(hue(), s, b);
}

void SpectrumField::pressStrip(QPointF p)
{
    const QRectF strip = stripRect();
    const double t = (p.y() - strip.top()) / std::max(strip.height(), 1.0);
    // The hue snaps to whole degrees: 45 down a strip 180 tall is a quarter, so 90 degrees and hue
    // 0.25. The bottom gives 360 and stays 1 rather than wrapping to 0, which would throw the
    // thumb to the top.
    const double degrees = std::round(t >= 0 ? 360 * std::min(t, 1.0) : 0.0);
    const double h = clamp01(degrees / 360);
    if (h != hue())
        emit changed(h, saturation(), brightness());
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
    // Two layers make the plane: white to the pure hue across, then clear to black downwards. For
    // red, the middle is (1, 0.5, 0.5) darkened by half to (0.5, 0.25, 0.25), which is saturation
    // 0.5 at brightness 0.5.
    QLinearGradient across(plane.topLeft(), plane.topRight());
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, cachedPureHue());
    painter.fillPath(planeShape, across);
    QLinearGradient down(plane.topLeft(), plane.bottomLeft());
    down.setColorAt(0, Qt::transparent);
    down.setColorAt(1, Qt::black);
    painter.fillPath(planeShape, down);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    // A 1-wide pen is centred on its path, so the half-point inset keeps the whole outline inside
    // the plane.
    painter.drawRoundedRect(plane.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);

    const QRectF strip = stripRect();
    QPainterPath stripShape;
    stripShape.addRoundedRect(strip, 3, 3);
    // The clip cuts the hues and the thumb to the strip's rounded ends; restore() lifts it before
    // the outline and the crosshair are drawn.
    painter.save();
    painter.setClipPath(stripShape);
    QLinearGradient hues(strip.topLeft(), strip.bottomLeft());
    const auto& stops = hueStops();
    for (int i = 0; i < stops.size(); ++i)
        hues.setColorAt(double(i) / (stops.size() - 1), stops[i]);
    painter.fillRect(strip, hues);
    // The thumb travels the strip's height less its own, so it stays within the strip at both
    // ends: 105 tall, hue 0.5 puts its top 50 down.
    const QRectF thumb(strip.left(), strip.top() + (strip.height() - thumbHeight) * clamp01(hue()), stripWidth,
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
    painter.setPen(QPen(QColor(0, 0, 0, int(0.25 * 255)), 3));
    painter.drawEllipse(cross.adjusted(1.5, 1.5, -1.5, -1.5));
    painter.setPen(QPen(crosshairColour(), 1.5));
    painter.drawEllipse(cross.adjusted(0.75, 0.75, -0.75, -0.75));

    auto ring = [&](const QRectF& element, double radius, const QWidget* stop) {
        const double w = focusRingWidth(stop);
        if (w <= 0)
            return;
        painter.setPen(QPen(theme.seal, w));
        // The ring grows outwards into the room left around the content; insetting by half the pen
        // keeps its stroke from being cut at the widget's edge.
        const QRectF outer = element.adjusted(-focusRoom, -focusRoom, focusRoom, focusRoom);
        painter.drawRoundedRect(outer.adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
    };
    ring(plane, 5, planeStop());
    ring(strip, 4, stripStop());
}

void SpectrumField::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF p = event->position();
    const QRectF hitPlane = planeRect().adjusted(-hitMargin, -hitMargin, hitMargin, hitMargin);
    // The strip is tested first, so in a widget too narrow for the gap the plane's wider hit area
    // cannot take its presses.
    if (stripRect().contains(p)) {
        m_drag = Drag::strip;
        focusOnPress(stripStop());
        pressStrip(p);
    } else if (hitPlane.contains(p)) {
        m_drag = Drag::plane;
        focusOnPress(planeStop());
        pressPlane(p);
    }
}

void SpectrumField::mouseMoveEvent(QMouseEvent* event)
{
    // The part pressed keeps the drag even when the pointer crosses the other one.
    if (m_drag == Drag::plane)
        pressPlane(event->position());
    else if (m_drag == Drag::strip)
        pressStrip(event->position());
}

void SpectrumField::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button in the middle of a drag does not end it.
    if (event->button() == Qt::LeftButton)
        m_drag = Drag::none;
}
