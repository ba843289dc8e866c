#include "Views/Workspace/Palette/RowList.h"

#include "Platform/Scheduler.h"
#include "Views/Kit/Lists/PointerHover.h"
#include "Views/Kit/Motion/RowHeight.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QPainter>

#include <QPaintEvent>
#include <QScrollArea>

#include <cmath>
#include <limits>
#include <utility>

namespace {
// Rows this far beyond the visible part are built ahead of the scroll.
constexpr double buildAhead = 120;
// Rows made in one pass inside a scroll area. A long list whose rows all grow
// in from nothing has every row near the view at first: made all at once they
// would hold up a frame, so the rest wait for the next one.
constexpr int rowsPerPass = 48;
constexpr double nextPassSeconds = 1.0 / 120.0;
} // namespace

RowList::RowList(const RowHeights& heights, Factory make, Target target, Scheduler* scheduler, QWidget* parent,
                 qint64 first)
    : QWidget(parent), m_heights(heights), m_make(std::move(make)), m_target(std::move(target)),
      m_scheduler(scheduler), m_first(first)
{
    // The window's ground and watermark show through between and behind the rows.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    PointerHover::follow(this);
    // Rows not built yet follow their cells through the list; cells written
    // as one batch lay it out once, as the batch ends.
    connect(&m_heights.changes(), &RowHeightsChanges::heightChanged, this, [this](qint64 index) {
        const qint64 i = index - m_first;
        if (i >= 0 && i < m_count && !m_rows.count(i))
            RowHeightBatch::whenClosed(this, [this] { relayout(); });
    });
}

RowList::~RowList() = default;

void RowList::setCount(qint64 count)
{
    count = std::max<qint64>(count, 0);
    if (count == m_count)
        return;
    m_count = count;
    for (auto it = m_rows.lower_bound(count); it != m_rows.end();) {
        // Hidden first: a hovered row gives its hover up.
        it->second->hide();
        it->second->deleteLater();
        m_rowHeights.erase(it->first);
        it = m_rows.erase(it);
    }
    keepCells();
    relayout();
}

QWidget* RowList::row(qint64 index) const
{
    const auto it = m_rows.find(index);
    return it == m_rows.end() ? nullptr : it->second;
}

const RowHeight* RowList::heightOf(qint64 index) const
{
    const auto it = m_rowHeights.find(index);
    return it == m_rowHeights.end() ? nullptr : it->second.get();
}

void RowList::keepCells()
{
    for (qint64 i = m_watched; i < m_count; ++i)
        m_cells.push_back(&m_heights.cell(m_first + i));
    m_watched = std::max(m_watched, m_count);
}

double RowList::heightAt(qint64 index) const
{
    if (const auto it = m_rowHeights.find(index); it != m_rowHeights.end())
        return it->second->shown();
    return cellHeight(index);
}

double RowList::cellHeight(qint64 index) const
{
    const auto* cell = index >= 0 && index < qint64(m_cells.size()) ? m_cells[std::size_t(index)]
                                                                      : m_heights.existing(m_first + index);
    return cell && cell->height() ? *cell->height() : 0;
}

std::pair<double, double> RowList::nearRange(double ahead) const
{
    if (QWidget* viewport = parentWidget(); viewport && qobject_cast<QScrollArea*>(viewport->parentWidget()))
        return {-y() - ahead, -y() + viewport->height() + ahead};
    return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
}

void RowList::relayout()
{
    // A row placed can move the list (its scroll area keeps the offset in
    // range) or change a height: the list is laid out again, not skipped.
    if (m_layingOut) {
        m_layOutAgain = true;
        return;
    }
    // Rows being made each land at their height: the list is laid out once
    // they are all made, not once for each (hundreds at a first showing).
    if (m_building) {
        m_layOutAfterBuild = true;
        return;
    }
    m_layingOut = true;
    int passes = 0;
    do {
        m_layOutAgain = false;
        placeRows();
    } while (m_layOutAgain && ++passes < 4);
    m_layingOut = false;
    buildVisible();
}

void RowList::relayoutSoon()
{
    if (std::exchange(m_relayoutSoon, true))
        return;
    Scheduler& scheduler = m_scheduler ? *m_scheduler : Scheduler::shared();
    scheduler.after(0, this, [this] {
        m_relayoutSoon = false;
        relayout();
    });
}

void RowList::placeRows()
{
    // Only rows that are, or come, near the view move: a moved widget costs
    // its whole area's repaint bookkeeping, and a list of hundreds of rows
    // would move them all at every step of a row opening. A row far off
    // keeps where it stood until the view comes near it (moves and resizes
    // of the list lay it out again); a new width or height it takes at once.
    const auto [from, to] = nearRange(buildAhead);
    double y = 0;
    // Every row is as wide as the first says: asking each costs a layout per row.
    const int hinted = m_rows.empty() ? 0 : m_rows.begin()->second->sizeHint().width();
    const int w = hinted > 0 ? hinted : width();
    // The list ends where its rows do. A see-through list that scrolls has
    // Qt repaint all of it, and a spine lying over its spare width beside
    // the rows would be drawn again at every step of a motion.
    const int widest = hinted > 0 ? hinted : QWIDGETSIZE_MAX;
    if (maximumWidth() != widest)
        setMaximumWidth(widest);
    // The built rows and their heights (made and let go together) are walked
    // in step with the index, not looked up for each: a motion lays the list
    // out at every frame, and a list scrolled far down has a hundred built
    // rows above the view.
    auto heights = m_rowHeights.begin();
    auto rows = m_rows.begin();
    for (qint64 i = 0; i < m_count; ++i) {
        while (heights != m_rowHeights.end() && heights->first < i)
            ++heights;
        while (rows != m_rows.end() && rows->first < i)
            ++rows;
        const bool hasHeight = heights != m_rowHeights.end() && heights->first == i;
        const double h = std::max(0.0, hasHeight ? heights->second->shown() : cellHeight(i));
        if (QWidget* row = rows != m_rows.end() && rows->first == i ? rows->second : nullptr) {
            const int top = int(std::lround(y));
            const int bottom = int(std::lround(y + h));
            const QRect frame(0, top, w, bottom - top);
            const QRect now = row->geometry();
            if (now != frame) {
                const bool near =
                    (y <= to && y + h >= from) || (now.top() <= to && now.top() + now.height() >= from);
                if (near || now.size() != frame.size()) {
                    row->setGeometry(frame);
                    // Placing a row can change the list: the walk picks up after this row.
                    heights = m_rowHeights.lower_bound(i + 1);
                    rows = m_rows.lower_bound(i + 1);
                }
            }
        }
        y += h;
    }
    m_document = y;
    const int total = int(std::lround(y));
    if (minimumHeight() != total || maximumHeight() != total)
        setFixedHeight(total);
}

