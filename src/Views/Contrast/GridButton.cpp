/*
 * Measures and paints a small button by hand. sizeHint() and paintEvent() use the same horizontal
 * sum, an 8-point margin, the symbol's box, a 5-point gap and the word, so a change to one has to
 * be made in the other.
 */
#include "Views/Contrast/GridButton.h"

#include "Services/Typeface.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double symbolSize = 8;

} // namespace

GridButton::GridButton(const QString& symbol, QWidget* parent) : QAbstractButton(parent), m_symbol(symbol)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

// Hides QWidget::font() inside this class, so a font set on the widget affects neither the
// measuring nor the painting.
QFont GridButton::font()
{
    QFont f = Typeface::mono(9.5, QFont::Medium);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    return f;
}

void GridButton::setWord(const QString& word)
{
    if (word == m_word)
        return;
    m_word = word;
    setAccessibleDescription(word);
    // The size policy is fixed, so a word of another length needs a new sizeHint() from the layout
    // as well as a repaint.
    updateGeometry();
    update();
}

QSize GridButton::sizeHint() const
{
    const double symbol = GlyphButton::symbolBox({}, symbolSize).width();
    const double w = 8 + symbol + 5 + QFontMetricsF(font()).horizontalAdvance(m_word) + 8;
    // Rounded up so a fraction never cuts the word: a symbol 8 wide and a word of 40.3 make 69.3,
    // which becomes 70.
    return {int(std::ceil(w)), 20};
}

void GridButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette& p = ViewEnvironment::palette(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ViewEnvironment::faded(p.ink, 0.07));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    const double side = GlyphButton::symbolBox({}, symbolSize).width();
    SymbolCache::paint(painter, m_symbol, QRectF(8, (height() - side) / 2, side, side), p.inkTertiary);
    painter.setFont(font());
    painter.setPen(p.inkTertiary);
    painter.drawText(QRectF(8 + side + 5, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, m_word);
    if (hasFocus()) {
        // Moved in by half a point so the 1-point outline lies wholly inside the widget; the
        // radius shrinks by the same half.
        painter.setPen(QPen(p.seal, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
    }
}
