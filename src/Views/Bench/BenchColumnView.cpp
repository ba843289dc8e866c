/*
 * Shows one Bench column as a card and turns mouse input on it into Bench actions. Changes to the
 * columns, the wells, the contrast board, the type size or the code format all lead to a refresh,
 * which updates the child widgets, registers or removes the drop zone and then lays the card out.
 * The layout is stored and read again by painting, so drawn text and child widgets share one set
 * of positions. Colours are asked of the Bench when needed instead of being kept in the card.
 */
#include "Views/Bench/BenchColumnView.h"

#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Model/ColorKeys.h"
#include "Model/ColorProfiles.h"
#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Swatches/BenchCardParts.h"
#include "Views/Bench/BenchView.h"
#include "Views/Kit/Swatches/ContrastPeg.h"
#include "Views/Kit/Drops/DropRouter.h"
#include "Views/Kit/Drops/DropZones.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Swatches/MenuBarIcon.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Menus/AddToPaletteMenu.h"
#include "Views/Menus/CopyAsMenu.h"
#include "Workspace/AppState.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace {

constexpr double inset = 14;
constexpr double pegSize = 10;

QFont badgeFont()
{
    QFont font = Typeface::mono(7.5, QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return font;
}

QFont nameFont()
{
    return Typeface::mincho(12.5, QFont::Normal);
}

QFont codeFont()
{
    return Typeface::mono(10.5, QFont::Normal);
}

// Clamps every channel to 0…1, so a colour outside the range, say red at 1.08, is painted with red
// at 1.
QColor shown(const TvColor& c)
{
    return QColor::fromRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)),
                            float(std::clamp(c.b, 0.0, 1.0)), float(std::clamp(c.a, 0.0, 1.0)));
}

} // namespace

BenchColumnView::BenchColumnView(Bench& bench, const BenchColumn& column, QWidget* parent)
    : QWidget(parent), m_bench(bench), m_column(column), m_hover(new Fade(this, 0.12))
{
    setAttribute(Qt::WA_Hover);
    m_remove = BenchCardParts::removeButton(tr("Remove from the Bench"), this);
    // The id is read at the moment of the click, so the button follows a column set later through
    // setColumn.
    connect(m_remove, &QAbstractButton::clicked, this, [this] { m_bench.removeBenchColumn(m_column.id); });

    const ColourParts& parts = ColourParts::shared();
    // The values rows are optional. Without a factory for them m_rows stays empty, which is why
    // its widget and its setColour are tested before use.
    if (parts.valuesRows)
        m_rows = parts.valuesRows(true, this);
    m_addIcon = new AddToPaletteIcon(bench.currentColor(column), nullptr, this);

    connect(&bench, &Bench::benchActiveChanged, this, qOverload<>(&QWidget::update));
    connect(&bench, &Bench::benchWellsChanged, this, &BenchColumnView::refresh);
    connect(&bench, &Bench::benchColumnsChanged, this, &BenchColumnView::refresh);
    // An entry that comes or goes can add or remove the marker row, so the card needs a new layout
    // and not just a repaint.
    connect(&ContrastBoard::shared(), &ContrastBoard::entriesChanged, this, &BenchColumnView::refresh);
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] { refresh(); });
    // Its accessible name carries the column's code.
    ColourCodeFollowing::onChange(this, [this] { refresh(); });
    refresh();
}

BenchColumnView::~BenchColumnView()
{
    // A card that goes must not leave the mix and card keys pointing at it.
    if (m_bench.hoveredColumn() == m_column.id)
        m_bench.setHoveredColumn(std::nullopt);
}

void BenchColumnView::setColumn(const BenchColumn& column)
{
    m_column = column;
    refresh();
}

void BenchColumnView::setClosesRow(bool closes)
{
    if (closes == m_closesRow)
        return;
    m_closesRow = closes;
    update();
}

TvColor BenchColumnView::currentColour() const
{
    return m_bench.currentColor(m_column);
}

