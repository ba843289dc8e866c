#include "Views/Workspace/Palette/PaletteColumns.h"

#include "Platform/DesktopHints.h"
#include "Views/Kit/Motion/ListTimeline.h"
#include "Views/Kit/Motion/RowHeight.h"
#include "Views/Kit/Lists/RowHover.h"
#include "Views/Kit/Lists/ScrollAreaPort.h"
#include "Views/Kit/Lists/ScrollOffset.h"
#include "Views/Kit/Lists/ScrollTracker.h"
#include "Views/Kit/Windows/BareScrollArea.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/Bands/ColourSpine.h"
#include "Views/Workspace/Frame/MainView.h"
#include "Views/Workspace/Palette/PaletteRow.h"
#include "Views/Workspace/Palette/RowList.h"
#include "Views/Workspace/Palette/RowParts.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceGeometry.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double dividerOpacity = 0.09;
constexpr double spinePadding = 4;
// Past the frames of a change of the selection: the row that closed has
// handed its inspector back by then, and the next is made from it.
constexpr int prepareNextDelayMs = 400;

QScrollArea* bareScrollArea(QWidget* parent)
{
    auto* area = new BareScrollArea(parent);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFocusPolicy(Qt::NoFocus);
    area->setAttribute(Qt::WA_TranslucentBackground);
    area->viewport()->setAutoFillBackground(false);
    area->setAutoFillBackground(false);
    return area;
}

// Puts a see-through `content` in `area`. setWidget turns the content's fill
// on, and a filled widget without a background keeps Qt from painting what
// lies under it: the rows' values would stand on black, and a drop light
// once drawn would stay.
void holdSeeThrough(QScrollArea* area, QWidget* content)
{
    area->setWidget(content);
    content->setAutoFillBackground(false);
}

} // namespace

// --- One column ---------------------------------------------------------------------------

// A vertical list of rows with its row animator while it is on screen, and the
// colour spine along its trailing edge while the list is taller than the window.
class PaletteColumns::Column final : public QWidget {
public:
    // `inPlace`: the column takes the place of one on screen (the palette's
    // length changed), whose rows keep their heights and whose new rows grow in.
    Column(PaletteColumns& owner, std::vector<qint64> indices, bool inPlace, QWidget* parent)
        : QWidget(parent), m_owner(owner), m_indices(std::move(indices)), m_inPlace(inPlace)
    {
        // The window's ground and watermark show through.
        setAttribute(Qt::WA_TranslucentBackground);
        AppState& state = owner.m_state;
        m_area = bareScrollArea(this);
        const qint64 first = m_indices.empty() ? 0 : m_indices.front();
        m_list = new RowList(
            state.displayedRowHeights(),
            [this, &state](qint64 index, QWidget* parent) -> QWidget* {
                const auto& colours = state.customPalette();
                if (index < 0 || index >= qint64(colours.size()))
                    return nullptr;
                return new PaletteRow(state, index, colours[std::size_t(index)],
                                      WorkspaceGeometry::colourAreaWidth(state.windowSize()),
                                      PaletteColumns::rowHeight, m_owner.m_layout.size() < 3,
                                      m_owner.m_hover, parent);
            },
            [this](qint64 index) { return m_owner.rowTarget(index); }, owner.m_scheduler, nullptr, first);
        holdSeeThrough(m_area, m_list);
        m_area->setWidgetResizable(true);
        m_list->setCount(qint64(m_indices.size()));
        // A column that comes on screen gives its rows their heights before
        // it makes them, so none grows in; only the rows near the view are made.
        m_list->setBeforeShowing([this] {
            if (!std::exchange(m_inPlace, false))
                seedHeights();
        });
        // The list on screen is the one the animator and the spine move: a
        // column made anew takes the place of the one it replaces.
        m_port = new ScrollAreaPort(m_area);
        owner.m_verticalTracker->setScrollView(m_port);
        ScrollOffset::attach(m_area, owner.m_verticalTracker, ScrollOffset::Axis::vertical);
    }

    ~Column() override { leave(); }

    [[nodiscard]] const std::vector<qint64>& indices() const { return m_indices; }
    [[nodiscard]] bool holds(qint64 index) const
    {
        return !m_indices.empty() && index >= m_indices.front() && index <= m_indices.back();
    }
    [[nodiscard]] RowList* list() const { return m_list; }
    [[nodiscard]] QScrollArea* area() const { return m_area; }
    [[nodiscard]] ListTimeline* timeline() const { return m_timeline.get(); }

