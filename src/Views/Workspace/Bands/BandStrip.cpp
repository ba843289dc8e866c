/*
 * Ties the rows of a generated palette to the workspace's records of heights, open bands and
 * editors. A change to what the bands are made from first trims or fills those records to the new
 * count, then hands the rows already built their new colours. Opening, closing and release from
 * the edge are found by comparing with the state last seen. Showing the strip creates its timeline
 * and lends it to the workspace; hiding or destroying it takes the timeline back, and the handlers
 * that move the list do nothing without one.
 */
#include "Views/Workspace/Bands/BandStrip.h"

#include "Views/Kit/Motion/ListTimeline.h"
#include "Views/Kit/Lists/ScrollOffset.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Workspace/Bands/BandRow.h"
#include "Views/Workspace/Palette/RowParts.h"
#include "Workspace/AppState.h"

#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

// The base is built before the members, so the row maker captures the state parameter and not
// m_state. The height callback does read m_state, so it may be called only once the members are
// set.
BandStrip::BandStrip(AppState& state, std::shared_ptr<ScrollTracker> tracker, Scheduler* scheduler, QWidget* parent)
    : RowList(
          state.displayedRowHeights(),
          [&state](qint64 index, QWidget* parent) -> QWidget* {
              // The bands are read anew for each row asked for, so an index past a shortened
              // palette gives no row instead of reading beyond the end.
              const auto bands = state.currentBands();
              if (index < 0 || index >= qint64(bands->swatches.size()))
                  return nullptr;
              return new BandRow(state, index, bands->swatches[std::size_t(index)], state.seedIndices().count(index) > 0,
                                 parent);
          },
          [this](qint64 index) { return rowTargetHeight(index); }, scheduler, parent),
      m_state(state), m_tracker(std::move(tracker)), m_scheduler(scheduler), m_lastExpanded(state.expandedBands()),
      m_lastHung(state.isHung())
{
    // There is no signal of the bands themselves: follow what they are made from.
    for (auto signal : {&AppState::modeChanged, &AppState::firstChanged, &AppState::lastChanged,
                        &AppState::stepCountChanged, &AppState::shadesPerAnchorChanged, &AppState::blendSpaceChanged})
        connect(&state, signal, this, &BandStrip::bandsChanged);
    connect(&state, &AppState::expandedBandsChanged, this, &BandStrip::expandedChanged);
    connect(&state, &AppState::isHungChanged, this, &BandStrip::hungChanged);
    // The rows' values area narrows while the list scrolls: the rows take the new width.
    RowParts::followValuesArea(state, this, [this](double) {
        for (const auto& [index, widget] : builtRows())
            widget->updateGeometry();
        refit();
    });
    // A new type size shows the open band as a window opened at that size
    // does: brought into view from the top of the list.
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] {
        // The flag outlives this step: the view may change height afterwards, and eventFilter then
        // repeats the reveal.
        if (m_timeline && !m_state.expandedBands().empty()) {
            m_revealFromTop = true;
            m_timeline->retargetFromTop(QStringLiteral("type size"), std::nullopt);
        }
    });
    // Comes last, when the members that rowTargetHeight reads are in place.
    setCount(qint64(state.currentBands()->swatches.size()));
}

// Must run before the members are destroyed, or the workspace would keep a pointer to a dead
// timeline.
BandStrip::~BandStrip()
{
    leave();
}

double BandStrip::rowTargetHeight(qint64 index) const
{
    if (m_state.expandedBands().count(index)) {
        const auto& measured = m_state.measuredExpansionHeights();
        const auto it = measured.find(index);
        return it != measured.end() ? it->second : AppState::unmeasuredDetailHeight;
    }
    return m_state.closedRowHeight();
}

void BandStrip::bandsChanged()
{
    // The palette builder replaces the strip; its colours are not bands.
    if (m_state.mode() == HarmonyMode::paletteBuilder)
        return;
    const auto bands = m_state.currentBands();
    const qint64 n = qint64(bands->swatches.size());
    // The count is settled first, so the records fit the new bands before any row is recoloured.
    // Equal counts skip this and keep open rows as they are.
    if (n != count())
        countChanged(n);
    const auto seeds = m_state.seedIndices();
    for (const auto& [index, widget] : builtRows())
        if (index < n)
            static_cast<BandRow*>(widget)->setBand(bands->swatches[std::size_t(index)], seeds.count(index) > 0);
}

// Drops the records of bands that are gone and gives new ones a height. From 9 bands to 5 with 2
// and 7 open, only 2 stays open and entries from 5 up are cleared; from 5 to 7, cells 5 and 6 are
// filled. The open set and measured heights are trimmed before the cells are filled, since
// rowTargetHeight reads both.
void BandStrip::countChanged(qint64 n)
{
    std::set<qint64> expanded;
    for (qint64 i : m_state.expandedBands())
        if (i < n)
            expanded.insert(i);
    if (expanded != m_state.expandedBands())
        m_state.setExpandedBands(std::move(expanded));
    const auto& heights = m_state.displayedRowHeights();
    heights.clearFrom(n);
    auto measured = m_state.measuredExpansionHeights();
    std::erase_if(measured, [n](const auto& entry) { return entry.first >= n; });
    if (measured != m_state.measuredExpansionHeights())
        m_state.setMeasuredExpansionHeights(std::move(measured));
    for (qint64 i = 0; i < n; ++i) {
        auto& cell = heights.cell(i);
        // A cell that already has a height keeps it, so a row in the middle of a motion does not
        // jump to its target.
        if (!cell.height())
            cell.setHeight(rowTargetHeight(i));
    }
    setCount(n);
}

