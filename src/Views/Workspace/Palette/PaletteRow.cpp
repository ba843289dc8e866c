#include "Views/Workspace/Palette/PaletteRow.h"

#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Platform/Scheduler.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Controls/ClosureMenu.h"
#include "Views/Kit/Drops/DropZones.h"
#include "Views/Kit/Text/ElidedLine.h"
#include "Views/Kit/Lists/PointerHover.h"
#include "Views/Kit/Motion/HeldPicture.h"
#include "Views/Kit/Swatches/SwatchDrag.h"
#include "Views/Kit/Lists/RowHover.h"
#include "Views/Kit/Controls/SelectAllField.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/Palette/SwatchMenu.h"
#include "Views/Workspace/Palette/RowParts.h"
#include "Views/Kit/Swatches/SwatchPaint.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Workspace/AppState.h"
#include "Workspace/RowHeights.h"
#include "Workspace/WorkspaceGeometry.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Text/NameField.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolTip>

#include <cmath>
#include <utility>

namespace {

constexpr double leadingInset = 16;
constexpr double trailingInset = 10;
constexpr double markSide = 10;

QFont codeFont(bool showsNames)
{
    return Typeface::mono(showsNames ? 12 : 11.5, QFont::Normal);
}

QFont nameFont()
{
    return Typeface::mincho(12, QFont::Normal);
}

} // namespace

void PaletteRow::prepareText(const AppState& state, qint64 around)
{
    // The rows' text drawn once here as a row draws it and where it stands in
    // the row: a face draws a glyph apart for each fraction of a pixel it
    // starts at, so the glyphs are in the cache only when drawn from the
    // same left edge, in the same faces and sizes.
    const QFont name = nameFont();
    const QFontMetricsF nameMetrics(name);
    const double left = WorkspaceGeometry::colourAreaWidth(state.windowSize()) + leadingInset;
    const double width = std::max(64.0, state.valuesAreaWidth() - leadingInset - trailingInset);
    QImage scratch(QSize(int(std::ceil(left + width)), int(std::ceil(nameMetrics.height() * 2))),
                   QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    QPainter p(&scratch);
    p.setPen(Qt::black);
    // Every digit at every place of a code, with its alpha or without: the
    // codes of all the rows, in both the faces a code is set in.
    for (const bool names : {true, false}) {
        const QFont code = codeFont(names);
        const QFontMetricsF metrics(code);
        p.setFont(code);
        for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
            ElidedLine().draw(p, QRectF(left, 0, width, metrics.height()), u'#' + QString(8, digit), code, metrics);
    }
    // The names of more rows than a list shows at once, also those found in
    // the colour names: the tiles read those ahead as they came on screen.
    constexpr qint64 reach = 24;
    const qint64 count = qint64(state.customPalette().size());
    for (qint64 i = std::max<qint64>(0, around - reach); i < std::min(count, around + reach); ++i)
        ElidedLine().draw(p, QRectF(left, 0, width, nameMetrics.height()), name, state.swatchName(i));
    p.end();
    // The open row's inspector, drawn in the list's first frame too.
    if (const auto open = state.selectedSwatch(); open && *open >= 0 && *open < count)
        if (const auto& prepare = WindowParts::shared().prepareBandDetail)
            prepare(state, *open);
}

void PaletteRow::prepareOpenRow(AppState& state, QWidget* keeper)
{
    const auto open = state.selectedSwatch();
    const auto& prepare = WindowParts::shared().prepareOpenBandDetail;
    if (!open || !prepare)
        return;
    // As wide as the list's rows are made (their size hint).
    const double colourWidth = WorkspaceGeometry::colourAreaWidth(state.windowSize());
    prepare(state, *open, int(std::lround(state.valuesAreaWidth() + colourWidth)), keeper);
    // With no list on screen the open row's height was set at the choice,
    // before its inspector was measured: it takes the measured one now, so
    // the list shows it whole rather than growing it from the guess.
    auto& cell = state.displayedRowHeights().cell(*open);
    if (!state.listTimeline() && cell.height())
        cell.setHeight(state.expansionCost());
}

void PaletteRow::prepareNextRow(AppState& state, qint64 index, QWidget* keeper)
{
    const auto& prepare = WindowParts::shared().prepareOpenBandDetail;
    if (!prepare || index < 0 || index >= qint64(state.customPalette().size()))
        return;
    const double colourWidth = WorkspaceGeometry::colourAreaWidth(state.windowSize());
    prepare(state, index, int(std::lround(state.valuesAreaWidth() + colourWidth)), keeper);
}

PaletteRow::PaletteRow(AppState& state, qint64 index, const TvColor& color, double colourWidth, double rowHeight,
                       bool showsNames, RowHover* hover, QWidget* parent)
    : QWidget(parent), m_state(&state), m_index(index), m_color(color), m_colourWidth(colourWidth),
      m_rowHeight(rowHeight), m_showsNames(showsNames), m_hover(hover), m_menu(new ClosureMenu(this)),
      m_held(new HeldPicture(this))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    const auto look = [this] { refreshLook(); };
    connect(&state, &AppState::selectedSwatchChanged, this, look);
    connect(&state, &AppState::closingSwatchesChanged, this, look);
    connect(&state, &AppState::openEditsEnding, this, &PaletteRow::commitRename);
    // The open inspector sets its text at the type size it was made with: it is made again.
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] { refreshLook(true); });
    // Its accessible name carries the swatch's code.
    ColourCodeFollowing::onChange(this, [this] { refreshAccessibility(); });
    // The names follow the swatches' identities, which change after the colours.
    for (auto signal : {&AppState::paletteNamesChanged, &AppState::paletteSwatchIDsChanged})
        connect(&state, signal, this, [this] {
            refreshAccessibility();
            update();
        });
    // What is said about a row keeps through a new size or vision; only its look changes.
    for (auto signal : {&AppState::windowSizeChanged, &AppState::windowSizeStaleChanged, &AppState::visionChanged})
        connect(&state, signal, this, qOverload<>(&QWidget::update));
    connect(&ContrastBoard::shared(), &ContrastBoard::heldHexesChanged, this, qOverload<>(&QWidget::update));
    connect(&Bench::shared(), &Bench::benchColumnsChanged, this, qOverload<>(&QWidget::update));
    // One row is under the pointer at a time: a row entered takes the tint
    // from the one that had it, whether or not that one heard it leave.
    if (m_hover) {
        connect(m_hover, &RowHover::indexChanged, this, [this] {
            if (m_hovered && m_hover->index() != m_index) {
                m_hovered = false;
                update();
            }
        });
    }
    refreshLook();
}

