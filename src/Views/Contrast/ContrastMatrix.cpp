/*
 * Draws the board's matrix entries as a square grid in which a cell shows one entry as text on
 * another, with the contrast figure and grade below, and turns clicks, menus and drops into board
 * changes. Control runs in a circle: a change goes to the board, its signals call refresh, and
 * refresh copies the entries, updates the row labels, places the children and asks for a repaint.
 * Layout, painting and hit testing each derive their rectangles from geometry, which depends only
 * on the entry count and the live width, so they agree. Row labels are child widgets with their
 * own mouse handling, while column heads and cells are painted and found through hitAt. The
 * board's dragging entry tells a reorder from a colour that comes from elsewhere.
 */
#include "Views/Contrast/ContrastMatrix.h"

#include "Model/ColorFormat.h"
#include "Services/Pasteboard.h"
#include "Services/Toasts.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Contrast/ContrastGrids.h"
#include "Views/Contrast/ContrastRoleMenu.h"
#include "Views/Contrast/ContrastViewState.h"
#include "Views/Contrast/GradeKey.h"
#include "Views/Contrast/GridButton.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Drops/ColourDropReader.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Swatches/GradeMark.h"
#include "Views/Kit/Lists/PointerHover.h"
#include "Views/Kit/Swatches/SwatchDrag.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Workspace/AppState.h"
#include "Workspace/CurrentWorkspace.h"
#include "Workspace/Workspaces.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

using ViewEnvironment::faded;

// geometry writes some of these as plain numbers: its 32 is twice sidePad and its 4 is spacing.
// Change them together, or the cells no longer fill the width that sizeHint asks for.
constexpr double sidePad = 16;
constexpr double topPad = 13;
constexpr double controlsHeight = 20;
constexpr double controlsGap = 12;
constexpr double spacing = 4;
constexpr double figureRow = 16;
constexpr double legendGap = 16;

QFont cornerFont()
{
    QFont f = Typeface::mono(9, QFont::Medium);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.3);
    return f;
}

// Takes the code from the role menu, as the row labels do, so one colour is written alike in the
// tooltips, the menus and the labels.
QString hexText(const TvColor& c)
{
    return ContrastRoleMenu::code(c);
}

// Finds the workspace that copies on the menu's behalf: the current one if it is open, otherwise
// the frontmost. The menu actions call it when they run, not when the menu is built, so a
// workspace closed in between is not used.
AppState& menuWorkspace()
{
    auto& registry = Workspaces::shared();
    if (AppState* state = registry.existing(CurrentWorkspace::shared().id()))
        return *state;
    return registry.frontmost();
}

void copied(const TvColor& colour, const QString& text)
{
    Pasteboard::copyColor(colour, text);
    Toasts::shared().show(QCoreApplication::translate("ContrastMatrix", "Copied %1").arg(text), 1.4);
}

} // namespace

// --- Geometry and texts -----------------------------------------------------------------

ContrastMatrix::Geometry ContrastMatrix::geometry(int count, double width)
{
    // Works from the count and the width alone, with no widget state. A count of zero is treated
    // as one, which keeps the division below valid for an empty board.
    Geometry g;
    g.n = std::max(1, count);
    // From seven colours on, rows shrink from 44 to 33 and the gaps, names and samples follow.
    g.compact = g.n >= 7;
    // Shares out what the side padding and the label column leave, less the spacing before each
    // cell. With 480 left, six columns get 480 / 6 - 4 = 76, the upper limit. With 240 left, eight
    // would get 26 and are raised to 33, so the grid grows wider than the view.
    g.cellWidth = std::clamp((width - 32 - g.labelWidth) / g.n - 4, 33.0, 76.0);
    g.rowHeight = g.compact ? 33 : 44;
    g.gap = g.compact ? 6 : 7.48;
    // A cell of 33 would give 7.92 and is raised to 9; a cell of 76 would give 18.24 and is cut to
    // 12.5.
    g.figureSize = std::clamp(0.24 * g.cellWidth, 9.0, 12.5);
    // A figure stands on one line, whole, and the type size scales it; where
    // the column cannot hold the widest figure and its mark, with room to read
    // apart from the next column's, the figures are drawn smaller to fit.
    const double room = std::max(g.cellWidth - 2 - 3 - std::lround(g.figureSize * 0.66), 1.0);
    // Mono digits: "21.0" is as wide as any figure, APCA's three digits narrower.
    const auto figureWidth = [&](double scale) {
        return QFontMetricsF(Typeface::mono(g.figureSize * scale, QFont::Medium))
            .horizontalAdvance(QStringLiteral("00.0"));
    };
    // Glyph advances do not shrink exactly with the size: measure again.
    for (int i = 0; i < 4; ++i) {
        // Each pass scales by the measured excess and a further 1 percent, to land just under the
        // room. At a cell width of 33 the mark takes 6, so the room is 33 - 2 - 3 - 6 = 22; a
        // figure 24 wide is scaled by 22 / 24 * 0.99, about 0.91. Four passes at most bound the
        // loop.
        const double figure = figureWidth(g.figureScale);
        if (figure <= room)
            break;
        g.figureScale *= room / figure * 0.99;
    }
    g.nameSize = std::clamp(g.figureSize + 1.5, 11.0, 14.0);
    g.hexSize = std::clamp(0.2 * g.cellWidth, 7.5, 10.5);
    const QFontMetricsF corner(cornerFont());
    // The head must hold both corner lines with 5 between them, and at least the 23 that a column
    // head needs: a bar of 6, a gap of 4 and 13 for the digits. paintEvent measures the same
    // numbers up from the bottom.
    g.headHeight = std::max(2 * corner.height() + 5, 6 + 4 + 13.0);
    // Swatch, spacing and figure line together: 44 + 4 + 16 = 64, or 53 when compact. The gap
    // above a row is counted separately.
    g.rowSpan = g.rowHeight + spacing + figureRow;
    return g;
}

