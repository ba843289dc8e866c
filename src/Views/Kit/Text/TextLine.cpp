/*
 * Measures, cuts and draws a single line of text from a typeset that is shaped once and kept.
 * Setters that affect the line's size go through changed(), which drops the cached results and
 * asks for a new layout, while colour, alignment and cut mode only repaint. Painting takes the
 * whole line, or a cut version when eliding is on and the widget is narrower than the text.
 */
#include "Views/Kit/Text/TextLine.h"

#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>

#include <cmath>

namespace {

// An ellipsis's width in each font: many cut lines share a few fonts. A new
// font set may draw it in another face.
double ellipsisWidth(const QFont& font)
{
    static QHash<QFont, double> widths;
    // Connected once, on the first call. The lambda clears the shared widths when the font
    // database changes, as they may no longer hold.
    static const bool watched = [] {
        if (qGuiApp)
            QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { widths.clear(); });
        return true;
    }();
    Q_UNUSED(watched);
    if (const auto it = widths.constFind(font); it != widths.cend())
        return *it;
    const double width = Typeset(font, QStringLiteral("…")).width();
    // Bounds the cache: at 257 entries it is emptied and starts again with this one.
    if (widths.size() > 256)
        widths.clear();
    widths.insert(font, width);
    return width;
}

} // namespace

// The default colour matters because colour() calls m_colour without checking that it is set.
TextLine::TextLine(QWidget* parent) : QWidget(parent), m_colour([](const Palette& p) { return p.ink; })
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    TypeSizeFollowing::install();
}

TextLine::TextLine(const QString& text, const QFont& font, Colour colour, QWidget* parent) : TextLine(parent)
{
    m_text = text;
    m_font = font;
    m_fontScale = Typeface::scale();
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
    // The scale is recorded with the font, so followTypeSize() leaves a font already set for the
    // new size alone.
    m_font = font;
    m_fontScale = Typeface::scale();
    changed();
}

bool TextLine::event(QEvent* event)
{
    if (TypeSizeChange::is(event, TypeSizeChange::Step::fonts))
        followTypeSize();
    return QWidget::event(event);
}

void TextLine::followTypeSize()
{
    // A view that sets its own font for the new size has already done so.
    const double scale = Typeface::scale();
    if (scale == m_fontScale)
        return;
    // 10 pt made at scale 1 becomes 12.5 at 1.25, then 15 at 1.5. A font sized in pixels reports a
    // point size of -1 and keeps its size.
    if (m_font.pointSizeF() > 0)
        m_font.setPointSizeF(m_font.pointSizeF() * scale / m_fontScale);
    m_fontScale = scale;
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
    // Preferred lets a layout squeeze the line below its natural width, down to minimumSizeHint();
    // Fixed never does.
    setSizePolicy(elides ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    changed();
}

void TextLine::setElideMode(Qt::TextElideMode mode)
{
    // No cache is dropped here: shown() compares the mode of the kept cut with this one, and the
    // size hints do not depend on it.
    m_elideMode = mode;
    update();
}

void TextLine::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

const Typeset& TextLine::typeset() const
{
    if (!m_typeset)
        m_typeset.emplace(m_font, m_text);
    return *m_typeset;
}

double TextLine::naturalWidth() const
{
    return typeset().width();
}

const Typeset& TextLine::shown() const
{
    if (!m_elides || naturalWidth() <= width())
        return typeset();
    // Cut again only for another width or mode; a new text or font has already dropped the cut in
    // changed().
    if (!m_cut || m_cutWidth != width() || m_cutMode != m_elideMode) {
        m_cut = typeset().elided(width(), m_elideMode);
        m_cutWidth = width();
        m_cutMode = m_elideMode;
    }
    return *m_cut;
}

QString TextLine::shownText() const
{
    // Answers from the original text when it fits, the same test shown() makes, so the two agree
    // on whether the line is cut.
    if (!m_elides || naturalWidth() <= width())
        return m_text;
    return shown().text();
}

QSize TextLine::sizeHint() const
{
    return {int(std::ceil(naturalWidth())), int(std::ceil(typeset().height()))};
}

QSize TextLine::minimumSizeHint() const
{
    if (!m_elides)
        return sizeHint();
    // An eliding line may shrink to its ellipsis, rounded up to whole pixels: 7.3 gives 8. Its
    // height stays that of the full text.
    if (!m_ellipsisWidth)
        m_ellipsisWidth = ellipsisWidth(m_font);
    return {int(std::ceil(*m_ellipsisWidth)), sizeHint().height()};
}

void TextLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(colour());
    shown().draw(painter, QRectF(rect()), int(m_alignment) | Qt::TextSingleLine);
}

void TextLine::changed()
{
    m_typeset.reset();
    m_ellipsisWidth.reset();
    m_cut.reset();
    updateGeometry();
    update();
}