PaletteRow::~PaletteRow()
{
    giveUpHover();
}

void PaletteRow::setColor(const TvColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    refreshAccessibility();
    update();
}

void PaletteRow::setColourWidth(double width)
{
    if (width == m_colourWidth)
        return;
    m_colourWidth = width;
    updateGeometry();
    placeField();
    update();
}

void PaletteRow::setShowsNames(bool shows)
{
    if (shows == m_showsNames)
        return;
    m_showsNames = shows;
    if (!shows && m_renaming)
        commitRename();
    update();
}

QString PaletteRow::codeText() const
{
    return AppState::noticeCode(m_color);
}

bool PaletteRow::isOpen() const
{
    return m_state && (m_state->selectedSwatch() == m_index || m_state->closingSwatches().count(m_index) > 0);
}

QSize PaletteRow::sizeHint() const
{
    const double values = m_state ? m_state->valuesAreaWidth() : 232;
    return {int(std::lround(values + m_colourWidth)), int(std::lround(m_rowHeight))};
}

QRectF PaletteRow::nameRect() const
{
    if (!m_showsNames || !m_state)
        return {};
    const QFontMetricsF code(codeFont(true));
    const QFontMetricsF name(nameFont());
    const double stack = code.height() + 2 + name.height();
    const double top = (m_rowHeight - stack) / 2;
    const double left = m_colourWidth + leadingInset;
    const double right = m_colourWidth + m_state->valuesAreaWidth() - trailingInset;
    return {left, top + code.height() + 2, std::max(0.0, right - left), name.height()};
}