QString BenchColumnView::badge() const
{
    return m_bench.badgeText(m_column);
}

QString BenchColumnView::name() const
{
    return m_bench.name(m_column);
}

QString BenchColumnView::code() const
{
    return currentColour().hex();
}

bool BenchColumnView::isActive() const
{
    return m_bench.benchActive() == BenchSelection::column(m_column.id);
}

bool BenchColumnView::isWellParent() const
{
    for (const BenchWell& w : m_bench.benchWells()) {
        if (w.uses(m_column.id))
            return true;
    }
    return false;
}

bool BenchColumnView::isLinked() const
{
    return m_column.source.kind == BenchColumn::Source::Kind::paletteSwatch;
}

// Compares hex keys instead of raw components, so colours that share a key count as the same. The
// answer decides both the peg and, for a linked column, whether the marker row takes up height.
bool BenchColumnView::isHeldInContrast() const
{
    const QString key = ColorKeys::hexKey(currentColour());
    for (const ContrastBoard::Entry& entry : ContrastBoard::shared().entries()) {
        if (ColorKeys::hexKey(entry.color) == key)
            return true;
    }
    return false;
}

// Children get their colour and visibility before place() runs, because the layout reads the size
// hints and the badge text as they stand then.
void BenchColumnView::refresh()
{
    m_remove->setVisible(!isWellParent());
    if (m_rows.setColour)
        m_rows.setColour(currentColour());
    m_addIcon->setColor(currentColour());
    m_addIcon->setVisible(!isLinked());
    const bool wells = !m_bench.benchWells().empty();
    setDropTarget(!wells);
    ViewEnvironment::labelled(this, wells ? tr("Reordering is paused while a well is on the Bench") : QString());
    setAccessibleDescription(isActive() ? tr("Active on the Bench") : tr("Click to make it the active column"));
    setAccessibleName(name() + QStringLiteral(", ") + code());
    place();
    update();
}

// Runs a cursor down from the colour block and records where each part starts. It reads no member
// state, so it serves both a real card and the estimate in tallestContentHeight. The badge may
// wrap, so its height depends on the width; the name and the code take one line each.
BenchColumnView::Stack BenchColumnView::stack(double width, const QString& badge, int rowsHeight)
{
    Stack st;
    double y = blockHeight;
    st.badgeTop = y + 11;
    // The width is held to at least 1 because a card narrower than its two insets would give a
    // negative one. The huge height lets the badge wrap onto as many lines as it needs.
    st.badgeHeight = QFontMetricsF(badgeFont())
                         .boundingRect(QRectF(0, 0, std::max(1.0, width - 2 * inset), 1e6), Qt::TextWordWrap, badge)
                         .height();
    y = st.badgeTop + st.badgeHeight;
    st.nameTop = y + 3;
    y = st.nameTop + QFontMetricsF(nameFont()).height();
    st.codeTop = y + 3;
    y = st.codeTop + QFontMetricsF(codeFont()).height() + 11;
    st.rowsTop = y;
    y += rowsHeight;
    st.markersTop = y + 13;
    const int icon = AddToPaletteIcon::side;
    // Centres the icon on the peg's middle. With markersTop at 200 and an icon side of 20, that is
    // 200 + 5 - 10 = 195.
    st.iconTop = int(std::lround(st.markersTop + pegSize / 2 - icon / 2.0));
    st.bottom = int(std::ceil(y));
    // Whichever of peg and icon reaches lower sets the bottom, plus 12 of padding. In the same
    // example the peg ends at 210 and the icon at 215, giving 227.
    st.bottomWithMarkers = int(std::ceil(std::max(st.markersTop + pegSize, double(st.iconTop + icon)) + 12));
    return st;
}

int BenchColumnView::tallestContentHeight(int rowsHeight)
{
    // A badge of one line, and the marker row with its icon.
    return stack(1e6, QStringLiteral("X"), rowsHeight).bottomWithMarkers;
}