    // A column made anew stands where the list stood, not at its top.
    void scrollTo(double offset)
    {
        const double limit = std::max(0.0, double(m_list->height()) - m_area->viewport()->height());
        m_area->verticalScrollBar()->setValue(int(std::lround(std::min(offset, limit))));
    }

    void retarget(std::optional<qint64> show)
    {
        if (m_timeline)
            m_timeline->retarget(QStringLiteral("palette columns"), show);
    }

    // The palette changed within this column's range of indices.
    void refreshRows()
    {
        const auto& colours = m_owner.m_state.customPalette();
        const double colourWidth = WorkspaceGeometry::colourAreaWidth(m_owner.m_state.windowSize());
        const bool names = m_owner.m_layout.size() < 3;
        for (const auto& [index, widget] : m_list->builtRows()) {
            auto* row = static_cast<PaletteRow*>(widget);
            const qint64 i = m_list->first() + index;
            if (i < qint64(colours.size()))
                row->setColor(colours[std::size_t(i)]);
            row->setColourWidth(colourWidth);
            row->setShowsNames(names);
        }
        refreshSpine();
    }

    // The rows' width moved: each says its new size, and the list lays them out.
    void refit()
    {
        for (const auto& [index, widget] : m_list->builtRows())
            widget->updateGeometry();
        m_list->refit();
    }

    void refreshSpine()
    {
        const bool wanted = MainView::spineCondition(m_owner.m_state);
        if (wanted && !m_spine) {
            if (const auto& make = WindowParts::shared().colourSpine)
                m_spine = make(m_owner.m_state, m_owner.m_verticalTracker, this);
        }
        if (m_spine) {
            m_spine->setVisible(wanted);
            placeSpine();
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        const double offset = standing();
        const double before = m_area->viewport()->height();
        m_area->setGeometry(rect());
        placeSpine();
        // A view that shrinks keeps the selected row it showed: a list that
        // comes on screen as tall as its rows (a switch from the tiles) and
        // is then given the window's room, a window made smaller.
        if (event->oldSize().height() > height())
            keepSelectionShown(offset, before);
    }

    // Coming on screen: rows without a height start at their target (no
    // grow-in), and this column's animator becomes the workspace's.
    void showEvent(QShowEvent*) override
    {
        AppState& state = m_owner.m_state;
        seedHeights();
        m_owner.m_verticalTracker->setScrollView(m_port);
        m_timeline = std::make_unique<ListTimeline>(ListTimeline::Kind::builder, state, m_owner.m_verticalTracker,
                                                    m_owner.m_scheduler);
        state.setListTimeline(m_timeline.get());
        // The rows came on screen before the column: an open row measured its
        // inspector with no animator to take the height. It takes it now.
        if (const auto selected = state.selectedSwatch(); selected && holds(*selected))
            retarget(std::nullopt);
    }

    void hideEvent(QHideEvent*) override { leave(); }

private:
    void keepSelectionShown(double offset, double before)
    {
        const auto selected = m_owner.m_state.selectedSwatch();
        if (!m_timeline || !selected || !holds(*selected) || !isVisible())
            return;
        const RowHeights& heights = m_owner.m_state.displayedRowHeights();
        const auto heightOf = [&](qint64 i) {
            const auto* cell = heights.existing(i);
            return cell && cell->height() ? *cell->height() : m_owner.rowTarget(i);
        };
        double top = 0;
        for (qint64 i = m_indices.front(); i < *selected; ++i)
            top += heightOf(i);
        // The open row at the height it is going to, its inspector in: a
        // row still growing open counts whole only once that fits.
        const double bottom = top + std::max(heightOf(*selected), m_owner.rowTarget(*selected));
        const double view = m_area->viewport()->height();
        const double now = standing();
        const bool whole = top >= now && (bottom <= now + view || top == now);
        if (bottom > offset && top < offset + before && !whole)
            retarget(*selected);
    }

    // Where the list stands: where a motion under way is taking it. A list
    // shown anew with its open row far down has only started scrolling there
    // when the window eases to its new height.
    [[nodiscard]] double standing() const
    {
        if (m_timeline && m_timeline->isRunning())
            return m_timeline->to().offset;
        return m_area->verticalScrollBar()->value();
    }

    // Rows without a height take their target, without animation.
    void seedHeights()
    {
        AppState& state = m_owner.m_state;
        // Rows not made yet: the list is laid out once for them all.
        RowHeightBatch batch;
        for (qint64 i : m_indices) {
            auto& cell = state.displayedRowHeights().cell(i);
            if (!cell.height())
                cell.setHeight(m_owner.rowTarget(i));
        }
    }

    // Only our own animator is taken back: the next list may have installed its own.
    void leave()
    {
        if (!m_timeline)
            return;
        AppState& state = m_owner.m_state;
        if (state.listTimeline() == m_timeline.get() || !state.listTimeline())
            state.setListTimeline(nullptr);
        m_timeline.reset();
        if (m_owner.m_verticalTracker->scrollView() == m_port)
            m_owner.m_verticalTracker->setScrollView(nullptr);
    }

    void placeSpine()
    {
        if (!m_spine)
            return;
        const int w = std::max(m_spine->sizeHint().width(), 1);
        const int right = width() - ColourSpine::edgeClearance(this, width());
        m_spine->setGeometry(right - w, int(spinePadding), w, std::max(0, height() - 2 * int(spinePadding)));
        m_spine->raise();
    }

    PaletteColumns& m_owner;
    std::vector<qint64> m_indices;
    QScrollArea* m_area;
    RowList* m_list;
    ScrollAreaPort* m_port = nullptr;
    QWidget* m_spine = nullptr;
    std::unique_ptr<ListTimeline> m_timeline;
    bool m_inPlace;
};

// --- The strip ----------------------------------------------------------------------------

// The columns side by side with a 1 pt divider before each but the first.
class PaletteColumns::Strip final : public QWidget {
public:
    Strip(PaletteColumns& owner, QWidget* parent) : QWidget(parent), m_owner(owner)
    {
        setAttribute(Qt::WA_TranslucentBackground);
    }

