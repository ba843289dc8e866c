/*
 * Shows one palette at a time as a header row above a ribbon of its colours. setEntry stores the
 * entry with its cached colours and swatches; painting, hit testing and tooltips then read those
 * fields. The header texts end where the Load button begins, so the button has to be sized and
 * placed before they are laid out. A left press on a band is remembered until it becomes either a
 * drag of that colour or, on release over the same band, a copy through the workspace callback.
 */
#include "Views/Library/LibraryTilePane.h"

#include "Services/PaletteCache.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Swatches/SwatchDrag.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Library/LibraryRow.h"
#include "Views/Library/LibraryView.h"
#include "Views/Library/Ribbon.h"
#include "Workspace/AppState.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Works on its own copy of the font, so the caller's font keeps its spacing.
QFont tracked(QFont font, double spacing)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

constexpr double ribbonHeight = 22;

// The row is as tall as the name's line or the Load button, whichever is taller; the second term
// repeats the button height set in fitToTypeSize. With line heights of 17 and 12 the result is
// max(17, 22) = 22.
double headerHeight()
{
    return std::max(QFontMetricsF(Typeface::sans(12.5, QFont::Normal)).height(),
                    QFontMetricsF(Typeface::sans(9.5, QFont::Normal)).height() + 10);
}

} // namespace

LibraryTilePane::LibraryTilePane(Workspace workspace, QWidget* parent)
    : QWidget(parent)
    , m_workspace(std::move(workspace))
{
    // The 1 × 1 frame is only a placeholder until fitToTypeSize measures the label.
    m_load = new GlyphButton(QSizeF(1, 1), this);
    m_load->setInk([](const Palette&, const GlyphButton::Look&) { return QColor(Qt::white); });
    m_load->setFill([](const Palette& p, const GlyphButton::Look&) { return p.seal; }, 7);
    ViewEnvironment::labelled(m_load, tr("Load this palette into the front window"));
    // The entry and the workspace are both looked up at the click, so the button acts on the
    // palette shown then.
    connect(m_load, &QAbstractButton::clicked, this, [this] { LibraryRow::load(m_entry, m_workspace()); });
    // Fitted when first given a palette: most windows never show the pane.
    // A pane already fitted takes a new type size as it is chosen.
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] {
        if (m_fitted)
            fitToTypeSize();
    });
}

// Measures the label, then sizes, places and repaints. The frame size must come before the move,
// which reads the button's width and height.
void LibraryTilePane::fitToTypeSize()
{
    m_fitted = true;
    const QFont font = Typeface::sans(9.5, QFont::Normal);
    const double width = QFontMetricsF(font).horizontalAdvance(tr("Load")) + 18;
    m_load->setFrameSize(QSizeF(std::ceil(width), QFontMetricsF(font).height() + 10));
    m_load->setGlyphText(tr("Load"), font);
    // Keeps the button 20 from the right edge and centred in the header row: in a pane 452 wide, a
    // button 40 wide starts at x = 392.
    m_load->move(this->width() - 20 - m_load->width(), 12 + int((headerHeight() - m_load->height()) / 2));
    setFixedHeight(sizeHint().height());
    update();
}

// Adds up the same rows that ribbonRect and headerTexts use, so a change to one spacing must be
// made in all of them. With a header of 22 this is 12 + 22 + 8 + 22 + 12 = 76.
QSize LibraryTilePane::sizeHint() const
{
    return QSize(452, int(std::ceil(12 + headerHeight() + 8 + ribbonHeight + 12)));
}

void LibraryTilePane::setEntry(const PaletteStore::Entry& entry, std::optional<LibraryDerivation::Highlight> highlight,
                               LibraryDerivation::ColourMatch match)
{
    if (!m_fitted)
        fitToTypeSize();
    m_entry = entry;
    // Colours and swatches come from the same entry because a band number indexes both lists.
    m_colors = PaletteCache::shared().colors(entry);
    m_swatches = PaletteCache::shared().swatches(entry);
    m_highlight = highlight;
    m_match = match;
    m_load->move(width() - 20 - m_load->width(), 12 + int((headerHeight() - m_load->height()) / 2));
    // One element for assistive technology, holding the Load button.
    const QString count = m_colors.size() == 1 ? tr("1 colour") : tr("%1 colours").arg(m_colors.size());
    setAccessibleName(m_entry.name + QStringLiteral(", ") + count + QStringLiteral(", ") + kindText(m_entry));
    update();
}

// The suffix is what follows the last dot, so "sea.ase" gives "ASE". An entry without a location
// or URL, or a file name without a suffix, falls through to the list wording.
QString LibraryTilePane::kindText(const PaletteStore::Entry& entry)
{
    if (entry.location && entry.url) {
        const QString extension = QFileInfo(*entry.url).suffix().toUpper();
        if (!extension.isEmpty())
            return extension;
    }
    return tr("COLOUR LIST");
}

QString LibraryTilePane::sizeText() const
{
    const QString count = m_colors.size() == 1 ? tr("1 COLOUR") : tr("%1 COLOURS").arg(m_colors.size());
    return count + QStringLiteral(" \u00B7 ") + kindText(m_entry);
}

