/*
 * Shows the current swatches as a narrow strip: a handle to move the window, a dropper, the track
 * of tiles and a chevron, in that order along the strip. AppState holds the swatches, the number
 * of tiles shown and the orientation; its signals lead to refresh, which relabels, lays out and
 * repaints. The track does its own painting and mouse handling but asks the strip for slot
 * geometry, texts and actions, and the accessible buttons use the same methods. A slot is a tile
 * or, after the last tile, the pill that counts the hidden swatches. Copies come back through the
 * copy tick, which starts a short flash.
 */
#include "Views/Workspace/Frame/CollapsedStrip.h"

#include "Platform/KeyText.h"
#include "Platform/Scheduler.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Lists/AccessibleParts.h"
#include "Views/Kit/Controls/ClosureMenu.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Lists/PointerHover.h"
#include "Views/Kit/Swatches/SealMark.h"
#include "Views/Kit/Swatches/SwatchDrag.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Shell/WindowDragHandle.h"
#include "Views/Kit/Swatches/SwatchPaint.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Workspace/AppState.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace {

constexpr double handleLength = 16;
constexpr double chevronLength = 14;
// The flash stays at full strength for flashHold, then fades out over flashFade.
constexpr double flashHold = 0.12;
constexpr double flashFade = 0.45;
// The opacity at the peak; half way through the fade value it is 0.08.
constexpr double flashInk = 0.16;
constexpr double tileRadius = 5;

using Orientation = WorkspaceSeam::CompactOrientation;

// The swatches the strip shows: the workspace's current ones.
std::vector<TvColor> swatchesOf(const AppState& state)
{
    const auto bands = state.currentBands();
    return bands ? bands->swatches : std::vector<TvColor>();
}

// The track: the tiles, the pill or the empty panel, painted in one pass.
class Track final : public QWidget {
public:
    Track(CollapsedStrip& strip, AppState& state, QWidget* parent)
        : QWidget(parent), m_strip(strip), m_state(state)
    {
        // Without tracking, moves arrive only while a button is down and tiles would not highlight
        // under a free pointer.
        setMouseTracking(true);
        // Makes Qt send the HoverLeave that event() needs to clear the highlight.
        setAttribute(Qt::WA_Hover);
        // Named first: the accessible form is made (and kept) at the first query.
        setObjectName(QStringLiteral("collapsedStripTrack"));
        setAccessibleName(QObject::tr("Swatches"));
    }

