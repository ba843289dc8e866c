/*
 * Draws a rounded pill with one image and an optional chevron, and works out its own width from
 * the same measures. The image is either a named symbol or a glyph, whichever was set last.
 * Setters that change the content ask for a new layout and a repaint, while the active state
 * changes colours only. sizeHint and paintEvent must add up the same widths and gaps, or the
 * content no longer fits the pill.
 */
#include "Views/Workspace/Frame/BarPill.h"

#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double pillHeight = 23;
constexpr double margin = 8;
constexpr double spacing = 5;
constexpr double radius = 7;
constexpr double symbolPoints = 12;
constexpr double chevronPoints = 7;

// Only the width counts here, so the centre passed is arbitrary. Painting takes its boxes from the
// same function, which keeps measured and drawn sizes equal.
double boxSide(double points)
{
    return GlyphButton::symbolBox({}, points).width();
}

} // namespace

BarPill::BarPill(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
}

void BarPill::setSymbol(const QString& name)
{
    m_symbol = name;
    m_usesGlyph = false;
    updateGeometry();
    update();
}

void BarPill::setGlyph(std::optional<SvgImage> glyph, double side)
{
    m_glyph = std::move(glyph);
    m_glyphSide = side;
    // Set even when no glyph is given: the pill then shows no image and does not fall back to the
    // symbol.
    m_usesGlyph = true;
    updateGeometry();
    update();
}

void BarPill::setChevron(bool chevron)
{
    m_chevron = chevron;
    updateGeometry();
    update();
}

void BarPill::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

QColor BarPill::foreground() const
{
    const Palette& theme = ViewEnvironment::palette(this);
    return m_active ? theme.ground : ViewEnvironment::faded(theme.ink, 0.85);
}

QColor BarPill::fill() const
{
    const Palette& theme = ViewEnvironment::palette(this);
    return m_active ? theme.seal : ViewEnvironment::faded(theme.ink, 0.08);
}

double BarPill::imageWidth() const
{
    if (m_usesGlyph)
        return m_glyph ? m_glyphSide : 0;
    return boxSide(symbolPoints);
}

QSize BarPill::sizeHint() const
{
    double content = imageWidth();
    if (m_chevron)
        content += (content > 0 ? spacing : 0) + boxSide(chevronPoints);
    return {int(std::ceil(2 * margin + content)), int(pillHeight)};
}

void BarPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    QPainterPath shape;
    shape.addRoundedRect(area, radius, radius);
    painter.fillPath(shape, fill());
    if (hasFocus() && m_keyboardFocus) {
        painter.setPen(QPen(ViewEnvironment::palette(this).seal, 1.5));
        painter.drawPath(shape);
    }
    const QColor ink = foreground();
    double x = margin;
    const double middle = area.center().y();
    if (m_usesGlyph) {
        if (m_glyph) {
            // Fit keeping the aspect ratio.
            QSizeF size = m_glyph->size();
            // An image without a usable size has no aspect ratio to keep and takes the whole
            // square.
            if (size.isEmpty())
                size = {m_glyphSide, m_glyphSide};
            // A 24 × 12 image in a 14 pt square becomes 14 × 7 and is centred with 3.5 pt free
            // above and below.
            size.scale(m_glyphSide, m_glyphSide, Qt::KeepAspectRatio);
            m_glyph->paint(painter,
                           QRectF(x + (m_glyphSide - size.width()) / 2, middle - size.height() / 2, size.width(),
                                  size.height()),
                           ink);
            // Moves on by the whole square, not the fitted width, because sizeHint reserved the
            // square.
            x += m_glyphSide + spacing;
        }
    } else {
        const double side = boxSide(symbolPoints);
        SymbolCache::paint(painter, m_symbol, GlyphButton::symbolBox({x + side / 2, middle}, symbolPoints), ink);
        x += side + spacing;
    }
    if (m_chevron) {
        const double side = boxSide(chevronPoints);
        SymbolCache::paint(painter, QStringLiteral("chevron.down"),
                           GlyphButton::symbolBox({x + side / 2, middle}, chevronPoints), ink);
    }
}

// The ring marks the control the keys reach, not one a click focused.
void BarPill::focusInEvent(QFocusEvent* event)
{
    // Focus that returns for another reason, such as the window becoming active, shows no ring
    // until Tab reaches the pill again.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void BarPill::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}