// Must run after anything that changes the width, the badge, the fonts or the rows, since
// paintEvent draws from m_placed without measuring again. The marker positions are computed even
// when that row is not shown; showsMarkerRow() then picks which of the two bottoms counts.
void BenchColumnView::place()
{
    const double w = width();
    const int rowsHeight = m_rows.widget ? m_rows.widget->sizeHint().height() : 0;
    m_placed = stack(w, badge(), rowsHeight);
    const Stack& st = m_placed;
    if (m_rows.widget)
        m_rows.widget->setGeometry(int(inset), int(std::lround(st.rowsTop)), std::max(1, int(w - 2 * inset)),
                                   rowsHeight);
    const QSize s = m_addIcon->sizeHint();
    m_addIcon->setGeometry(int(w - inset) - s.width(), st.iconTop, s.width(), s.height());
    BenchCardParts::placeRemoveButton(m_remove, this);
    setContentHeight(showsMarkerRow() ? st.bottomWithMarkers : st.bottom);
}

void BenchColumnView::setContentHeight(int height)
{
    // Stops the cycle in which a new height makes the row resize the card, the resize calls
    // place(), and place() reports the height again.
    if (height == m_contentHeight)
        return;
    m_contentHeight = height;
    // The row hears of it and gives the card the room.
    updateGeometry();
}

