/*
 * Finds ways for a text and ground pair to reach the board's target ratio and lists them as rows
 * with buttons. A refresh reads the shown pair, works out the needed ratio and, when the pair
 * falls short, gathers up to three routes: the ground moved, the text moved, and the nearest
 * passing colour already to hand. Rows and menus keep their own copies of a route, because a later
 * refresh replaces the stored result. A click changes the board, and the board's signals lead back
 * to a refresh that rebuilds the rows.
 */
#include "Views/Contrast/ContrastReach.h"

#include "Model/ColorKeys.h"
#include "Model/ColorNames.h"
#include "Model/ColorProfiles.h"
#include "Services/Typeface.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Settings/Preferences.h"
#include "Views/Contrast/ContrastRoleMenu.h"
#include "Views/Contrast/ContrastView.h"
#include "Workspace/AppUndo.h"
#include "Views/Kit/Controls/ClosureMenu.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Swatches/SwatchDrag.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Workspace/AppState.h"
#include "Workspace/CurrentWorkspace.h"
#include "Workspace/Workspaces.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

using ViewEnvironment::faded;
using Route = ContrastReach::Route;

bool passes(double ratio, double need)
{
    return ratio + 1e-9 >= need;
}

// The straight-line distance between the two colours in Lab, both taken under the same illuminant
// so that their numbers can be compared. Differences of 3, 4 and 0 in L, a and b give 5. Alpha
// plays no part.
double cost(const TvColor& a, const TvColor& b)
{
    const auto illuminant = ColorProfiles::shared().labIlluminant();
    const auto x = a.lab(illuminant);
    const auto y = b.lab(illuminant);
    return std::sqrt((x.L - y.L) * (x.L - y.L) + (x.a - y.a) * (x.a - y.a) + (x.b - y.b) * (x.b - y.b));
}

QFont headerFont()
{
    QFont f = Typeface::mono(8.5, QFont::Normal);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    return f;
}

// The target menu's button: its title on a rounded ground of ink at 0.07,
// drawn here at every paint, so that no refresh or style changes its look.
class TargetButton final : public QAbstractButton {
public:
    explicit TargetButton(QWidget* parent) : QAbstractButton(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFont(Typeface::sans(11, QFont::Normal));
    }

    static constexpr double inset = 8;
    static constexpr double cornerRadius = 6;
    static constexpr int fixedHeight = 22;

