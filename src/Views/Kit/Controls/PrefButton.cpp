/*
 * Draws a flat text button whose fixed size follows its title. Measuring and painting share
 * `titleFont`, so a font set on the widget changes neither; the two must keep using the same font
 * or the title may not fit. Colours are looked up at each paint.
 */
#include "Views/Kit/Controls/PrefButton.h"

#include "Services/Typeface.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QFont titleFont()
{
    return Typeface::sans(11.5, QFont::Normal);
}

} // namespace

PrefButton::PrefButton(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setCursor(Qt::ArrowCursor);
    // Tab focus only: a click presses the button without moving the keyboard to it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor PrefButton::titleColour() const
{
    return ViewEnvironment::faded(ViewEnvironment::palette(this).ink, isEnabled() ? 0.85 : 0.3);
}

QSize PrefButton::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    // Rounded up, because a fractional text width cut to an integer would leave too little room.
    return {int(std::ceil(metrics.horizontalAdvance(text()) + 2 * horizontalInset)),
            int(std::ceil(metrics.height() + 2 * verticalInset))};
}

void PrefButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(background, ViewEnvironment::faded(ViewEnvironment::palette(this).ink, 0.07));
    painter.setFont(titleFont());
    painter.setPen(titleColour());
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        painter.setPen(QPen(ViewEnvironment::palette(this).seal, 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the 1-wide outline wholly inside the widget, where it would
        // otherwise lose its outer half.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    }
}

void PrefButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}
