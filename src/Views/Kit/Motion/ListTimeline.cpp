#include "Views/Kit/Motion/ListTimeline.h"

#include "Views/Kit/Motion/RowHeight.h"

#include "Workspace/AppState.h"
#include "Platform/DesktopHints.h"
#include "Platform/Scheduler.h"

#include <QLoggingCategory>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcListTimeline, "app.tavelo.Tavelo.ListTimeline", QtWarningMsg)

namespace {

// A row more than this above its closed height still shows its detail.
constexpr double openSlack = 0.5;
// Height and offset changes below this are not written.
constexpr double writeSlack = 0.01;
// The last points of an opening row that must show before it grows.
constexpr double revealEdge = 12;

double easeOutQuad(double t)
{
    return 1 - (1 - t) * (1 - t);
}

} // namespace

ListTimeline::ListTimeline(Kind kind, AppState& state, std::shared_ptr<ScrollTracker> tracker,
                           Scheduler* scheduler, QObject* parent)
    : m_kind(kind), m_state(state), m_tracker(std::move(tracker)),
      m_scheduler(scheduler ? *scheduler : Scheduler::shared())
{
    setParent(parent);
    if (!m_tracker)
        m_tracker = std::make_shared<ScrollTracker>();
}

ListTimeline::~ListTimeline()
{
    stopLink();
    QObject::disconnect(m_frameToken);
}

// --- What the kind decides ------------------------------------------------------

qint64 ListTimeline::rowCount() const
{
    if (m_kind == Kind::builder)
        return qint64(m_state.customPalette().size());
    return qint64(m_state.currentBands()->swatches.size());
}

bool ListTimeline::isOpen(qint64 row) const
{
    if (m_kind == Kind::builder)
        return m_state.selectedSwatch() == row;
    return m_state.expandedBands().count(row) > 0;
}

std::optional<qint64> ListTimeline::defaultShown() const
{
    if (m_kind == Kind::builder)
        return m_state.selectedSwatch();
    const auto& expanded = m_state.expandedBands();
    if (expanded.empty())
        return std::nullopt;
    return *expanded.rbegin();
}

std::set<qint64> ListTimeline::lingering() const
{
    return m_kind == Kind::builder ? m_state.closingSwatches() : m_state.closingBands();
}

void ListTimeline::setLingering(const std::set<qint64>& rows)
{
    if (rows == lingering())
        return;
    if (m_kind == Kind::builder)
        m_state.setClosingSwatches(rows);
    else
        m_state.setClosingBands(rows);
}

double ListTimeline::closedHeight() const
{
    // By the workspace's mode, not the timeline's kind.
    return m_state.closedRowHeight();
}

double ListTimeline::heightIn(const std::vector<double>& heights, qint64 row) const
{
    return row >= 0 && row < qint64(heights.size()) ? heights[std::size_t(row)] : closedHeight();
}

double ListTimeline::displayedHeight(qint64 row) const
{
    const auto* cell = m_state.displayedRowHeights().existing(row);
    return cell && cell->height() ? *cell->height() : closedHeight();
}

// --- The plan ---------------------------------------------------------------------

std::vector<double> ListTimeline::targetHeights() const
{
    const auto& measured = m_state.measuredExpansionHeights();
    const qint64 count = rowCount();
    const double closed = closedHeight();
    std::vector<double> targets;
    targets.reserve(std::size_t(std::max<qint64>(count, 0)));
    for (qint64 i = 0; i < count; ++i) {
        if (!isOpen(i)) {
            targets.push_back(closed);
            continue;
        }
        double h = openHeight;
        if (const auto it = measured.find(i); it != measured.end()) {
            h = it->second;
        } else if (m_kind == Kind::builder && !measured.empty()) {
            h = std::max_element(measured.begin(), measured.end(), [](const auto& a, const auto& b) {
                    return a.second < b.second;
                })->second;
        }
        targets.push_back(h);
    }
    return targets;
}

