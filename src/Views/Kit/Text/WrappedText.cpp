#include "Views/Kit/Text/WrappedText.h"

#include "Services/Typeset.h"

#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

WrappedText::WrappedText(const QString& text, const QFont& font, Colour colour, QWidget* parent)
    : QWidget(parent), m_text(text), m_font(font), m_colour(std::move(colour))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_fontScale = Typeface::scale();
    TypeSizeFollowing::install();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedText::setText(const QString& text)
{
    m_text = text;
    m_heightAtWidth.clear();
    m_naturalWidth.reset();
    updateGeometry();
    update();
}

void WrappedText::setLineSpacing(double extra)
{
    m_lineSpacing = extra;
    m_heightAtWidth.clear();
    updateGeometry();
    update();
}

void WrappedText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

double WrappedText::layOut(QTextLayout& layout, double width) const
{
    // Each line the font's own height, whatever faces its characters take.
    const Typeset set(m_font, m_text);
    QTextOption option(m_alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return set.layOut(layout, width, option, m_lineSpacing + QFontMetricsF(m_font).leading());
}

int WrappedText::lineCount(double width) const
{
    QTextLayout layout(m_text);
    layOut(layout, width);
    return layout.lineCount();
}

double WrappedText::heightFor(double width) const
{
    for (const auto& [at, height] : m_heightAtWidth)
        if (at == width)
            return height;
    QTextLayout layout(m_text);
    const double height = layOut(layout, width);
    if (m_heightAtWidth.size() >= 4)
        m_heightAtWidth.erase(m_heightAtWidth.begin());
    m_heightAtWidth.emplace_back(width, height);
    return height;
}

int WrappedText::heightForWidth(int width) const
{
    return int(std::ceil(heightFor(width)));
}

QSize WrappedText::sizeHint() const
{
    if (!m_naturalWidth)
        m_naturalWidth = Typeset(m_font, m_text).width();
    const double width = std::min(*m_naturalWidth, 400.0);
    return {int(std::ceil(width)), heightForWidth(int(std::ceil(width)))};
}

QSize WrappedText::minimumSizeHint() const
{
    return {1, int(std::ceil(QFontMetricsF(m_font).height()))};
}

bool WrappedText::event(QEvent* event)
{
    if (TypeSizeChange::is(event, TypeSizeChange::Step::fonts) && TypeSizeFollowing::follows(m_font)) {
        const double scale = Typeface::scale();
        m_font = TypeSizeFollowing::rescaled(m_font, m_fontScale, scale);
        m_fontScale = scale;
        m_heightAtWidth.clear();
        m_naturalWidth.reset();
        updateGeometry();
        update();
    }
    return QWidget::event(event);
}

void WrappedText::paintEvent(QPaintEvent*)
{
    QTextLayout layout(m_text);
    layOut(layout, width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_colour(ViewEnvironment::palette(this)));
    layout.draw(&painter, QPointF(0, 0));
}
