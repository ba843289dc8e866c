/*
 * Turns pointer positions into hue, saturation and brightness, and paints the ring, the triangle
 * and their handles from the colour currently held. Hit testing, handle positions and painting all
 * start from geometry(), so what is drawn is also what the pointer meets. A press settles which
 * part is dragged, moves keep to that part wherever they go, and the left button's release ends
 * the drag. pick() only emits `changed`; it writes no colour itself, and the handles are placed
 * from hue(), saturation() and brightness().
 */
#include "Views/Kit/Controls/ColorWheel.h"

#include "Model/TvColor.h"
#include "Views/Kit/Controls/TriangleRenderer.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QConicalGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QColor srgb(const TriangleRenderer::RGB& c, double alpha = 1)
{
    // Components are clamped so that a small rounding overshoot stays inside QColor's ordinary
    // range of 0 to 1.
    return QColor::fromRgbF(float(HsbPicker::clamp01(c.r)), float(HsbPicker::clamp01(c.g)),
                            float(HsbPicker::clamp01(c.b)), float(alpha));
}

} // namespace

ColorWheel::ColorWheel(QWidget* parent) : HsbPicker(parent, FirstStop::hue, tr("Saturation and brightness")) {}

ColorWheel::Geometry ColorWheel::geometry(QSizeF size, QPointF origin)
{
    // The shorter side sets the circle, which is centred along the longer one: an area of 200 ×
    // 160 gives outer 80, inner 62 and a centre at (100, 80) from the origin. Below a diameter of
    // 36 the inner radius is negative, which paintEvent checks for.
    const double diameter = std::min(size.width(), size.height());
    Geometry g;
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

double ColorWheel::focusRing(Part part) const
{
    return focusRingWidth(part == Part::ring ? hueStop() : shadeStop());
}

QPointF ColorWheel::ringHandleCentre() const
{
    const Geometry g = geometry();
    // The y axis points down, so growing angles run clockwise: hue 0.25 lies straight below the
    // centre. The handle sits midway across the band.
    const double a = 2 * M_PI * hue();
    return g.centre + (g.outer + g.inner) / 2 * QPointF(std::cos(a), std::sin(a));
}

QPointF ColorWheel::triangleHandleCentre() const
{
    const Geometry g = geometry();
    const auto v = TriangleRenderer::corners(hue(), g.centre, g.inner);
    // The three weights add up to 1 over the hue, white and black corners. Saturation 0.5 and
    // brightness 0.8 give 0.4, 0.4 and 0.2; at brightness 0 the handle is on the black corner
    // whatever the saturation.
    const double sb = saturation() * brightness();
    return v[0] * sb + v[1] * (brightness() - sb) + v[2] * (1 - brightness());
}

void ColorWheel::pick(QPointF p, std::optional<Part> part)
{
    const Geometry g = geometry();
    const QPointF d = p - g.centre;
    // The gaps between the triangle's sides and the ring count as triangle, and anything beyond
    // the ring counts as ring.
    if (!part)
        part = std::hypot(d.x(), d.y()) <= g.inner ? Part::triangle : Part::ring;
    m_dragTarget = part;
    if (*part == Part::ring) {
        double angle = std::atan2(d.y(), d.x());
        // atan2 gives −π to π, and hue needs 0 to 2π: straight up is −90°, which becomes 270° and
        // hue 0.75.
        if (angle < 0)
            angle += 2 * M_PI;
        const double degrees = angle / (2 * M_PI) * 360;
        // Hue goes in whole degrees, so 359.6° rounds to 360 and is reported as 1, not 0.
        emit changed(clamp01(std::round(degrees) / 360), saturation(), brightness());
        return;
    }
    TriangleRenderer::Weights w =
        TriangleRenderer::weights(p, TriangleRenderer::corners(hue(), g.centre, g.inner));
    // A point outside the triangle has a negative weight. Dropping it and scaling the rest back to
    // a sum of 1 puts the point on the edge: 0.7, 0.5 and −0.2 become about 0.58, 0.42 and 0.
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
    emit changed(hue(), sb.saturation, sb.brightness);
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
    // Mirrored stops turn the gradient clockwise: hue 0.25 goes to stop 0.75, straight down, where
    // ringHandleCentre() puts it. Both ends are the same red, so no seam shows.
    for (int i = 0; i <= 24; ++i)
        hues.setColorAt(1 - i / 24.0, srgb(TriangleRenderer::hsvToRgb(i / 24.0, 1, 1)));
    // The path's default odd-even fill leaves the inner circle empty.
    QPainterPath band;
    band.addEllipse(g.centre, g.outer, g.outer);
    band.addEllipse(g.centre, g.inner, g.inner);
    painter.fillPath(band, hues);

    // Triangle: the renderer's bitmap for the whole degree, stretched over 2 × inner.
    const int side = std::max(8, int(2 * g.inner));
    const QImage triangle = TriangleRenderer::shared().image(hue(), side);
    if (!triangle.isNull())
        painter.drawImage(QRectF(g.centre.x() - g.inner, g.centre.y() - g.inner, 2 * g.inner, 2 * g.inner),
                          triangle);

    // Ring handle: pure hue, a 2-pt white border inside, a soft shadow.
    const QPointF ringAt = ringHandleCentre();
    const QRectF ringHandle(ringAt - QPointF(6.5, 6.5), QSizeF(13, 13));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(0.4 * 255 / 2)));
    painter.drawEllipse(ringHandle.adjusted(-1, -1, 1, 1));
    painter.setBrush(srgb(TriangleRenderer::hsvToRgb(hue(), 1, 1)));
    painter.drawEllipse(ringHandle);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    // Insetting by half the pen keeps the border within the 13-pt circle.
    painter.drawEllipse(ringHandle.adjusted(1, 1, -1, -1));

    // Triangle handle: a dark halo behind a black or white ring.
    const QPointF sbAt = triangleHandleCentre();
    const QRectF sbHandle(sbAt - QPointF(6, 6), QSizeF(12, 12));
    painter.setPen(QPen(QColor(0, 0, 0, int(0.25 * 255)), 3));
    // Both outlines end at the 12-pt circle; the halo is twice as wide, so its inner half stays
    // visible inside the ring drawn over it.
    painter.drawEllipse(sbHandle.adjusted(1.5, 1.5, -1.5, -1.5));
    const auto rgb = TriangleRenderer::hsvToRgb(hue(), saturation(), brightness());
    const TvColor front = TvColor(rgb.r, rgb.g, rgb.b, 1).readableForeground();
    painter.setPen(QPen(QColor::fromRgbF(float(front.r), float(front.g), float(front.b)), 1.5));
    painter.drawEllipse(sbHandle.adjusted(0.75, 0.75, -0.75, -0.75));

    // Focus rings in the seal colour, each inside its circle.
    if (const double w = focusRing(Part::ring); w > 0) {
        painter.setPen(QPen(theme.seal, w));
        // The outer edge of this ring touches the widget's edge along its shorter side, using up
        // the room geometry() left free.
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
    const Geometry g = geometry();
    const QPointF d = event->position() - g.centre;
    // The part is decided before pick() because the focus has to move to its stop first.
    const Part part = std::hypot(d.x(), d.y()) <= g.inner ? Part::triangle : Part::ring;
    focusOnPress(part == Part::ring ? ringStop() : triangleStop());
    pick(event->position(), part);
}

void ColorWheel::mouseMoveEvent(QMouseEvent* event)
{
    // Passing the held part on keeps a drag from jumping between ring and triangle when it crosses
    // the inner circle.
    if (m_dragTarget)
        pick(event->position(), m_dragTarget);
}

void ColorWheel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragTarget.reset();
}
