/*
 * Draws a gradient track with a round thumb and turns pointer drags, arrow keys and assistive
 * calls into `changed`. None of these inputs writes `m_value`: the host has to answer with
 * `setValue`, and that alone moves the thumb. `valueAt` and `thumbRect` are inverse mappings and
 * must stay so, or the thumb would not land under the pointer. Focus only sets the target of a
 * fade, whose present value the painting reads for the ring and halo.
 */
#include "Views/Kit/Controls/GradientSlider.h"

#include "Model/NumberText.h"
#include "Platform/DesktopHints.h"
#include "Views/Kit/Controls/AccessibleSliders.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Controls/HeldArrows.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QAccessible>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

double clamp01(double v)
{
    return v >= 0 ? (v > 1 ? 1 : v) : 0; // not a number gives 0
}

const QColor thumbFill = QColor::fromRgbF(247 / 255.f, 244 / 255.f, 238 / 255.f);

} // namespace

GradientSlider::GradientSlider(QWidget* parent) : QWidget(parent), m_focus(new Fade(this, 0.12))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(height));
    // The helper is a child of this widget and filters its events, so no key handler is needed
    // here; its `released` is passed on as `keyReleased`.
    m_arrows = new HeldArrows(this, {Qt::Key_Left, Qt::Key_Right},
                              [this](const HeldArrows::Press& press, int count) {
                                  keyStep(press.key, press.shift(), count);
                              });
    connect(m_arrows, &HeldArrows::released, this, &GradientSlider::keyReleased);
    AccessibleSliders::install();
}

void GradientSlider::setValue(double value)
{
    // NaN is unequal to itself, so without the second test a host that keeps setting NaN would
    // cause a repaint and a notification each time.
    if (value == m_value || (std::isnan(value) && std::isnan(m_value)))
        return;
    m_value = value;
    update();
    AccessibleSliders::valueChanged(this, 0);
}

void GradientSlider::setStops(const QList<QColor>& stops)
{
    if (stops == m_stops)
        return;
    m_stops = stops;
    update();
}

void GradientSlider::setLabel(const QString& label)
{
    setAccessibleName(label);
}

void GradientSlider::setSpokenValue(const QString& spoken)
{
    m_spoken = spoken;
}

QString GradientSlider::spokenValue() const
{
    if (!m_spoken.isEmpty())
        return m_spoken;
    return NumberText::fixed(m_value * 100, 0) + QLatin1Char('%');
}

double GradientSlider::valueAt(double x) const
{
    // The thumb's centre travels from half a thumb inside the left edge to half a thumb inside the
    // right. At width 112 the travel is 100, so x = 31 gives (31 - 6) / 100 = 0.25. The lower
    // bound of 1 keeps the divisor positive when the widget is no wider than the thumb.
    return clamp01((x - thumbSide / 2) / std::max(width() - thumbSide, 1.0));
}

QRectF GradientSlider::thumbRect() const
{
    // The stored value may lie outside 0 to 1 or be NaN; clamping here keeps the thumb on the
    // track. At width 112 a value of 0.25 puts the left edge at 25 and the centre at 31.
    const double x = (width() - thumbSide) * clamp01(m_value);
    return {x, (height - thumbSide) / 2, thumbSide, thumbSide};
}

double GradientSlider::focusRing() const
{
    const double full = DesktopHints::shared().increaseContrast() ? 2.5 : 1.5;
    return full * m_focus->value();
}

bool GradientSlider::isKeyDown() const
{
    return m_arrows->isKeyDown();
}

void GradientSlider::setAccessibleValue(double value)
{
    emit changed(clamp01(value));
}

QList<AccessibleSliders::Slider> GradientSlider::accessibleSliders() const
{
    // Setting a value emits a signal, which this const method may not do itself, so the callback
    // keeps a non-const pointer.
    auto* self = const_cast<GradientSlider*>(this);
    return {{accessibleName(), m_value, spokenValue(), m_unit, [self](double v) { self->setAccessibleValue(v); }}};
}

QSize GradientSlider::sizeHint() const
{
    return {112, int(height)};
}