    [[nodiscard]] QSize sizeHint() const override
    {
        // Rounded up, since a cut fraction would take room from the last letter: a title 60.2 wide
        // with 8 on either side makes 76.2, so 77.
        return {int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()) + 2 * inset)), fixedHeight};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette& p = ViewEnvironment::palette(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(p.ink, 0.07));
        painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.setFont(font());
        painter.setPen(p.ink);
        painter.drawText(QRectF(rect()).adjusted(inset, 0, -inset, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    void changeEvent(QEvent* event) override
    {
        QAbstractButton::changeEvent(event);
        // The width comes from the font and the size policy is fixed, so the layout has to ask for
        // the hint again.
        if (event->type() == QEvent::FontChange)
            updateGeometry();
    }
};

// The route's before and after side by side; dragging it drags the after colour.
class SwatchPair final : public QWidget {
public:
    // The route is copied and outlives the result it came from; the board is held by reference and
    // must outlive this widget.
    SwatchPair(const ContrastBoard& board, const Route& route, QWidget* parent)
        : QWidget(parent), m_board(board), m_route(route)
    {
        setFixedSize(34, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 5, 5);
        painter.setClipPath(clip);
        // Brings a colour into the range QColor accepts before painting: 1.08 becomes 1, and a
        // channel that is not finite becomes 0. Alpha is dropped, so a translucent text shows as a
        // solid half. The board's simulated vision is applied here, for the painting alone.
        auto opaque = [&](const TvColor& c) {
            auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
            const TvColor s = Visions::simulate(m_board.vision(), TvColor(unit(c.r), unit(c.g), unit(c.b), 1));
            return QColor::fromRgbF(float(s.r), float(s.g), float(s.b));
        };
        painter.fillRect(QRectF(0, 0, 17, 24), opaque(m_route.before));
        painter.fillRect(QRectF(17, 0, 17, 24), opaque(m_route.after));
        // The outline is stroked without the clip, which would otherwise eat into its outer edge.
        // Half a pixel of inset puts the 1 wide pen on whole pixels, and the radius shrinks from 5
        // to 4.5 with it.
        painter.setClipping(false);
        painter.setPen(QPen(ViewEnvironment::palette(this).hairline, 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4.5, 4.5);
    }
    void mousePressEvent(QMouseEvent* event) override { m_pressedAt = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_pressedAt && (event->buttons() & Qt::LeftButton) &&
            (event->position().toPoint() - *m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before the drag starts, so one press starts at most one drag. What is handed
            // over is the route's own colour, not the simulated one on screen.
            m_pressedAt.reset();
            SwatchDrag::dragColour(this, m_route.after, std::nullopt);
        }
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_pressedAt.reset(); }

private:
    const ContrastBoard& m_board;
    Route m_route;
    std::optional<QPoint> m_pressedAt;
};

// A button part: a label on a fill, with chosen rounded corners.
class RouteButton final : public QAbstractButton {
public:
    // The two rounding flags let a pair of these buttons read as one: the main part rounds its
    // leading corners, the chevron its trailing ones, and the edges where they meet stay square.
    // The smallest flag changes the look alone, to white on the seal colour.
    RouteButton(const QString& text, bool chevron, bool smallest, bool roundLeading, bool roundTrailing,
                QWidget* parent)
        : QAbstractButton(parent), m_chevron(chevron), m_smallest(smallest), m_leading(roundLeading),
          m_trailing(roundTrailing)
    {
        setText(text);
        setAttribute(Qt::WA_TranslucentBackground);
        fit();
        // The label's width follows the type size.
        TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] { fit(); });
    }

private:
    void fit()
    {
        // Measured in the same face and size that paintEvent draws with; the two must change
        // together or the label no longer fits. A label 30.4 wide gives 52.4, so 53, and a chevron
        // is 20 whatever its text.
        const double w =
            m_chevron ? 20 : 22 + QFontMetricsF(Typeface::sans(11.5, QFont::Medium)).horizontalAdvance(text());
        setFixedSize(int(std::ceil(w)), 24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette& p = ViewEnvironment::palette(this);
        const QRectF r(rect());
        QPainterPath path;
        // A radius of 0 makes the curve at that corner start and end on the corner itself, so one
        // path serves both round and square corners.
        const double lr = m_leading ? 6 : 0, tr = m_trailing ? 6 : 0;
        path.moveTo(r.left() + lr, r.top());
        path.lineTo(r.right() - tr, r.top());
        path.quadTo(r.right(), r.top(), r.right(), r.top() + tr);
        path.lineTo(r.right(), r.bottom() - tr);
        path.quadTo(r.right(), r.bottom(), r.right() - tr, r.bottom());
        path.lineTo(r.left() + lr, r.bottom());
        path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - lr);
        path.lineTo(r.left(), r.top() + lr);
        path.quadTo(r.left(), r.top(), r.left() + lr, r.top());
        painter.fillPath(path, m_smallest ? p.seal : faded(p.ink, 0.09));
        const QColor ink = m_smallest ? QColor(Qt::white) : (m_chevron ? faded(p.ink, 0.8) : p.ink);
        if (m_chevron) {
            const double side = GlyphButton::symbolBox({}, 7.5).width();
            SymbolCache::paint(painter, QStringLiteral("chevron.down"),
                               QRectF((width() - side) / 2, (height() - side) / 2, side, side), ink);
        } else {
            painter.setFont(Typeface::sans(11.5, QFont::Medium));
            painter.setPen(ink);
            painter.drawText(r, Qt::AlignCenter, text());
        }
    }

private:
    bool m_chevron, m_smallest, m_leading, m_trailing;
};

