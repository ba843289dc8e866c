/*
 * Shows one side of the pair and lets the user change it by menu or drop, or drag its colour out.
 * The chip's painting asks the role for its name, code and swatch, which are read afresh from the
 * board and the view state, so no colour is cached in the role. Changes go the other way: a choice
 * or drop writes an id to the board, the board's signals call refresh(), and that repaints the
 * chip and decides whether the add-to-palette icon is shown. A slider preview affects only the
 * swatch and the code, never the name, the accessible label or a dragged colour.
 */
#include "Views/Contrast/RoleChip.h"

#include "Model/ColorKeys.h"
#include "Services/Typeface.h"
#include "Views/Kit/Text/ElidedLine.h"
#include "Views/Contrast/ContrastParts.h"
#include "Views/Contrast/ContrastRoleMenu.h"
#include "Views/Contrast/ContrastSources.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Drops/ColourDropReader.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Swatches/SwatchDrag.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Menus/AddToPaletteMenu.h"
#include "Workspace/Workspaces.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using ViewEnvironment::faded;

// Channels are forced into 0...1: 1.2 becomes 1, -0.1 becomes 0. The finite test comes first
// because std::clamp would pass a NaN through; an infinity therefore gives 0, not 1.
QColor drawn(const TvColor& c)
{
    auto unit = [](double v) { return float(std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0); };
    return QColor::fromRgbF(unit(c.r), unit(c.g), unit(c.b), unit(c.a));
}

// The chip: swatch, name and code, chevron; a click opens the role menu, a
// press that travels drags the role's colour out.
class ChipButton final : public QAbstractButton {
public:
    explicit ChipButton(RoleChip& role) : QAbstractButton(&role), m_role(role)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // The chip takes keyboard focus from Tab but not from a click, so the focus outline does
        // not appear for mouse users.
        setFocusPolicy(Qt::TabFocus);
        setFixedHeight(40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Written by RoleChip::refresh(), which asks for the repaint itself; setting this alone
    // redraws nothing.
    bool dropping = false;

    [[nodiscard]] QSize sizeHint() const override { return {160, 40}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {80, 40}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette& p = ViewEnvironment::palette(this);
        const QRectF frame(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(p.ink, 0.07));
        painter.drawRoundedRect(frame, 8, 8);

        const QRectF swatch(8, (height() - 24) / 2.0, 24, 24);
        if (const auto colour = m_role.swatch())
            painter.setBrush(drawn(*colour));
        else
            painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(swatch, 5, 5);
        // The outline is inset by half its 1-wide pen so that the stroke stays inside the swatch.
        // With no colour chosen or tried, it is all that shows of the swatch.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(p.hairline, 1));
        painter.drawRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), 4.5, 4.5);

