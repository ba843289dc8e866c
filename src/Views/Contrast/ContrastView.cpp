/*
 * Lays out the Contrast window and turns drops and lightness gestures into changes on the board.
 * The board's signals drive it: they pick which body is shown, end slide previews and drop slide
 * origins that no longer apply. Previews, origins and drop hovering live in the shared state
 * object, so the sections and this view see the same values. Sections are made when first needed,
 * then hidden and placed again as the body changes. Code that changes a role must record its
 * origin first, because the role's signal checks it.
 */
#include "Views/Contrast/ContrastView.h"

#include "Model/ColorKeys.h"
#include "Views/Contrast/ContrastHeader.h"
#include "Views/Contrast/ContrastParts.h"
#include "Views/Contrast/ContrastWindowFrame.h"
#include "Views/Contrast/Invitation.h"
#include "Views/Contrast/PairColumns.h"
#include "Views/Contrast/SpecimenBox.h"
#include "Views/Contrast/TypeControls.h"
#include "Views/Kit/Drops/ColourDropReader.h"
#include "Views/Kit/Windows/ContentScroll.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Views/Kit/Drops/DropOutline.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Shell/AppWindows.h"
#include "Views/Shell/ShellWindow.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A hairline across the window between sections.
class HairlineRule final : public QWidget {
public:
    // The height is fixed at one pixel and only the width stretches, so spare room in the column
    // never thickens the line.
    explicit HairlineRule(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), ViewEnvironment::palette(this).hairline);
    }
};

} // namespace

ContrastView::ContrastView(ContrastBoard& board, ShellWindow* window, QWidget* parent)
    : QWidget(parent), m_board(board), m_state(new ContrastViewState(this)), m_window(window)
{
    setAcceptDrops(true);
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    // The header and the footer stand; the sections between them scroll
    // when the screen cannot hold them all.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    auto* page = new QWidget;
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    m_header = new ContrastHeader(board, *m_state, this);
    m_scroll = new ContentScroll(page, this);
    // The sections are as wide as the room beside the scroll bar, when it shows.
    m_scroll->viewport()->installEventFilter(this);
    outer->addWidget(m_header);
    outer->addWidget(m_scroll, 1);
    // The footer's maker is optional. Without one there is neither a footer nor its rule, and the
    // scrolling part takes the room.
    if (const auto& make = ContrastParts::shared().footer)
        m_footer = make(*this, this);
    if (m_footer) {
        m_footerRule = rule();
        outer->addWidget(m_footerRule);
        outer->addWidget(m_footer);
    }
    // The outline is a child laid over the whole view and not part of the layout, which is why its
    // geometry is set by hand on resize and refresh.
    m_dropBorder = new DropOutline(0, 0, this);
    m_dropBorder->hide();

    // The signal only reports later changes, so the present vision is applied once by hand.
    ViewEnvironment::setVision(this, board.vision());
    connect(&board, &ContrastBoard::visionChanged, this,
            [this] { ViewEnvironment::setVision(this, m_board.vision()); });

    // Each of these can change what `bodyFor` answers. Connecting them all is cheap, since a
    // rebuild ends at once when the body stays the same.
    for (auto signal : {&ContrastBoard::modeChanged, &ContrastBoard::entriesChanged, &ContrastBoard::textIDChanged,
                        &ContrastBoard::groundIDChanged})
        connect(&board, signal, this, &ContrastView::rebuildBody);
    connect(&board, &ContrastBoard::textIDChanged, this, [this] { watchRole(Side::text); });
    connect(&board, &ContrastBoard::groundIDChanged, this, [this] { watchRole(Side::ground); });
    connect(&board, &ContrastBoard::draggingEntryChanged, this, &ContrastView::refreshDropBorder);
    connect(m_state, &ContrastViewState::dropChanged, this, &ContrastView::refreshDropBorder);
    // A new size changes the window's height: keep its bottom edge where it was.
    connect(&board, &ContrastBoard::sizeChanged, this, [] {
        if (QWidget* contrast = AppWindows::window(AppWindows::Kind::contrast))
            ContrastWindowFrame::holdBottom(contrast);
    });
    // The first build has to run while `m_built` is still false: `m_body` starts as the
    // invitation, and a board that calls for the invitation would otherwise look already built and
    // stay empty.
    rebuildBody();
    m_built = true;
}

ContrastView::~ContrastView() = default;

ContrastView::Body ContrastView::bodyFor(const ContrastBoard& board)
{
    // Matrix and ladder need at least two entries. With one entry in matrix mode the choice falls
    // through to the pair if both roles are filled, else to the invitation.
    const bool two = board.entries().size() >= 2;
    if (board.mode() == ContrastBoard::Mode::matrix && two)
        return Body::matrix;
    if (board.mode() == ContrastBoard::Mode::ladder && two)
        return Body::ladder;
    if (board.text() && board.ground())
        return Body::pair;
    return Body::invitation;
}

std::optional<TvColor> ContrastView::shownColour(Side side) const
{
    // The preview wins even when the role has no entry; without either the result is empty.
    if (const auto preview = m_state->preview(side))
        return preview;
    const auto entry = side == Side::text ? m_board.text() : m_board.ground();
    if (!entry)
        return std::nullopt;
    return entry->color;
}