// Uses the live width from the view state, not this widget's own width. The widget may be wider
// than that when the cells are at their minimum, and its size must not feed back into the cell
// size that sizeHint is built on.
ContrastMatrix::Geometry ContrastMatrix::geometry() const
{
    return geometry(int(m_entries.size()), m_state.liveWidth());
}

// Writes the pair as a sentence, then one line per further fact. The type description and the
// verdict are added under WCAG only, and the verdict is worked out from the plain WCAG ratio of
// the two colours.
QString ContrastMatrix::tooltip(const ContrastBoard& board, const ContrastBoard::Entry& text,
                                const ContrastBoard::Entry& ground)
{
    const ContrastBoard::Reading reading = board.reading(text.color, ground.color);
    const bool wcag = board.measure() == ContrastBoard::Measure::wcag;
    QString words;
    if (wcag) {
        words = ContrastGrids::spoken(board, reading.grade);
    } else {
        // APCA's own words for the grade: the grade key's meaning, without its full stop.
        for (const GradeKey::Step& step : GradeKey::steps(board)) {
            // The step's full stop is dropped because the sentence below adds its own. If no step
            // has the reading's grade, the words stay empty.
            if (step.grade == reading.grade)
                words = step.meaning.endsWith(QLatin1Char('.')) ? step.meaning.chopped(1) : step.meaning;
        }
    }
    QStringList lines{ContrastBoard::displayName(text) + QStringLiteral(" on ") + ContrastBoard::displayName(ground) +
                      QStringLiteral(": ") + reading.written + QStringLiteral(", ") + words + QStringLiteral(".")};
    if (wcag) {
        lines.append(tr("Your type: %1.").arg(board.typeDescription()));
        lines.append(board.verdict(Contrast::wcagRatio(text.color, ground.color)) + QStringLiteral("."));
    }
    lines.append(tr("Click to open this pair."));
    return lines.join(QLatin1Char('\n'));
}

QString ContrastMatrix::headHelp(const ContrastBoard& board, const ContrastBoard::Entry& entry)
{
    const QString base = ContrastBoard::displayName(entry) + QLatin1Char(' ') + hexText(entry.color);
    // The columns hold the grounds when the rows are text, else the text.
    return board.matrixRowsAreText() ? tr("%1, as the ground. Drag it onto another column to reorder").arg(base)
                                     : tr("%1, as the text. Drag it onto another column to reorder").arg(base);
}

// One Edit spans all three setters, so the text, the ground and the switch to pair mode belong to
// a single choosePair act.
void ContrastMatrix::open(ContrastBoard& board, QUuid text, QUuid ground)
{
    // Taken by value: callers pass ids out of the board's entries, which the
    // first change below replaces.
    const ContrastBoard::Edit edit(board, ContrastBoard::Act::choosePair);
    board.setTextID(text);
    board.setGroundID(ground);
    board.setMode(ContrastBoard::Mode::pair);
}

// Adds a dropped colour and then moves it to the target's place, both inside one add act. The
// target is an id because the board can change between the drop and the moment the colour is read.
void ContrastMatrix::receive(ContrastBoard& board, const TvColor& colour, const QUuid& target)
{
    const ContrastBoard::Edit edit(board, ContrastBoard::Act::add);
    const ContrastBoard::Entry held = board.hold(colour);
    // A target that left the board meanwhile leaves the colour where it joined.
    for (const ContrastBoard::Entry& e : board.entries()) {
        // The function returns straight after the move, so the loop does not go on walking entries
        // that the move may have rearranged.
        if (e.id == target) {
            board.move(held.id, target);
            return;
        }
    }
}

