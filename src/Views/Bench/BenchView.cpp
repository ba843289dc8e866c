/*
 * Lays a bench out as a row of cards and gutters, and keeps the row's widgets, scroll offset and
 * minimum heights in step with it. The static functions do the arithmetic on plain values; the
 * members of the same names feed them the bench's present lists, the tracker's offset and the
 * window's width. A change of columns or wells goes through rebuildRow, which matches widgets to
 * slots by id and then calls placeSlots; a resize, a card's layout request or a type-size step
 * goes to placeSlots directly. A change of the active item only scrolls.
 */
#include "Views/Bench/BenchView.h"

#include "Bench/Bench.h"
#include "Bench/BenchWorkspaces.h"
#include "Contrast/ContrastBoard.h"
#include "Settings/Preferences.h"
#include "Services/Typeface.h"
#include "Views/Bench/BenchColumnView.h"
#include "Views/Bench/BenchEditor.h"
#include "Views/Bench/BenchFooter.h"
#include "Views/Bench/BenchGutter.h"
#include "Views/Bench/BenchHeader.h"
#include "Views/Bench/BenchKeys.h"
#include "Views/Kit/Drops/DropRouter.h"
#include "Views/Kit/Drops/DropZones.h"
#include "Views/Bench/BenchWellView.h"
#include "Views/Bench/HorizontalScrollOffset.h"
#include "Views/Kit/Controls/ClosureMenu.h"
#include "Views/Kit/Lists/ScrollTracker.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Views/Kit/Drops/DropOutline.h"
#include "Views/Kit/Lists/PointerHover.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QDragEnterEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// A full-width hairline in the theme's hairline colour.
class Hairline : public QWidget {
public:
    explicit Hairline(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), ViewEnvironment::palette(this).hairline);
    }
};

} // namespace

// --- Slots ------------------------------------------------------------------------------

QString BenchView::Slot::id() const
{
    // A link's id says nothing of its well, so a gutter that becomes a well card keeps its id and
    // rebuildRow has to swap the widget. A column put between two others ends their link's id and
    // brings two new ones.
    if (kind == Kind::column)
        return QStringLiteral("column-") + uuidText(a.id);
    return QStringLiteral("link-") + uuidText(a.id) + QLatin1Char('-') + uuidText(b.id);
}

std::optional<BenchSelection> BenchView::Slot::selection() const
{
    if (kind == Kind::column)
        return BenchSelection::column(a.id);
    if (well)
        return BenchSelection::well(well->id);
    return std::nullopt;
}

// Alternates columns and links: A, B, C become A, A-B, B, B-C, C, so n columns give 2n - 1 slots
// and an empty bench gives none. The slots hold copies of the columns and wells.
std::vector<BenchView::Slot> BenchView::rowSlots(const std::vector<BenchColumn>& columns,
                                              const std::vector<BenchWell>& wells)
{
    std::vector<Slot> out;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        out.push_back({Slot::Kind::column, columns[i], {}, std::nullopt});
        if (i + 1 == columns.size())
            break;
        Slot link{Slot::Kind::link, columns[i], columns[i + 1], std::nullopt};
        // The first well that joins the two neighbours takes the link. Only adjacent columns are
        // asked about, so a well gets its place through a neighbouring pair alone.
        for (const BenchWell& w : wells) {
            if (w.joins(columns[i].id, columns[i + 1].id)) {
                link.well = w;
                break;
            }
        }
        out.push_back(std::move(link));
    }
    return out;
}

// Agrees with the number of cards in rowSlots as long as each well fills a link of its own.
long long BenchView::columnSlotCount(const std::vector<BenchColumn>& columns, const std::vector<BenchWell>& wells)
{
    return (long long)(columns.size() + wells.size());
}

// n columns have n - 1 links and each well turns one into a card: 4 columns with 1 well leave 2
// plain gutters. The cast to signed comes before the subtraction, so an empty bench gives -1,
// raised to 0, and not a huge unsigned number.
long long BenchView::plainGutterCount(const std::vector<BenchColumn>& columns, const std::vector<BenchWell>& wells)
{
    return std::max(0LL, (long long)columns.size() - 1 - (long long)wells.size());
}