std::optional<TvColor> ContrastView::slidFrom(Side side) const
{
    const auto origin = m_state->origin(side);
    const auto entry = side == Side::text ? m_board.text() : m_board.ground();
    // The origin counts only for the entry the slide produced, so a role that has since moved to
    // another entry offers no way back.
    if (!origin || !entry || origin->result != entry->id)
        return std::nullopt;
    // An entry edited back to its starting colour has nothing to return to.
    if (ColorKeys::hexKey(origin->color) == ColorKeys::hexKey(entry->color))
        return std::nullopt;
    return origin->color;
}

void ContrastView::keep(Side side, const ContrastBoard::Entry& from)
{
    // Without a preview no gesture is under way, so there is nothing to keep.
    const auto preview = m_state->preview(side);
    if (!preview)
        return;
    // The slider came back to where it began: the preview is dropped and neither the board nor the
    // origin is touched.
    if (ColorKeys::hexKey(*preview) == ColorKeys::hexKey(from.color)) {
        m_state->setPreview(side, std::nullopt);
        return;
    }
    // Opened before the first board change, so holding the colour and giving it the role belong to
    // the same edit.
    const ContrastBoard::Edit edit(m_board, ContrastBoard::Act::keep);
    const ContrastBoard::Entry held = m_board.hold(*preview);
    const auto origin = m_state->origin(side);
    // The origin must carry the new id before the role changes, because `watchRole` runs on that
    // change and forgets an origin with another id. An earlier origin's colour is carried on:
    // sliding #111111 to #333333 and then to #555555 still remembers #111111.
    m_state->setOrigin(side, ContrastViewState::Origin{held.id, origin ? origin->color : from.color});
    if (side == Side::text)
        m_board.setTextID(held.id);
    else
        m_board.setGroundID(held.id);
    // Clears the preview even when the held entry already had the role and the setter had no
    // change to report.
    m_state->setPreview(side, std::nullopt);
}

void ContrastView::watchRole(Side side)
{
    // A slide's memory lasts while the side plays the entry the slide produced.
    m_state->setPreview(side, std::nullopt);
    // An emptied role loses its origin as well as one given to another entry. After `keep` the ids
    // agree and the origin stays.
    const auto id = side == Side::text ? m_board.textID() : m_board.groundID();
    const auto origin = m_state->origin(side);
    if (origin && (!id || origin->result != *id))
        m_state->setOrigin(side, std::nullopt);
}

FrontCapabilities ContrastView::frontCapabilities() const
{
    FrontCapabilities c;
    c.hasVision = true;
    c.clears = FrontCapabilities::Clears::contrast;
    return c;
}

QWidget* ContrastView::rule()
{
    return new HairlineRule(this);
}

void ContrastView::rebuildBody()
{
    const Body body = bodyFor(m_board);
    // Within the same body the sections stay in place, so edits to entries or roles don't reset
    // the scroll position. The first build is exempt.
    if (m_built && body == m_body)
        return;
    m_body = body;

    // Sections are kept, hidden, rather than deleted: a menu or a drop may
    // still be running inside one of them.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        // `takeAt` hands over the layout item, which has to be deleted here; the widget belongs to
        // its parent and is only hidden. The closing stretch has no widget.
        if (QWidget* w = item->widget())
            w->hide();
        delete item;
    }
    // The specimen asks for its colours through this function, so it gets previews as well as held
    // colours. An unfilled side gives a default colour.
    auto colours = [this]() -> std::pair<TvColor, TvColor> {
        return {shownColour(Side::text).value_or(TvColor()), shownColour(Side::ground).value_or(TvColor())};
    };
    // Makes a section once and reuses it afterwards; one destroyed in the meantime reads as null
    // and is made again. Without a maker the result is null and `section` leaves it out.
    auto ensure = [this](QPointer<QWidget>& slot, const ContrastParts::View& make) -> QWidget* {
        if (!slot && make)
            slot = make(*this, this);
        return slot;
    };
    QList<QWidget*> order;
    qsizetype nextRule = 0;
    // Rules are reused from the first on and new ones are made only when the list runs out. The
    // pair body with all its sections takes three, after which a grid body uses the first again
    // and the others stay hidden.
    auto addRule = [&] {
        if (nextRule == m_rules.size())
            m_rules.append(rule());
        order.append(m_rules[nextRule++]);
    };
    // A missing section is skipped before its rule is added, so no rule is left without a section
    // under it.
    auto section = [&](QWidget* w, bool ruled) {
        if (!w)
            return;
        if (ruled)
            addRule();
        order.append(w);
    };
    if (!m_type) {
        m_type = new TypeControls(m_board, this);
        // Shown only where a body places it, never loose at the top.
        m_type->hide();
    }

    switch (body) {
    case Body::matrix:
    case Body::ladder: {
        // A reference, so that `ensure` stores the new widget in the matching member and finds it
        // there next time.
        QPointer<QWidget>& grid = body == Body::matrix ? m_matrixView : m_ladderView;
        QWidget* view = ensure(grid, body == Body::matrix ? ContrastParts::shared().matrix : ContrastParts::shared().ladder);
        // Tracks the grid on show; the other bodies reset it to null although the matrix and
        // ladder widgets live on.
        m_grid = view;
        order.append(m_type);
        section(view, true);
        break;
    }
    case Body::pair:
        if (!m_specimen)
            m_specimen = new SpecimenBox(m_board, *m_state, colours, this);
        if (!m_pair)
            m_pair = new PairColumns(*this, this);
        m_grid = nullptr;
        order.append(m_specimen);
        order.append(m_pair);
        section(m_type, true);
        section(ensure(m_gradesView, ContrastParts::shared().grades), true);
        section(ensure(m_reachView, ContrastParts::shared().reach), true);
        break;
    case Body::invitation:
        if (!m_invitation)
            m_invitation = new Invitation(m_board, this);
        if (!m_pair)
            m_pair = new PairColumns(*this, this);
        m_grid = nullptr;
        order.append(m_invitation);
        order.append(m_pair);
        break;
    }
    // Added to the layout before being shown, so a section never appears outside its place.
    for (QWidget* w : std::as_const(order)) {
        m_column->addWidget(w);
        w->show();
    }
    m_column->addStretch(0);
    // Another view starts at its top, not where the last one was scrolled to.
    m_scroll->verticalScrollBar()->setValue(0);
    // Sections made just now were stacked above the outline, which must stay on top of them.
    m_dropBorder->raise();
    if (m_window) {
        // Placed again with each new body, and only when the window, its notice strip and the
        // footer all exist.
        if (ToastStrip* strip = m_window->noticeStrip(); strip && m_footer)
            strip->placeAbove(m_footer);
    }
}