// Builds the menu for one row. The actions run later, when the board may be gone or its entries
// replaced, so they capture a guarded pointer and copies of the id, colour and name, never a
// reference to the entry.
std::vector<ClosureMenu::Item> ContrastMatrix::rowMenu(ContrastBoard& board, const ContrastBoard::Entry& entry)
{
    using Item = ClosureMenu::Item;
    QPointer<ContrastBoard> b(&board);
    const QUuid id = entry.id;
    const TvColor colour = entry.color;
    const QString name = ContrastBoard::displayName(entry);
    std::vector<Item> items;
    items.push_back(Item::heading(name + QStringLiteral("   ") + hexText(colour)));
    items.push_back(Item::plain(tr("Use as the Text"), [b, id] {
        if (!b)
            return;
        const ContrastBoard::Edit edit(*b, ContrastBoard::Act::chooseText);
        // An entry that already plays the other role trades places with it, so the same colour
        // does not end up in both. With text A and ground B, using B as the text gives text B on
        // ground A. The old text id is copied before the setter overwrites it.
        if (b->groundID() == id) {
            const auto text = b->textID();
            b->setTextID(id);
            b->setGroundID(text);
        } else {
            b->setTextID(id);
        }
    }));
    items.push_back(Item::plain(tr("Use as the Ground"), [b, id] {
        if (!b)
            return;
        // Mirrors the text action: with text A and ground B, using A as the ground gives text B on
        // ground A.
        const ContrastBoard::Edit edit(*b, ContrastBoard::Act::chooseGround);
        if (b->textID() == id) {
            const auto ground = b->groundID();
            b->setGroundID(id);
            b->setTextID(ground);
        } else {
            b->setGroundID(id);
        }
    }));
    // The board can hold more entries than the matrix shows. Those left out are offered as
    // replacements, and the submenu is omitted when there are none.
    QSet<QUuid> shown;
    for (const ContrastBoard::Entry& e : board.matrixEntries())
        shown.insert(e.id);
    std::vector<Item> beyond;
    for (const ContrastBoard::Entry& other : board.entries()) {
        if (shown.contains(other.id))
            continue;
        const QString otherName = ContrastBoard::displayName(other);
        beyond.push_back(Item::row(
            otherName + QStringLiteral("   ") + hexText(other.color), other.color, false,
            [b, id, otherID = other.id, otherName, name] {
                if (!b)
                    return;
                {
                    // The inner block ends the Edit before the toast appears, so the act covers
                    // the exchange and nothing else.
                    const ContrastBoard::Edit edit(*b, ContrastBoard::Act::reorder);
                    b->exchange(id, otherID);
                }
                Toasts::shared().show(tr("%1 in the Matrix · %2 to the Ladder").arg(otherName, name), 1.4);
            }));
    }
    if (!beyond.empty())
        items.push_back(Item::submenu(tr("Replace With"), colour, std::move(beyond)));
    items.push_back(Item::separator());
    items.push_back(Item::heading(tr("Add to")));
    const auto openWindow = [](const QUuid& workspace) {
        // The preference is read when a palette item asks for a window, and an unset callback is
        // skipped.
        if (const auto& open = Preferences::shared().openMainWindow)
            open(workspace);
    };
    for (Item& item : ClosureMenu::addToPalette(colour, openWindow))
        items.push_back(std::move(item));
    items.push_back(Item::separator());
    // Captures the whole entry because the Edit for a removal is given the entry itself as well as
    // the act.
    items.push_back(Item::plain(tr("Remove from Contrast"), [b, entry] {
        if (!b)
            return;
        const ContrastBoard::Edit edit(*b, ContrastBoard::Act::remove, entry);
        b->remove(entry.id);
    }));
    items.push_back(Item::separator());
    const ColorFormat chosen = Preferences::shared().format();
    items.push_back(Item::plain(tr("Copy %1").arg(ColorFormats::title(chosen)), [colour] {
        menuWorkspace().copy(colour);
    }));
    items.push_back(Item::plain(tr("Copy HEX Value"), [colour] { copied(colour, hexText(colour)); }));
    std::vector<Item> formats;
    for (const ColorFormat format : allCases<ColorFormat>()) {
        formats.push_back(Item::plain(ColorFormats::title(format), [colour, format] {
            // The workspace supplies the export name that some formats may write, so it is looked
            // up once and used for this one string.
            AppState& state = menuWorkspace();
            copied(colour, ColorFormats::string(format, colour, state.exportName(colour),
                                                Preferences::shared().formatOptions()));
        }));
    }
    items.push_back(Item::submenu(tr("Copy As"), colour, std::move(formats)));
    return items;
}

// --- The view -----------------------------------------------------------------------------