// Shares what the full gutters leave among the cards, capped at the ideal width. Below the minimum
// width the cards stop shrinking and the gutters are compressed instead. With an ideal of 200, a
// minimum of 150 and gutters of 10, three cards and two gutters in 640 get 620 / 3, about 207, so
// 200 each; in 440 they would get 140, so they take 150 and the row overflows.
BenchView::Layout BenchView::layout(double windowWidth, long long columnSlots, long long plainGutters,
                                    const BenchMetrics::Sizes& sizes)
{
    // At least one, so that an empty bench does not divide by zero.
    const double columns = double(std::max(1LL, columnSlots));
    const double share = (windowWidth - double(plainGutters) * sizes.gutterWidth) / columns;
    if (share >= sizes.minimumColumnWidth)
        return {std::min(sizes.idealColumnWidth, share), sizes.gutterWidth};
    return {sizes.minimumColumnWidth, sizes.compressedGutterWidth};
}

double BenchView::rowWidth(const Layout& layout, long long columnSlots, long long plainGutters)
{
    return double(columnSlots) * layout.columnWidth + double(plainGutters) * layout.gutter;
}

// Walks the slots, adding up widths until the active card's left edge is known, then moves the
// offset by the least that shows the card. With a window of 500, a card at 600 to 800 and a row of
// 1000, an offset of 0 becomes 300 and an offset of 450 stays.
std::optional<double> BenchView::revealTarget(const std::vector<Slot>& places, const Layout& layout,
                                              const BenchSelection& active, double offset, double windowWidth,
                                              double rowWidth)
{
    double x = 0;
    std::optional<double> leading;
    for (const Slot& slot : places) {
        if (!slot.isCard()) {
            x += layout.gutter;
            continue;
        }
        if (slot.selection() == active) {
            leading = x;
            break;
        }
        x += layout.columnWidth;
    }
    if (!leading)
        return std::nullopt;
    const double trailing = *leading + layout.columnWidth;
    double target = trailing > offset + windowWidth ? trailing - windowWidth : offset;
    // Applied after the trailing edge, so the leading edge wins: a card wider than the window
    // shows its start.
    target = std::min(target, *leading);
    // The inner max keeps the upper bound at 0 when the row fits the window; std::clamp needs its
    // low bound no greater than its high one.
    target = std::clamp(target, 0.0, std::max(0.0, rowWidth - windowWidth));
    if (std::abs(target - offset) <= 0.5)
        return std::nullopt;
    return target;
}

// Uses the same running x as revealTarget. Well cards count as well as columns, gutters only move
// x on, and a card cut by either edge is left out.
long long BenchView::shownCount(const std::vector<Slot>& places, const Layout& layout, double offset,
                                double windowWidth)
{
    const double lo = offset - 0.5;
    const double hi = offset + windowWidth + 0.5;
    double x = 0;
    long long count = 0;
    for (const Slot& slot : places) {
        if (!slot.isCard()) {
            x += layout.gutter;
            continue;
        }
        if (x >= lo && x + layout.columnWidth <= hi)
            ++count;
        x += layout.columnWidth;
    }
    return count;
}

// A selected well takes precedence over the counts. Otherwise 5 columns with 3 shown give "5
// BENCHED · 3 SHOWN", and the second part goes once shown reaches the number of columns.
QString BenchView::statusText(const std::optional<BenchSelection>& active, long long columns, long long shown)
{
    if (active && active->isWell())
        return QStringLiteral("MIXING WELL");
    if (shown < columns)
        return QString::number(columns) + QStringLiteral(" BENCHED · ") + QString::number(shown) +
               QStringLiteral(" SHOWN");
    return QString::number(columns) + QStringLiteral(" BENCHED");
}

// Wells are named only when there are some: 2 and 0 give "BENCH · 2 COLOURS", 2 and 1 add ", 1
// WELL".
QString BenchView::footerLeftText(long long columns, long long wells)
{
    const QString colours = columns == 1 ? tr("1 COLOUR") : QString::number(columns) + tr(" COLOURS");
    if (wells == 0)
        return tr("BENCH · ") + colours;
    const QString mixes = wells == 1 ? tr("1 WELL") : QString::number(wells) + tr(" WELLS");
    return tr("BENCH · ") + colours + QStringLiteral(", ") + mixes;
}

// Columns come first, then wells, each in bench order. Columns whose source is a palette swatch
// are passed over before their colour is looked at.
std::vector<BenchView::LooseEntry> BenchView::loose(const Bench& bench)
{
    std::vector<LooseEntry> out;
    for (const BenchColumn& column : bench.benchColumns()) {
        if (column.source.kind == BenchColumn::Source::Kind::paletteSwatch)
            continue;
        const TvColor colour = bench.currentColor(column);
        if (ContrastBoard::isLoose(colour))
            out.push_back({bench.name(column), colour, column.id});
    }
    for (const BenchWell& well : bench.benchWells()) {
        // A well may have no colour to give; it then makes no entry.
        const auto colour = bench.wellColor(well);
        if (colour && ContrastBoard::isLoose(*colour))
            out.push_back({tr("Mix"), *colour, std::nullopt});
    }
    return out;
}