// One sentence at least 34 pt high.
QWidget* note(const QString& text, QWidget* parent)
{
    auto* line = new TextLine(text, Typeface::sans(11.5, QFont::Normal), [](const Palette& p) { return p.inkSecondary; },
                              parent);
    line->setElides(true);
    line->setMinimumHeight(34);
    return line;
}

class Hairline final : public QWidget {
public:
    explicit Hairline(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ViewEnvironment::palette(this).hairline); }
};

} // namespace

double ContrastReach::need(const ContrastBoard& board)
{
    const bool large = board.isLargeText();
    switch (board.target()) {
    case ContrastBoard::Target::aa:
        return large ? 3.0 : 4.5;
    case ContrastBoard::Target::aaa:
        return large ? 4.5 : 7.0;
    case ContrastBoard::Target::parts:
        return 3.0;
    }
    // Reached only by a value outside the listed targets; the switch has no default case, so a new
    // target needs its own case above.
    return 4.5;
}

// The board's entries come first, then the swatches of one workspace's current bands. The order
// matters to routes(), which keeps the first of equal colours and the first of equal costs.
// Repeats are left in, because routes() drops them.
QList<TvColor> ContrastReach::coloursToHand(const ContrastBoard& board)
{
    QList<TvColor> out;
    for (const ContrastBoard::Entry& e : board.entries())
        out.append(e.color);
    auto& registry = Workspaces::shared();
    AppState* state = registry.existing(CurrentWorkspace::shared().id());
    if (!state) {
        // With no state for the current workspace, the first registered one stands in. With none
        // registered either, the board's entries are the whole list.
        const auto open = registry.registeredInOrder();
        state = open.empty() ? nullptr : open.front();
    }
    if (state) {
        if (const auto bands = state->currentBands())
            out.append(QList<TvColor>(bands->swatches.begin(), bands->swatches.end()));
    }
    return out;
}