bool ContrastView::dropBorderShown() const
{
    // The outline stands for a drop on the window as a whole. It gives way when one side is the
    // target, and it doesn't show while one of the board's own entries is dragged.
    return m_state->dropOver() && !m_state->dropOverSide(Side::text) && !m_state->dropOverSide(Side::ground) &&
           !m_board.draggingEntry();
}

void ContrastView::refreshDropBorder()
{
    m_dropBorder->setGeometry(rect());
    m_dropBorder->setVisible(dropBorderShown());
    m_dropBorder->raise();
}

void ContrastView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), ViewEnvironment::palette(this).ground);
}

void ContrastView::resizeEvent(QResizeEvent* event)
{
    // Only the outline needs placing here; the layout takes care of the other children.
    QWidget::resizeEvent(event);
    m_dropBorder->setGeometry(rect());
}

bool ContrastView::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport's width is used and not the view's, since a visible scroll bar takes some of
    // it. The event is passed on, so the scroll area still handles its own resize.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        m_state->setLiveWidth(m_scroll->viewport()->width());
    return QWidget::eventFilter(watched, event);
}

QList<QWidget*> ContrastView::sections() const
{
    QList<QWidget*> out;
    // Items without a widget, such as the closing stretch, are left out.
    for (int i = 0; i < m_column->count(); ++i) {
        if (QWidget* w = m_column->itemAt(i)->widget())
            out.append(w);
    }
    return out;
}

QSize ContrastView::sizeHint() const
{
    // The whole content at the current width (the scrolling page's height
    // follows its width); the user sets the width.
    const QLayout* outer = layout();
    // A view that has no width yet is measured at 620, and one wider than 950 at 950. The height
    // returned fits that width, while the width returned is always the minimum.
    const int w = std::clamp(width() > 0 ? width() : minimumWidth, minimumWidth, maximumWidth);
    const int h = outer->hasHeightForWidth() ? outer->totalHeightForWidth(w) : outer->totalSizeHint().height();
    return {minimumWidth, h};
}

QSize ContrastView::minimumSizeHint() const
{
    // The layout's minimum height is enough here, because the middle part can scroll.
    return {minimumWidth, layout()->totalMinimumSize().height()};
}

void ContrastView::dragEnterEvent(QDragEnterEvent* event)
{
    // Refusing at entry means the hover flag is set only for drags that carry a readable colour.
    if (!ColourDropReader::canRead(event->mimeData()))
        return event->ignore();
    event->acceptProposedAction();
    m_state->setDropOver(true);
}

void ContrastView::dragLeaveEvent(QDragLeaveEvent*)
{
    m_state->setDropOver(false);
}

void ContrastView::dropEvent(QDropEvent* event)
{
    // A drop is not followed by a leave event, so the hover flag has to be cleared here too.
    m_state->setDropOver(false);
    // The edit is opened inside the callback, so it exists only when a colour has been read. The
    // event is accepted if the reader took the data, even when the board then refuses the colour
    // with a beep.
    const bool taken = ColourDropReader::read(event->mimeData(), this, [this](const TvColor& colour) {
        const ContrastBoard::Edit edit(m_board, ContrastBoard::Act::add);
        if (!m_board.send(colour))
            ColourDropReader::beep(); // a full board and a new colour
    });
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}
