/*
 * Measures, shortens and paints a footer pill. Its widths are the word's advance plus chrome(),
 * and widthIn() and shownText() both shorten through cut(), so the width a layout grants and the
 * text drawn in it agree. The font is built afresh by footerFont() for measuring and painting
 * alike.
 */
#include "Views/Kit/Controls/FooterPill.h"

#include "Services/Typeface.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr double dot = 5;
constexpr double gap = 6;

} // namespace

FooterPill::FooterPill(Kind kind, QWidget* parent) : QAbstractButton(parent), m_kind(kind)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont FooterPill::footerFont()
{
    QFont font = Typeface::mono(9, QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    return font;
}

QString FooterPill::cut(const QString& text, const QFontMetricsF& metrics, double room)
{
    // Half a point of tolerance keeps a text from being shortened over a rounding difference.
    if (metrics.horizontalAdvance(text) <= room + 0.5)
        return text;
    // The words after the count are what it counts; a word cut short says
    // less than the words before it, so they go whole, last first.
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    // "2 not open" is tried as "2 not …", then "2 …". A single word skips the loop and is cut by
    // letters.
    for (qsizetype kept = words.size() - 1; kept >= 1; --kept) {
        const QString head = words.first(kept).join(u' ') + QStringLiteral(" …");
        if (metrics.horizontalAdvance(head) <= room + 0.5)
            return head;
    }
    return metrics.elidedText(text, Qt::ElideRight, room);
}

double FooterPill::chevron()
{
    return GlyphButton::symbolBox({}, 6.5).width();
}

double FooterPill::chrome() const
{
    double w = 2 * padding();
    // From left to right: dot, gap, text, gap, chevron. With the padding a tag takes 14 + 17 + 7.8
    // = 38.8 pt beside its word, a plain pill 16.
    if (m_kind == Kind::tag)
        w += dot + gap + gap + chevron();
    return w;
}

QSize FooterPill::sizeHint() const
{
    return {int(std::ceil(chrome() + QFontMetricsF(footerFont()).horizontalAdvance(text()))), 20};
}

QSize FooterPill::minimumSizeHint() const
{
    if (m_kind != Kind::tag)
        return sizeHint();
    return {int(std::ceil(chrome() + QFontMetricsF(footerFont()).horizontalAdvance(QStringLiteral("…")))), 20};
}

int FooterPill::countLeast() const
{
    const QString head = text().section(u' ', 0, 0) + QStringLiteral(" …");
    // For a one-word text the added " …" would be wider than the text itself, hence the limit to
    // the whole width.
    return std::min(sizeHint().width(),
                    int(std::ceil(chrome() + QFontMetricsF(footerFont()).horizontalAdvance(head))));
}

int FooterPill::widthIn(int room) const
{
    const int whole = sizeHint().width();
    if (room >= whole)
        return whole;
    const QFontMetricsF metrics(footerFont());
    const QString shown = cut(text(), metrics, room - chrome());
    // Rounding up and the tolerance in cut() can exceed the room slightly, so the result is held
    // to it; a negative room gives 0.
    return std::clamp(int(std::ceil(chrome() + metrics.horizontalAdvance(shown))), 0, std::max(room, 0));
}

QString FooterPill::shownText() const
{
    return cut(text(), QFontMetricsF(footerFont()), width() - chrome());
}

void FooterPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so ground, dot, text and chevron fade alike.
    if (!isEnabled())
        painter.setOpacity(0.4);
    const Palette& p = ViewEnvironment::palette(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ViewEnvironment::faded(p.ink, 0.07));
    painter.drawRoundedRect(QRectF(rect()), 5, 5);
    double x = padding();
    if (m_kind == Kind::tag) {
        painter.setBrush(p.seal);
        painter.drawEllipse(QRectF(x, (height() - dot) / 2.0, dot, dot));
        x += dot + gap;
    }
    const QFont font = footerFont();
    painter.setFont(font);
    painter.setPen(p.inkSecondary);
    const QString shown = shownText();
    const double textWidth = QFontMetricsF(font).horizontalAdvance(shown);
    // The two extra points keep rounding from clipping the last letter.
    painter.drawText(QRectF(x, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (m_kind == Kind::tag) {
        const double side = chevron();
        // The chevron follows the measured text, not the pill's right edge, so it stays beside a
        // shortened word.
        SymbolCache::paint(painter, QStringLiteral("chevron.down"),
                           QRectF(x + textWidth + gap, (height() - side) / 2, side, side), p.inkSecondary);
    }
}