ContrastMatrix::ContrastMatrix(ContrastBoard& board, ContrastViewState& state, QWidget* parent)
    : QWidget(parent), m_board(board), m_state(state)
{
    setAcceptDrops(true);
    setMouseTracking(true);
    // The children made below must all exist before the refresh at the end, which words the
    // buttons and then asks them and the key for their sizes.
    PointerHover::follow(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_measure = new GridButton(QStringLiteral("slider.horizontal.3"), this);
    // The buttons change the board and nothing here directly. The new wording arrives through the
    // board's signal and refresh, so a change made elsewhere shows in the same way.
    connect(m_measure, &QAbstractButton::clicked, this, [this] {
        using Measure = ContrastBoard::Measure;
        m_board.setMeasure(m_board.measure() == Measure::wcag ? Measure::apca : Measure::wcag);
    });
    m_orientation = new GridButton(QStringLiteral("arrow.left.arrow.right"), this);
    connect(m_orientation, &QAbstractButton::clicked, this,
            [this] { m_board.setMatrixRowsAreText(!m_board.matrixRowsAreText()); });
    m_sort = new GridButton(QStringLiteral("arrow.up.arrow.down"), this);
    m_sort->setWord(tr("DARK TO LIGHT"));
    ViewEnvironment::labelled(
        m_sort, tr("Sort the rows and columns by lightness, darkest first, so the passes gather in the corners"));
    connect(m_sort, &QAbstractButton::clicked, this, [] { ContrastGrids::sortByLightness(); });
    m_key = new GradeKey(board, this);

    // The list compiles only while these signals share one signature; a signal with different
    // arguments needs its own connect. Text and ground changes are included because the ring
    // around the current pair depends on them.
    for (auto signal : {&ContrastBoard::entriesChanged, &ContrastBoard::textIDChanged, &ContrastBoard::groundIDChanged,
                        &ContrastBoard::matrixRowsAreTextChanged, &ContrastBoard::measureChanged,
                        &ContrastBoard::sizeChanged, &ContrastBoard::weightChanged, &ContrastBoard::visionChanged})
        connect(&board, signal, this, &ContrastMatrix::refresh);
    ColourCodeFollowing::onChange(this, [this] { refresh(); });
    connect(&state, &ContrastViewState::liveWidthChanged, this, &ContrastMatrix::refresh);
    connect(&Workspaces::shared(), &Workspaces::ownNamesChanged, this, &ContrastMatrix::refresh);
    refresh();
}

ContrastMatrix::~ContrastMatrix() = default;

// The label list is a pool that can be longer than the entries after a removal, so only the
// leading part in use is returned.
QList<MatrixRowLabel*> ContrastMatrix::rowLabels() const
{
    return m_labels.mid(0, m_entries.size());
}

// Brings everything in step with the board. The entries are replaced first because geometry counts
// them, and the labels are filled before place positions them. Any index or reference into
// m_entries held from before is stale afterwards.
void ContrastMatrix::refresh()
{
    m_entries = m_board.matrixEntries();
    m_names.clear();
    for (const ContrastBoard::Entry& e : std::as_const(m_entries))
        m_names.append(ContrastBoard::displayName(e)); // once per refresh: it walks every open palette
    const bool wcag = m_board.measure() == ContrastBoard::Measure::wcag;
    m_measure->setWord(wcag ? QStringLiteral("WCAG") : QStringLiteral("APCA Lc"));
    ViewEnvironment::labelled(m_measure, wcag ? tr("Measured by the WCAG 2.2 ratio; click to measure by APCA")
                                              : tr("Measured by APCA's Lc; click to measure by the WCAG 2.2 ratio"));
    const bool rowsAreText = m_board.matrixRowsAreText();
    m_orientation->setWord(rowsAreText ? tr("AS GROUNDS") : tr("AS TEXT"));
    ViewEnvironment::labelled(m_orientation, rowsAreText ? tr("Read the rows as grounds under the columns' text")
                                                         : tr("Read the rows as text on the columns' grounds"));
    // Labels are updated in place and only hidden when not needed: one may be
    // running its drag while the drop that changed the board arrives.
    const Geometry g = geometry();
    // The pool grows to the largest count seen and is not cut back. The callbacks may capture this
    // because the labels are children and are destroyed with the matrix.
    while (m_labels.size() < m_entries.size()) {
        auto* label = new MatrixRowLabel(m_board, this);
        label->onClick = [this](const ContrastBoard::Entry& e) { popUpRowMenu(e); };
        label->onDrag = [this](const ContrastBoard::Entry& e) { startDrag(e); };
        m_labels.append(label);
    }
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        if (i < m_entries.size()) {
            m_labels[i]->set(m_entries[i], m_names[i], g.labelWidth, g.rowHeight, g.nameSize);
            m_labels[i]->show();
        } else {
            m_labels[i]->hide();
        }
    }
    // updateGeometry tells the parent layout that the size hint may have changed. place is still
    // called directly, since an unchanged size brings no resize event although the rows or button
    // widths may differ.
    updateGeometry();
    place();
    update();
}

double ContrastMatrix::gridTop() const
{
    return topPad + controlsHeight + controlsGap;
}

// Each row takes its gap and its span, the gap coming first. With full-size rows that is 7.48 + 64
// = 71.48 from one row to the next, and 6 + 53 = 59 when compact.
double ContrastMatrix::rowTop(int row) const
{
    const Geometry g = geometry();
    return gridTop() + g.headHeight + row * (g.gap + g.rowSpan) + g.gap;
}

// Covers the swatch and the figure below it, so a click or a tooltip on the figure counts for the
// cell too. paintEvent cuts the swatch from the top of this rectangle.
QRectF ContrastMatrix::cellRect(int row, int column) const
{
    const Geometry g = geometry();
    return QRectF(sidePad + g.labelWidth + spacing + column * (g.cellWidth + spacing), rowTop(row), g.cellWidth,
                  g.rowSpan);
}

QRectF ContrastMatrix::headRect(int column) const
{
    const Geometry g = geometry();
    return QRectF(sidePad + g.labelWidth + spacing + column * (g.cellWidth + spacing), gridTop(), g.cellWidth,
                  g.headHeight);
}

