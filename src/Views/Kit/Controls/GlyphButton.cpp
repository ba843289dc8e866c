/*
 * Paints a button showing either a symbol or a short text, with ink and fill worked out at each
 * paint by functions of the theme and the button's look: on, enabled and how far the hover has
 * faded in. Setters store their value and ask for a repaint; enter, leave and disabling only move
 * the hover's target. Setting a symbol clears the text and the other way round, so the last one
 * set is shown.
 */
#include "Views/Kit/Controls/GlyphButton.h"

#include "Services/Typeface.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QEnterEvent>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include <cmath>

GlyphButton::GlyphButton(QSizeF frame, QWidget* parent)
    : QAbstractButton(parent), m_frame(frame), m_ink([](const Palette& p, const Look&) { return p.ink; })
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
}

void GlyphButton::setSymbol(const QString& name, double pointSize)
{
    m_symbol = name;
    m_pointSize = pointSize;
    m_glyphText.clear();
    update();
}

void GlyphButton::setGlyphText(const QString& text, const QFont& font)
{
    m_glyphText = text;
    m_font = font;
    // The scale the font was made for is kept, so that event() can rescale from it when the type
    // size changes.
    m_fontScale = Typeface::scale();
    m_symbol.clear();
    update();
}

void GlyphButton::setInk(Paint ink)
{
    m_ink = std::move(ink);
    update();
}

void GlyphButton::setFill(Paint fill, double radius)
{
    m_fill = std::move(fill);
    m_radius = radius;
    update();
}

void GlyphButton::setHoverSeconds(double seconds)
{
    delete m_hover;
    // The new fade starts at the pointer's present state, so replacing it under the pointer causes
    // no jump. Until this has been called there is no fade and look() reports a hover of 0.
    m_hover = new Fade(this, seconds, underMouse() ? 1 : 0);
}

void GlyphButton::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    update();
}

void GlyphButton::setFrameSize(QSizeF frame)
{
    m_frame = frame;
    setFixedSize(sizeHint());
    update();
}

GlyphButton::Look GlyphButton::look() const
{
    return {m_on, isEnabled(), m_hover ? m_hover->value() : 0.0};
}

QColor GlyphButton::currentInk() const
{
    // An empty ink function gives an invalid colour, while an empty fill gives a transparent one,
    // which paintEvent skips.
    return m_ink ? m_ink(ViewEnvironment::palette(this), look()) : QColor();
}

QColor GlyphButton::currentFill() const
{
    return m_fill ? m_fill(ViewEnvironment::palette(this), look()) : QColor(Qt::transparent);
}

QSize GlyphButton::sizeHint() const
{
    // Widget sizes are whole numbers, so a frame 20.5 wide takes 21; glyphRect() keeps the exact
    // frame for drawing.
    return {int(std::ceil(m_frame.width())), int(std::ceil(m_frame.height()))};
}

QRectF GlyphButton::glyphRect() const
{
    return QRectF(QPointF(0, 0), m_frame);
}

QRectF GlyphButton::symbolBox(QPointF centre, double pointSize)
{
    // The icon set draws on a 24-unit grid with two units of margin: a box of
    // 1.2 × the point size gives a glyph about as tall as the text's capitals and ascenders.
    const double side = pointSize * 1.2;
    return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

void GlyphButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = glyphRect();
    const QColor fill = currentFill();
    if (fill.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(area, m_radius, m_radius);
        painter.fillPath(path, fill);
    }
    // A button that takes the keyboard shows it has it.
    if (hasFocus()) {
        painter.setPen(QPen(ViewEnvironment::palette(this).seal, 1.5));
        painter.setBrush(Qt::NoBrush);
        // The inset is half the pen, so the outline is not cut off at the frame. The radius is at
        // least 4, which rounds the outline even on a square button.
        painter.drawRoundedRect(area.adjusted(0.75, 0.75, -0.75, -0.75), std::max(m_radius, 4.0), std::max(m_radius, 4.0));
    }
    const QColor ink = currentInk();
    if (!m_symbol.isEmpty()) {
        SymbolCache::paint(painter, m_symbol, symbolBox(area.center(), m_pointSize), ink);
        return;
    }
    painter.setFont(m_font);
    painter.setPen(ink);
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, m_glyphText);
}

void GlyphButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // A disabled control takes no hover: it offers nothing to press.
    if (m_hover && isEnabled())
        m_hover->setTarget(1);
}

void GlyphButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    if (m_hover)
        m_hover->setTarget(0);
}

bool GlyphButton::event(QEvent* event)
{
    // The glyph text's font follows the type size as the text line's does.
    if (TypeSizeChange::is(event, TypeSizeChange::Step::fonts) && !m_glyphText.isEmpty() &&
        TypeSizeFollowing::follows(m_font)) {
        // The font is scaled from the last scale to the new one, and the new one is then stored;
        // otherwise the next change would apply this step again. Symbols keep their point size
        // here.
        const double scale = Typeface::scale();
        m_font = TypeSizeFollowing::rescaled(m_font, m_fontScale, scale);
        m_fontScale = scale;
        updateGeometry();
        update();
    }
    return QAbstractButton::event(event);
}

void GlyphButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A button disabled under the pointer gets no leave event at that moment, so its hover is
        // faded out here.
        if (m_hover && !isEnabled())
            m_hover->setTarget(0);
        update();
    }
}