QSize GradientSlider::minimumSizeHint() const
{
    return {int(thumbSide), int(height)};
}

void GradientSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette& theme = ViewEnvironment::palette(this);

    const QRectF track(0, (height - trackHeight) / 2, width(), trackHeight);
    QLinearGradient gradient(track.topLeft(), track.topRight());
    // A single colour is set at both ends, because the spacing below would divide by zero for one
    // stop.
    if (m_stops.size() == 1) {
        gradient.setColorAt(0, m_stops.first());
        gradient.setColorAt(1, m_stops.first());
    }
    // Stops are spread evenly from 0 to 1: three colours sit at 0, 0.5 and 1.
    for (int i = 0; i < m_stops.size() && m_stops.size() > 1; ++i)
        gradient.setColorAt(double(i) / (m_stops.size() - 1), m_stops[i]);
    QPainterPath capsule;
    capsule.addRoundedRect(track, trackHeight / 2, trackHeight / 2);
    painter.fillPath(capsule, gradient);

    const QRectF thumb = thumbRect();
    if (DesktopHints::shared().increaseContrast() && m_focus->value() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ViewEnvironment::faded(theme.seal, 0.35 * m_focus->value()));
        painter.drawEllipse(thumb.adjusted(-haloGrowth, -haloGrowth, haloGrowth, haloGrowth));
    }
    // The thumb's shadow: black at 55 %, 1 pt down, a soft edge.
    painter.setPen(Qt::NoPen);
    // Three discs of alpha 46, grown by 1.5, 1 and 0.5, overlap so that the outer edge gets one
    // layer and the middle three, which stands in for a blur.
    for (int i = 3; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, int(255 * 0.55 / 3)));
        const double grow = 0.5 * i;
        painter.drawEllipse(thumb.translated(0, 1).adjusted(-grow, -grow, grow, grow));
    }
    painter.setBrush(thumbFill);
    painter.drawEllipse(thumb);
    const double ring = focusRing();
    if (ring > 0) {
        QPen pen(theme.seal, ring, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Inset by half the pen width, so the stroke's outer edge meets the thumb's edge: a ring
        // of 1.5 moves in by 0.75.
        painter.drawEllipse(thumb.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }
}

void GradientSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    const double x = event->position().x();
    // Both grab fields are cleared first, so a press on the track does not inherit the offset of
    // an earlier hold.
    m_grabOffset = 0;
    m_grabbedAt.reset();
    // The test uses the thumb's bounding square, so its corners outside the drawn circle also take
    // hold.
    if (m_grabsThumb && thumbRect().contains(event->position())) {
        m_grabOffset = x - thumbRect().center().x();
        m_grabbedAt = x;
        return;
    }
    emit changed(valueAt(x));
}

void GradientSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const double x = event->position().x();
    // A hand that shakes while it clicks has not moved the thumb.
    if (m_grabbedAt && std::abs(x - *m_grabbedAt) < 2)
        return;
    // Once the pointer has moved 2 or more away, the threshold is off for the rest of the drag, so
    // small moves back towards the start are reported too.
    m_grabbedAt.reset();
    // If the thumb's centre was at 31 and the press at 34, the offset is 3; at width 112 a move to
    // 44 then reports valueAt(41) = 0.35 with no jump.
    emit changed(valueAt(x - m_grabOffset));
}

void GradientSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    emit ended();
}

void GradientSlider::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_focus->setTarget(1);
}

void GradientSlider::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_focus->setTarget(0);
}

void GradientSlider::keyStep(int key, bool shift, int count)
{
    // The first step records the value, and later ones count from it, not from what the host set
    // in between, so rounding by the host does not add up. From 0.5 with a unit of 0.01, step 3
    // asks for 0.53, or 0.8 with Shift.
    if (count == 1)
        m_start = m_value;
    const double size = shift ? m_unit * 10 : m_unit;
    const double direction = key == Qt::Key_Right ? 1 : -1;
    emit changed(clamp01(m_start + count * direction * size));
    emit ended();
}