    CollapsedStrip& strip() const { return m_strip; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette& palette = ViewEnvironment::palette(this);
        const auto bands = m_state.currentBands();
        const std::vector<TvColor> empty;
        // Both choices live until the end of this paint, so the reference stays valid.
        const auto& swatches = bands ? bands->swatches : empty;
        const bool vertical = m_strip.orientation() == Orientation::vertical;
        // The empty panel is one cell deep and as long as the track, the same size place() gives
        // the widget when there are no swatches.
        if (swatches.empty()) {
            const QRectF panel = vertical ? QRectF(0, 0, CollapsedStrip::cell, CollapsedStrip::trackLength)
                                          : QRectF(0, 0, CollapsedStrip::trackLength, CollapsedStrip::cell);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ViewEnvironment::faded(palette.ink, 0.05));
            painter.drawRoundedRect(panel, 7, 7);
            QFont font = Typeface::mono(8, QFont::Normal);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
            painter.setFont(font);
            painter.setPen(palette.inkTertiary);
            // With the origin at the panel's centre, one text box serves both orientations: a
            // vertical strip only turns the axes, and the text reads from bottom to top.
            painter.translate(panel.center());
            if (vertical)
                painter.rotate(-90);
            const QString text = QObject::tr("NOTHING PICKED");
            const QRectF box(-CollapsedStrip::trackLength / 2, -CollapsedStrip::cell / 2, CollapsedStrip::trackLength,
                             CollapsedStrip::cell);
            painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
            return;
        }
        const auto shown = m_state.compactShown();
        const Vision vision = ViewEnvironment::vision(this);
        const qint64 slotTotal = m_strip.slotCount();
        for (qint64 i = 0; i < slotTotal; ++i) {
            const QRectF r = m_strip.slotRect(i);
            QPainterPath shape;
            shape.addRoundedRect(r, tileRadius, tileRadius);
            // The count of tiles and the swatches are fetched separately, so the index is checked
            // against both before it is used.
            if (i < shown.tiles && i < qint64(swatches.size())) {
                const TvColor& colour = swatches[std::size_t(i)];
                SwatchPaint::fill(painter, shape, colour, vision, 5, this);
                // The highlight goes between fill and edge, so the edge stays unchanged on top of
                // it.
                if (m_strip.hovered() == i) {
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(ViewEnvironment::faded(palette.ink, 0.18));
                    painter.drawPath(shape);
                }
                SwatchPaint::edge(painter, shape, colour, this);
            } else if (i >= shown.tiles && shown.hidden > 0) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(ViewEnvironment::faded(palette.ink, 0.08));
                painter.drawPath(shape);
                QFont font = Typeface::mono(CollapsedStrip::pillPointSize(shown.hidden), QFont::Normal);
                font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
                painter.setFont(font);
                painter.setPen(palette.inkTertiary);
                painter.drawText(r, Qt::AlignCenter | Qt::TextDontClip, CollapsedStrip::pillText(shown.hidden));
            }
        }
    }

    bool event(QEvent* event) override
    {
        // The track is a single widget with many help texts, so the text is looked up for the slot
        // under the pointer. Returning true keeps the default tooltip from following.
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const QString text = helpAt(help->pos());
            if (text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), text, this);
            return true;
        }
        // No move event reports that the pointer has left, so the highlight is cleared here.
        if (event->type() == QEvent::HoverLeave)
            m_strip.hoverSlot(std::nullopt);
        return QWidget::event(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const auto slot = m_strip.slotAt(event->position());
        m_strip.hoverSlot(slot);
        // A press becomes a drag once the pointer has gone the platform's drag distance from where
        // it went down, even if it is still over the same tile.
        if (m_pressed && (event->buttons() & Qt::LeftButton) &&
            (event->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            const qint64 index = *m_pressed;
            // Cleared before the drag starts, so later moves start no second one and the release
            // is no click. Dragging from the pill starts nothing but still cancels its click.
            m_pressed.reset();
            if (index < m_state.compactShown().tiles)
                SwatchDrag::dragListItem(this, index, m_state);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        // A press in a gap gives no slot, and then neither a drag nor a click can follow.
        m_pressed = m_strip.slotAt(event->position());
        m_pressAt = event->position().toPoint();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A click counts only if the button comes up over the slot it went down on; sliding to
        // another tile cancels it.
        if (event->button() == Qt::LeftButton && m_pressed && m_strip.slotAt(event->position()) == m_pressed) {
            const qint64 slot = *m_pressed;
            // Cleared before the action runs, since a click on the pill toggles the collapsed
            // state.
            m_pressed.reset();
            m_strip.clickSlot(slot);
            return;
        }
        m_pressed.reset();
        QWidget::mouseReleaseEvent(event);
    }

private:
    QString helpAt(QPointF point) const
    {
        const auto slot = m_strip.slotAt(point);
        return slot ? m_strip.slotHelp(*slot) : QString();
    }

    CollapsedStrip& m_strip;
    AppState& m_state;
    // The slot under the left button while the press can still become a click or a drag; empty at
    // other times.
    std::optional<qint64> m_pressed;
    QPoint m_pressAt;
};


// For assistive technologies each slot of the track is a button, labelled as
// its tooltip, that does what a click does.
QAccessibleInterface* trackFactory(const QString&, QObject* object)
{
    // Qt offers all kinds of objects to this factory, so name and parent must both match before
    // the cast. Track has no meta-object of its own for qobject_cast to test. Returning null
    // leaves the object to other factories.
    if (!object || object->objectName() != QLatin1String("collapsedStripTrack") || !object->isWidgetType() ||
        !qobject_cast<CollapsedStrip*>(object->parent()))
        return nullptr;
    auto* track = static_cast<Track*>(object);
    // The callbacks go through the strip, which is the track's parent, so assistive technologies
    // get the same slots, texts and actions as the pointer.
    CollapsedStrip* strip = &track->strip();
    return new AccessibleParts(track, {.count = [strip] { return int(strip->slotCount()); },
                                       .name = [strip](int slot) { return strip->slotHelp(slot); },
                                       .rect = [strip](int slot) { return strip->slotRect(slot); },
                                       .press = [strip](int slot) { strip->clickSlot(slot); },
                                       .nameIsDescription = true});
}

// The seal drawn in the window's own scheme.
class StripSeal final : public SealMark {
public:
    explicit StripSeal(QWidget* parent) : SealMark(12, parent)
    {
        // The seal shares the handle with the drag area and must not take the press that moves the
        // window.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Read at each paint, before the base class draws, so a changed scheme shows at the next
        // repaint.
        setScheme(ViewEnvironment::scheme(this));
        SealMark::paintEvent(event);
    }
};

} // namespace