// --- The view ----------------------------------------------------------------------------

BenchView::BenchView(Bench& bench, ShellWindow* window, QWidget* parent)
    : QWidget(parent),
      m_bench(bench),
      m_window(window),
      m_menu(new ClosureMenu(this)),
      m_tracker(new ScrollTracker(this)),
      m_windowWidth(BenchMetrics::minimumContentWidth())
{
    DropRouter::on(this).add(this, DropZones::benchWindow(bench));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_header = new BenchHeader(*this, this);
    stack->addWidget(m_header);
    stack->addWidget(new Hairline(this));

    m_row = new QScrollArea(this);
    m_row->setFrameShape(QFrame::NoFrame);
    m_row->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // placeSlots sets the content's size itself; a resizable content would be stretched to the
    // viewport and the row could not overflow sideways.
    m_row->setWidgetResizable(false);
    m_row->viewport()->setAutoFillBackground(false);
    m_row->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_rowContent = new QWidget;
    m_row->setWidget(m_rowContent);
    // After setWidget, which turns the content's fill on: the cards lie on the window ground.
    m_rowContent->setAutoFillBackground(false);
    PointerHover::follow(m_row);
    // Two filters for two causes: the viewport reports a new size, the content reports a card
    // whose size hint changed.
    m_row->viewport()->installEventFilter(this);
    m_rowContent->installEventFilter(this);
    new HorizontalScrollOffset(m_row, m_tracker);
    stack->addWidget(m_row, 1);

    auto* empty = new TextLine(tr("Send a colour here to compare it, tweak it, or mix it."), Typeface::mincho(12, QFont::Normal),
                               [](const Palette& p) { return p.inkTertiary; }, this);
    empty->setAlignment(Qt::AlignCenter);
    empty->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_empty = empty;
    stack->addWidget(m_empty, 1);
    // The hook may be unset or give no widget; placeSlots then counts the values rows as 0 high.
    if (const auto& rows = ColourParts::shared().valuesRows) {
        m_rowsProbe = rows(true, this).widget;
        if (m_rowsProbe)
            m_rowsProbe->hide();
    }

    stack->addWidget(new Hairline(this));
    m_editor = new BenchEditor(bench, this);
    stack->addWidget(m_editor);
    stack->addWidget(new Hairline(this));
    m_footer = new BenchFooter(*this, this);
    stack->addWidget(m_footer);

    // Kept out of the stack so that it can lie over everything; resizeEvent gives it the view's
    // whole rectangle.
    m_highlight = new DropOutline(6, 13, this);
    m_highlight->hide();

    m_reveal = new QVariantAnimation(this);
    m_reveal->setDuration(180);
    m_reveal->setEasingCurve(QEasingCurve::InOutQuad);
    // The animation runs in fractions while the scroll bar holds whole pixels, hence the rounding.
    connect(m_reveal, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_row->horizontalScrollBar()->setValue(int(std::lround(value.toDouble())));
    });

    if (window && window->noticeStrip())
        window->noticeStrip()->placeAbove(m_footer);

    // Wells rebuild the row too, as they decide which links are cards and so every card's width.
    connect(&bench, &Bench::benchColumnsChanged, this, &BenchView::rebuildRow);
    connect(&bench, &Bench::benchWellsChanged, this, &BenchView::rebuildRow);
    connect(&bench, &Bench::benchActiveChanged, this, &BenchView::revealActive);
    connect(&bench, &Bench::visionChanged, this, &BenchView::updateVision);
    connect(&bench, &Bench::swatchIsOverChanged, this, [this] {
        m_highlight->setVisible(m_bench.swatchIsOver());
        m_highlight->raise();
    });
    // A scroll moves no card but changes how many are shown, so listeners of rowChanged have to
    // hear of it.
    connect(m_tracker, &ScrollTracker::offsetChanged, this, &BenchView::rowChanged);
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] { applySizes(); });

    // Run last, since these calls touch the row, the empty text and the slots. applySizes places
    // an empty row at first; rebuildRow then fills it and places it again.
    updateVision();
    applySizes();
    rebuildRow();
}