// Found routes come in a set order: ground, text, then at most one colour to hand. A walk that
// fails adds a sentence to the missing list; having no fitting colour to hand adds nothing.
ContrastReach::Result ContrastReach::routes(const TvColor& text, const TvColor& ground, double need,
                                            const QList<TvColor>& toHand)
{
    Result result;
    // Every colour a walk tries lies between black and white (the text keeps
    // its alpha), and the ratio is largest at one of those ends, so when
    // neither end passes the walk cannot: skip its thousand tries. For the
    // ground that holds only under an opaque text.
    const double alpha = std::isfinite(text.a) ? std::clamp(text.a, 0.0, 1.0) : 0.0;
    // For opaque colours the ratios to black and to white multiply to 21, so a text at 4.48 to
    // white has about 4.69 to black. Some ground can then reach 4.5, but none can reach 7, and the
    // walk is skipped. A translucent text goes straight to the walk, since the two ends prove
    // nothing there.
    const bool groundCan = alpha < 1 || passes(std::max(Contrast::wcagRatio(text, TvColor(0, 0, 0, 1)),
                                           Contrast::wcagRatio(text, TvColor(1, 1, 1, 1))),
                                  need);
    // The ends carry the text's own alpha, as the walk's colours do. Opaque ends would promise
    // ratios that a translucent text cannot reach.
    const bool textCan = passes(std::max(Contrast::wcagRatio(TvColor(0, 0, 0, alpha), ground),
                                         Contrast::wcagRatio(TvColor(1, 1, 1, alpha), ground)),
                                need);
    // The walk starts from the ground and tests each try against the unchanged text. A skipped
    // walk and one that finds nothing end in the same sentence below.
    if (auto r = !groundCan ? std::nullopt : Contrast::reach(ground, [&](const TvColor& c) { return passes(Contrast::wcagRatio(text, c), need); })) {
        result.found.append({QStringLiteral("ground"), r->lighter ? tr("Lighten the ground") : tr("Darken the ground"),
                             Side::ground, ground, r->color, Contrast::wcagRatio(text, r->color), cost(ground, r->color),
                             r->eased, false});
    } else {
        result.missing.append(tr("No lightness of the ground reaches it under this text."));
    }
    // The same walk for the text, again from the original pair: the two routes are alternatives,
    // and neither builds on the other's result.
    if (auto r = !textCan ? std::nullopt : Contrast::reach(text, [&](const TvColor& c) { return passes(Contrast::wcagRatio(c, ground), need); })) {
        result.found.append({QStringLiteral("text"), r->lighter ? tr("Lighten the text") : tr("Darken the text"),
                             Side::text, text, r->color, Contrast::wcagRatio(r->color, ground), cost(text, r->color),
                             r->eased, false});
    } else {
        result.missing.append(tr("No lightness of the text reaches it on this ground."));
    }

    // Each colour once, at its first place, never the pair's own two.
    QSet<QString> seen{ColorKeys::hexKey(text), ColorKeys::hexKey(ground)};
    // The cheapest passing colour so far, in either role. Cost decides, not the ratio: with a need
    // of 4.5, a colour at 4.6 and cost 8 beats one at 5.1 and cost 12.
    std::optional<Route> best;
    for (const TvColor& c : toHand) {
        const QString key = ColorKeys::hexKey(c);
        if (seen.contains(key))
            continue;
        // Marked as seen before it is tested, so a repeat is skipped even when its first place
        // failed.
        seen.insert(key);
        std::optional<QString> name;
        // Looked up only when the colour beats the best so far, then kept, so a colour that wins
        // in both roles is looked up once.
        auto nameOf = [&] {
            if (!name)
                name = ContrastBoard::ownName(c).value_or(ColorNames::shared().name(c));
            return *name;
        };
        const double asGround = Contrast::wcagRatio(text, c);
        if (passes(asGround, need)) {
            const double k = cost(ground, c);
            // The first candidate needs a finite cost. A NaN kept as the best would stay there,
            // since no later cost compares as less than NaN. The strict comparison leaves a tie
            // with the earlier colour.
            if (!best ? std::isfinite(k) : k < best->cost)
                best = Route{QStringLiteral("palette"), tr("Already to hand: %1, as the ground").arg(nameOf()),
                             Side::ground, ground, c, asGround, k, false, true};
        }
        // The same colour is tried in the other role too, and there its cost is measured from the
        // text it would replace.
        const double asText = Contrast::wcagRatio(c, ground);
        if (passes(asText, need)) {
            const double k = cost(text, c);
            if (!best ? std::isfinite(k) : k < best->cost)
                best = Route{QStringLiteral("palette"), tr("Already to hand: %1, as the text").arg(nameOf()),
                             Side::text, text, c, asText, k, false, true};
        }
    }
    if (best)
        result.found.append(*best);
    return result;
}

// The index of the cheapest route, or nothing for fewer than two, since a lone route has no rival
// to be smaller than. Ties go to the earlier one: costs of 12, 8.4 and 8.4 give 1.
std::optional<qsizetype> ContrastReach::smallest(const QList<Route>& found)
{
    if (found.size() < 2)
        return std::nullopt;
    qsizetype at = 0;
    for (qsizetype i = 1; i < found.size(); ++i) {
        if (found[i].cost < found[at].cost)
            at = i;
    }
    return at;
}

// One line of code, ratio and distance, the distance cut to one decimal, so 8.04 reads as 8.0. The
// note on chroma follows only where the walk had to ease it.
QString ContrastReach::figures(const Route& route)
{
    QString out = ContrastRoleMenu::code(route.after) + QStringLiteral(" · ") + ContrastBoard::ratioFigure(route.ratio) +
                  QStringLiteral(":1 · ΔE ") + QString::number(route.cost, 'f', 1);
    if (route.eased)
        out += QStringLiteral(" · ") + tr("chroma eased");
    return out;
}