// Sets the children's rectangles and nothing else, so it can be repeated at any time. The measure
// button sits at the left edge; sort is laid from the right edge inward, with orientation 8 to its
// left.
void ContrastMatrix::place()
{
    const Geometry g = geometry();
    const QSize sort = m_sort->sizeHint();
    const QSize orient = m_orientation->sizeHint();
    const double right = width() - sidePad;
    const QSize measure = m_measure->sizeHint();
    m_measure->setGeometry(int(sidePad), int(topPad), measure.width(), measure.height());
    m_sort->setGeometry(int(right - sort.width()), int(topPad), sort.width(), sort.height());
    m_orientation->setGeometry(int(right - sort.width() - 8 - orient.width()), int(topPad), orient.width(),
                               orient.height());
    // Both lists bound the loop because refresh replaces the entries before it adds the labels
    // they need.
    for (qsizetype i = 0; i < m_entries.size() && i < m_labels.size(); ++i)
        m_labels[i]->setGeometry(QRectF(sidePad, rowTop(int(i)), g.labelWidth, g.rowHeight).toRect());
    const double gridBottom = gridTop() + g.headHeight + m_entries.size() * (g.gap + g.rowSpan);
    const QSize key = m_key->sizeHint();
    m_key->setGeometry(int(sidePad), int(gridBottom + legendGap), int(width() - 2 * sidePad), key.height());
}

// Adds up the same parts as place, plus a bottom padding, so a change to one must be made in the
// other. Unclamped cells make the grid exactly as wide as the live width. Cells held at 33 can
// make it wider and those held at 76 narrower, hence the larger of the two.
QSize ContrastMatrix::sizeHint() const
{
    const Geometry g = geometry();
    const double gridWidth = 2 * sidePad + g.labelWidth + int(m_entries.size()) * (g.cellWidth + spacing);
    const double h = gridTop() + g.headHeight + m_entries.size() * (g.gap + g.rowSpan) + legendGap +
                     m_key->sizeHint().height() + topPad;
    return {int(std::ceil(std::max(gridWidth, m_state.liveWidth()))), int(std::ceil(h))};
}

// The layout may not squeeze the grid: cell sizes do not follow the widget's own size, so a
// smaller widget would cut cells off.
QSize ContrastMatrix::minimumSizeHint() const
{
    return sizeHint();
}

// Cells and rows do not depend on the new size; only the right-hand buttons and the width of the
// key do.
void ContrastMatrix::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

// Heads are tried first, then the rows. A row's band spans the full width and includes the gap
// above it, so neighbouring bands meet and a drop between two rows still finds one. The diagonal
// and the space between columns count as the row, not as a cell.
ContrastMatrix::Hit ContrastMatrix::hitAt(const QPointF& point) const
{
    const Geometry g = geometry();
    const int n = int(m_entries.size());
    for (int c = 0; c < n; ++c) {
        if (headRect(c).contains(point))
            return {Hit::Kind::head, -1, c};
    }
    for (int r = 0; r < n; ++r) {
        const QRectF band(0, rowTop(r) - g.gap, width(), g.gap + g.rowSpan);
        if (!band.contains(point))
            continue;
        for (int c = 0; c < n; ++c) {
            if (c != r && cellRect(r, c).contains(point))
                return {Hit::Kind::cell, r, c};
        }
        return {Hit::Kind::row, r, -1};
    }
    return {};
}