        const double chevron = GlyphButton::symbolBox({}, 7).width();
        const double textLeft = swatch.right() + 9;
        // The text takes what the swatch and chevron leave. At a width of 160 it starts at 8 + 24
        // + 9 = 41 and ends 12 plus the chevron's width short of the right edge.
        const double textRight = width() - 8 - chevron - 4;
        const QFont nameFont = Typeface::mincho(12.5, QFont::Normal);
        const QFont codeFont = Typeface::mono(9.5, QFont::Normal);
        const QFontMetricsF nm(nameFont), cm(codeFont);
        const double block = nm.height() + 2 + cm.height();
        const double top = (height() - block) / 2;
        const bool has = m_role.current().has_value();
        painter.setPen(has ? p.ink : p.inkTertiary);
        m_nameLine.draw(painter, QRectF(textLeft, top, textRight - textLeft, nm.height()), nameFont,
                        m_role.nameLine());
        painter.setFont(codeFont);
        painter.setPen(p.inkTertiary);
        painter.drawText(QRectF(textLeft, top + nm.height() + 2, textRight - textLeft, cm.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_role.codeLine());
        SymbolCache::paint(painter, QStringLiteral("chevron.down"),
                           QRectF(width() - 8 - chevron, (height() - chevron) / 2, chevron, chevron), p.inkTertiary);
        if (dropping) {
            painter.setPen(QPen(p.seal, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 7, 7);
        }
        if (hasFocus()) {
            painter.setPen(QPen(p.seal, 1));
            painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressedAt = event->position().toPoint();
        QAbstractButton::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A drag needs a chosen entry, the left button and a press that has travelled at least the
        // platform's drag distance, counted as |dx| + |dy|. Until then the move goes to the button
        // as usual, so a slightly shaky click still opens the menu.
        const auto entry = m_role.current();
        if (entry && (event->buttons() & Qt::LeftButton) && m_pressedAt &&
            (event->position().toPoint() - *m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
            // Forgetting the press point keeps one press from starting a second drag, and
            // setDown(false) drops the pressed state without emitting clicked, so the drag does
            // not open the menu.
            m_pressedAt.reset();
            setDown(false);
            // The entry's colour, never the preview.
            SwatchDrag::dragColour(this, entry->color, entry->givenName);
            return;
        }
        QAbstractButton::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        m_pressedAt.reset();
        QAbstractButton::mouseReleaseEvent(event);
    }

private:
    RoleChip& m_role;
    std::optional<QPoint> m_pressedAt;
    // The role's colour name, kept set in its faces between paints.
    ElidedLine m_nameLine;
};

} // namespace

RoleChip::RoleChip(ContrastView& view, Side side, QWidget* parent) : QWidget(parent), m_view(view), m_side(side)
{
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    m_title = new TextLine(side == Side::text ? tr("TEXT") : tr("GROUND"), Typeface::mono(8.5, QFont::Normal),
                           [](const Palette& p) { return p.inkTertiary; }, this);
    m_title->setTracking(1.6);
    m_title->setContentsMargins(2, 0, 0, 0);
    column->addWidget(m_title);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    m_chip = new ChipButton(*this);
    row->addWidget(m_chip, 1);
    // The row must stay the second item of the column, after the title: refreshAddToPalette()
    // fetches it with itemAt(1) to insert its icon.
    column->addLayout(row);
    connect(m_chip, &QAbstractButton::clicked, this, &RoleChip::popUpMenu);

    // Both id signals are followed whichever side this is; refresh() reads its own side again, so
    // a change to the other one costs only a repaint.
    ContrastBoard& board = view.board();
    for (auto signal : {&ContrastBoard::entriesChanged, &ContrastBoard::textIDChanged, &ContrastBoard::groundIDChanged,
                        &ContrastBoard::visionChanged})
        connect(&board, signal, this, &RoleChip::refresh);
    ColourCodeFollowing::onChange(this, [this] { refresh(); });
    connect(&view.state(), &ContrastViewState::previewChanged, this, &RoleChip::refresh);
    connect(&view.state(), &ContrastViewState::originChanged, this, &RoleChip::refresh);
    connect(&view.state(), &ContrastViewState::dropChanged, this, &RoleChip::refresh);
    // The chip names its colour as an open palette names it.
    connect(&Workspaces::shared(), &Workspaces::ownNamesChanged, this, &RoleChip::refresh);
    // The add-to-palette control goes once the colour is in the home palette.
    ContrastSources::watchHome(this, [this] { refreshAddToPalette(); });
    // Comes last because refresh() needs the chip and the finished layout.
    refresh();
}

std::optional<ContrastBoard::Entry> RoleChip::current() const
{
    return m_side == Side::text ? m_view.board().text() : m_view.board().ground();
}

QString RoleChip::nameLine() const
{
    const auto entry = current();
    return entry ? ContrastBoard::displayName(*entry) : tr("Choose…");
}

// A colour being tried on the slider wins over the entry's own, and the vision simulation is
// applied to whichever was picked. codeLine() makes the same choice but skips the simulation, so
// the code names the real colour while the swatch shows how it is seen.
std::optional<TvColor> RoleChip::swatch() const
{
    std::optional<TvColor> colour = m_view.state().preview(m_side);
    if (!colour) {
        if (const auto entry = current())
            colour = entry->color;
    }
    if (!colour)
        return std::nullopt;
    return Visions::simulate(m_view.board().vision(), *colour);
}

// Follows the preview, so the code moves during a slide while nameLine() still gives the entry's
// name. Empty when there is neither preview nor entry.
QString RoleChip::codeLine() const
{
    if (const auto preview = m_view.state().preview(m_side))
        return ContrastRoleMenu::code(*preview);
    if (const auto entry = current())
        return ContrastRoleMenu::code(entry->color);
    return {};
}

// Built from the entry alone, so assistive tools read the kept colour and not the values passed
// through during a slide.
QString RoleChip::accessibleLabel() const
{
    const QString title = m_title->text() + QStringLiteral(": ");
    const auto entry = current();
    if (!entry)
        return title + tr("not chosen");
    return title + ContrastBoard::displayName(*entry) + QLatin1Char(' ') + ContrastRoleMenu::code(entry->color);
}

void RoleChip::choose(const QUuid& id)
{
    const ContrastBoard::Edit edit(m_view.board(), m_side == Side::text ? ContrastBoard::Act::chooseText
                                                                        : ContrastBoard::Act::chooseGround);
    if (m_side == Side::text)
        m_view.board().setTextID(id);
    else
        m_view.board().setGroundID(id);
}

void RoleChip::popUpMenu()
{
    // The menu's callback holds a guarded pointer, so a choice made after the chip has been
    // destroyed does nothing.
    QPointer<RoleChip> self(this);
    auto items = ContrastRoleMenu::choices(
        m_view.board(), current(),
        [self](const QUuid& id) {
            if (self)
                self->choose(id);
        },
        ContrastSources::sources());
    m_view.state().menu().popUp(items);
}

void RoleChip::refresh()
{
    // The cast holds because the constructor stores a ChipButton in m_chip and nothing here
    // replaces it.
    static_cast<ChipButton*>(m_chip)->dropping = m_view.state().dropOverSide(m_side);
    m_chip->setAccessibleName(accessibleLabel());
    m_chip->update();
    refreshAddToPalette();
}

// Colours are compared by their hex keys, not by their channel values, so two that share a key
// count as the same and the icon is hidden. It is also hidden when the side has no entry.
void RoleChip::refreshAddToPalette()
{
    const auto entry = current();
    bool show = entry.has_value();
    if (show) {
        const QString key = ColorKeys::hexKey(entry->color);
        for (const TvColor& c : ContrastSources::homePalette()) {
            if (ColorKeys::hexKey(c) == key) {
                show = false;
                break;
            }
        }
    }
    if (!show) {
        if (m_add)
            m_add->hide();
        return;
    }
    // The icon is made the first time it is needed and afterwards only hidden and shown, so its
    // colour has to be set again below on each showing.
    if (!m_add) {
        auto* icon = new AddToPaletteIcon(entry->color, nullptr, this);
        auto* row = static_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(1)->layout());
        row->addWidget(icon, 0, Qt::AlignVCenter);
        m_add = icon;
    }
    auto* icon = static_cast<AddToPaletteIcon*>(m_add.data());
    icon->setColor(entry->color);
    // After a kept slide it also offers to replace the colour the side came from.
    QPointer<ContrastView> view(&m_view);
    const Side side = m_side;
    // The choices are worked out when the icon calls this, from the board as it stands then. The
    // list is empty if the view is gone, no replacement factory is set, the side has no slide
    // origin or it has no entry. The view is guarded and the side copied, so the chip itself is
    // not captured.
    icon->setReplacements([view, side]() -> std::vector<AddToPaletteChoice> {
        const auto& make = ContrastParts::shared().replacements;
        if (!view || !make)
            return {};
        const auto from = view->slidFrom(side);
        const auto entry = side == Side::text ? view->board().text() : view->board().ground();
        if (!from || !entry)
            return {};
        return make(*view, *from, entry->color);
    });
    m_add->show();
}

// Only readable data marks this side as a drop target. The border is not drawn from here:
// dropChanged leads to refresh(), which sets the chip's flag.
void RoleChip::dragEnterEvent(QDragEnterEvent* event)
{
    if (!ColourDropReader::canRead(event->mimeData()))
        return event->ignore();
    event->acceptProposedAction();
    m_view.state().setDropOverSide(m_side, true);
}

void RoleChip::dragLeaveEvent(QDragLeaveEvent*)
{
    m_view.state().setDropOverSide(m_side, false);
}

void RoleChip::dropEvent(QDropEvent* event)
{
    // Qt sends no drag-leave event after a drop, so the mark has to be cleared here too or the
    // border would stay.
    m_view.state().setDropOverSide(m_side, false);
    QPointer<ContrastView> view(&m_view);
    const Side side = m_side;
    // The callback reaches the board through the guarded view, not through the chip. hold() comes
    // first because the side is set by the id of the entry it returns; the Edit object spans both
    // steps.
    const bool taken = ColourDropReader::read(event->mimeData(), this, [view, side](const TvColor& colour) {
        if (!view)
            return;
        const ContrastBoard::Edit edit(view->board(), ContrastBoard::Act::add);
        const ContrastBoard::Entry entry = view->board().hold(colour);
        if (side == Side::text)
            view->board().setTextID(entry.id);
        else
            view->board().setGroundID(entry.id);
    });
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}
