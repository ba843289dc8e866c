/*
 * Paints the strip for the tile that the TileHover names: its swatch, code and name, or a faint
 * swatch and the colour count when there is none. Painting and the text getters both go through
 * hovered(), so they agree on which case applies. Nothing is cached: signals only ask for a
 * repaint, which reads the state again.
 */
#include "Views/Workspace/Palette/TileReadout.h"

#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Swatches/SwatchPaint.h"
#include "Views/Workspace/Palette/TileHover.h"
#include "Workspace/AppState.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double padding = 20;
constexpr double spacing = 12;
constexpr QSizeF swatchSize{26, 18};
constexpr double swatchRadius = 4;
constexpr double checkerSquare = 4;

QFont countFont()
{
    QFont font = Typeface::mono(10, QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    return font;
}

} // namespace

TileReadout::TileReadout(AppState& state, TileHover& hover, QWidget* parent)
    : QWidget(parent), m_state(state), m_hover(hover)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&hover, &TileHover::indexChanged, this, qOverload<>(&TileReadout::update));
    // The braced list needs one common type, so a signal added here must have the same signature
    // as the others.
    for (auto signal : {&AppState::customPaletteChanged, &AppState::visionChanged, &AppState::paletteNamesChanged})
        connect(&state, signal, this, qOverload<>(&TileReadout::update));
}

// The palette can shrink while the TileHover keeps its old index. With 5 colours, an index of 5 or
// more counts as no hover, which keeps the lookups by this index within the list.
std::optional<qint64> TileReadout::hovered() const
{
    const auto& index = m_hover.index();
    if (!index || *index < 0 || *index >= qint64(m_state.customPalette().size()))
        return std::nullopt;
    return index;
}

bool TileReadout::showsColour() const
{
    return hovered().has_value();
}

QString TileReadout::codeText() const
{
    const auto index = hovered();
    return index ? AppState::noticeCode(m_state.customPalette()[size_t(*index)]) : QString();
}

QString TileReadout::nameText() const
{
    const auto index = hovered();
    return index ? m_state.swatchName(*index) : QString();
}

// The counterpart of codeText(): empty while a tile is hovered, so the strip never says both.
QString TileReadout::countText() const
{
    return hovered() ? QString() : SwatchPaint::countText(qint64(m_state.customPalette().size()));
}

// Room for the margins and the swatch alone, 2 * 20 + 26 = 66 wide; the texts ask for no width and
// make do with what they get.
QSize TileReadout::sizeHint() const
{
    return {int(2 * padding + swatchSize.width()), stripHeight};
}

void TileReadout::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette& theme = ViewEnvironment::palette(this);
    painter.fillRect(rect(), ViewEnvironment::faded(theme.ink, 0.04));

    const auto index = hovered();
    // Centred vertically: at a height of 44 the swatch starts at (44 - 18) / 2 = 13.
    const QRectF swatch(QPointF(padding, (height() - swatchSize.height()) / 2), swatchSize);
    QPainterPath shape;
    shape.addRoundedRect(swatch, swatchRadius, swatchRadius);
    if (index) {
        const TvColor& colour = m_state.customPalette()[size_t(*index)];
        SwatchPaint::fill(painter, shape, colour, ViewEnvironment::vision(this), checkerSquare, this);
        SwatchPaint::edge(painter, shape, colour, this);
    } else {
        painter.fillPath(shape, ViewEnvironment::faded(theme.ink, 0.08));
        // The edge is drawn for a given colour, so with no palette colour to pass, a mid grey is
        // used.
        SwatchPaint::edge(painter, shape, TvColor(0.5, 0.5, 0.5, 1), this);
    }

    double x = swatch.right() + spacing;
    const double right = width() - padding;
    // Draws one text and moves `x` past it, so the order of calls is the order on the strip. The
    // box is 1 wider than the text to spare it from clipping, and that 1 is taken off again: a
    // text 60 wide at 58 ends its box at 119, and the next starts at 119 - 1 + 12 = 130.
    auto drawLine = [&](const QString& text, const QFont& font, const QColor& colour, bool elide) {
        const double room = std::max(0.0, right - x);
        const Typeset whole(font, text);
        const Typeset shown = elide ? whole.elided(room) : whole;
        painter.setPen(colour);
        const QRectF box(x, 0, shown.width() + 1, height());
        shown.draw(painter, box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
        x = box.right() - 1 + spacing;
    };
    if (!index) {
        drawLine(countText(), countFont(), theme.inkTertiary, false);
        return;
    }
    // The code is drawn first and whole; the name gets the remaining room and is elided, so a
    // narrow strip shortens the name.
    drawLine(codeText(), Typeface::mono(12, QFont::Normal), theme.ink, false);
    drawLine(nameText(), Typeface::mincho(11, QFont::Normal), theme.inkTertiary, true);
}
