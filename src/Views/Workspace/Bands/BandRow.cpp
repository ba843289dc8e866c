#include "Views/Workspace/Bands/BandRow.h"

#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Model/ColorNames.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Motion/OpacityEffect.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Controls/ClosureMenu.h"
#include "Views/Kit/Drops/DropZones.h"
#include "Views/Kit/Swatches/SwatchDrag.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Lists/PointerHover.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/Bands/BandRowMenu.h"
#include "Views/Workspace/Palette/RowParts.h"
#include "Views/Kit/Swatches/SwatchPaint.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceGeometry.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double hoverSeconds = 0.12;
constexpr double namesInset = 16;
constexpr double seedDotInset = 5;
constexpr double seedDotSide = 3;
constexpr double markSide = 10;
constexpr double markGap = 6;
constexpr double marksInsetPlain = 14;
constexpr double marksInsetBesideButton = 46;
constexpr double buttonInset = 14;
constexpr QSizeF buttonSize(26, 22);

} // namespace

BandRow::BandRow(AppState& state, qint64 index, const TvColor& color, bool isSeed, QWidget* parent)
    : QWidget(parent), m_state(&state), m_index(index), m_color(color), m_isSeed(isSeed),
      m_menu(new ClosureMenu(this)), m_hoverFade(new Fade(this, hoverSeconds, 0)),
      m_repick(new GlyphButton(buttonSize, this)), m_repickOpacity(new OpacityEffect(m_repick))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);

    m_repick->setFocusPolicy(Qt::NoFocus);
    m_repick->setSymbol(QStringLiteral("eyedropper"), 11);
    m_repick->setInk([](const Palette& theme, const GlyphButton::Look&) { return ViewEnvironment::faded(theme.ink, 0.75); });
    m_repick->setFill([](const Palette& theme, const GlyphButton::Look&) { return ViewEnvironment::faded(theme.ink, 0.07); },
                      6);
    m_repick->setGraphicsEffect(m_repickOpacity);
    m_repick->hide();
    connect(m_repick, &QAbstractButton::clicked, this, [this] {
        if (!m_state)
            return;
        if (const auto role = m_state->seedRole(m_index))
            m_state->pickSeed(*role);
    });
    connect(m_hoverFade, &Fade::valueChanged, this, [this] {
        refreshHoverParts();
        update();
    });

    const auto look = [this] { refreshLook(); };
    connect(&state, &AppState::expandedBandsChanged, this, look);
    connect(&state, &AppState::closingBandsChanged, this, look);
    // The open inspector sets its text at the type size it was made with: it is made again.
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] { refreshLook(true); });
    // Its accessible name carries the band's code.
    ColourCodeFollowing::onChange(this, [this] { refreshLook(); });
    for (auto signal : {&AppState::windowSizeChanged, &AppState::windowSizeStaleChanged, &AppState::visionChanged})
        connect(&state, signal, this, [this] {
            updateGeometry();
            placeButton();
            update();
        });
    connect(&ContrastBoard::shared(), &ContrastBoard::heldHexesChanged, this, qOverload<>(&QWidget::update));
    connect(&Bench::shared(), &Bench::benchColumnsChanged, this, qOverload<>(&QWidget::update));

    refreshLook();
    refreshHoverParts();
}

BandRow::~BandRow()
{
    giveUpHover();
}

void BandRow::setBand(const TvColor& color, bool isSeed)
{
    const bool changed = !(color == m_color);
    if (!changed && isSeed == m_isSeed)
        return;
    m_color = color;
    m_isSeed = isSeed;
    // An open detail follows its band's colour itself: making it anew would
    // take away the control under the pointer, the keyboard or a held key.
    if (changed)
        setAccessibleName(ColorNames::shared().name(m_color) + QStringLiteral(", ") + codeText());
    refreshHoverParts();
    update();
}

double BandRow::colourWidth() const
{
    return m_state ? WorkspaceGeometry::colourAreaWidth(m_state->windowSize()) : 232;
}

QString BandRow::codeText() const
{
    return AppState::noticeCode(m_color);
}

bool BandRow::isOpen() const
{
    return m_state && (m_state->expandedBands().count(m_index) || m_state->closingBands().count(m_index));
}

