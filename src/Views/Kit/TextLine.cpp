/*
 * Draws text on a single line, shortened only when eliding is on and the widget is narrower than
 * the text. Setters that affect the measured width end in changed(), which drops the cached width
 * and requests layout and paint; colour, alignment and elide mode just repaint. The shortened text
 * is worked out at each paint, so it follows the current width.
 */
#include "Views/Kit/TextLine.h"

#include "Views/Kit/ViewEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

TextLine::TextLine(QWidget* parent) : QWidget(parent), m_colour([](const Palette& p) { return p.ink; })
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

TextLine::TextLine(const QString& text, const QFont& font, Colour colour, QWidget* parent) : TextLine(parent)
{
    m_text = text;
    m_font = font;
    m_colour = std::move(colour);
}

void TextLine::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    changed();
}

void TextLine::setTextFont(const QFont& font)
{
    // Replaces the whole font, letter spacing included, so tracking must be set again afterwards.
    m_font = font;
    changed();
}

void TextLine::setTracking(double tracking)
{
    m_font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    changed();
}

void TextLine::setColour(Colour colour)
{
    m_colour = std::move(colour);
    update();
}

QColor TextLine::colour() const
{
    return m_colour(ViewEnvironment::palette(this));
}

void TextLine::setElides(bool elides)
{
    m_elides = elides;
    // A fixed width would never let a layout squeeze the line, and eliding would have nothing to
    // do.
    setSizePolicy(elides ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    changed();
}

void TextLine::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    update();
}

void TextLine::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

double TextLine::naturalWidth() const
{
    if (!m_naturalWidth)
        m_naturalWidth = QFontMetricsF(m_font).horizontalAdvance(m_text);
    return *m_naturalWidth;
}

QString TextLine::shownText() const
{
    if (!m_elides || naturalWidth() <= width())
        return m_text;
    return QFontMetricsF(m_font).elidedText(m_text, m_elideMode, width());
}

QSize TextLine::sizeHint() const
{
    // Rounded up so that a line given its hint is not elided: 80.3 asks for 81, which passes the
    // width test in shownText().
    return {int(std::ceil(naturalWidth())), int(std::ceil(QFontMetricsF(m_font).height()))};
}

QSize TextLine::minimumSizeHint() const
{
    if (!m_elides)
        return sizeHint();
    // An eliding line can shrink until just the ellipsis fits.
    return {int(std::ceil(QFontMetricsF(m_font).horizontalAdvance(QStringLiteral("…")))),
            sizeHint().height()};
}

void TextLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_font);
    painter.setPen(colour());
    painter.drawText(QRectF(rect()), int(m_alignment) | Qt::TextSingleLine, shownText());
}

void TextLine::changed()
{
    m_naturalWidth.reset();
    updateGeometry();
    update();
}
