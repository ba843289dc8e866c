/*
 * Draws a divider as a fixed-size strip: the height is rounded to whole points once, and painting
 * fills the full rectangle.
 */
#include "Views/Kit/Controls/Rule.h"

#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QPainter>

#include <cmath>

Rule::Rule(double height, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(1, int(std::lround(height)));
}

void Rule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ViewEnvironment::faded(ViewEnvironment::palette(this).ink, 0.09));
}