    void layOut()
    {
        const double w = PaletteColumns::columnWidth(m_owner.m_state.windowSize().width());
        const int columnWidth = int(std::lround(w));
        int x = 0;
        for (std::size_t k = 0; k < m_owner.m_columns.size(); ++k) {
            if (k > 0)
                x += 1;
            m_owner.m_columns[k]->setGeometry(x, 0, columnWidth, height());
            x += columnWidth;
        }
        setMinimumWidth(x);
    }

protected:
    void resizeEvent(QResizeEvent*) override { layOut(); }

    void paintEvent(QPaintEvent*) override
    {
        if (m_owner.m_columns.size() < 2)
            return;
        QPainter p(this);
        const QColor ink = ViewEnvironment::faded(ViewEnvironment::palette(this).ink, dividerOpacity);
        const double h = double(std::max<qint64>(m_owner.m_rows, 1)) * PaletteColumns::rowHeight;
        for (std::size_t k = 1; k < m_owner.m_columns.size(); ++k)
            p.fillRect(QRectF(m_owner.m_columns[k]->x() - 1, 0, 1, h), ink);
    }

private:
    PaletteColumns& m_owner;
};

// --- Palette columns -----------------------------------------------------------------------

PaletteColumns::PaletteColumns(AppState& state, std::shared_ptr<ScrollTracker> tracker, Scheduler* scheduler,
                               QWidget* parent)
    : QWidget(parent), m_state(state), m_tracker(std::move(tracker)),
      m_verticalTracker(std::make_shared<ScrollTracker>()), m_scheduler(scheduler), m_hover(new RowHover(this)),
      m_strip(bareScrollArea(this)), m_stripView(new Strip(*this, nullptr)), m_scroll(new HeightEase(scheduler, this)),
      m_prepareNext(new QTimer(this))
{
    m_prepareNext->setSingleShot(true);
    m_prepareNext->setInterval(prepareNextDelayMs);
    connect(m_prepareNext, &QTimer::timeout, this, &PaletteColumns::prepareNext);
    setAttribute(Qt::WA_TranslucentBackground);
    holdSeeThrough(m_strip, m_stripView);
    m_strip->setWidgetResizable(true);
    ScrollOffset::attach(m_strip, m_tracker, ScrollOffset::Axis::horizontal);
    // The strip's scroll eases through a height ease: one number over time.
    connect(m_scroll, &HeightEase::shownChanged, this,
            [this] { m_strip->horizontalScrollBar()->setValue(int(std::lround(m_scroll->shown()))); });

    m_rows = std::max<qint64>(qint64(state.customPalette().size()), 1);
    m_lastSelected = state.selectedSwatch();
    m_lastExpansionCost = state.expansionCost();
    m_lastHung = state.isHung();
    connect(&state, &AppState::customPaletteChanged, this, &PaletteColumns::refresh);
    // The bands the spine reads follow the palette once its version moved.
    connect(&state, &AppState::customPaletteVersionChanged, this, &PaletteColumns::refresh);
    connect(&state, &AppState::windowSizeChanged, this, &PaletteColumns::refresh);
    connect(&state, &AppState::windowSizeStaleChanged, this, &PaletteColumns::refresh);
    connect(&state, &AppState::selectedSwatchChanged, this, &PaletteColumns::selectionChanged);
    connect(&state, &AppState::revealSwatchChanged, this, &PaletteColumns::revealChanged);
    connect(&state, &AppState::measuredExpansionHeightsChanged, this, &PaletteColumns::measuredChanged);
    connect(&state, &AppState::isHungChanged, this, &PaletteColumns::hungChanged);
    // The rows' values area narrows while the list scrolls: the rows take the new width.
    RowParts::followValuesArea(state, this, [this](double) {
        for (Column* column : columnsNow())
            column->refit();
    });
    rebuild();
}

PaletteColumns::~PaletteColumns()
{
    // Columns leave before the members they read.
    for (Column* column : m_columns)
        delete column;
    m_columns.clear();
}

void PaletteColumns::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window hands enter and leave to the widget it last saw under the
    // pointer; when that widget has gone (an inspector closing under it) or
    // a menu held the pointer, no row hears it move on. The rows' tint
    // follows the window's own pointer events instead.
    QWindow* handle = window()->windowHandle();
    if (handle == m_pointerWindow)
        return;
    if (m_pointerWindow)
        m_pointerWindow->removeEventFilter(this);
    m_pointerWindow = handle;
    if (handle)
        handle->installEventFilter(this);
}