CollapsedStrip::CollapsedStrip(AppState& state, std::optional<CompactOrientation> orientation, QWidget* parent)
    : QWidget(parent), m_state(state), m_orientation(orientation), m_menu(new ClosureMenu(this))
{
    // Promises Qt that paintEvent covers the whole widget. That holds because it starts by filling
    // the full rectangle; a smaller fill would leave old pixels behind.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_handle = new QWidget(this);
    m_handle->setAccessibleName(tr("Move the strip"));
    m_seal = new StripSeal(m_handle);
    m_drag = new WindowDragHandle(m_handle);

    m_dropper = new GlyphButton(QSizeF(cell, cell), this);
    m_dropper->setSymbol(QStringLiteral("eyedropper"), 12);
    m_dropper->setInk([](const Palette& p, const GlyphButton::Look&) { return ViewEnvironment::faded(p.ink, 0.8); });
    m_dropper->setFill([](const Palette& p, const GlyphButton::Look&) { return ViewEnvironment::faded(p.ink, 0.07); },
                       8);
    connect(m_dropper, &QAbstractButton::clicked, this, [this] {
        // Asked at the moment of the click; dropperHelp() makes the same distinction, so the two
        // must change together.
        if (m_state.footerPick())
            m_state.runFooterPick();
        else
            m_state.quickPick();
    });

    // A static initialiser runs once per process, so further strips do not install the factory
    // again. It comes before the track is made, so the factory is in place for the track's first
    // accessibility query.
    static const bool factory = [] {
        QAccessible::installFactory(trackFactory);
        return true;
    }();
    Q_UNUSED(factory);
    m_track = new Track(*this, state, this);

    m_chevron = new GlyphButton(QSizeF(chevronLength, cell), this);
    m_chevron->setInk([](const Palette& p, const GlyphButton::Look&) { return p.inkIcon; });
    ViewEnvironment::labelled(m_chevron,
                              KeyText::fromGlyphs(tr("Expand  —  ⌥-click or ⌘-click to run the strip the other way")));
    // The modifiers at the moment of the click, not those of a stored event.
    connect(m_chevron, &QAbstractButton::clicked, this,
            [this] { clickChevron(QGuiApplication::queryKeyboardModifiers()); });

    m_flash = new Fade(this, flashFade, 0);
    connect(m_flash, &Fade::valueChanged, this, qOverload<>(&QWidget::update));
    // Tiles come and the strip turns under a still pointer.
    PointerHover::follow(this);

    m_lastSeenCopy = state.copyTick(); // copies made while expanded never flash
    connect(&state, &AppState::copyTickChanged, this, &CollapsedStrip::copied);
    // The list works only because these signals share one member pointer type; a signal with other
    // parameters needs its own connect.
    for (auto signal : {&AppState::customPaletteChanged, &AppState::customPaletteVersionChanged, &AppState::modeChanged, &AppState::firstChanged,
                        &AppState::lastChanged, &AppState::stepCountChanged, &AppState::shadesPerAnchorChanged,
                        &AppState::lastIsExplicitChanged, &AppState::ownOrientationChanged,
                        &AppState::visionChanged})
        connect(&state, signal, this, &CollapsedStrip::refresh);
    connect(&Preferences::shared(), &Preferences::compactOrientationChanged, this, &CollapsedStrip::refresh);
    // Gives the chevron its symbol and size, the dropper its label and each part its place, so it
    // has to come after all of them are made.
    refresh();
}