void ContrastReach::apply(ContrastBoard& board, const Route& route)
{
    // Lives to the end of the function, so holding the colour and giving it the role both fall
    // within one edit.
    const ContrastBoard::Edit edit(board, ContrastBoard::Act::use);
    // Held before the role is set, because the role is given by the id of the entry that comes
    // back. The colour it had before is not removed from the board here.
    const ContrastBoard::Entry entry = board.hold(route.after);
    if (route.role == Side::ground)
        board.setGroundID(entry.id);
    else
        board.setTextID(entry.id);
}

// Swaps the old colour for the new one in one workspace's palette and in the pair. Unlike apply(),
// it changes the entry in place under its id instead of holding a second one.
void ContrastReach::replace(ContrastBoard& board, const Route& route, AppState& workspace)
{
    // The palette and the board change as one step: the notice's Undo takes back both.
    const AppUndo::OneStep step;
    workspace.replaceInPalette(route.before, route.after);
    const auto id = route.role == Side::ground ? board.groundID() : board.textID();
    // The palette is changed in any case; the board follows only when the role has an id and an
    // entry behind it. The edit closes with this block, before the undo step declared at the top
    // ends.
    if (id && (route.role == Side::ground ? board.ground() : board.text())) {
        const ContrastBoard::Edit edit(board, ContrastBoard::Act::replace);
        board.replace(*id, route.after);
    }
}

// Builds the fixed frame of header, target button and empty list. The first refresh comes last, as
// it writes to both the button and the list.
ContrastReach::ContrastReach(ContrastView& view, QWidget* parent)
    : QWidget(parent), m_view(view), m_board(view.board())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 6);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 8);
    header->setSpacing(10);
    auto tertiary = [](const Palette& p) { return p.inkTertiary; };
    header->addWidget(new TextLine(tr("REACH"), headerFont(), tertiary, this));
    auto* target = new TargetButton(this);
    ViewEnvironment::labelled(target, tr("The target Reach works to"));
    connect(target, &QAbstractButton::clicked, this, [this, target] {
        // Built anew at each click, so the titles and the tick match the board at that moment. It
        // lives on the stack, and exec() returns only once it has closed. A choice sets the
        // target, whose signal brings the refresh.
        QMenu menu;
        for (const auto t : allCases<ContrastBoard::Target>()) {
            QAction* a = menu.addAction(m_board.title(t));
            a->setCheckable(true);
            a->setChecked(t == m_board.target());
            connect(a, &QAction::triggered, this, [this, t] { m_board.setTarget(t); });
        }
        menu.exec(target->mapToGlobal(QPoint(0, target->height())));
    });
    m_target = target;
    header->addWidget(target);
    header->addStretch(1);
    header->addWidget(new TextLine(tr("LIGHTNESS ONLY"), headerFont(), tertiary, this));
    column->addLayout(header);
    m_list = new QVBoxLayout;
    m_list->setSpacing(0);
    column->addLayout(m_list);

    // The list deduces one type for its elements, so a signal with other arguments cannot join it
    // and needs a connect of its own.
    for (auto signal : {&ContrastBoard::entriesChanged, &ContrastBoard::textIDChanged, &ContrastBoard::groundIDChanged,
                        &ContrastBoard::targetChanged, &ContrastBoard::sizeChanged, &ContrastBoard::weightChanged,
                        &ContrastBoard::visionChanged})
        connect(&m_board, signal, this, &ContrastReach::refresh);
    // The rows hold colour codes as finished text, so a change of their form needs new rows.
    ColourCodeFollowing::onChange(this, [this] { refresh(); });
    // The pair under test is read from the view, not from the board, so a changed preview must
    // bring a refresh as well.
    connect(&view.state(), &ContrastViewState::previewChanged, this, &ContrastReach::refresh);
    // Routes name colours already to hand in the open palettes.
    connect(&Workspaces::shared(), &Workspaces::ownNamesChanged, this, &ContrastReach::refresh);
    refresh();
}

