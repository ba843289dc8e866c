/*
 * Paints a circle with one half filled, as a widget of fixed size or directly through the static
 * function. The filled half and the outline share one circle, drawn in the same tint.
 */
#include "Views/Kit/Swatches/ContrastPeg.h"

#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

ContrastPeg::ContrastPeg(double size, std::optional<QColor> tint, QWidget* parent)
    : QWidget(parent), m_tint(tint)
{
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
    ViewEnvironment::labelled(this, tr("In Contrast"));
}

QColor ContrastPeg::currentTint() const
{
    return m_tint.value_or(ViewEnvironment::palette(this).seal);
}

void ContrastPeg::paint(QPainter& painter, const QRectF& rect, const QColor& tint)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(rect.width(), rect.height());
    const double line = std::max(1.0, side / 12);
    // The stroke straddles the circle's edge, so the circle is one line width smaller: a side of
    // 24 gives a line of 2 and a circle of 22, whose stroke just reaches the edge.
    QRectF circle(0, 0, side - line, side - line);
    circle.moveCenter(rect.center());
    QPainterPath left;
    left.moveTo(circle.center());
    // Qt counts angles anticlockwise from three o'clock, so 180 degrees from 90 run from the top
    // through the left to the bottom.
    left.arcTo(circle, 90, 180);
    left.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawPath(left);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(tint, line));
    painter.drawEllipse(circle);
    painter.restore();
}

void ContrastPeg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), currentTint());
}