// The shared value is cleared only while it still equals this strip's slot; a different one set
// elsewhere stays.
CollapsedStrip::~CollapsedStrip()
{
    // A tile that goes away stops being the one pointed at.
    if (m_hovered && m_state.hoveredSwatch() == m_hovered)
        m_state.setHoveredSwatch(std::nullopt);
}

// Has to run before a CollapseChevron is built, because that control checks toggleCollapsed in its
// constructor and stays disabled if it is empty.
void CollapsedStrip::install()
{
    auto& parts = WindowParts::shared();
    parts.collapsedStrip = [](AppState& state, std::optional<WorkspaceSeam::CompactOrientation> orientation,
                              QWidget* parent) { return new CollapsedStrip(state, orientation, parent); };
    parts.toggleCollapsed = [](AppState& state) { state.toggleCollapsed(); };
}

CollapsedStrip::CompactOrientation CollapsedStrip::orientation() const
{
    // An orientation given to the constructor wins over the state's. Without one the state is
    // asked at each call, so nothing here can go stale.
    return m_orientation.value_or(m_state.compactOrientation());
}

// Takes at least one line. Two lines give two cells, one gap and the padding on both sides.
double CollapsedStrip::thickness(qint64 lines)
{
    return cell * double(lines) + gap * double(lines - 1) + 2 * padding;
}

// With 11 tiles and 5 hidden there are 12 slots, and slot 11 is the pill. With nothing hidden
// there is no pill.
qint64 CollapsedStrip::slotCount() const
{
    const auto shown = m_state.compactShown();
    return shown.tiles + (shown.hidden > 0 ? 1 : 0);
}

QRectF CollapsedStrip::slotRect(qint64 i) const
{
    const double line = double(i / perLine);
    const double place = double(i % perLine);
    const double step = cell + gap;
    if (orientation() == Orientation::vertical)
        return {line * step, place * step, cell, cell};
    return {place * step, line * step, cell, cell};
}

std::optional<qint64> CollapsedStrip::slotAt(QPointF point) const
{
    // The empty panel has no slots to point at, whatever the state's counts say.
    if (swatchesOf(m_state).empty())
        return std::nullopt;
    const qint64 slotTotal = slotCount();
    for (qint64 i = 0; i < slotTotal; ++i) {
        if (slotRect(i).contains(point))
            return i;
    }
    // The point lies in a gap or outside the slots.
    return std::nullopt;
}

QString CollapsedStrip::dropperHelp() const
{
    const auto pick = m_state.footerPick();
    if (!pick)
        return tr("Quick pick a colour to the clipboard");
    switch (*pick) {
    case AppState::FooterPick::firstSeed:
        return tr("Pick the first seed");
    case AppState::FooterPick::lastSeed:
        return tr("Pick the last seed");
    case AppState::FooterPick::palette:
        break;
    }
    return tr("Pick a colour to add to the palette");
}