// Throws the rows away and builds them again from the board and the shown pair; no row is updated
// in place.
void ContrastReach::refresh()
{
    // The cast holds because the constructor puts its TargetButton here before the first refresh.
    auto* target = static_cast<QAbstractButton*>(m_target);
    target->setText(m_board.title(m_board.target()) + QStringLiteral("  \u2304"));
    target->updateGeometry();

    // Deletion has to wait: a click on a row's button changes the board, whose signal can lead
    // here while that button is still handling the click. Hiding the row at once takes it out of
    // the layout's space, so old and new rows do not stack up meanwhile.
    for (QWidget* w : std::as_const(m_rows)) {
        w->hide();
        w->deleteLater(); // a row's menu has closed before the board changes
    }
    m_rows.clear();
    // An empty role counts as a default TvColor, so there is a pair to measure in either case.
    const TvColor text = m_view.shownColour(Side::text).value_or(TvColor());
    const TvColor ground = m_view.shownColour(Side::ground).value_or(TvColor());
    const double wanted = need(m_board);
    // The same test and need as in routes(), so a pair that counts as reached here is not offered
    // routes for the same target.
    m_reached = passes(Contrast::wcagRatio(text, ground), wanted);
    // Margins: 14 below when reached, else 6.
    layout()->setContentsMargins(16, 14, 16, m_reached ? 14 : 6);
    if (m_reached) {
        // Emptied so that no routes of an earlier pair stay behind while the note stands alone.
        m_result = {};
        QWidget* n = note(tr("This pair already reaches it."), this);
        m_list->addWidget(n);
        m_rows.append(n);
        updateGeometry();
        return;
    }
    // Only the colour actually kept is named: names are looked up for the winner alone.
    m_result = routes(text, ground, wanted, coloursToHand(m_board));
    const auto small = smallest(m_result.found);
    for (qsizetype i = 0; i < m_result.found.size(); ++i) {
        // A copy, because the buttons below capture it and m_result may be replaced while they
        // still exist.
        const Route route = m_result.found[i];
        // With a single route there is no index, and so no mark and no seal fill.
        const bool isSmallest = small && *small == i;
        auto* line = new Hairline(this);
        m_list->addWidget(line);
        m_rows.append(line);
        auto* row = new QWidget(this);
        row->setFixedHeight(46);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(11);
        h->addWidget(new SwatchPair(m_board, route, row));
        auto* block = new QVBoxLayout;
        block->setSpacing(3);
        auto* titleLine = new QHBoxLayout;
        titleLine->setSpacing(8);
        auto* title = new TextLine(route.title, Typeface::sans(12, QFont::Normal),
                                   [](const Palette& p) { return p.ink; }, row);
        title->setElides(true);
        titleLine->addWidget(title);
        if (isSmallest) {
            QFont f = Typeface::mono(9.5, QFont::Medium);
            auto* mark = new TextLine(tr("SMALLEST"), f, [](const Palette& p) { return p.sealInk; }, row);
            mark->setTracking(1.2);
            titleLine->addWidget(mark);
        }
        titleLine->addStretch(1);
        block->addLayout(titleLine);
        auto* fig = new TextLine(figures(route), Typeface::mono(11, QFont::Normal),
                                 [](const Palette& p) { return p.inkSecondary; }, row);
        fig->setElides(true);
        block->addWidget(fig);
        h->addLayout(block, 1);
        h->addSpacing(4);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(1);
        // The handlers check this guarded pointer before they touch the board.
        QPointer<ContrastBoard> board(&m_board);
        // The trailing corners are rounded only for a colour already to hand, where no chevron
        // follows and the button stands alone.
        auto* main = new RouteButton(route.fromPalette ? tr("Use") : tr("Apply"), false, isSmallest, true,
                                     route.fromPalette, row);
        ViewEnvironment::labelled(main, route.fromPalette
                                            ? tr("Use this colour in the pair")
                                            : tr("Use the moved colour in the pair. The original stays in the window"));
        connect(main, &QAbstractButton::clicked, this, [board, route] {
            if (board)
                apply(*board, route);
        });
        buttons->addWidget(main);
        // Only a moved colour gets the menu for replacing it in a palette or adding it to one.
        if (!route.fromPalette) {
            auto* chevron = new RouteButton(QString(), true, isSmallest, false, true, row);
            ViewEnvironment::labelled(chevron, tr("Apply and add to a palette…"));
            connect(chevron, &QAbstractButton::clicked, this, [this, route] { popUpRouteMenu(route); });
            buttons->addWidget(chevron);
        }
        h->addLayout(buttons);
        m_list->addWidget(row);
        m_rows.append(row);
    }
    // The sentences for failed walks come after the routes. When the ground cannot reach the
    // target but the text can, the list shows the text's route, perhaps a colour to hand, and then
    // one sentence.
    for (const QString& sentence : std::as_const(m_result.missing)) {
        auto* line = new Hairline(this);
        m_list->addWidget(line);
        m_rows.append(line);
        QWidget* n = note(sentence, this);
        m_list->addWidget(n);
        m_rows.append(n);
    }
    updateGeometry();
}