double ListTimeline::rowTop(qint64 row, const std::vector<double>& heights) const
{
    double top = 0;
    const qint64 end = std::min(row, rowCount());
    for (qint64 j = 0; j < end; ++j)
        top += heightIn(heights, j);
    return top;
}

double ListTimeline::targetOffset(std::optional<qint64> show, const std::vector<double>& heights,
                                  double viewport, double current) const
{
    const qint64 count = rowCount();
    double total = 0;
    double above = 0;
    for (qint64 i = 0; i < count; ++i) {
        const double h = heightIn(heights, i);
        total += h;
        if (show && i < *show)
            above += h;
    }
    double desired = current;
    if (show && *show >= 0 && *show < count) {
        const double h = heightIn(heights, *show);
        const double bottom = above + h;
        if (h > viewport && m_state.editingBands().count(*show) > 0) {
            // The inline editor of a tall row: its lower edge at the bottom of the view.
            desired = bottom - viewport;
        } else {
            const double candidate = current + viewport < bottom ? bottom - viewport : current;
            desired = std::min(candidate, above);
        }
    }
    return std::clamp(desired, 0.0, std::max(0.0, total - viewport));
}

// --- Retarget ---------------------------------------------------------------------

void ListTimeline::retarget(const QString& reason, std::optional<qint64> show)
{
    if (m_stepping) {
        // A step writes heights, and the layout that follows can build rows
        // that ask for a new plan; replacing the plan under the step would
        // pull its rows out from under it. Plan again once the step is done.
        const auto earlier = m_deferred ? m_deferred->show : std::nullopt;
        m_deferred = Deferred{reason, show ? show : earlier, m_fromTop || (m_deferred && m_deferred->fromTop)};
        return;
    }
    const auto targets = targetHeights();
    ScrollPort* port = m_tracker->scrollView();
    if (!port) {
        // No list on screen: the rows take their heights at once.
        const double closed = closedHeight();
        for (qint64 row = 0; row < qint64(targets.size()); ++row) {
            const double h = targets[std::size_t(row)];
            auto& cell = m_state.displayedRowHeights().cell(row);
            const auto current = cell.height();
            if ((current && *current == h) || (!current && h == closed))
                continue;
            cell.setHeight(h);
        }
        return;
    }

    const double viewport = port->viewportHeight();
    const double now = m_scheduler.now();
    const qint64 count = rowCount();
    const double closed = closedHeight();

    Layout from;
    from.heights.reserve(std::size_t(std::max<qint64>(count, 0)));
    m_cells.clear();
    m_cells.reserve(std::size_t(std::max<qint64>(count, 0)));
    for (qint64 i = 0; i < count; ++i) {
        auto& cell = m_state.displayedRowHeights().cell(i);
        m_cells.push_back(&cell);
        const auto h = cell.height();
        from.heights.push_back(h ? *h : closed);
    }
    from.offset = port->offset();
    const std::optional<qint64> shown = show ? show : defaultShown();
    Layout to{targets, targetOffset(shown, targets, viewport, m_fromTop ? 0 : from.offset)};

    std::vector<qint64> moving;
    for (qint64 i = 0; i < count; ++i) {
        if (std::abs(heightIn(from.heights, i) - heightIn(to.heights, i)) > writeSlack)
            moving.push_back(i);
    }
    m_from = std::move(from);
    m_to = std::move(to);
    m_moving = std::move(moving);
    if (m_moving.empty() && std::abs(m_to.offset - m_from.offset) <= 0.5)
        return;

    // Rows that close keep their detail until they are nearly shut.
    auto closing = lingering();
    for (qint64 row : m_moving) {
        if (!isOpen(row) && heightIn(m_from.heights, row) > closed + openSlack)
            closing.insert(row);
    }
    setLingering(closing);

    m_tracker->setMotionOwnsOffset(true);
    m_duration = DesktopHints::shared().reduceMotion() ? 0 : motionSeconds;
    m_offsetBegan = now;
    m_heightsBegan = now;
    m_heightsWaitFor.reset();

    // Scroll first, then grow: an opening row whose lower edge is not yet
    // 12 points into the view waits for the scroll. Without motion there is
    // no scroll to wait for: everything lands in the one step.
    if (m_duration > 0 && shown && std::binary_search(m_moving.begin(), m_moving.end(), *shown) &&
        heightIn(m_to.heights, *shown) > heightIn(m_from.heights, *shown)) {
        const double top = rowTop(*shown, m_from.heights);
        const double bottom = top + heightIn(m_from.heights, *shown);
        if (m_from.offset + revealEdge > bottom) {
            m_heightsBegan.reset();
            m_heightsWaitFor = bottom - revealEdge;
        }
    }

    m_ticks = 0;
    m_planned.reset();
    ++m_holdToken; // a pending end-of-motion hold no longer applies
    observeDocument(port);

    if (m_duration == 0) {
        stopLink();
        tick(now);
        return;
    }
    if (!m_linkRunning)
        startLink();
}