// --- Look -------------------------------------------------------------------------------

void PaletteRow::refreshLook(bool renew)
{
    if (!m_state)
        return;
    const bool open = isOpen();
    // A change of the selection reaches every row, and most neither open nor close.
    if (!renew && m_lookOpen == open && (!open || m_detail))
        return;
    m_lookOpen = open;
    if (open && m_renaming)
        commitRename();
    if (renew) {
        dropParked();
        m_held->letGo();
        RowParts::dropDetail(m_detail, this);
    } else if (!open) {
        parkDetail();
    }
    if (open && !m_detail) {
        const QString name = m_state->swatchName(m_index);
        if (m_parked && m_parkedColor == m_color && m_parkedName == name) {
            m_detail = std::exchange(m_parked, nullptr);
        } else if (const auto& make = WindowParts::shared().bandDetail) {
            m_detail = make(*m_state, m_color, name, m_index, this);
            m_detailColor = m_color;
            m_detailName = name;
        }
        if (m_detail) {
            m_holdTried = false;
            m_detail->installEventFilter(this);
            m_detail->show();
            resizeEvent(nullptr);
            // An inspector back from being put aside, as it closes, is drawn from its last picture.
            m_held->takeBack(m_detail);
        }
    }
    refreshAccessibility();
    update();
}

// The row that loses the selection lingers open while it closes, which the
// row animator says only once the change has reached every row: its
// inspector is put aside until the change is through rather than made again.
// It stays shown meanwhile (hidden and shown again, each of its parts would
// be told and painted anew); one not taken back is hidden as it is let go,
// before the next frame, whose paint waits behind the queued call.
void PaletteRow::parkDetail()
{
    if (!m_detail)
        return;
    dropParked();
    m_held->putAside();
    m_detail->removeEventFilter(this);
    m_parked = std::exchange(m_detail, nullptr);
    m_parkedColor = m_detailColor;
    m_parkedName = m_detailName;
    QMetaObject::invokeMethod(this, [this] { dropParked(true); }, Qt::QueuedConnection);
}

void PaletteRow::dropParked(bool spare)
{
    QWidget* parked = std::exchange(m_parked, nullptr);
    if (const auto& keep = WindowParts::shared().keepBandDetail; parked && spare && keep && keep(parked))
        return;
    RowParts::dropDetail(parked, this);
}

void PaletteRow::refreshAccessibility()
{
    if (!m_state)
        return;
    // Each change is announced to assistive technology: only real ones are made.
    const QString name = m_state->swatchName(m_index) + QStringLiteral(", ") + codeText();
    if (name != accessibleName())
        setAccessibleName(name);
    const QString description = isOpen() ? QString() : tr("Opens this colour’s card");
    if (description != accessibleDescription())
        setAccessibleDescription(description);
}

void PaletteRow::paintEvent(QPaintEvent*)
{
    if (!m_state)
        return;
    QPainter p(this);
    const Palette& theme = ViewEnvironment::palette(this);
    const bool closedLook = !isOpen() || !m_detail;
    if (closedLook) {
        RowParts::paintClosedBlock(p, this, QRectF(0, 0, m_colourWidth, m_rowHeight), m_color, m_hovered, m_index,
                                   qint64(m_state->customPalette().size()));

        const QFont code = codeFont(m_showsNames);
        const QFont name = nameFont();
        const QFontMetricsF codeMetrics(code);
        const QFontMetricsF nameMetrics(name);
        const double stack = codeMetrics.height() + (m_showsNames ? 2 + nameMetrics.height() : 0);
        const double top = (m_rowHeight - stack) / 2;
        const double left = m_colourWidth + leadingInset;
        double right = m_colourWidth + m_state->valuesAreaWidth() - trailingInset;

        const auto marks = SwatchPaint::marks(*m_state, m_index, m_color);
        if (marks.any()) {
            const double marksWidth = SwatchPaint::rowWidth(marks, markSide, 0);
            right -= marksWidth + 8;
            SwatchPaint::paintMarks(p, marks, QPointF(right + 8, top + 2), markSide, 0, std::nullopt, this);
        }
        const double width = std::max(0.0, right - left);
        p.setPen(theme.ink);
        p.setFont(code);
        m_codeLine.draw(p, QRectF(left, top, width, codeMetrics.height()), codeText(), code, codeMetrics);
        if (m_showsNames && !m_renaming) {
            p.setPen(theme.inkSecondary);
            m_nameLine.draw(p, QRectF(left, top + codeMetrics.height() + 2, width, nameMetrics.height()),
                            name, m_state->swatchName(m_index));
        }
    }
    if (m_dropTarget)
        RowParts::paintDropLight(p, this);
}

