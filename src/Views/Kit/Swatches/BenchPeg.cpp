/*
 * Draws a small tinted badge, either as a widget of fixed size or straight into another view's
 * painter. Both routes end in the paint overload that takes the glyph, so the widget and the views
 * that paint for themselves look alike.
 */
#include "Views/Kit/Swatches/BenchPeg.h"

#include "Views/Kit/Images/AppGlyph.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QPainter>

#include <cmath>

BenchPeg::BenchPeg(double size, std::optional<QColor> tint, QWidget* parent) : QWidget(parent), m_tint(tint)
{
    // Rounded up so that a fractional size is not cut: 10.5 gives 11.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
    ViewEnvironment::labelled(this, tr("On the Bench"));
}

QColor BenchPeg::currentTint() const
{
    // The palette is read on each call, so a badge without its own tint takes up a new theme at
    // its next repaint.
    return m_tint.value_or(ViewEnvironment::palette(this).seal);
}

void BenchPeg::paint(QPainter& painter, const QRectF& rect, const QColor& tint)
{
    paint(painter, rect, tint, AppGlyph::durivid());
}

void BenchPeg::paint(QPainter& painter, const QRectF& rect, const QColor& tint, const std::optional<SvgImage>& glyph)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (glyph) {
        // Fitted without distortion.
        const QSizeF natural = glyph->size().isEmpty() ? rect.size() : glyph->size();
        // A 20 × 10 glyph in a 12 × 12 square becomes 12 × 6 and is then centred. An empty natural
        // size has no proportions to keep, so the glyph fills the rectangle.
        const QSizeF fitted = natural.scaled(rect.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(rect.center());
        glyph->paint(painter, target, tint);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawEllipse(rect);
    }
    painter.restore();
}

void BenchPeg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), currentTint());
}