// Works out what opened and closed by comparing the new set with the last one. From {1} to {4},
// band 1 loses its editing mark, and the walk cursor is cleared unless it already stands on 4.
void BandStrip::expandedChanged()
{
    m_revealFromTop = false;
    const auto old = m_lastExpanded;
    const auto& now = m_state.expandedBands();
    m_lastExpanded = now;
    // A closed detail never keeps its editor open.
    auto editing = m_state.editingBands();
    bool editorsClosed = false;
    for (qint64 i : old)
        if (!now.count(i))
            editorsClosed |= editing.erase(i) > 0;
    if (editorsClosed)
        m_state.setEditingBands(std::move(editing));
    std::optional<qint64> opened;
    // The set is in ascending order, so if several bands open at once the highest index counts as
    // the opened one.
    for (qint64 i : now)
        if (!old.count(i))
            opened = i;
    if (opened && m_state.walkCursor() != opened)
        m_state.setWalkCursor(std::nullopt);
}

void BandStrip::hungChanged()
{
    const bool hung = m_state.isHung();
    const bool released = m_lastHung && !hung;
    // Recorded before the early return, so the next change is compared correctly even when this
    // one came while the strip had no timeline.
    m_lastHung = hung;
    if (!released || !m_timeline)
        return;
    const auto& editing = m_state.editingBands();
    const auto& expanded = m_state.expandedBands();
    // A band being edited goes before one merely open, and the highest index wins: with 2 and 5 in
    // editing, the list is brought to 5.
    if (!editing.empty())
        m_timeline->retarget(QStringLiteral("released from the edge"), *editing.rbegin());
    else if (!expanded.empty())
        m_timeline->retarget(QStringLiteral("released from the edge"), *expanded.rbegin());
}

// Coming on screen: empty cells take their targets at once, and this strip's
// animator becomes the workspace's.
void BandStrip::showEvent(QShowEvent* event)
{
    const auto& heights = m_state.displayedRowHeights();
    for (qint64 i = 0; i < count(); ++i) {
        auto& cell = heights.cell(i);
        if (!cell.height())
            cell.setHeight(rowTargetHeight(i));
    }
    m_timeline = std::make_unique<ListTimeline>(ListTimeline::Kind::harmony, m_state, m_tracker, m_scheduler);
    m_state.setListTimeline(m_timeline.get());
    // The strip's parent is taken as the viewport and that one's parent as the scroll area;
    // elsewhere the scrolling set-up is skipped.
    if (QWidget* viewport = parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(viewport->parentWidget())) {
            ScrollOffset::attach(area, m_tracker, ScrollOffset::Axis::vertical);
            // A scroll of the user's (wheel, bar or spine) leaves the list where it is put.
            if (auto inner = m_tracker->scroller)
                m_tracker->scroller = [strip = QPointer<BandStrip>(this), inner = std::move(inner)](double offset) {
                    if (strip)
                        strip->m_revealFromTop = false;
                    inner(offset);
                };
            // Showing the strip again in the same viewport must not connect the scroll bar a
            // second time.
            if (m_watchedViewport != viewport) {
                m_watchedViewport = viewport;
                viewport->installEventFilter(this);
                // This signal comes from the user's actions on the bar, not from setValue, so
                // scrolling by code leaves the flag alone.
                connect(area->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
                        [this] { m_revealFromTop = false; });
            }
        }
    RowList::showEvent(event);
}

bool BandStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedViewport && event->type() == QEvent::Resize && m_revealFromTop && m_timeline &&
        !m_state.expandedBands().empty()) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // A change of width alone does not repeat the reveal. The event is passed on to the base
        // in either case.
        if (resize->size().height() != resize->oldSize().height())
            m_timeline->retargetFromTop(QStringLiteral("view height"), std::nullopt);
    }
    return RowList::eventFilter(watched, event);
}

void BandStrip::hideEvent(QHideEvent*)
{
    leave();
}

// Only our own animator is taken back: the next list may have installed its own.
void BandStrip::leave()
{
    // Makes a second call harmless, as when the strip is hidden and then destroyed.
    if (!m_timeline)
        return;
    // If the next list was shown before this one hid, the workspace already points at that list's
    // timeline, which is left in place. Our own pointer is cleared before the reset below frees
    // the object.
    if (m_state.listTimeline() == m_timeline.get() || !m_state.listTimeline())
        m_state.setListTimeline(nullptr);
    m_timeline.reset();
}
