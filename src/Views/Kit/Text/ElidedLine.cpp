#include "Views/Kit/Text/ElidedLine.h"

#include "Services/Typeset.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace {

// Characters drawText turns into others (line and paragraph breaks, tabs,
// length variants) before laying a text out: such a text is drawn by it.
bool drawsAsItIs(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x9c || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

} // namespace

ElidedLine::ElidedLine() = default;
ElidedLine::~ElidedLine() = default;

void ElidedLine::draw(QPainter& painter, const QRectF& box, const QFont& font, const QString& source)
{
    if (!m_faces || source != m_facesText || font != m_facesFont) {
        m_faces = std::make_unique<Typeset>(font, source);
        m_facesText = source;
        m_facesFont = font;
    }
    const Typeset& text = *m_faces;
    if (text.isPlain()) {
        m_set.reset();
        painter.setFont(text.font());
        draw(painter, box, text.text(), text.font(), QFontMetricsF(text.font()));
        return;
    }
    if (!m_set || box.width() != m_width || text.text() != m_text || text.font() != m_font) {
        m_text = text.text();
        m_font = text.font();
        m_width = box.width();
        m_set = std::make_unique<Typeset>(text.elided(box.width()));
        m_shown = m_set->text();
        m_layout.reset();
    }
    m_set->draw(painter, box, int(Qt::AlignLeft | Qt::AlignVCenter));
}

void ElidedLine::draw(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                      const QFontMetricsF& metrics)
{
    if (m_set) {
        m_set.reset();
        m_width = -1;
    }
    const double width = box.width();
    if (width != m_width || text != m_text || font != m_font) {
        m_text = text;
        m_font = font;
        m_width = width;
        m_shown = metrics.elidedText(text, Qt::ElideRight, width);
        m_layout.reset();
    }
    const Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    // Right to left, drawText sets the line at the box's other edge.
    const Qt::LayoutDirection direction = painter.layoutDirection();
    if (direction == Qt::RightToLeft || !drawsAsItIs(m_shown)) {
        painter.drawText(box, int(align), m_shown);
        return;
    }
    if (m_shown.isEmpty() || painter.pen().style() == Qt::NoPen)
        return;
    // As drawText lays the line out: the painter's font, no width to wrap
    // at, trailing spaces kept, and its height the line's exact ascent and
    // descent.
    const QFont& drawn = painter.font();
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    if (!m_layout || dpi != m_dpi || direction != m_direction || drawn != m_layoutFont) {
        m_layout = std::make_unique<QTextLayout>(m_shown, drawn);
        m_layout->setCacheEnabled(true);
        QTextOption option;
        option.setTextDirection(direction);
        option.setAlignment(Qt::AlignLeft);
        option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
        m_layout->setTextOption(option);
        m_layout->beginLayout();
        QTextLine line = m_layout->createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        m_height = line.ascent() + line.descent();
        m_layout->endLayout();
        m_layoutFont = drawn;
        m_dpi = dpi;
        m_direction = direction;
    }
    const QTextLine line = m_layout->lineAt(0);
    const double dy = (box.height() - m_height) / 2;
    const QRectF bounds(box.x(), box.y() + dy, line.naturalTextWidth(), m_height);
    // Clipped to the box only where the line would reach out of it.
    const bool clip = !box.contains(bounds);
    if (clip) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    line.draw(&painter, QPointF(box.x(), box.y() + dy));
    if (clip)
        painter.restore();
}
