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
    m_layout.reset();
    update();
}

void WrappedText::changed()
{
    m_heightAtWidth.clear();
    m_naturalWidth.reset();
    m_typeset.reset();
    m_layout.reset();
    updateGeometry();
    update();
}

const Typeset& WrappedText::typeset() const
{
    if (!m_typeset)
        m_typeset.emplace(m_font, m_text);
    return *m_typeset;
}

double WrappedText::layOut(double width) const
{
    // Each line the font's own height, whatever faces its characters take.
    const Typeset& set = typeset();
    const double gap = m_lineSpacing + set.leading();
    if (!m_layout) {
        m_layout = std::make_shared<QTextLayout>();
        QTextOption option(m_alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layoutHeight = set.layOut(*m_layout, width, option, gap);
        m_layoutWidth = width;
    } else if (width != m_layoutWidth) {
        m_layoutHeight = set.breakLines(*m_layout, width, gap);
        m_layoutWidth = width;
    }
    return m_layoutHeight;
}

int WrappedText::lineCount(double width) const
{
    layOut(width);
    return m_layout->lineCount();
}

double WrappedText::heightFor(double width) const
{
    for (const auto& [at, height] : m_heightAtWidth)
        if (at == width)
            return height;
    const double height = layOut(width);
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
        m_naturalWidth = typeset().width();
    const double width = std::min(*m_naturalWidth, 400.0);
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
        m_font = TypeSizeFollowing::rescaled(m_font, m_fontScale, scale);
        m_fontScale = scale;
        changed();
    }
    return QWidget::event(event);
}

void WrappedText::paintEvent(QPaintEvent*)
{
    layOut(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_colour(ViewEnvironment::palette(this)));
    m_layout->draw(&painter, QPointF(0, 0));
}