QSize BandRow::sizeHint() const
{
    const double values = m_state ? m_state->valuesAreaWidth() : 232;
    return {int(std::lround(values + colourWidth())), int(closedHeight)};
}

bool BandRow::showsRepick() const
{
    return m_hovered && m_state && m_state->seedRole(m_index).has_value() && !isOpen();
}

double BandRow::marksInset() const
{
    if (!m_state || !m_state->seedRole(m_index))
        return marksInsetPlain;
    return marksInsetPlain + (marksInsetBesideButton - marksInsetPlain) * m_hoverFade->value();
}

// --- Look -------------------------------------------------------------------------------

void BandRow::refreshLook(bool renew)
{
    if (!m_state)
        return;
    const bool open = isOpen();
    if (!open || renew)
        RowParts::dropDetail(m_detail, this);
    if (open && !m_detail) {
        if (const auto& make = WindowParts::shared().bandDetail) {
            m_detail = make(*m_state, m_color, ColorNames::shared().name(m_color), m_index, this);
            if (m_detail) {
                m_detail->installEventFilter(this);
                m_detail->show();
                resizeEvent(nullptr);
            }
        }
    }
    if (open)
        m_hoverFade->jump(0);
    refreshHoverParts();
    setAccessibleName(ColorNames::shared().name(m_color) + QStringLiteral(", ") + codeText());
    update();
}

void BandRow::refreshHoverParts()
{
    if (m_state && m_state->seedRole(m_index)) {
        const bool first = *m_state->seedRole(m_index) == AppState::SeedRole::first;
        ViewEnvironment::labelled(m_repick, first ? tr("Re-pick the first seed") : tr("Re-pick the last seed"));
    }
    const bool wanted = showsRepick();
    m_repickOpacity->setOpacity(m_hoverFade->value());
    m_repick->setVisible(wanted || (m_hoverFade->value() > 0 && m_state && m_state->seedRole(m_index) && !isOpen()));
    placeButton();
}

void BandRow::placeButton()
{
    const double right = colourWidth() + (m_state ? m_state->valuesAreaWidth() : 232);
    m_repick->setGeometry(QRectF(right - buttonInset - buttonSize.width(), (closedHeight - buttonSize.height()) / 2,
                                 buttonSize.width(), buttonSize.height())
                              .toRect());
}

void BandRow::paintEvent(QPaintEvent*)
{
    if (!m_state)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Palette& theme = ViewEnvironment::palette(this);
    if (!isOpen() || !m_detail) {
        const double w = colourWidth();
        const double fade = m_hoverFade->value();
        RowParts::paintClosedBlock(p, this, QRectF(0, 0, w, closedHeight), m_color, m_hovered, m_index,
                                   qint64(m_state->currentBands()->swatches.size()));

        // The copy tag, 12 pt in from the block's trailing edge.
        if (fade > 0) {
            QFont font = Typeface::mono(9.5, QFont::Normal);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
            const QFontMetricsF metrics(font);
            const QString copy = tr("COPY");
            const QSizeF tag(metrics.horizontalAdvance(copy) + 16, metrics.height() + 8);
            const QRectF box(w - 12 - tag.width(), (closedHeight - tag.height()) / 2, tag.width(), tag.height());
            p.setOpacity(fade);
            QPainterPath path;
            path.addRoundedRect(box, 6, 6);
            p.fillPath(path, ViewEnvironment::faded(theme.ground, 0.6));
            p.setPen(ViewEnvironment::faded(theme.ink, 0.9));
            p.setFont(font);
            p.drawText(box, Qt::AlignCenter, copy);
            p.setOpacity(1);
        }

        const double right = w + m_state->valuesAreaWidth();
        if (m_isSeed) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme.seal);
            p.drawEllipse(QRectF(w + seedDotInset, (closedHeight - seedDotSide) / 2, seedDotSide, seedDotSide));
        }

        SwatchPaint::Marks marks = SwatchPaint::marks(*m_state, m_index, m_color);
        marks.bench = m_state->isBandBenched(m_index);
        double marksLeft = right;
        if (const double marksWidth = SwatchPaint::rowWidth(marks, markSide, markGap); marksWidth > 0) {
            marksLeft = right - marksInset() - marksWidth;
            SwatchPaint::paintMarks(p, marks, QPointF(marksLeft, (closedHeight - markSide) / 2), markSide, markGap,
                                    std::nullopt, this);
        }

        const QFont code = Typeface::mono(13, QFont::Normal);
        const QFont name = Typeface::mincho(10, QFont::Normal);
        const QFontMetricsF codeMetrics(code);
        const QFontMetricsF nameMetrics(name);
        const double stack = codeMetrics.height() + 4 + nameMetrics.height();
        const double top = (closedHeight - stack) / 2;
        const double left = w + namesInset;
        const double width = std::max(0.0, std::min(right, marksLeft) - left - 4);
        p.setPen(theme.ink);
        p.setFont(code);
        p.drawText(QRectF(left, top, width, codeMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   codeMetrics.elidedText(codeText(), Qt::ElideRight, width));
        p.setPen(theme.inkTertiary);
        m_nameLine.draw(p, QRectF(left, top + codeMetrics.height() + 4, width, nameMetrics.height()), name,
                        ColorNames::shared().name(m_color));
    }
    if (m_dropTarget)
        RowParts::paintDropLight(p, this);
}

