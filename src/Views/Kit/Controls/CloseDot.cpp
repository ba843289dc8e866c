/*
 * Draws a round close button whose fill follows a hover fade, and closes the window around it on a
 * click. Entering and leaving only set the fade's target; each paint then mixes the colour from
 * the current palette and the fade's value.
 */
#include "Views/Kit/Controls/CloseDot.h"

#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

namespace {

// Straight interpolation with alpha included: t = 0 gives a, t = 1 gives b.
QColor mix(const QColor& a, const QColor& b, double t)
{
    auto channel = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(channel(a.redF(), b.redF())), float(channel(a.greenF(), b.greenF())),
                            float(channel(a.blueF(), b.blueF())), float(channel(a.alphaF(), b.alphaF())));
}

} // namespace

CloseDot::CloseDot(QWidget* parent) : QAbstractButton(parent), m_hover(new Fade(this, 0.12))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Clicking the dot leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    ViewEnvironment::labelled(this, tr("Close"));
    connect(this, &QAbstractButton::clicked, this, &CloseDot::closeOwnWindow);
}

QSize CloseDot::sizeHint() const
{
    // 9 + 2 × 6 = 21; paintEvent insets the circle by the same margin.
    const int side = int(dotSize + 2 * hitMargin);
    return {side, side};
}

QColor CloseDot::currentFill() const
{
    const Palette& p = ViewEnvironment::palette(this);
    return mix(ViewEnvironment::faded(p.ink, 0.16), p.seal, m_hover->value());
}

// A dot without a parent is its own window, and then nothing is closed.
void CloseDot::closeOwnWindow()
{
    // The same road as the window's own close command (and its close guard).
    if (QWidget* own = window(); own && own != this)
        own->close();
}

void CloseDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(currentFill());
    painter.drawEllipse(QRectF(hitMargin, hitMargin, dotSize, dotSize));
}

void CloseDot::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hover->setTarget(1);
}

void CloseDot::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hover->setTarget(0);
}