void BenchColumnView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void BenchColumnView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette& p = ViewEnvironment::palette(this);
    const Vision vision = ViewEnvironment::vision(this);
    const double w = width();

    // The hover wash goes down first, so the colour block covers it and the sample's colour is not
    // tinted.
    if (const double hover = m_hover->value(); hover > 0)
        painter.fillRect(rect(), ViewEnvironment::faded(p.ink, 0.045 * hover));

    const TvColor colour = currentColour();
    const QRectF block(0, 0, w, blockHeight);
    // The block shows the colour as the chosen vision sees it, while the code below and the edge
    // work from the real one.
    painter.fillRect(block, shown(Visions::simulate(vision, colour)));
    if (const auto& edge = ColourParts::shared().groundEdge) {
        QPainterPath path;
        path.addRect(block);
        edge(painter, path, colour, p);
    }

    const double textWidth = std::max(1.0, w - 2 * inset);
    painter.setFont(badgeFont());
    painter.setPen(p.inkTertiary);
    painter.drawText(QRectF(inset, m_placed.badgeTop, textWidth, m_placed.badgeHeight + 1), Qt::TextWordWrap, badge());
    painter.setPen(p.ink);
    const QFontMetricsF nameMetrics(nameFont());
    Typeset(nameFont(), name())
        .elided(textWidth)
        .draw(painter, QRectF(inset, m_placed.nameTop, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignTop);
    painter.setFont(codeFont());
    painter.setPen(p.inkTertiary);
    painter.drawText(QRectF(inset, m_placed.codeTop, textWidth, QFontMetricsF(codeFont()).height()),
                     Qt::AlignLeft | Qt::AlignTop, code());

    if (isHeldInContrast())
        ContrastPeg::paint(painter, QRectF(inset, m_placed.markersTop, pegSize, pegSize), p.seal);

    if (isActive()) {
        painter.setPen(QPen(p.inkIcon, 1.5));
        painter.setBrush(Qt::NoBrush);
        // The inset is half the pen's width, which keeps the whole stroke inside the card. The
        // drop outline below does the same with 1 for its pen of 2, and is drawn later so that it
        // covers this one.
        painter.drawRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
    }
    if (m_dropTargeted) {
        painter.setPen(QPen(p.seal, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    if (m_closesRow)
        painter.fillRect(QRectF(w - 1, 0, 1, height()), p.hairline);
}

void BenchColumnView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_pressedAt = event->position().toPoint();
    // The column becomes active on the press, before it is known whether a drag will follow.
    m_bench.setBenchActive(BenchSelection::column(m_column.id));
}

void BenchColumnView::mouseMoveEvent(QMouseEvent* event)
{
    // No release handler clears m_pressed, so after a plain click it is still set; the button test
    // keeps later moves from starting a drag.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    // Horizontal and vertical travel are added: 2 and 1 is still a click, 3 and 1 starts a drag.
    if ((event->position().toPoint() - m_pressedAt).manhattanLength() < 4)
        return;
    // Cleared before the drag begins, so one press starts one drag at most.
    m_pressed = false;
    DropZones::dragBenchColumn(this, m_column.id, m_bench, BenchView::currentWorkspace());
}

void BenchColumnView::enterEvent(QEnterEvent*)
{
    m_hover->setTarget(1);
    m_bench.setHoveredColumn(m_column.id);
}

void BenchColumnView::leaveEvent(QEvent*)
{
    m_hover->setTarget(0);
    // Clears the hover just when it is still this card's, so a neighbour that has already claimed
    // it keeps it.
    if (m_bench.hoveredColumn() == m_column.id)
        m_bench.setHoveredColumn(std::nullopt);
}

// The actions added here capture the colour, the id and the Bench, not the card, because the card
// may be gone by the time one runs. The workspace is held by a guarded pointer and tested again on
// use; the Bench is a plain pointer and has to outlive the menu.
std::unique_ptr<QMenu> BenchColumnView::buildMenu()
{
    auto menu = std::make_unique<QMenu>();
    const TvColor colour = currentColour();
    const QUuid id = m_column.id;
    AppState* workspace = BenchView::currentWorkspace();
    QPointer<AppState> guarded(workspace);
    Bench* bench = &m_bench;

    // The icon follows the simulated vision, but the title and the copied value are the real
    // colour.
    const TvColor seen = Visions::simulate(ViewEnvironment::vision(this), colour);
    QAction* top = menu->addAction(QIcon(MenuBarIcon::swatch(seen, 14)), colour.hex(), [guarded, colour] {
        if (guarded)
            guarded->copy(colour);
    });
    top->setIconVisibleInMenu(true);
    top->setEnabled(workspace != nullptr);
    menu->addSeparator();
    BenchCardParts::addCopyItems(*menu, colour, workspace);
    menu->addSeparator();
    // A linked column already comes from a palette, so it is not offered for adding to one.
    if (!isLinked()) {
        AddToPaletteMenu::add(*menu, colour, nullptr);
        menu->addSeparator();
    }
    if (workspace)
        ContrastMenuItems::add(*menu, colour, *workspace, AppState::ToastPlace::keyWindow);
    menu->addAction(tr("Remove from the Bench"), [bench, id] { bench->removeBenchColumn(id); });
    return menu;
}

void BenchColumnView::contextMenuEvent(QContextMenuEvent* event)
{
    auto menu = buildMenu();
    // Blocks until the menu closes. The chosen action may remove this very column, so no member is
    // touched afterwards.
    menu->exec(event->globalPos());
}

// Climbs the parents to the nearest BenchView, which hosts the drop router. Gives null while the
// card stands outside one.
BenchView* BenchColumnView::dropRoot() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* view = qobject_cast<BenchView*>(w))
            return view;
    }
    return nullptr;
}

void BenchColumnView::setDropTarget(bool on)
{
    BenchView* root = dropRoot();
    // m_dropZone mirrors what is registered, so repeated refreshes do not add the zone twice.
    // Without a root it is left unchanged, and the next refresh tries again.
    if (!root || on == m_dropZone)
        return;
    m_dropZone = on;
    if (!on) {
        DropRouter::on(root).remove(this);
        // A zone removed in the middle of a drag may get no further call, so the outline is
        // dropped here.
        m_dropTargeted = false;
        update();
        return;
    }
    // The router keeps the callback, which could run after the card has gone; the guarded pointer
    // turns such a call into nothing.
    QPointer<BenchColumnView> self(this);
    DropRouter::on(root).add(this, DropZones::benchColumn(m_column.id, m_bench, [self](bool targeted) {
        if (!self)
            return;
        self->m_dropTargeted = targeted;
        self->update();
    }));
}