void BandRow::resizeEvent(QResizeEvent*)
{
    if (m_detail)
        detailMeasured(RowParts::placeDetail(m_detail, width()));
    placeButton();
}

void BandRow::detailMeasured(double height)
{
    if (!m_state || height <= 1 || !RowParts::recordExpansionHeight(*m_state, m_index, height))
        return;
    // A closing band records its height but moves nothing.
    if (m_state->expandedBands().count(m_index))
        if (auto* timeline = m_state->listTimeline())
            timeline->retarget(QStringLiteral("band measured"), m_index);
}

// --- Pointer ----------------------------------------------------------------------------

void BandRow::click(double x)
{
    if (!m_state)
        return;
    if (isOpen() || x >= colourWidth())
        m_state->toggleExpanded(m_index);
    else
        m_state->copy(m_color);
}

void BandRow::mousePressEvent(QMouseEvent* event)
{
    m_press.press(event);
    event->accept();
}

void BandRow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_state && m_press.dragStarts(event))
        SwatchDrag::dragListItem(this, m_index, *m_state);
}

void BandRow::showEvent(QShowEvent*)
{
    if (!m_state)
        return;
    RowParts::joinDropRouter(this, m_dropZone, [this](DropZones::Targeted light) {
        return DropZones::seedRow([this] { return m_index; }, *m_state, std::move(light));
    });
}

void BandRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_press.release(event) && rect().contains(event->position().toPoint()))
        click(event->position().x());
}

void BandRow::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_state)
        return;
    event->accept();
    const QPointer<BandRow> self(this);
    m_menu->popUp(BandRowMenu::items(*m_state, m_color, m_index, ViewEnvironment::vision(this)));
    // The menu held the pointer: no leave came while it was open.
    if (self)
        setHovered(PointerHover::isUnder(this));
}

// An enter alone takes no hover: a window that opens, or a row laid out,
// under a resting pointer gets one where the pointer may not really be. The
// band is hovered once the pointer moves over it.
void BandRow::enterEvent(QEnterEvent*) {}

bool BandRow::event(QEvent* event)
{
    if (event->type() == QEvent::HoverMove && !m_hovered)
        setHovered(true);
    return QWidget::event(event);
}

void BandRow::leaveEvent(QEvent*)
{
    setHovered(false);
}

void BandRow::hideEvent(QHideEvent*)
{
    giveUpHover();
}

void BandRow::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    if (m_state) {
        if (hovered)
            m_state->setHoveredSwatch(m_index);
        else if (m_state->hoveredSwatch() == m_index)
            m_state->setHoveredSwatch(std::nullopt);
    }
    m_hoverFade->setTarget(hovered && !isOpen() ? 1 : 0);
    refreshHoverParts();
    update();
}

// A row that goes away gets no leave: it gives the hover up itself.
void BandRow::giveUpHover()
{
    m_hovered = false;
    if (m_state && m_state->hoveredSwatch() == m_index)
        m_state->setHoveredSwatch(std::nullopt);
}

void BandRow::setDropTarget(bool targeted)
{
    if (targeted == m_dropTarget)
        return;
    m_dropTarget = targeted;
    update();
}

bool BandRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_detail && event->type() == QEvent::LayoutRequest)
        resizeEvent(nullptr);
    return QWidget::eventFilter(watched, event);
}