void ContrastMatrix::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette& p = ViewEnvironment::palette(this);
    const Geometry g = geometry();
    const int n = int(m_entries.size());
    const bool rowsAreText = m_board.matrixRowsAreText();

    // The corner.
    painter.setFont(cornerFont());
    painter.setPen(p.inkSecondary);
    const QFontMetricsF cm(cornerFont());
    // The two lines are set against the bottom of the head, which may be taller than they are.
    const double cornerTop = gridTop() + g.headHeight - (2 * cm.height() + 5);
    painter.drawText(QRectF(sidePad, cornerTop, g.labelWidth, cm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     rowsAreText ? tr("GROUND →") : tr("TEXT →"));
    painter.drawText(QRectF(sidePad, cornerTop + cm.height() + 5, g.labelWidth, cm.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, rowsAreText ? tr("TEXT ↓") : tr("GROUND ↓"));

    // The column heads: an opaque bar and the six digits.
    const QFont hexFont = Typeface::mono(g.hexSize, QFont::Medium);
    for (int c = 0; c < n; ++c) {
        const QRectF head = headRect(c);
        // The bar sits 4 above the 13 kept for the digits. The digits get 4 more on either side,
        // as they may be wider than a narrow column.
        const QRectF bar(head.left(), head.bottom() - 13 - 4 - 6, head.width(), 6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ContrastGrids::drawnOpaque(m_board, m_entries[c].color));
        painter.drawRoundedRect(bar, 2.5, 2.5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(p.hairline, 0.5));
        painter.drawRoundedRect(bar.adjusted(0.25, 0.25, -0.25, -0.25), 2.25, 2.25);
        painter.setFont(hexFont);
        painter.setPen(p.inkSecondary);
        painter.drawText(QRectF(head.left() - 4, head.bottom() - 13, head.width() + 8, 13), Qt::AlignCenter,
                         m_entries[c].color.hexNoHash());
    }

    // The cells.
    const QFont aa = Typeface::system(g.compact ? 12.5 : 15.84, [&] {
        const int w = m_board.weight();
        // The sample takes the nearest of four weights to the board's type weight: 400 is drawn
        // Normal, 500 Medium, and 600 or more Bold.
        return w < 350 ? QFont::Light : w < 450 ? QFont::Normal : w < 600 ? QFont::Medium : QFont::Bold;
    }());
    // Not scaled by the interface type size: the specimen is about the pair.
    const int markSide = int(std::lround(g.figureSize * 0.66));
    // Index 0 is for grades below the passes and index 1 for the rest. Fonts and metrics are made
    // once here rather than for each of the n * n cells.
    const QFont figureFonts[2] = {Typeface::mono(g.figureSize * g.figureScale, QFont::Normal),
                                  Typeface::mono(g.figureSize * g.figureScale, QFont::Medium)};
    const QFontMetricsF figureMetrics[2] = {QFontMetricsF(figureFonts[0]), QFontMetricsF(figureFonts[1])};
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const QRectF cell = cellRect(r, c);
            const QRectF swatch(cell.left(), cell.top(), cell.width(), g.rowHeight);
            if (r == c) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(faded(p.ink, 0.035));
                painter.drawRoundedRect(swatch, 6, 6);
                // Half the slash's extent is 0.22 of the row height: 9.68 for 44 and 7.26 for 33.
                const double d = g.compact ? 7.26 : 9.68;
                const QPointF centre = swatch.center();
                painter.setPen(QPen(faded(p.ink, 0.14), 1));
                painter.drawLine(centre + QPointF(-d, d), centre + QPointF(d, -d));
                continue;
            }
            // Rows and columns exchange roles with the orientation. The tooltip and the click
            // handler make the same choice, and all three must agree or a click would open the
            // reverse of the pair shown.
            const ContrastBoard::Entry& text = rowsAreText ? m_entries[r] : m_entries[c];
            const ContrastBoard::Entry& ground = rowsAreText ? m_entries[c] : m_entries[r];
            painter.setPen(Qt::NoPen);
            painter.setBrush(ContrastGrids::drawnOpaque(m_board, ground.color));
            painter.drawRoundedRect(swatch, 6, 6);
            painter.setFont(aa);
            painter.setPen(ContrastGrids::drawn(m_board, text.color));
            painter.drawText(swatch, Qt::AlignCenter, QStringLiteral("Aa"));
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(p.hairline, 0.5));
            painter.drawRoundedRect(swatch.adjusted(0.25, 0.25, -0.25, -0.25), 5.75, 5.75);
            if (m_board.textID() == text.id && m_board.groundID() == ground.id) {
                painter.setPen(QPen(p.ink, 1.5));
                // The pen is centred on its path, so moving out by 2.25 puts a stroke of 1.5
                // between 1.5 and 3 outside the swatch. That stays within the 4 between columns.
                painter.drawRoundedRect(swatch.adjusted(-3 + 0.75, -3 + 0.75, 3 - 0.75, 3 - 0.75), 8.5, 8.5);
            }
            // The reading is taken from the entries' own colours, while the swatch and the sample
            // go through the board's drawing functions; what is drawn does not alter the figure.
            const ContrastBoard::Reading reading = m_board.reading(text.color, ground.color);
            const bool below = reading.grade == Contrast::Grade::below;
            const QFont& figureFont = figureFonts[below ? 0 : 1];
            const double fw = figureMetrics[below ? 0 : 1].horizontalAdvance(reading.written);
            // Figure, gap and mark are centred as one group: a figure 18 wide with a mark of 6
            // makes 27, leaving 3 on each side of a cell of 33. The 3 and the mark's size are the
            // ones geometry reserved.
            const double total = fw + 3 + markSide;
            const double left = cell.left() + (cell.width() - total) / 2;
            const QRectF row(left, swatch.bottom() + spacing, total, figureRow);
            painter.setFont(figureFont);
            painter.setPen(below ? p.inkTertiary : p.ink);
            painter.drawText(QRectF(row.left(), row.top(), fw + 1, figureRow), Qt::AlignLeft | Qt::AlignVCenter,
                             reading.written);
            GradeMark::paint(painter, QRectF(row.left() + fw + 3, row.center().y() - markSide / 2.0, markSide, markSide),
                             reading.grade, p, layoutDirection());
        }
    }

    // Drop highlights.
    painter.setBrush(Qt::NoBrush);
    // Targets are kept as ids, so a refresh that reorders the entries during a drag leaves the
    // highlight on the right colour. An unset target equals no id. Insetting by 1 keeps the 2 wide
    // stroke inside the band.
    painter.setPen(QPen(p.seal, 2));
    for (int r = 0; r < n; ++r) {
        if (m_targetedRow == m_entries[r].id) {
            const QRectF band(sidePad, rowTop(r) - g.gap, width() - 2 * sidePad, g.gap + g.rowSpan);
            painter.drawRect(band.adjusted(1, 1, -1, -1));
        }
    }
    for (int c = 0; c < n; ++c) {
        if (m_targetedColumn == m_entries[c].id) {
            const double bottom = gridTop() + g.headHeight + n * (g.gap + g.rowSpan);
            const QRectF column(headRect(c).left(), gridTop(), g.cellWidth, bottom - gridTop());
            painter.drawRect(column.adjusted(1, 1, -1, -1));
        }
    }
}

