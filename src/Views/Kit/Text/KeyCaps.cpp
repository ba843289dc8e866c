/*
 * Draws a shortcut text as rounded caps and plain words. layout() does the measuring: it splits
 * the text, picks cap or plain for each piece, converts it to the text shown and places its box,
 * wrapping at m_wrapWidth. drawnSize() tries layouts at smaller sizes until the widest piece fits
 * or its steps run out. The size hint, the first baseline and the painting all start from these
 * two, and no layout is cached, so a setter has only to store its value and ask for a new geometry
 * or a repaint.
 */
#include "Views/Kit/Text/KeyCaps.h"

#include "Platform/KeyText.h"
#include "Services/Typeface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double pieceSpacing = 6;
constexpr double capPaddingX = 6;
constexpr double capPaddingY = 2;
constexpr double capRadius = 5;
constexpr double lineSpacing = 4; // between wrapped lines of caps

QFont capFont(double size)
{
    QFont f = Typeface::system(size, QFont::Medium);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    return f;
}

QFont plainFont(double size)
{
    return Typeface::system(size - 0.5, QFont::Medium);
}

QColor withOpacity(QColor c, double opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

} // namespace

KeyCaps::KeyCaps(const QString& text, double size, QWidget* parent)
    : QWidget(parent), m_text(text), m_size(size)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Fixed: the widget's size is its hint, so a change of text, size or wrap width must call
    // updateGeometry().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KeyCaps::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void KeyCaps::setSize(double size)
{
    if (size == m_size)
        return;
    m_size = size;
    updateGeometry();
    update();
}

void KeyCaps::setThemePalette(const Palette& palette)
{
    if (palette == m_palette)
        return;
    m_palette = palette;
    // Set while painting, before drawing: this paint shows it already.
    if (!testAttribute(Qt::WA_WState_InPaintEvent))
        update();
}

bool KeyCaps::isKeyCombination(QStringView piece)
{
    int letters = 0;
    // Counted by code point, so a letter made of two UTF-16 units is one, not two. "⌥⌘P" has one
    // letter and is a cap; "or" has two and is text.
    for (const char32_t c : piece.toUcs4()) {
        if (QChar::isLetter(c))
            ++letters;
    }
    if (letters >= 2)
        return false; // a word, such as "click"
    return !piece.contains(u' ');
}

QStringList KeyCaps::pieces(const QString& text)
{
    return text.split(QStringLiteral("  "), Qt::KeepEmptyParts);
}

void KeyCaps::setWrapWidth(double width)
{
    if (width == m_wrapWidth)
        return;
    m_wrapWidth = width;
    updateGeometry();
    update();
}

QList<KeyCaps::Piece> KeyCaps::layout(double textSize) const
{
    QList<Piece> out;
    const QFontMetricsF capMetrics(capFont(textSize));
    const QFontMetricsF plainMetrics(plainFont(textSize));
    double x = 0;
    double top = 0;
    double height = 0;
    qsizetype lineStart = 0;
    // Each line's pieces are centred vertically in that line.
    const auto endLine = [&] {
        for (qsizetype i = lineStart; i < out.size(); ++i)
            out[i].box.moveTop(top + (height - out[i].box.height()) / 2);
    };
    for (const QString& raw : pieces(m_text)) {
        Piece piece;
        // Judged on the raw glyphs: once converted, a text such as "Ctrl+Alt+P" has many letters
        // and would count as a word.
        piece.isCap = isKeyCombination(raw);
        piece.shown = KeyText::fromGlyphs(raw);
        QSizeF size;
        if (piece.isCap) {
            size = QSizeF(capMetrics.horizontalAdvance(piece.shown) + 2 * capPaddingX,
                          capMetrics.height() + 2 * capPaddingY);
        } else {
            size = QSizeF(plainMetrics.horizontalAdvance(piece.shown), plainMetrics.height());
        }
        // The first piece of a line is placed whatever its width, so no line is left empty. With a
        // wrap width of 100, x at 60 and a piece 40 wide, 60 + 6 + 40 = 106 starts a new line.
        if (out.size() > lineStart) {
            if (m_wrapWidth > 0 && x + pieceSpacing + size.width() > m_wrapWidth) {
                // The finished line is centred first, as endLine() reads the top, height and
                // lineStart that change below.
                endLine();
                top += height + lineSpacing;
                x = 0;
                height = 0;
                lineStart = out.size();
            } else {
                x += pieceSpacing;
            }
        }
        piece.box = QRectF(QPointF(x, 0), size);
        x += size.width();
        height = std::max(height, size.height());
        out << piece;
    }
    endLine();
    return out;
}

double KeyCaps::drawnSize() const
{
    if (m_wrapWidth <= 0)
        return m_size;
    // This calls layout() with a size; the version without one calls drawnSize() and would never
    // return.
    const auto widest = [this](double textSize) {
        double out = 0;
        for (const Piece& piece : layout(textSize))
            out = std::max(out, piece.box.width());
        return out;
    };
    double textSize = m_size;
    // The padding does not shrink with the text: a few steps settle it.
    for (int step = 0; step < 6; ++step) {
        const double width = widest(textSize);
        if (width <= m_wrapWidth)
            break;
        // At a wrap width of 100 a widest piece of 125 gives 0.8 * 0.98, so size 11 becomes about
        // 8.6.
        textSize *= std::max(0.5, m_wrapWidth / width) * 0.98;
    }
    return textSize;
}

QList<KeyCaps::Piece> KeyCaps::layout() const
{
    return layout(drawnSize());
}

QSize KeyCaps::sizeHint() const
{
    QRectF all;
    for (const Piece& piece : layout())
        all = all.united(piece.box);
    return QSize(int(std::ceil(all.right())), int(std::ceil(all.bottom())));
}

double KeyCaps::firstBaseline() const
{
    const double textSize = drawnSize();
    const QList<Piece> all = layout(textSize);
    if (all.isEmpty())
        return 0;
    // As drawText centres the piece's one line in its box.
    const Piece& first = all.front();
    const QFontMetricsF metrics(first.isCap ? capFont(textSize) : plainFont(textSize));
    // A box 20 high with text 14 high and an ascent of 11 puts the baseline 3 + 11 = 14 below the
    // box's top.
    return first.box.top() + (first.box.height() - metrics.height()) / 2 + metrics.ascent();
}

void KeyCaps::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The fonts must have the size layout() measured with, or the text would not match its boxes.
    const double textSize = drawnSize();
    const QFont cap = capFont(textSize);
    const QFont plain = plainFont(textSize);
    for (const Piece& piece : layout()) {
        if (piece.isCap) {
            QPainterPath shape;
            shape.addRoundedRect(piece.box, capRadius, capRadius);
            p.fillPath(shape, withOpacity(m_palette.ink, 0.08));
            p.setFont(cap);
            p.setPen(m_palette.ink);
            p.drawText(piece.box, Qt::AlignCenter, piece.shown);
        } else {
            p.setFont(plain);
            p.setPen(withOpacity(m_palette.ink, 0.85));
            p.drawText(piece.box, Qt::AlignCenter, piece.shown);
        }
    }
}