// Gives an empty text for a slot that does not exist, which the track takes as a reason to hide
// the tooltip.
QString CollapsedStrip::slotHelp(qint64 slot) const
{
    const auto shown = m_state.compactShown();
    const auto swatches = swatchesOf(m_state);
    if (slot >= 0 && slot < shown.tiles && slot < qint64(swatches.size()))
        return tileHelp(swatches[std::size_t(slot)]);
    if (slot >= shown.tiles && slot < slotCount() && shown.hidden > 0)
        return tr("%1 more — expand to see them all").arg(shown.hidden);
    return {};
}

QString CollapsedStrip::pillText(qint64 hidden)
{
    return tr("+%1").arg(hidden);
}

double CollapsedStrip::pillPointSize(qint64 hidden)
{
    // Three digits get the smaller size to fit the cell: +99 is set at 8 pt, +100 at 7 pt.
    return hidden >= 100 ? 7 : 8;
}

// Colours below the opaque limit also show their alpha, so two tiles that differ only in it can be
// told apart.
QString CollapsedStrip::tileHelp(const TvColor& color)
{
    if (color.a < SwatchPaint::opaqueAlpha)
        return u'#' + color.hexWithAlpha();
    return color.hex();
}

double CollapsedStrip::flashOpacity() const
{
    return flashInk * m_flash->value();
}

// --- Actions --------------------------------------------------------------------------

void CollapsedStrip::hoverSlot(std::optional<qint64> slot)
{
    const auto shown = m_state.compactShown();
    // Only tiles highlight; the pill and the gaps point at no swatch.
    if (slot && *slot >= shown.tiles)
        slot.reset();
    // Moves within one tile end here, so the state is told only when the slot changes.
    if (slot == m_hovered)
        return;
    m_hovered = slot;
    // Tile slots and swatches share their numbering, so the slot can be passed on as the swatch's
    // index.
    m_state.setHoveredSwatch(slot);
    m_track->update();
}

// A tile is copied and the pill expands the window. The flash is not started here but in copied(),
// so it follows the state's copy tick and not the click.
void CollapsedStrip::clickSlot(qint64 slot)
{
    const auto shown = m_state.compactShown();
    const auto swatches = swatchesOf(m_state);
    if (slot < shown.tiles && slot < qint64(swatches.size())) {
        const TvColor colour = swatches[std::size_t(slot)];
        m_state.copy(colour);
    } else if (slot >= shown.tiles && shown.hidden > 0) {
        m_state.toggleCollapsed();
    }
}

void CollapsedStrip::clickChevron(Qt::KeyboardModifiers modifiers)
{
    // Window managers take Alt-clicks for moving windows: Ctrl turns the strip too.
    if (modifiers & (Qt::AltModifier | Qt::ControlModifier)) {
        // Only the state is changed; the new layout comes from refresh(), which is connected to
        // the orientation signals.
        m_state.setCompactOrientation(m_state.compactOrientation() == Orientation::vertical ? Orientation::horizontal
                                                                                            : Orientation::vertical);
        return;
    }
    m_state.toggleCollapsed();
}

void CollapsedStrip::showMenu()
{
    // The menu reads the state's orientation, the one clickChevron flips, and names the opposite:
    // a vertical strip offers Run Sideward.
    const bool horizontal = m_state.compactOrientation() != Orientation::vertical;
    std::vector<ClosureMenu::Item> items;
    items.push_back(ClosureMenu::Item::plain(horizontal ? tr("Run Downward") : tr("Run Sideward"), [this] {
        clickChevron(Qt::AltModifier);
    }));
    items.push_back(ClosureMenu::Item::plain(tr("Expand Window"), [this] { m_state.toggleCollapsed(); }));
    m_menu->popUp(items);
}

void CollapsedStrip::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    showMenu();
}

