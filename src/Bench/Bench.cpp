/*
 * Holds the Bench's state and announces its changes, finds columns and wells by id or colour, and
 * moves the active item. Columns and wells live in two separate lists joined only by ids, so
 * whatever removes entries from either must afterwards drop an active item that names one of them.
 * The undo history receives copies of both lists and the active item through checkpoint, and hands
 * them back through restoreColumnsAndWells. Notices go to the key window, by way of the current
 * workspace when an undoable one can be shown there.
 */
#include "Bench/Bench.h"

#include "Workspace/AppState.h"
#include "Workspace/AppUndo.h"
#include "Bench/BenchWorkspaces.h"
#include "Model/ColorKeys.h"
#include "Platform/UserDefaults.h"
#include "Workspace/WorkspaceServices.h"

#include <algorithm>

namespace {

bool sameFrame(const std::optional<QRectF>& a, const std::optional<QRectF>& b)
{
    // Exact: QRectF's own comparison is fuzzy.
    if (!a || !b)
        return !a && !b;
    return a->x() == b->x() && a->y() == b->y() && a->width() == b->width() && a->height() == b->height();
}

} // namespace

Bench::Bench(UserDefaults* defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults ? defaults : &UserDefaults::shared())
{
    // Room for every workspace's keys up front: a look-up hands out a
    // reference into this list.
    m_paletteKeys.reserve(64);
}

Bench::~Bench() = default;

Bench& Bench::shared()
{
    // Built once, on the first call, and never deleted, so the pointer the callbacks below capture
    // stays valid for as long as they can be called.
    static Bench* bench = [] {
        auto* made = new Bench; // lives for the process
        // The workspaces reach it through their services: the undo history
        // copies and puts back its columns and wells, palette edits re-link them.
        WorkspaceServices::setBenchDefaults(
            {[made] { made->reconcileBenchProvenance(); },
             [made] { return std::pair(made->benchColumns(), made->benchWells()); },
             [made] { return made->benchActive(); },
             [made](const std::vector<BenchColumn>& columns, const std::vector<BenchWell>& wells,
                    const std::optional<BenchSelection>& active) {
                 made->restoreColumnsAndWells(columns, wells, active);
             }});
        return made;
    }();
    return *bench;
}

void Bench::setClearQuestion(std::function<bool(const Question&)> ask)
{
    m_ask = std::move(ask);
}

void Bench::setVisibleWindowFrame(std::function<std::optional<QRectF>()> frame)
{
    m_visibleWindowFrame = std::move(frame);
}

// --- Fields -------------------------------------------------------------------------

void Bench::setBenchColumns(std::vector<BenchColumn> columns)
{
    // Compared before the move, which leaves the argument without a dependable value.
    const bool changed = columns != m_columns;
    m_columns = std::move(columns);
    if (changed)
        emit benchColumnsChanged();
}

void Bench::setBenchWells(std::vector<BenchWell> wells)
{
    // Neither this nor setBenchColumns checks the active item. A caller that may drop the active
    // well or column has to prune or clear it afterwards.
    m_wells = std::move(wells);
    emit benchWellsChanged();
}

void Bench::setBenchActive(std::optional<BenchSelection> active)
{
    // The id is not looked up here, so an item must already be in its list when it is made active.
    const bool changed = active != m_active;
    m_active = active;
    if (changed)
        emit benchActiveChanged();
}

void Bench::setDraggingBenchColumn(std::optional<QUuid> id)
{
    const bool changed = id != m_draggingColumn;
    m_draggingColumn = id;
    if (changed)
        emit draggingBenchColumnChanged();
}

void Bench::setSwatchIsOver(bool value)
{
    if (value == m_swatchIsOver)
        return;
    m_swatchIsOver = value;
    emit swatchIsOverChanged();
}

void Bench::setVision(Vision value)
{
    if (value == m_vision)
        return;
    m_vision = value;
    emit visionChanged();
}

void Bench::setIsWindowOpen(bool value)
{
    if (value == m_isWindowOpen)
        return;
    m_isWindowOpen = value;
    emit isWindowOpenChanged();
}

void Bench::setWasOpenAtLastQuit(bool value)
{
    if (value == m_wasOpenAtLastQuit)
        return;
    m_wasOpenAtLastQuit = value;
    emit wasOpenAtLastQuitChanged();
}

void Bench::setPendingFrame(std::optional<QRectF> frame)
{
    // Uses the exact comparison, so even a tiny shift of the frame is announced.
    const bool changed = !sameFrame(frame, m_pendingFrame);
    m_pendingFrame = frame;
    if (changed)
        emit pendingFrameChanged();
}

void Bench::setHasRestored(bool value)
{
    if (value == m_hasRestored)
        return;
    m_hasRestored = value;
    emit hasRestoredChanged();
}

void Bench::replaceColumn(std::size_t index, BenchColumn column)
{
    // The index is not checked: callers pass one they have just looked up.
    m_columns[index] = std::move(column);
    emit benchColumnsChanged();
}

void Bench::insertColumn(std::size_t index, BenchColumn column)
{
    // An index past the end appends, so passing the current size adds a column on the right.
    m_columns.insert(m_columns.begin() + qsizetype(std::min(index, m_columns.size())), std::move(column));
    emit benchColumnsChanged();
}

// --- Look-ups ------------------------------------------------------------------------

qsizetype Bench::columnIndex(const QUuid& id) const
{
    // Gives the first match, or -1 when no column has the id; callers test for a negative result
    // before indexing.
    const auto it =
        std::find_if(m_columns.begin(), m_columns.end(), [&](const BenchColumn& c) { return c.id == id; });
    return it == m_columns.end() ? -1 : qsizetype(it - m_columns.begin());
}