bool ContrastMatrix::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Hit hit = hitAt(help->pos());
        QString text;
        const bool rowsAreText = m_board.matrixRowsAreText();
        if (hit.kind == Hit::Kind::cell) {
            const auto& a = m_entries[hit.row];
            const auto& b = m_entries[hit.column];
            text = rowsAreText ? tooltip(m_board, a, b) : tooltip(m_board, b, a);
        } else if (hit.kind == Hit::Kind::head) {
            text = headHelp(m_board, m_entries[hit.column]);
        }
        // Rows and the diagonal give no text here, so an earlier tip is hidden instead of
        // lingering. Returning true marks the tooltip event as handled in either case.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    if (event->type() == QEvent::LayoutRequest) {
        // The grade key took other steps: it is placed at its new height.
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

// Remembers the press for the two handlers below. Only a press on a column head records a column,
// so a drag cannot start from a cell.
void ContrastMatrix::mousePressEvent(QMouseEvent* event)
{
    const Hit hit = hitAt(event->position());
    m_pressedAt = event->position().toPoint();
    m_pressedColumn = hit.kind == Hit::Kind::head ? hit.column : -1;
}

void ContrastMatrix::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressedAt && m_pressedColumn >= 0 && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - *m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        // The entry is copied because a drop during the drag can replace m_entries. value returns
        // a default entry if the list has shrunk since the press, and a null id starts no drag.
        // The press is cleared first, so the release that ends the drag is not taken for a click.
        const ContrastBoard::Entry entry = m_entries.value(m_pressedColumn);
        m_pressedAt.reset();
        m_pressedColumn = -1;
        if (!entry.id.isNull())
            startDrag(entry);
    }
}

void ContrastMatrix::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPress = m_pressedAt.has_value();
    m_pressedAt.reset();
    m_pressedColumn = -1;
    if (!wasPress || event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitAt(event->position());
    if (hit.kind != Hit::Kind::cell)
        return;
    const auto& a = m_entries[hit.row];
    const auto& b = m_entries[hit.column];
    if (m_board.matrixRowsAreText())
        open(m_board, a.id, b.id);
    else
        open(m_board, b.id, a.id);
}

void ContrastMatrix::popUpRowMenu(const ContrastBoard::Entry& entry)
{
    m_state.menu().popUp(rowMenu(m_board, entry));
}

// The board holds the dragged id just while run executes, which is how dropEvent knows a reorder.
// The entry may refer to a row label's own copy, which refresh can overwrite during the drag, so
// it is not read after run.
void ContrastMatrix::startDrag(const ContrastBoard::Entry& entry)
{
    m_board.setDraggingEntry(entry.id);
    SwatchDrag::Flight flight;
    flight.color = entry.color;
    flight.name = entry.givenName;
    SwatchDrag::run(this, SwatchDrag::mimeData(entry.color, nullptr), flight);
    m_board.setDraggingEntry(std::nullopt);
}

void ContrastMatrix::target(const Hit& hit)
{
    std::optional<QUuid> row, column;
    // A head targets its column; a cell targets its whole row, just as a drop on it does.
    if (hit.kind == Hit::Kind::head)
        column = m_entries[hit.column].id;
    else if (hit.kind == Hit::Kind::row || hit.kind == Hit::Kind::cell)
        row = m_entries[hit.row].id;
    // Move events come in quick succession, so an unchanged target returns before asking for a
    // repaint.
    if (row == m_targetedRow && column == m_targetedColumn)
        return;
    m_targetedRow = row;
    m_targetedColumn = column;
    update();
}

// Readable data is accepted anywhere on entry, even over the controls, because Qt sends no move
// events to a widget that ignores the enter. The moves then decide point by point.
void ContrastMatrix::dragEnterEvent(QDragEnterEvent* event)
{
    if (!ColourDropReader::canRead(event->mimeData()))
        return event->ignore();
    event->acceptProposedAction();
    target(hitAt(event->position()));
}

void ContrastMatrix::dragMoveEvent(QDragMoveEvent* event)
{
    const Hit hit = hitAt(event->position());
    target(hit);
    // Refusing for a single pixel limits the answer to this point, so moving on to a row or head
    // is asked about again.
    if (hit.kind == Hit::Kind::none)
        event->ignore(QRect(event->position().toPoint(), QSize(1, 1)));
    else
        event->acceptProposedAction();
}

void ContrastMatrix::dragLeaveEvent(QDragLeaveEvent*)
{
    target({});
}