BenchView::~BenchView() = default;

std::vector<BenchView::Slot> BenchView::rowSlots() const
{
    // The slots of the last rebuild, matching the widgets in m_slotViews.
    return m_slots;
}

BenchView::Layout BenchView::layout() const
{
    const auto& columns = m_bench.benchColumns();
    const auto& wells = m_bench.benchWells();
    return layout(m_windowWidth, columnSlotCount(columns, wells), plainGutterCount(columns, wells),
                  BenchMetrics::current());
}

double BenchView::rowWidth() const
{
    const auto& columns = m_bench.benchColumns();
    const auto& wells = m_bench.benchWells();
    return rowWidth(layout(), columnSlotCount(columns, wells), plainGutterCount(columns, wells));
}

long long BenchView::shownCount() const
{
    return shownCount(m_slots, layout(), m_tracker->offset(), m_windowWidth);
}

QString BenchView::statusText() const
{
    return statusText(m_bench.benchActive(), (long long)m_bench.benchColumns().size(), shownCount());
}

AppState* BenchView::currentWorkspace()
{
    return BenchWorkspaces::shared().current();
}

FrontCapabilities BenchView::frontCapabilities() const
{
    FrontCapabilities front;
    front.hasVision = true;
    front.clears = FrontCapabilities::Clears::bench;
    return front;
}

QWidget* BenchView::slotView(const QString& id) const
{
    // Null for an id that is not in the row.
    return m_slotViews.value(id);
}

void BenchView::rebuildRow()
{
    m_slots = rowSlots(m_bench.benchColumns(), m_bench.benchWells());
    const bool empty = m_slots.empty();
    m_row->setVisible(!empty);
    m_empty->setVisible(empty);

    // Views are keyed by slot id: a card keeps its hover while the row changes.
    QHash<QString, QWidget*> kept;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const Slot& slot = m_slots[i];
        const QString id = slot.id();
        // Taking the view out of the old hash marks it as reused; a new id gives null. What is
        // left in the hash after the loop has lost its slot.
        QWidget* view = m_slotViews.take(id);
        if (slot.kind == Slot::Kind::column) {
            auto* card = qobject_cast<BenchColumnView*>(view);
            if (!card)
                card = new BenchColumnView(m_bench, slot.a, m_rowContent);
            // A reused card still holds the old values, as its id covers only the column's
            // identity.
            card->setColumn(slot.a);
            card->setClosesRow(i + 1 == m_slots.size());
            view = card;
        } else if (slot.well) {
            auto* card = qobject_cast<BenchWellView*>(view);
            if (!card) {
                // The id was held by a gutter until now. Column ids have no such case, since they
                // are only ever given to column cards. Deleting null does nothing.
                delete view;
                card = new BenchWellView(m_bench, *slot.well, m_rowContent);
            }
            card->setWell(*slot.well);
            view = card;
        } else {
            auto* gutter = qobject_cast<BenchGutter*>(view);
            if (!gutter) {
                delete view;
                gutter = new BenchGutter(m_bench, slot.a, slot.b, m_rowContent);
            }
            gutter->setPair(slot.a, slot.b);
            view = gutter;
        }
        // Qt leaves a child hidden when it is added to a parent already on screen.
        view->show();
        kept.insert(id, view);
    }
    // Must follow the loop: only then does the hash hold just the views without a slot.
    qDeleteAll(m_slotViews);
    m_slotViews = kept;
    placeSlots();
}