void ListTimeline::retargetFromTop(const QString& reason, std::optional<qint64> show)
{
    m_fromTop = true;
    retarget(reason, show);
    m_fromTop = false;
}

void ListTimeline::observeDocument(ScrollPort* port)
{
    if (m_frameToken || !port->hasDocument())
        return;
    m_frameToken = connect(port, &ScrollPort::documentFrameChanged, this, [this] {
        if (!m_placing && m_planned)
            place(*m_planned, false);
    });
}

// --- Steps ------------------------------------------------------------------------

void ListTimeline::startLink()
{
    m_linkRunning = true;
    ++m_linkGeneration;
    scheduleStep();
}

void ListTimeline::stopLink()
{
    m_linkRunning = false;
    ++m_linkGeneration;
}

void ListTimeline::scheduleStep()
{
    const quint64 generation = m_linkGeneration;
    m_scheduler.after(stepSeconds, this, [this, generation] {
        if (!m_linkRunning || generation != m_linkGeneration)
            return;
        // A screen that refreshes less often than the list steps shows one
        // step in two: a step that comes well before the screen's next
        // refresh is passed, and the next one, at the refresh, is drawn in
        // its stead. The first step of a motion is never passed (the list
        // starts moving at once), nor two in a row (it always moves).
        const ScrollPort* port = m_tracker->scrollView();
        if (port && m_ticks > 0 && port->untilNextRefresh() > stepSeconds / 2 && !std::exchange(m_passed, true)) {
            scheduleStep();
            return;
        }
        m_passed = false;
        tick(m_scheduler.now());
        if (m_linkRunning && generation == m_linkGeneration)
            scheduleStep();
    });
}

void ListTimeline::tick(double now)
{
    {
        const QScopedValueRollback stepping(m_stepping, true);
        step(now);
    }
    if (auto deferred = std::exchange(m_deferred, std::nullopt)) {
        if (deferred->fromTop)
            retargetFromTop(deferred->reason, deferred->show);
        else
            retarget(deferred->reason, deferred->show);
    }
}