void RowList::buildVisible()
{
    if (!isVisible() || m_count == 0)
        return;
    // A row being made can move the heights (an open row measures its
    // inspector) and so call back here before it is recorded: that call only
    // asks for another pass, so no index is ever made twice.
    if (m_building) {
        m_buildAgain = true;
        return;
    }
    m_building = true;
    bool built = false;
    do {
        m_buildAgain = false;
        built = buildPass() || built;
    } while (m_buildAgain);
    m_building = false;
    if (std::exchange(m_layOutAfterBuild, false) || built)
        relayout();
}

bool RowList::buildPass()
{
    // The frame a list comes on screen in makes the rows in view only: the
    // rows beyond it come a frame later, before any scroll can reach them.
    const auto [from, to] = nearRange(m_justShown ? 0 : buildAhead);
    const bool scrolls = std::isfinite(to);
    // The passes that the rows just made set off wait for the next frame too.
    const int room = m_buildLater ? 0 : rowsPerPass;
    int made = 0;
    bool built = false;
    double top = 0;
    // Heights are read walking the built rows in step (see placeRows).
    auto heights = m_rowHeights.begin();
    const auto heightOfRow = [&](qint64 i) {
        while (heights != m_rowHeights.end() && heights->first < i)
            ++heights;
        return heights != m_rowHeights.end() && heights->first == i ? heights->second->shown() : cellHeight(i);
    };
    for (qint64 i = 0; i < m_count && top <= to; ++i) {
        const double h = heightOfRow(i);
        // A row with no height yet sits where it would grow in: build it.
        if (top + h >= from && !m_rows.count(i)) {
            if (scrolls && made == room) {
                buildLater();
                break;
            }
            ++made;
            QWidget* row = m_make(m_first + i, this);
            if (row) {
                row->setFocusPolicy(Qt::NoFocus);
                m_rows[i] = row;
                auto height = std::make_unique<RowHeight>(m_heights, m_first + i,
                                                            m_target ? m_target(m_first + i) : 0, m_scheduler);
                RowHeight* raw = height.get();
                connect(raw, &RowHeight::shownChanged, this, [this, raw] {
                    // Rows that grow in together step one after another at the
                    // same tick: the list is laid out once for them all.
                    if (raw->isStepping())
                        relayoutSoon();
                    else
                        RowHeightBatch::whenClosed(this, [this] { relayout(); });
                });
                m_rowHeights[i] = std::move(height);
                row->show();
                raw->appear();
                built = true;
            }
            // Making a row can change the rows built: the walk looks again from here.
            heights = m_rowHeights.lower_bound(i);
        }
        top += heightOfRow(i);
    }
    return built;
}

void RowList::buildLater()
{
    if (std::exchange(m_buildLater, true))
        return;
    Scheduler& scheduler = m_scheduler ? *m_scheduler : Scheduler::shared();
    scheduler.after(nextPassSeconds, this, [this] {
        m_buildLater = false;
        buildVisible();
    });
}

QSize RowList::sizeHint() const
{
    return {0, int(std::lround(m_document))};
}

QSize RowList::minimumSizeHint() const
{
    return sizeHint();
}

void RowList::moveEvent(QMoveEvent*)
{
    // Scrolled: the rows coming near take their places, along with the
    // heights of a motion's step when it scrolls in the same batch.
    RowHeightBatch::whenClosed(this, [this] { relayout(); });
}

void RowList::resizeEvent(QResizeEvent*)
{
    if (!m_layingOut)
        relayout();
}

void RowList::showEvent(QShowEvent*)
{
    // A scroll area that takes the list turns on filling its background,
    // which a see-through list never paints: the window's ground would not show.
    setAutoFillBackground(false);
    if (m_beforeShowing)
        m_beforeShowing();
    if (!std::exchange(m_justShown, true)) {
        Scheduler& scheduler = m_scheduler ? *m_scheduler : Scheduler::shared();
        scheduler.after(nextPassSeconds, this, [this] {
            m_justShown = false;
            buildVisible();
        });
    }
    // A taller viewport shows rows that are not built yet.
    if (QWidget* viewport = parentWidget(); viewport && viewport != m_watchedViewport) {
        if (m_watchedViewport)
            m_watchedViewport->removeEventFilter(this);
        m_watchedViewport = viewport;
        viewport->installEventFilter(this);
    }
    relayout();
}

bool RowList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedViewport && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

