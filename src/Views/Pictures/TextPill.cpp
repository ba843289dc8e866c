/*
 * Draws a text button whose width is measured from its title, with room for a chevron when one is
 * set. sizeHint() and paintEvent() each work out the same side margins, gap and chevron box, so a
 * change in one has to be made in the other too. The focus handlers record how focus arrived, and
 * painting reads that to decide on the ring.
 */
#include "Views/Pictures/TextPill.h"

#include "Services/Typeface.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QFontMetricsF>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double chevronPoints = 7;

QFont titleFont()
{
    return Typeface::sans(10, QFont::Normal);
}

} // namespace

TextPill::TextPill(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setFocusPolicy(Qt::TabFocus);
    // The title's font follows the type size, and the pill's size with it.
}

void TextPill::setChevron(bool chevron)
{
    m_chevron = chevron;
    // The chevron changes the width, so the layout has to ask for the size again; a repaint alone
    // would keep the old one.
    updateGeometry();
    update();
}

QSize TextPill::sizeHint() const
{
    // A title 40 pt wide gives 40 + 20 = 60, or 40 + 18 + 4 = 62 plus the chevron's box. Both
    // sides round up, so a fraction is never cut off.
    const QFontMetricsF metrics(titleFont());
    const double side = m_chevron ? 9 : 10;
    double w = metrics.horizontalAdvance(text()) + 2 * side;
    if (m_chevron)
        w += 4 + GlyphButton::symbolBox({}, chevronPoints).width();
    return {int(std::ceil(w)), int(std::ceil(metrics.height() + 10))};
}

void TextPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette& theme = ViewEnvironment::palette(this);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 7, 7);
    painter.fillPath(shape, ViewEnvironment::faded(theme.ink, 0.08));
    if (hasFocus() && m_keyboardFocus) {
        painter.setPen(QPen(theme.seal, 1.5));
        painter.drawPath(shape);
    }
    const QColor ink = ViewEnvironment::faded(theme.ink, 0.85);
    const double side = m_chevron ? 9 : 10;
    const QFont font = titleFont();
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text());
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(side, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (m_chevron) {
        const double box = GlyphButton::symbolBox({}, chevronPoints).width();
        SymbolCache::paint(painter, QStringLiteral("chevron.down"),
                           GlyphButton::symbolBox({side + textWidth + 4 + box / 2, height() / 2.0}, chevronPoints),
                           ink);
    }
}

// The ring marks the control the keys reach, not one a click focused.
void TextPill::focusInEvent(QFocusEvent* event)
{
    // Focus that comes back for another reason, such as the window becoming active again, counts
    // as not from the keys and shows no ring.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void TextPill::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}