void ListTimeline::step(double now)
{
    ScrollPort* port = m_tracker->scrollView();
    if (!port) {
        finish();
        return;
    }
    ++m_ticks;
    const double viewport = port->viewportHeight();

    double p = 1;
    double q = m_heightsBegan ? 1 : 0;
    if (m_duration > 0) {
        p = std::min((now - m_offsetBegan) / m_duration, 1.0);
        q = m_heightsBegan ? std::min((now - *m_heightsBegan) / m_duration, 1.0) : 0;
    }
    const double e = easeOutQuad(q);
    const double closed = closedHeight();
    const double threshold = closed + openSlack;

    auto closing = lingering();
    double total = 0;
    const qint64 count = rowCount();
    auto next = m_moving.begin();
    // The list lays itself out once for the heights of this step and the
    // scroll placed with them (see below).
    std::optional<RowHeightBatch> batch(std::in_place);
    const qint64 known = qint64(m_cells.size());
    for (qint64 i = 0; i < count; ++i) {
        if (next == m_moving.end() || *next != i) {
            if (i < known) {
                const auto shown = m_cells[std::size_t(i)]->height();
                total += shown ? *shown : closed;
            } else {
                total += displayedHeight(i);
            }
            continue;
        }
        ++next;
        const double a = heightIn(m_from.heights, i);
        const double b = heightIn(m_to.heights, i);
        const double h = m_heightsBegan ? a + (b - a) * e : a;
        auto& cell = i < known ? *m_cells[std::size_t(i)] : m_state.displayedRowHeights().cell(i);
        const double shownHeight = cell.height() ? *cell.height() : closed;
        if (std::abs(h - shownHeight) > writeSlack)
            cell.setHeight(h);
        if (isOpen(i) || h <= threshold)
            closing.erase(i);
        else
            closing.insert(i);
        total += h;
    }
    const double y = std::clamp(m_from.offset + (m_to.offset - m_from.offset) * easeOutQuad(std::max(p, 0.0)),
                                0.0, std::max(0.0, total - viewport));
    m_planned = y;
    // Placed inside the batch, the scroll's move lays the list out with the
    // new heights, once, where a move after them laid it out again.
    place(y, true);
    batch.reset();
    setLingering(closing);
    // A list that grew this step could not scroll as far before it was laid out.
    place(y, true);

    if (m_heightsWaitFor && !m_heightsBegan && y <= *m_heightsWaitFor + 0.5) {
        m_heightsBegan = now;
        m_heightsWaitFor.reset();
    }
    if (p >= 1 && q >= 1 && m_heightsBegan) {
        finish();
        return;
    }
    if (m_duration > 0 && now - m_offsetBegan > watchdogFactor * m_duration)
        land(y);
}

void ListTimeline::land(double y)
{
    auto closing = lingering();
    for (qint64 row : m_moving) {
        auto& cell = m_state.displayedRowHeights().cell(row);
        const double b = heightIn(m_to.heights, row);
        const double shownHeight = cell.height() ? *cell.height() : closedHeight();
        if (std::abs(b - shownHeight) > writeSlack)
            cell.setHeight(b);
        closing.erase(row);
    }
    setLingering(closing);
    place(m_to.offset, true);
    const QString heights = m_heightsBegan
                                ? QStringLiteral("moving")
                                : QStringLiteral("waiting for ") +
                                      QString::number(m_heightsWaitFor ? qint64(*m_heightsWaitFor) : -1);
    qCInfo(lcListTimeline,
           "watchdog: the motion did not finish in %lld ms (heights %s, offset %lld of %lld); landed and "
           "stopped",
           qint64(m_duration * watchdogFactor * 1000), qUtf8Printable(heights), qint64(y),
           qint64(m_to.offset));
    finish();
}

void ListTimeline::place(double y, bool telling)
{
    ScrollPort* port = m_tracker->scrollView();
    if (!port)
        return;
    const double document = port->hasDocument() ? port->documentHeight() : 0;
    const double limit = std::max(0.0, document - port->viewportHeight());
    // A field opened for editing in a row stays in view, whatever the plan.
    const double placed = std::clamp(port->keepingOpenField(std::min(y, limit)), 0.0, limit);
    if (std::abs(port->offset() - placed) > writeSlack) {
        m_placing = true;
        port->setOffset(placed);
        m_placing = false;
    }
    if (telling && std::abs(m_tracker->offset() - placed) > writeSlack)
        m_tracker->setOffset(placed);
}

void ListTimeline::finish()
{
    stopLink();
    const quint64 token = ++m_holdToken;
    m_scheduler.after(holdSeconds, this, [this, token] {
        if (token != m_holdToken)
            return;
        m_planned.reset();
        m_tracker->setMotionOwnsOffset(false);
        if (ScrollPort* port = m_tracker->scrollView())
            m_tracker->setOffset(port->offset());
    });
}
