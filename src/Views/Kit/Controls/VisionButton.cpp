/*
 * Draws an eye symbol, with a caption and a faint ground when the vision is not typical. Nothing
 * about the vision is stored: sizeHint() and paintEvent() each call the function given to the
 * constructor, so a new answer shows only after a new layout and repaint. Both lay out the same
 * row, and their paddings must change together.
 */
#include "Views/Kit/Controls/VisionButton.h"

#include "Services/Typeface.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

// `vision` must hold a callable: it is called unchecked for each size and each paint, and an empty
// std::function throws.
VisionButton::VisionButton(std::function<Vision()> vision, double fontSize, const QString& help, QWidget* parent)
    : QAbstractButton(parent), m_vision(std::move(vision)), m_fontSize(fontSize)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ViewEnvironment::labelled(this, help);
}

QFont VisionButton::captionFont() const
{
    QFont font = Typeface::mono(m_fontSize, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return font;
}

QString VisionButton::caption() const
{
    const Vision v = m_vision();
    return v == Vision::typical ? QString() : Visions::title(v).toUpper();
}

// 8 before and after the symbol, plus 6 and the caption if there is one. A symbol 14 wide with a
// caption of 40.3 makes 76.3, rounded up to 77 so that the text is not cut.
QSize VisionButton::sizeHint() const
{
    const double symbol = GlyphButton::symbolBox({}, 11).width();
    double w = 8 + symbol + 8;
    if (const QString c = caption(); !c.isEmpty())
        w += 6 + QFontMetricsF(captionFont()).horizontalAdvance(c);
    return {int(std::ceil(w)), 26};
}

void VisionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette& p = ViewEnvironment::palette(this);
    const bool typical = m_vision() == Vision::typical;
    if (!typical) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ViewEnvironment::faded(p.ink, 0.07));
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
    }
    const QColor ink = typical ? p.inkTertiary : p.sealInk;
    const QRectF box = GlyphButton::symbolBox({0, 0}, 11);
    const QRectF symbol(8, (height() - box.height()) / 2, box.width(), box.height());
    SymbolCache::paint(painter, typical ? QStringLiteral("eye") : QStringLiteral("eye.trianglebadge.exclamationmark"),
                       symbol, ink);
    if (const QString c = caption(); !c.isEmpty()) {
        painter.setFont(captionFont());
        painter.setPen(ink);
        // Starts 6 after the symbol and runs to the right edge, which takes in the 8 of padding
        // that sizeHint() adds.
        painter.drawText(QRectF(symbol.right() + 6, 0, width() - symbol.right() - 6, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, c);
    }
}