qsizetype Bench::wellIndex(const QUuid& id) const
{
    const auto it =
        std::find_if(m_wells.begin(), m_wells.end(), [&](const BenchWell& w) { return w.id == id; });
    return it == m_wells.end() ? -1 : qsizetype(it - m_wells.begin());
}

const BenchColumn* Bench::column(const QUuid& id) const
{
    const qsizetype i = columnIndex(id);
    // Points into the list itself, so it holds only until the columns are next changed. Copy the
    // column first if it is needed after that, as removeBenchColumn does.
    return i < 0 ? nullptr : &m_columns[std::size_t(i)];
}

const BenchWell* Bench::wellJoining(const QUuid& a, const QUuid& b) const
{
    for (const BenchWell& w : m_wells) {
        if (w.joins(a, b))
            return &w;
    }
    return nullptr;
}

const BenchColumn* Bench::columnWithSameColor(const TvColor& color) const
{
    const quint32 key = ColorKeys::packedKey(color);
    // Columns of every source count here, and the leftmost match wins.
    for (const BenchColumn& c : m_columns) {
        if (ColorKeys::packedKey(c.color) == key)
            return &c;
    }
    return nullptr;
}

// --- The active item ------------------------------------------------------------------

std::vector<BenchSelection> Bench::activeOrder() const
{
    std::vector<BenchSelection> order;
    // Enough for the longest case: n columns have at most n - 1 wells between neighbours.
    order.reserve(m_columns.size() * 2);
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        order.push_back(BenchSelection::column(m_columns[i].id));
        // Only neighbours are tested. Columns A, B, C with a well on B and C give A, B, well, C; a
        // well on A and C is left out, so a walk cannot reach it.
        if (i + 1 < m_columns.size()) {
            if (const BenchWell* w = wellJoining(m_columns[i].id, m_columns[i + 1].id))
                order.push_back(BenchSelection::well(w->id));
        }
    }
    return order;
}

void Bench::walkActive(qint64 step)
{
    const std::vector<BenchSelection> order = activeOrder();
    if (order.empty())
        return;
    const qint64 last = qint64(order.size()) - 1;
    qint64 target = 0;
    // The two jumps are taken before the general case. With nothing active, walkToFirst would
    // otherwise count as a backward step and land on the last item.
    if (step == walkToFirst) {
        target = 0;
    } else if (step == walkToLast) {
        target = last;
    } else {
        // An active well whose columns are no longer neighbours is not in the order and is treated
        // like no active item: a forward step starts at the first item, any other at the last.
        const auto found = m_active ? std::find(order.begin(), order.end(), *m_active) : order.end();
        if (found == order.end()) {
            target = step > 0 ? 0 : last;
        } else {
            // Held at the ends without forming i + step, which could overflow.
            const qint64 i = qint64(found - order.begin());
            // At position 2 with last = 4, a step of 5 reaches the 2 places left and stops at 4, a
            // step of -3 stops at 0, and a step of -1 gives 1.
            if (step > 0)
                target = step >= last - i ? last : i + step;
            else
                target = step <= -i ? 0 : i + step;
        }
    }
    setBenchActive(order[std::size_t(target)]);
}

void Bench::pruneBenchActiveIfInvalid()
{
    if (!m_active)
        return;
    // Column and well ids are looked up in their own lists, so both lists must be up to date
    // before this runs.
    const bool exists = m_active->isColumn() ? columnIndex(m_active->id) >= 0 : wellIndex(m_active->id) >= 0;
    if (!exists)
        setBenchActive(std::nullopt);
}

std::optional<QString> Bench::name(const QUuid& id) const
{
    const BenchColumn* c = column(id);
    if (!c)
        return std::nullopt;
    return name(*c);
}

// --- Undo and notices -------------------------------------------------------------------

void Bench::checkpoint(const std::optional<QString>& key)
{
    // Records the state as it stands at the call, so it has to come before the change that undo
    // should take back.
    AppUndo::shared().checkpointBench(m_columns, m_wells, key, m_active);
}

void Bench::restoreColumnsAndWells(std::vector<BenchColumn> columns, std::vector<BenchWell> wells,
                                   std::optional<BenchSelection> active)
{
    // Both lists go in before the active item, and pruning comes last because it looks the item up
    // in them. Listeners to the first signal still see the old wells.
    setBenchColumns(std::move(columns));
    setBenchWells(std::move(wells));
    setBenchActive(std::move(active));
    pruneBenchActiveIfInvalid();
}

void Bench::notice(const QString& message) const
{
    auto& services = WorkspaceServices::shared();
    services.showNotice(message, noticeSeconds, std::nullopt, services.keyWindowNumber());
}

void Bench::flashUndoable(const QString& message) const
{
    // Preferred whenever a workspace exists; it is asked to show the message in the key window
    // rather than in its own.
    if (AppState* state = BenchWorkspaces::shared().current()) {
        state->flashUndoable(message, AppState::ToastPlace::keyWindow);
        return;
    }
    // No workspace to speak for (none exists yet): the same notice, straight
    // to the key window.
    const auto step = AppUndo::shared().topStepID();
    // The step's id is held by value from now on, so a later press names this step and not
    // whichever is on top by then. Without a step the button does nothing.
    WorkspaceSeam::NoticeAction action{tr("Undo"), [step] {
                                           if (step)
                                               AppUndo::shared().undoStep(*step);
                                       }};
    auto& services = WorkspaceServices::shared();
    services.showNotice(message, noticeSeconds, std::move(action), services.keyWindowNumber());
}