bool PaletteColumns::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pointerWindow) {
        if (event->type() == QEvent::MouseMove)
            followPointer(static_cast<QMouseEvent*>(event)->globalPosition());
        else if (event->type() == QEvent::Leave)
            followPointer(std::nullopt);
    }
    return QWidget::eventFilter(watched, event);
}

void PaletteColumns::followPointer(std::optional<QPointF> global)
{
    PaletteRow* row = nullptr;
    if (global && isVisible()) {
        QWidget* top = window();
        for (QWidget* w = top->childAt(top->mapFromGlobal(global->toPoint())); w && w != this;
             w = w->parentWidget()) {
            if (auto* found = qobject_cast<PaletteRow*>(w); found && isAncestorOf(found)) {
                row = found;
                break;
            }
        }
    }
    if (row == m_pointed && (!row || row->isHovered()))
        return;
    m_pointed = row;
    for (PaletteRow* other : findChildren<PaletteRow*>())
        if (other != row)
            other->followPointer(false);
    if (row)
        row->followPointer(true);
}

std::vector<std::vector<qint64>> PaletteColumns::columns(qint64 count, qint64 rows)
{
    const qint64 p = std::max<qint64>(rows, 1);
    const qint64 n = std::max<qint64>(count, 0);
    std::vector<std::vector<qint64>> out;
    for (qint64 start = 0; start < std::max<qint64>(n, 1); start += p) {
        std::vector<qint64> column;
        for (qint64 i = start; i < std::min(start + p, n); ++i)
            column.push_back(i);
        out.push_back(std::move(column));
    }
    return out;
}

double PaletteColumns::columnWidth(double windowWidth)
{
    return windowWidth > 1 ? windowWidth : unmeasuredColumnWidth;
}

double PaletteColumns::rowTarget(qint64 index) const
{
    return m_state.selectedSwatch() == index ? m_state.expansionCost() : rowHeight;
}

RowList* PaletteColumns::list(int column) const
{
    return column >= 0 && column < columnCount() ? m_columns[std::size_t(column)]->list() : nullptr;
}

QScrollArea* PaletteColumns::columnArea(int column) const
{
    return column >= 0 && column < columnCount() ? m_columns[std::size_t(column)]->area() : nullptr;
}

ListTimeline* PaletteColumns::timeline() const
{
    for (Column* column : m_columns)
        if (column->timeline())
            return column->timeline();
    return nullptr;
}

QSize PaletteColumns::sizeHint() const
{
    const double w = columnWidth(m_state.windowSize().width());
    const RowList* first = list(0);
    return {int(std::lround(w)), first ? int(std::lround(first->documentHeight())) : 0};
}

void PaletteColumns::setRows(qint64 rows)
{
    rows = std::max<qint64>(rows, 1);
    if (rows == m_rows)
        return;
    m_rows = rows;
    rebuild();
    if (const auto selected = m_state.selectedSwatch())
        if (Column* column = columnHolding(*selected))
            column->retarget(std::nullopt);
}

void PaletteColumns::setTarget(std::optional<qint64> column)
{
    m_target = column;
    if (!column)
        return;
    if (*column >= 0 && *column < columnCount())
        scrollToColumn(*column);
    m_target = std::nullopt;
}