void ContrastMatrix::dropEvent(QDropEvent* event)
{
    const Hit hit = hitAt(event->position());
    target({});
    const int index = hit.kind == Hit::Kind::head ? hit.column : hit.row;
    if (hit.kind == Hit::Kind::none || index < 0 || index >= m_entries.size())
        return event->ignore();
    // Copied out now, because the board change below triggers a refresh that replaces m_entries.
    const QUuid targetID = m_entries[index].id;
    // The dragged id is a copy, so clearing the board's own leaves it usable for the move.
    if (const auto dragged = m_board.draggingEntry()) {
        // One of the matrix's own colours: a reorder, at once (the board redraws in place).
        m_board.setDraggingEntry(std::nullopt);
        const ContrastBoard::Edit edit(m_board, ContrastBoard::Act::reorder);
        m_board.move(*dragged, targetID);
        event->acceptProposedAction();
        return;
    }
    // The colour may be handed over after this handler returns, so the callback holds a guarded
    // board and the target's id, not an index. The drop is accepted only if the reader took the
    // data.
    QPointer<ContrastBoard> board(&m_board);
    const bool taken = ColourDropReader::read(event->mimeData(), this, [board, targetID](const TvColor& colour) {
        if (board)
            receive(*board, colour, targetID);
    });
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}

// --- Row labels ----------------------------------------------------------------------------

MatrixRowLabel::MatrixRowLabel(ContrastBoard& board, QWidget* parent)
    : QWidget(parent), m_board(board), m_hover(new Fade(this, 0.12))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(false); // drops fall through to the matrix
}

// Stores what paintEvent needs, including the size, since painting uses these values and not the
// widget's own rectangle. The matrix must position the label separately, which place does from the
// same geometry.
void MatrixRowLabel::set(const ContrastBoard::Entry& entry, const QString& name, double width, double height,
                         double nameSize)
{
    m_entry = entry;
    m_name = name;
    m_width = width;
    m_height = height;
    m_nameSize = nameSize;
    ViewEnvironment::labelled(this, tr("%1 %2. Click to give it a role, add it to a palette, or remove it; drag it "
                                       "onto another row to reorder")
                                        .arg(name, ContrastRoleMenu::code(entry.color)));
    update();
}

double MatrixRowLabel::hover() const
{
    return m_hover->value();
}

void MatrixRowLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette& p = ViewEnvironment::palette(this);
    const bool wide = isWide();
    // The plate ends 4 short of the label's width, which with the column spacing leaves 8 before
    // the first cell. Its tint rises from 0.06 to 0.12 as the hover value goes from 0 to 1.
    const QRectF frame(0, 0, m_width - 4, m_height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(p.ink, 0.06 + 0.06 * m_hover->value()));
    painter.drawRoundedRect(frame, 6, 6);
    const double before = wide ? 5 : 4;
    const double space = wide ? 6 : 5;
    const double chipWidth = wide ? 7 : 6;
    const QRectF chip(before, 6, chipWidth, m_height - 12);
    painter.setBrush(ContrastGrids::drawnOpaque(m_board, m_entry.color));
    painter.drawRoundedRect(chip, 2.5, 2.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(p.hairline, 0.5));
    painter.drawRoundedRect(chip.adjusted(0.25, 0.25, -0.25, -0.25), 2.25, 2.25);
    const double chevron = wide ? GlyphButton::symbolBox({}, 7).width() : 0;
    const double after = wide ? 8 : 2;
    const double nameLeft = chip.right() + space;
    // A wide label ends the name before the chevron and its space; a narrow one has no chevron and
    // gives the name nearly everything. The name starts at 5 + 7 + 6 = 18 when wide and 4 + 6 + 5
    // = 15 when narrow.
    const double nameRight = frame.right() - after - (wide ? chevron + space : 0);
    painter.setPen(p.ink);
    // A label too narrow for any name gets a width of zero, not a negative one.
    const double room = std::max(0.0, nameRight - nameLeft);
    m_nameLine.draw(painter, QRectF(nameLeft, 0, room, m_height), Typeface::mincho(m_nameSize, QFont::Normal),
                    m_name);
    if (wide)
        SymbolCache::paint(painter, QStringLiteral("chevron.down"),
                           QRectF(frame.right() - after - chevron, (m_height - chevron) / 2, chevron, chevron),
                           p.inkTertiary);
}

void MatrixRowLabel::enterEvent(QEnterEvent*)
{
    m_hover->setTarget(1);
}

void MatrixRowLabel::leaveEvent(QEvent*)
{
    m_hover->setTarget(0);
}

void MatrixRowLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position().toPoint();
}

void MatrixRowLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressedAt && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - *m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the drag starts, so the release that follows does not also open the menu.
        m_pressedAt.reset();
        if (onDrag)
            onDrag(m_entry);
    }
}

void MatrixRowLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press that no drag has used up and a release inside the label; dragging
    // the pointer off cancels it. The press is cleared before the callback, so one that runs its
    // own event loop finds none pending.
    const bool click = m_pressedAt.has_value() && rect().contains(event->position().toPoint());
    m_pressedAt.reset();
    if (click && onClick)
        onClick(m_entry);
}