void PaletteRow::resizeEvent(QResizeEvent*)
{
    if (m_detail) {
        detailMeasured(RowParts::placeDetail(m_detail, width()));
        holdDetail();
    }
    placeField();
}

// While the row opens or shuts it shows a new part of its inspector at every
// frame: the inspector is drawn from a picture of it, taken once, until the
// row stands at the inspector's full height. Once let go (input reached it)
// it paints itself for the rest of that motion.
void PaletteRow::holdDetail()
{
    if (!m_detail || !m_detail->isVisible()) {
        m_held->letGo();
        m_holdTried = false;
        return;
    }
    // At full height the inspector is drawn once more from its picture, as
    // the list may still move it, and paints itself from then on.
    if (height() >= m_detail->height()) {
        m_held->settle();
        m_holdTried = false;
        return;
    }
    // One held still may be settling (taken back at full height as the row
    // began to close): held again, it stays held while the row moves.
    if (m_held->view() != m_detail && std::exchange(m_holdTried, true))
        return;
    m_held->hold(m_detail);
}

void PaletteRow::detailMeasured(double height)
{
    if (!m_state || height <= 1 || !RowParts::recordExpansionHeight(*m_state, m_index, height))
        return;
    if (m_state->selectedSwatch() == m_index)
        if (auto* timeline = m_state->listTimeline())
            timeline->retarget(QStringLiteral("row measured"), std::nullopt);
}

// --- Pointer ----------------------------------------------------------------------------

void PaletteRow::click(double x)
{
    if (!m_state)
        return;
    if (x < m_colourWidth) {
        m_state->copy(m_color);
        return;
    }
    const bool selected = m_state->selectedSwatch() == m_index;
    m_state->setSelectedSwatch(selected ? std::nullopt : std::optional<qint64>(m_index));
}

void PaletteRow::mousePressEvent(QMouseEvent* event)
{
    m_press.press(event);
    event->accept();
}

void PaletteRow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_state && !m_renaming && m_press.dragStarts(event))
        SwatchDrag::dragPaletteRow(this, m_index, *m_state);
}

void PaletteRow::showEvent(QShowEvent*)
{
    if (!m_state)
        return;
    RowParts::joinDropRouter(this, m_dropZone, [this](DropZones::Targeted light) {
        return DropZones::paletteRow([this] { return m_index; }, *m_state, std::move(light));
    });
}

void PaletteRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_press.release(event))
        return;
    const QPointF at = event->position();
    if (!rect().contains(at.toPoint()))
        return;
    const bool onName = !isOpen() && nameRect().contains(at);
    if (!onName) {
        click(at.x());
        return;
    }
    // The name waits to see whether this click becomes a double click.
    const quint64 token = ++m_pendingClick;
    const double x = at.x();
    Scheduler::shared().after(QApplication::doubleClickInterval() / 1000.0, this, [this, token, x] {
        if (token == m_pendingClick)
            click(x);
    });
}

void PaletteRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !isOpen() && nameRect().contains(event->position())) {
        ++m_pendingClick;
        m_press.pressed = false;
        beginRename();
        return;
    }
    mousePressEvent(event);
}

void PaletteRow::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_state)
        return;
    event->accept();
    const QPointer<PaletteRow> self(this);
    m_menu->popUp(SwatchMenu::items(*m_state, m_color, m_index, ViewEnvironment::vision(this)));
    // The menu held the pointer: no leave came while it was open.
    if (self)
        setHovered(PointerHover::isUnder(this));
}