// Empty without a highlight, and also when the highlight's index lies outside the colours, which
// matchText checks.
std::optional<QString> LibraryTilePane::matchLine() const
{
    if (!m_highlight)
        return std::nullopt;
    return LibraryView::matchText(m_colors, *m_highlight, m_match);
}

// Shared by painting and hit testing, so clicks land on what is drawn. With a header of 22 and a
// pane 452 wide, the ribbon starts at y = 42 and is 412 wide.
QRectF LibraryTilePane::ribbonRect() const
{
    return QRectF(20, 12 + headerHeight() + 8, width() - 40, ribbonHeight);
}

void LibraryTilePane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_load->move(width() - 20 - m_load->width(), 12 + int((headerHeight() - m_load->height()) / 2));
}

// Lays the texts out from left to right and returns them without painting; paintEvent draws the
// result.
QList<LibraryTilePane::HeaderText> LibraryTilePane::headerTexts() const
{
    const Palette& p = ViewEnvironment::palette(this);
    const double top = 12;
    const double h = headerHeight();
    const QFont nameFont = Typeface::sans(12.5, QFont::Normal);
    const QFont monoFont = tracked(Typeface::mono(9.5, QFont::Normal), 1.2);
    QList<HeaderText> out;
    double x = 20;
    const double right = m_load->x() - 10;
    // Cuts a text to the smaller of its own allowance and the space left before the button, and
    // omits it when no space is left. The next text starts 10 after the width really shown, not
    // after the room offered.
    auto add = [&](const QFont& font, const QColor& colour, const QString& text, double room) {
        room = std::min(room, right - x);
        if (room <= 0)
            return;
        const Typeset shown = Typeset(font, text).elided(room);
        out.append({shown.text(), QRectF(x, top, room, h), font, colour, shown});
        x += shown.width() + 10;
    };
    const QString size = sizeText();
    const auto line = matchLine();
    const QFontMetricsF mono(monoFont);
    // The space the later texts want, including a gap of 10 for each.
    double others = mono.horizontalAdvance(size) + 10;
    if (line)
        others += mono.horizontalAdvance(*line) + 10;
    // With a row of 362 and 260 wanted by the others, 102 would be left for the name, so it gets
    // 362 × 0.4 = 144.8 and the later texts are cut instead.
    const double row = right - x;
    // The name keeps at least 40 % of the row, whatever follows it.
    add(nameFont, p.ink, m_entry.name, std::max(row - others, row * 0.4));
    add(monoFont, p.inkTertiary, size, right - x);
    if (line)
        add(monoFont, p.seal, *line, right - x);
    return out;
}

void LibraryTilePane::paintEvent(QPaintEvent*)
{
    const Palette& p = ViewEnvironment::palette(this);
    QPainter painter(this);
    painter.fillRect(rect(), ViewEnvironment::faded(p.ink, 0.04));
    painter.fillRect(QRectF(0, 0, width(), 1), p.hairline);
    for (const HeaderText& text : headerTexts()) {
        painter.setPen(text.colour);
        text.set.draw(painter, text.box, Qt::AlignLeft | Qt::AlignVCenter);
    }

    const QRectF ribbon = ribbonRect();
    // The rounded clip applies to the ribbon alone; restore removes it again.
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(ribbon, 4, 4);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(clip);
    Ribbon::paint(painter, ribbon, m_colors, m_highlight ? std::optional(m_highlight->index) : std::nullopt,
                  ViewEnvironment::palette(this));
    painter.restore();
}

// Ribbon::bandAt is given only the x position, so the rectangle test is what rules out points
// above or below the ribbon.
std::optional<qsizetype> LibraryTilePane::bandAt(const QPointF& point) const
{
    if (!Ribbon::interactive(m_colors, m_swatches) || !ribbonRect().contains(point))
        return std::nullopt;
    return Ribbon::bandAt(ribbonRect(), m_colors.size(), point.x());
}

// A press with another button clears the remembered band, so it cannot lead to a drag or a copy.
void LibraryTilePane::mousePressEvent(QMouseEvent* event)
{
    m_pressedBand = event->button() == Qt::LeftButton ? bandAt(event->position()) : std::nullopt;
    m_pressPoint = event->position().toPoint();
}

void LibraryTilePane::mouseMoveEvent(QMouseEvent* event)
{
    // Small movements still count as a click. The distance is the sum of both axes: 6 across and 4
    // down make 10.
    if (!m_pressedBand || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // The band is forgotten before the drag starts, so a later release does not copy the colour as
    // well.
    const qsizetype band = *std::exchange(m_pressedBand, std::nullopt);
    SwatchDrag::dragColour(this, m_colors[band], (*m_swatches)[band].name);
}

void LibraryTilePane::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared whichever button is released; the copy then needs the left button and the same band
    // as the press.
    const auto pressed = std::exchange(m_pressedBand, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    if (bandAt(event->position()) == pressed)
        m_workspace().copy(m_colors[*pressed]);
}

// Answers tooltip requests itself, since the text depends on the band under the pointer. Off the
// bands it hides a tip that may still be showing, and the request counts as handled either way.
bool LibraryTilePane::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto band = Ribbon::bandAt(ribbonRect(), m_colors.size(), help->pos().x());
        if (Ribbon::interactive(m_colors, m_swatches) && band && ribbonRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), Ribbon::tooltip(m_colors[*band]), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
