/*
 * Turns a contrast grade into a small shape in two steps: geometry works out the measures in a
 * square at the origin, and paint moves that square into place and draws it. The widget stores a
 * grade and a size and passes them to the same paint function that other views can call. Layout
 * direction matters only for the half-filled shape.
 */
#include "Views/Kit/Swatches/GradeMark.h"

#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

GradeMark::GradeMark(Contrast::Grade grade, double size, QWidget* parent)
    : QWidget(parent), m_grade(grade), m_size(size)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Clicks and hovering go to whatever lies beneath the mark.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
}

void GradeMark::setGrade(Contrast::Grade grade)
{
    if (grade == m_grade)
        return;
    m_grade = grade;
    update();
}

QSize GradeMark::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return {side, side};
}

GradeMark::Geometry GradeMark::geometry(Contrast::Grade grade, double size, Qt::LayoutDirection direction)
{
    Geometry g;
    if (grade == Contrast::Grade::below) {
        // A size of 12 gives a bar 2 high at y = 5. Below a size of 7.2 the minimum of 1.2 takes
        // over, so the bar stays visible.
        const double h = std::max(size / 6, 1.2);
        g.bar = QRectF(0, (size - h) / 2, size, h);
        return g;
    }
    g.circle = QRectF(0, 0, size, size);
    // The enhanced grade keeps a ring width of 0, since paint fills its disc without a stroke.
    if (grade == Contrast::Grade::large || grade == Contrast::Grade::body)
        g.ringWidth = std::max(size / 7, 1.0);
    if (grade == Contrast::Grade::body) {
        // The leading half is the right one in a right-to-left layout, so the filled part starts
        // at the middle there.
        const double x = direction == Qt::RightToLeft ? size * 0.5 : 0;
        g.filledHalf = QRectF(x, 0, size * 0.5, size);
    }
    return g;
}

void GradeMark::paint(QPainter& painter, const QRectF& square, Contrast::Grade grade, const Palette& palette,
                      Qt::LayoutDirection direction)
{
    const double size = std::min(square.width(), square.height());
    const Geometry g = geometry(grade, size, direction);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The geometry lies at the origin, so the painter is moved to centre it, also when the given
    // rectangle is not square.
    painter.translate(square.center() - QPointF(size / 2, size / 2));
    painter.setPen(Qt::NoPen);
    if (grade == Contrast::Grade::below) {
        painter.setBrush(palette.inkSecondary);
        const double r = g.bar.height() / 2;
        painter.drawRoundedRect(g.bar, r, r);
    } else if (grade == Contrast::Grade::enhanced) {
        painter.setBrush(palette.ink);
        painter.drawEllipse(g.circle);
    } else {
        if (grade == Contrast::Grade::body) {
            // Cutting the disc with a rectangle gives the half a straight inner edge, and the ring
            // is then drawn over its outer edge.
            QPainterPath disc;
            disc.addEllipse(g.circle);
            QPainterPath half;
            half.addRect(g.filledHalf);
            painter.setBrush(palette.ink);
            painter.drawPath(disc.intersected(half));
        }
        // Stroked inside its edge, so the ring never spills out of the square.
        const double w = g.ringWidth;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette.ink, w));
        painter.drawEllipse(g.circle.adjusted(w / 2, w / 2, -w / 2, -w / 2));
    }
    painter.restore();
}

void GradeMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget's side is rounded up, so the mark is centred in it: a size of 10.5 in a widget of
    // 11 leaves 0.25 on each side.
    const QRectF square((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    paint(painter, square, m_grade, ViewEnvironment::palette(this), layoutDirection());
}