bool PaletteRow::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (m_showsNames && !isOpen() && !m_renaming && nameRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), tr("Double-click to name this swatch"), this,
                               nameRect().toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void PaletteRow::enterEvent(QEnterEvent*)
{
    setHovered(true);
}

void PaletteRow::leaveEvent(QEvent*)
{
    setHovered(false);
}

void PaletteRow::hideEvent(QHideEvent*)
{
    giveUpHover();
}

void PaletteRow::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    if (m_hover) {
        hovered ? m_hover->enter(m_index) : m_hover->leave(m_index);
        if (m_state)
            m_state->setHoveredSwatch(m_hover->index());
    } else if (m_state && (hovered || m_state->hoveredSwatch() == m_index)) {
        m_state->setHoveredSwatch(hovered ? std::optional<qint64>(m_index) : std::nullopt);
    }
    update();
}

// A row that goes away gets no leave: it gives the hover up itself.
void PaletteRow::giveUpHover()
{
    m_hovered = false;
    if (m_hover)
        m_hover->leave(m_index);
    if (m_state && m_state->hoveredSwatch() == m_index)
        m_state->setHoveredSwatch(m_hover ? m_hover->index() : std::nullopt);
}

void PaletteRow::setDropTarget(bool targeted)
{
    if (targeted == m_dropTarget)
        return;
    m_dropTarget = targeted;
    update();
}

// --- Naming in place --------------------------------------------------------------------

void PaletteRow::beginRename()
{
    if (!m_state || m_state->mode() != HarmonyMode::paletteBuilder || !m_showsNames || isOpen())
        return;
    const auto own = m_state->ownName(m_index);
    if (!m_field) {
        m_field = new NameField(this);
        m_field->setFrame(false);
        m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
        m_field->setFont(nameFont());
        m_field->installEventFilter(this);
        SelectAllField::install(m_field);
        ViewEnvironment::labelled(m_field, tr("The swatch’s name. Empty, the nearest name from the list stands in"));
        connect(m_field, &QLineEdit::returnPressed, this, &PaletteRow::commitRename);
    }
    const Palette& theme = ViewEnvironment::palette(this);
    QPalette colours = m_field->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, theme.ink);
    colours.setColor(QPalette::PlaceholderText, theme.inkTertiary);
    m_field->setPalette(colours);
    m_field->setText(own.value_or(QString()));
    m_field->setPlaceholderText(own ? QString() : m_state->swatchName(m_index));
    m_renaming = true;
    placeField();
    m_field->show();
    m_field->setFocus(Qt::OtherFocusReason);
    update();
}

void PaletteRow::commitRename()
{
    if (!m_renaming)
        return;
    m_renaming = false;
    const QString draft = m_field ? m_field->text() : QString();
    closeField();
    if (m_state)
        m_state->renameSwatch(m_index, draft);
}

// A hidden focused field would hand the keyboard to the next control: it goes
// back to the window, where the swatch keys work.
void PaletteRow::closeField()
{
    if (m_field) {
        if (m_field->hasFocus())
            window()->setFocus(Qt::OtherFocusReason);
        m_field->hide();
    }
    update();
}

void PaletteRow::cancelRename()
{
    if (!m_renaming)
        return;
    m_renaming = false;
    closeField();
}

void PaletteRow::placeField()
{
    if (!m_field)
        return;
    const QRectF at = nameRect().adjusted(-2, -2, 0, 2);
    m_field->setGeometry(at.toAlignedRect());
}

bool PaletteRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancelRename();
            return true;
        }
        // Return ends the naming here: a line edit passes it on to the window's swatch keys.
        if (event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                                  static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter)) {
            commitRename();
            return true;
        }
        // A field that goes from sight (the window folded or closed) ends the
        // naming as a loss of the keyboard does.
        if (event->type() == QEvent::FocusOut || (event->type() == QEvent::Hide && !event->spontaneous()))
            commitRename();
    } else if (watched == m_detail && event->type() == QEvent::LayoutRequest) {
        resizeEvent(nullptr);
    }
    return QWidget::eventFilter(watched, event);
}
