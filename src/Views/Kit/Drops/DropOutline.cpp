/*
 * Strokes one rounded rectangle in the theme's seal colour, read afresh at each paint, and lets
 * the mouse through to what lies beneath.
 */
#include "Views/Kit/Drops/DropOutline.h"

#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QPainter>
#include <QPen>

DropOutline::DropOutline(double inset, double radius, QWidget* parent)
    : QWidget(parent), m_inset(inset), m_radius(radius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void DropOutline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ViewEnvironment::palette(this).seal, 2));
    painter.setBrush(Qt::NoBrush);
    // The line's middle lies 1 pt inside the inset rectangle.
    const double in = m_inset + 1;
    // An inset of 4 puts the middle at 5, so the line covers 4 to 6; the radius applies to that
    // middle.
    painter.drawRoundedRect(QRectF(rect()).adjusted(in, in, -in, -in), m_radius, m_radius);
}