void CollapsedStrip::copied()
{
    const qint64 tick = m_state.copyTick();
    const auto old = m_lastSeenCopy;
    // The tick is stored even when no flash follows, so the next change is compared with the
    // latest value.
    m_lastSeenCopy = tick;
    if (!old || *old == tick)
        return;
    m_flashing = true;
    m_dropper->setSymbol(QStringLiteral("checkmark"), 12);
    // Jumps to full strength without fading in, and a copy during the fade starts again from the
    // top.
    m_flash->jump(1);
    // Each flash has a number, so an older timer cannot end a newer flash. If a second copy comes
    // during the hold, the first timer carries 1, finds 2 and does nothing.
    const quint64 run = ++m_flashRun;
    Scheduler::shared().after(flashHold, this, [this, run] {
        if (run == m_flashRun)
            endFlash();
    });
}

void CollapsedStrip::endFlash()
{
    m_flashing = false;
    // The symbol returns at once, while the tint is still fading.
    m_dropper->setSymbol(QStringLiteral("eyedropper"), 12);
    m_flash->setTarget(0);
}

// --- Layout and drawing ---------------------------------------------------------------

void CollapsedStrip::refresh()
{
    const bool vertical = orientation() == Orientation::vertical;
    m_chevron->setSymbol(vertical ? QStringLiteral("chevron.left") : QStringLiteral("chevron.up"), 9);
    // The short side of the chevron lies along the strip, so width and height swap when it turns.
    m_chevron->setFrameSize(vertical ? QSizeF(cell, chevronLength) : QSizeF(chevronLength, cell));
    ViewEnvironment::labelled(m_dropper, dropperHelp());
    const auto shown = m_state.compactShown();
    // With fewer tiles the old slot may now be the pill or gone, so the highlight and the state's
    // hovered swatch are dropped.
    if (m_hovered && *m_hovered >= shown.tiles)
        hoverSlot(std::nullopt);
    place();
    update();
    m_track->update();
    // Tiles may have come where the pointer rests without any part moving.
    PointerHover::recheck();
}

// The length is fixed and only the thickness grows with the lines, using the same formula as
// place().
QSize CollapsedStrip::sizeHint() const
{
    const double across = thickness(m_state.compactShown().lines);
    const QSizeF size = orientation() == Orientation::vertical ? QSizeF(across, length) : QSizeF(length, across);
    return size.toSize();
}

void CollapsedStrip::place()
{
    const bool vertical = orientation() == Orientation::vertical;
    const qint64 lines = m_state.compactShown().lines;
    const double across = thickness(lines) - 2 * padding;
    // Without swatches the track is one cell deep, to match the panel it paints.
    const double trackAcross = swatchesOf(m_state).empty() ? cell : across;
    double along = padding;
    // Each item centred across the stack, 9 pt after the one before.
    auto put = [&](QWidget* w, double itemAlong, double itemAcross) {
        // With two lines the space across is two cells and a gap, so a single cell starts half a
        // cell and half a gap after the padding.
        const double offset = padding + (across - itemAcross) / 2;
        const QRectF r = vertical ? QRectF(offset, along, itemAcross, itemAlong)
                                  : QRectF(along, offset, itemAlong, itemAcross);
        w->setGeometry(r.toRect());
        along += itemAlong + padding;
    };
    // The order of these calls is the order along the strip, since each one moves the position on.
    put(m_handle, handleLength, cell);
    put(m_dropper, cell, cell);
    put(m_track, trackLength, trackAcross);
    put(m_chevron, chevronLength, cell);
    // The handle's size is read after it was placed above; the drag area and the seal are its
    // children and use its coordinates.
    const QRect h = m_handle->rect();
    m_drag->setGeometry(h);
    const QSize seal = m_seal->sizeHint();
    m_seal->setGeometry(QRect(QPoint((h.width() - seal.width()) / 2, (h.height() - seal.height()) / 2), seal));
}

void CollapsedStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void CollapsedStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Palette& palette = ViewEnvironment::palette(this);
    painter.fillRect(rect(), palette.ground);
    // Painted over the ground but below the child widgets, so the flash tints the strip's
    // background and not the tiles.
    if (const double flash = flashOpacity(); flash > 0)
        painter.fillRect(rect(), ViewEnvironment::faded(palette.ink, flash));
}