void PaletteColumns::rebuild()
{
    const auto layout = columns(qint64(m_state.customPalette().size()), m_rows);
    if (layout == m_layout && !m_columns.empty()) {
        for (Column* column : columnsNow())
            column->refreshRows();
        return;
    }
    m_layout = layout;
    // Where the list stood: the new columns start there.
    const double offset = m_verticalTracker->offset();
    const bool inPlace = isVisible();
    for (Column* column : m_columns) {
        column->hide();
        column->deleteLater();
    }
    m_columns.clear();
    for (const auto& indices : m_layout) {
        auto* column = new Column(*this, indices, inPlace, m_stripView);
        m_columns.push_back(column);
        column->show();
    }
    m_stripView->layOut();
    m_stripView->update();
    for (Column* column : columnsNow()) {
        column->refreshSpine();
        column->scrollTo(offset);
    }
    updateGeometry();
    // Laid out at last: the open row takes its height and stays in view.
    if (const auto selected = m_state.selectedSwatch())
        if (Column* column = columnHolding(*selected))
            column->retarget(std::nullopt);
}

void PaletteColumns::refresh()
{
    // The owner passes the palette's count as the rows of a column.
    const qint64 rows = std::max<qint64>(qint64(m_state.customPalette().size()), 1);
    if (rows != m_rows)
        setRows(rows);
    else
        rebuild();
    m_stripView->layOut();
}

void PaletteColumns::resizeEvent(QResizeEvent*)
{
    m_strip->setGeometry(rect());
}

PaletteColumns::Column* PaletteColumns::columnHolding(qint64 index) const
{
    for (Column* column : m_columns)
        if (column->holds(index))
            return column;
    return nullptr;
}

void PaletteColumns::scrollToColumn(qint64 column)
{
    m_scrolledTo = column;
    const double w = columnWidth(m_state.windowSize().width());
    const QScrollBar* bar = m_strip->horizontalScrollBar();
    const double x = std::clamp(double(column) * (w + 1), 0.0, double(std::max(bar->maximum(), 0)));
    m_scroll->jump(bar->value());
    m_scroll->easeTo(x, scrollSeconds);
}

void PaletteColumns::selectionChanged()
{
    const auto old = m_lastSelected;
    const auto now = m_state.selectedSwatch();
    m_lastSelected = now;
    if (now) {
        scrollToColumn(*now / m_rows);
        if (m_state.walkCursor() != now)
            m_state.setWalkCursor(std::nullopt);
    }
    // The swatch that lost the selection closes its editor.
    if (old && old != now && m_state.editingBands().count(*old)) {
        auto editing = m_state.editingBands();
        editing.erase(*old);
        m_state.setEditingBands(std::move(editing));
    }
    m_lastExpansionCost = m_state.expansionCost();
    for (Column* column : columnsNow())
        column->refreshRows();
    // Down and Up walk the list row by row: the next in the same way is made
    // ahead, while the user looks at this one.
    m_next = std::nullopt;
    if (now) {
        m_next = old && *old > *now ? *now - 1 : *now + 1;
        m_prepareNext->start();
    }
}

void PaletteColumns::prepareNext()
{
    const auto next = m_next;
    const auto open = m_state.selectedSwatch();
    if (!next || !open || !isVisible() || std::abs(*next - *open) != 1)
        return;
    // Not in the middle of a motion: its frames would wait for it.
    if (const ListTimeline* running = timeline(); running && running->isRunning()) {
        m_prepareNext->start();
        return;
    }
    m_next = std::nullopt;
    PaletteRow::prepareNextRow(m_state, *next, window());
}

void PaletteColumns::revealChanged()
{
    const auto reveal = m_state.revealSwatch();
    if (!reveal)
        return;
    const qint64 last = std::max<qint64>(columnCount() - 1, 0);
    scrollToColumn(std::min(*reveal / m_rows, last));
    if (Column* column = columnHolding(*reveal))
        column->retarget(*reveal);
    m_state.setRevealSwatch(std::nullopt);
}

void PaletteColumns::measuredChanged()
{
    const double cost = m_state.expansionCost();
    if (cost == m_lastExpansionCost)
        return;
    m_lastExpansionCost = cost;
    for (Column* column : columnsNow())
        column->retarget(std::nullopt);
}

void PaletteColumns::hungChanged()
{
    const bool hung = m_state.isHung();
    const bool released = m_lastHung && !hung;
    m_lastHung = hung;
    if (!released)
        return;
    if (const auto selected = m_state.selectedSwatch())
        if (Column* column = columnHolding(*selected))
            column->retarget(std::nullopt);
}