// Offers plain use first, then the open palettes that hold the route's old colour, then the places
// to add the new one. The items capture the route by value, so they do not depend on the row they
// were opened from.
void ContrastReach::popUpRouteMenu(const Route& route)
{
    using Item = ClosureMenu::Item;
    QPointer<ContrastBoard> board(&m_board);
    std::vector<Item> items;
    items.push_back(Item::plain(tr("Apply"), [board, route] {
        if (board)
            apply(*board, route);
    }));
    items.push_back(Item::separator());
    // Palette colours are matched by hex key, the same measure of equality that routes() uses for
    // repeats.
    const QString key = ColorKeys::hexKey(route.before);
    std::vector<Item> holders;
    auto& registry = Workspaces::shared();
    for (const QUuid& id : registry.order()) {
        AppState* state = registry.states().value(id);
        if (!state)
            continue;
        // The loop runs on after a match, since the item's stripes show the whole palette and not
        // only the colours up to the match.
        QList<TvColor> colours;
        bool holds = false;
        for (const TvColor& c : state->customPalette()) {
            colours.append(c);
            holds = holds || ColorKeys::hexKey(c) == key;
        }
        if (!holds)
            continue;
        // Guarded like the board: the item does nothing if the workspace is gone by the time it is
        // chosen.
        QPointer<AppState> guarded(state);
        holders.push_back(Item::striped(state->listName(), colours, [board, route, guarded] {
            if (board && guarded)
                replace(*board, route, *guarded);
        }));
    }
    // The heading appears only with something under it; when no open palette holds the old colour,
    // the section is left out.
    if (!holders.empty()) {
        items.push_back(Item::heading(tr("Apply, and replace in")));
        for (Item& item : holders)
            items.push_back(std::move(item));
    }
    items.push_back(Item::heading(tr("Apply, and add to")));
    // Does nothing when no opener has been set, as calling an empty std::function would throw.
    const auto openWindow = [](const QUuid& workspace) {
        if (const auto& open = Preferences::shared().openMainWindow)
            open(workspace);
    };
    // The callback handed over puts the colour into the pair as well, through the same apply() as
    // the plain item. The items come in a temporary list, so they can be moved out of it.
    for (Item& item : ClosureMenu::addToPalette(route.after, openWindow, [board, route] {
             if (board)
                 apply(*board, route);
         }))
        items.push_back(std::move(item));
    m_view.state().menu().popUp(items);
}

void ContrastReach::paintEvent(QPaintEvent*)
{
    // A faint wash of ink over the whole panel; the child widgets paint on top of it.
    QPainter(this).fillRect(rect(), faded(ViewEnvironment::palette(this).ink, 0.028));
}