// Places the slots at a provisional height, measures the cards at their new widths, then raises
// the height if one needs more. The order matters, because a card's content height can depend on
// its width.
void BenchView::placeSlots()
{
    const Layout l = layout();
    const double full = rowWidth();
    int height = std::max(m_row->viewport()->height(), int(BenchMetrics::current().minimumRowHeight));
    double x = 0;
    for (const Slot& slot : m_slots) {
        QWidget* view = m_slotViews.value(slot.id());
        const double w = slot.isCard() ? l.columnWidth : l.gutter;
        // Both edges are rounded rather than the width, so neighbours meet without gap or overlap:
        // at 100.4 each, the edges fall on 0, 100, 201 and 301, giving widths of 100, 101 and 100.
        if (view)
            view->setGeometry(int(std::lround(x)), 0, int(std::lround(x + w)) - int(std::lround(x)), height);
        x += w;
    }
    // The row keeps room for the tallest card it may hold, with its marker
    // or action row, whichever cards it holds now (none at all, too): a card
    // that comes or goes leaves the window's height as it is.
    const int rowsHeight = m_rowsProbe ? m_rowsProbe->sizeHint().height() : 0;
    const int reserve =
        std::max({int(BenchMetrics::current().minimumRowHeight), BenchColumnView::tallestContentHeight(rowsHeight),
                  BenchWellView::contentHeightFor(rowsHeight)});
    if (m_empty->minimumHeight() != reserve)
        m_empty->setMinimumHeight(reserve);
    // Laid out at their widths (a long badge wraps in a narrow card), the
    // cards say how tall their content stands: the row is never shorter than
    // the tallest, so no card's last row or icon is cut at a short window.
    int needed = reserve;
    for (QWidget* view : std::as_const(m_slotViews)) {
        if (const auto* card = qobject_cast<const BenchColumnView*>(view))
            needed = std::max(needed, card->contentHeight());
        else if (const auto* well = qobject_cast<const BenchWellView*>(view))
            needed = std::max(needed, well->contentHeight());
    }
    // A new minimum can resize the viewport, and the event filter then calls placeSlots again.
    // That pass finds the same need and leaves the minimum alone, so the calls settle.
    if (m_row->minimumHeight() != needed)
        m_row->setMinimumHeight(needed);
    if (needed > height) {
        height = needed;
        for (QWidget* view : std::as_const(m_slotViews))
            view->resize(view->width(), height);
    }
    // Rounded up, so a row 301.2 wide keeps its last part of a pixel within reach of the scroll.
    m_rowContent->resize(int(std::ceil(full)), height);
    // A narrower row may leave the offset past its end.
    HorizontalScrollOffset::scroll(m_row, m_tracker->offset());
    emit rowChanged();
}

void BenchView::applySizes()
{
    const BenchMetrics::Sizes s = BenchMetrics::current();
    setMinimumWidth(int(BenchMetrics::minimumContentWidth()));
    // Back to the bare minimum for the new type size; placeSlots below raises it to what the cards
    // need.
    m_row->setMinimumHeight(int(s.minimumRowHeight));
    m_empty->setMinimumHeight(int(s.minimumRowHeight));
    // The cast holds because the constructor makes m_empty a TextLine.
    static_cast<TextLine*>(m_empty)->setTextFont(Typeface::mincho(12, QFont::Normal));
    placeSlots();
    updateGeometry();
}

void BenchView::updateVision()
{
    ViewEnvironment::setVision(this, m_bench.vision());
}

// Does nothing without an active item, in an empty row, or when the card is already in view.
void BenchView::revealActive()
{
    const auto& active = m_bench.benchActive();
    if (!active || m_slots.empty())
        return;
    const auto target =
        revealTarget(m_slots, layout(), *active, m_tracker->offset(), m_windowWidth, rowWidth());
    if (!target)
        return;
    if (!m_row) {
        if (m_tracker->scroller)
            m_tracker->scroller(*target);
        return;
    }
    // A reveal still running would go on writing to the scroll bar. The new one starts from where
    // the bar stands now, so a change midway does not jump.
    m_reveal->stop();
    if (ViewEnvironment::reduceMotion()) {
        HorizontalScrollOffset::scroll(m_row, *target);
        return;
    }
    m_reveal->setStartValue(double(m_row->horizontalScrollBar()->value()));
    m_reveal->setEndValue(*target);
    m_reveal->start();
}

void BenchView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Set before placeSlots, which reads it through layout.
    m_windowWidth = width();
    m_highlight->setGeometry(rect());
    placeSlots();
}

bool BenchView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_row->viewport() && event->type() == QEvent::Resize)
        placeSlots();
    // A card whose content grew or shrank (a wrapped badge, a marker row).
    else if (watched == m_rowContent && event->type() == QEvent::LayoutRequest)
        placeSlots();
    // The event is only observed, and goes on to its widget.
    return QWidget::eventFilter(watched, event);
}

// Runs at each show, so provenance is reconciled every time while the keys are installed once.
// Placing again picks up the sizes the view has on screen.
void BenchView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_bench.reconcileBenchProvenance();
    installKeys();
    placeSlots();
}

void BenchView::installKeys()
{
    // Waits for a show because window() is the topmost ancestor, which can change while the view
    // is being put into its frame.
    if (m_keysInstalled || !window())
        return;
    m_keysInstalled = true;
    BenchKeys::install(m_bench, window(), this);
}
