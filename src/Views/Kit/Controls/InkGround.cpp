/*
 * Fills the widget with one rounded rectangle in the theme's ink. The palette is looked up at each
 * paint, so a new theme shows at the next repaint.
 */
#include "Views/Kit/Controls/InkGround.h"

#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QPainter>
#include <QPainterPath>

InkGround::InkGround(double radius, double inkOpacity, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_inkOpacity(inkOpacity)
{
}

void InkGround::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ground;
    ground.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(ground, ViewEnvironment::faded(ViewEnvironment::palette(this).ink, m_inkOpacity));
}
