/*
 * Paints wrapped text and reports the height it needs at a given width. Shaping and line breaking
 * are cached separately and made on demand: typeset() shapes, lines() breaks that shaping, and
 * both sizing and painting read from lines(). Setters drop only what they outdate, so the next
 * hint or paint builds it again.
 */
#include "Views/Kit/Text/WrappedText.h"

#include "Services/Typeset.h"

#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

WrappedText::WrappedText(const QString& text, const QFont& font, Colour colour, QWidget* parent)
    : QWidget(parent), m_text(text), m_font(font), m_colour(std::move(colour))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The font passed in must be made at the current scale, since later rescaling starts from
    // here.
    m_fontScale = Typeface::scale();
    TypeSizeFollowing::install();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedText::setText(const QString& text)
{
    m_text = text;
    changed();
}

void WrappedText::setLineSpacing(double extra)
{
    m_lineSpacing = extra;
    changed();
}

void WrappedText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    // Alignment moves lines sideways without changing shaping or height, so the typeset stays and
    // no new layout is requested.
    m_lines.reset();
    update();
}

void WrappedText::changed()
{
    m_typeset.reset();
    m_lines.reset();
    updateGeometry();
    update();
}

const Typeset& WrappedText::typeset() const
{
    if (!m_typeset)
        m_typeset.emplace(m_font, m_text);
    return *m_typeset;
}

TextLines& WrappedText::lines() const
{
    if (!m_lines) {
        // Each line the font's own height, whatever faces its characters take.
        QTextOption option(m_alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_lines.emplace(typeset(), option, m_lineSpacing + typeset().leading());
    }
    return *m_lines;
}

int WrappedText::lineCount(double width) const
{
    return lines().at(width).lineCount();
}

double WrappedText::heightFor(double width) const
{
    return lines().height(width);
}

int WrappedText::heightForWidth(int width) const
{
    return int(std::ceil(heightFor(width)));
}

QSize WrappedText::sizeHint() const
{
    // Text 900 wide hints at 400 and the height of its lines there; the height is taken at the
    // rounded-up width so that both halves of the hint agree.
    const double width = std::min(typeset().width(), 400.0);
    return {int(std::ceil(width)), heightForWidth(int(std::ceil(width)))};
}

QSize WrappedText::minimumSizeHint() const
{
    return {1, int(std::ceil(typeset().height()))};
}

bool WrappedText::event(QEvent* event)
{
    if (TypeSizeChange::is(event, TypeSizeChange::Step::fonts) && TypeSizeFollowing::follows(m_font)) {
        const double scale = Typeface::scale();
        // A 12 pt font made at scale 1 becomes 15 pt at 1.25; storing the new scale keeps the next
        // change from compounding.
        m_font = TypeSizeFollowing::rescaled(m_font, m_fontScale, scale);
        m_fontScale = scale;
        changed();
    }
    return QWidget::event(event);
}

void WrappedText::paintEvent(QPaintEvent*)
{
    const QTextLayout& shown = lines().at(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_colour(ViewEnvironment::palette(this)));
    shown.draw(&painter, QPointF(0, 0));
}
