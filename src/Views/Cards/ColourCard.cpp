/*
 * Shows one colour as a widget whose face depends on nothing but its height, and lets the user
 * copy, drag, re-sample, bench or contrast that colour. Changes of colour, Bench, Contrast board,
 * own names, code format or type size lead to refresh(), which sets texts and fonts and then calls
 * place(); a resize goes straight to place(). place() sets the name's geometry before it asks
 * blockRect() for the full face's colour area, and painting and mouse handling use that same
 * rectangle. m_color is the shared state, while the bench and contrast states are worked out from
 * the shared boards at each use instead of being stored.
 */
#include "Views/Cards/ColourCard.h"

#include "Bench/Bench.h"
#include "Bench/BenchWorkspaces.h"
#include "Contrast/ContrastBoard.h"
#include "Model/ColorKeys.h"
#include "Model/ColorNames.h"
#include "Platform/ScreenSampler.h"
#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Settings/Preferences.h"
#include "Services/Pasteboard.h"
#include "Services/Toasts.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Swatches/BenchCardParts.h"
#include "Views/Kit/Images/AppGlyph.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Seams/ColourParts.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Text/ElidedLines.h"
#include "Views/Kit/Swatches/MenuBarIcon.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Swatches/SwatchDrag.h"
#include "Views/Kit/Windows/GrowingSurface.h"
#include "Views/Kit/Windows/WholeOnScreen.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Views/Kit/Windows/WindowNumber.h"
#include "Views/Menus/AddToPaletteMenu.h"
#include "Views/Menus/CopyAsMenu.h"
#include "Views/Shell/WindowDragHandle.h"
#include "Workspace/AppState.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Windows/ThemeFollowing.h"
#include "Workspace/Workspaces.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <cmath>

namespace {

// The colour block's part of the full face's width: 326 × 0.56 is about 182.6 pt, and the value
// rows take what is left.
constexpr double blockShare = 0.56;

// Components outside 0 to 1 are clamped for painting only; m_color keeps its own values for
// copying and comparing.
QColor shown(const TvColor& c)
{
    return QColor::fromRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)),
                            float(std::clamp(c.b, 0.0, 1.0)), float(std::clamp(c.a, 0.0, 1.0)));
}

// place() measures the row height with this same font, so labels and layout must both take it from
// here.
QFont labelFont()
{
    QFont font = Typeface::mono(8.5, QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    return font;
}

// Plain text keeps a name or value with characters such as "<" from being read as rich text.
QLabel* textLabel(QWidget* parent, bool selectable)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The name: its text read as a label's, its lines drawn each in the faces
// the whole name takes (Typeset), one line height apart.
class NameLabel final : public QLabel {
public:
    using QLabel::QLabel;
    // Sets only what is painted. The label's text() is set apart, by showName(), so the two have
    // to be updated together, as place() does.
    void setLines(QList<Typeset> lines, double lineHeight)
    {
        m_lines = std::move(lines);
        m_lineHeight = lineHeight;
        update();
    }

protected:
    // QLabel's own painting is left out on purpose, or the text would appear twice. The pen is the
    // widget palette's WindowText, so the ink has to reach the label through its palette.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(palette().color(QPalette::WindowText));
        double y = 0;
        for (const Typeset& line : std::as_const(m_lines)) {
            line.draw(painter, QRectF(0, y, width(), m_lineHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);
            y += m_lineHeight;
        }
    }

private:
    QList<Typeset> m_lines;
    double m_lineHeight = 0;
};

// The name in at most two lines `width` wide, broken as a label breaks it; a
// third line's text goes into the second, which is then cut at its end. An
// empty name still takes its one line.
QList<Typeset> twoLineSets(const Typeset& name, double width)
{
    QList<Typeset> lines = ElidedLines::lines(name, width, 2);
    // One set is returned even for an empty name, so that the full face's height sum, lines times
    // line spacing, doesn't fall to zero and pull the block upwards.
    if (lines.isEmpty())
        lines << name.trimmed();
    return lines;
}

// The lambda keeps the role, not a colour, so the ink is looked up in whichever palette it is
// handed.
void colourLabel(QLabel* label, const QFont& font, QColor Palette::*role)
{
    label->setFont(font);
    ThemeFollowing::setInk(label, [role](const Palette& p) { return p.*role; });
}

// The 22 pt size is counted on by place(), which uses the number 22 to line these buttons up in
// the header.
GlyphButton* iconButton(const QString& symbol, const QString& help, QWidget* parent)
{
    auto* button = new GlyphButton(QSizeF(22, 22), parent);
    button->setSymbol(symbol, 10);
    button->setInk([](const Palette& p, const GlyphButton::Look&) { return ViewEnvironment::faded(p.ink, 0.8); });
    button->setFill([](const Palette& p, const GlyphButton::Look&) { return ViewEnvironment::faded(p.ink, 0.07); }, 7);
    ViewEnvironment::labelled(button, help);
    return button;
}

// A 27 pt footer toggle: the glyph (or a symbol) on a faint square, or in
// the ground colour on the seal while active.
class FooterIcon : public QAbstractButton {
public:
    // The glyph is a pointer to an optional owned elsewhere, which must outlive the button. It is
    // read at each paint, and while it holds no image the symbol is drawn instead.
    FooterIcon(const std::optional<SvgImage>* glyph, QString symbol, QString chevron, QWidget* parent)
        : QAbstractButton(parent), m_glyph(glyph), m_symbol(std::move(symbol)), m_chevron(std::move(chevron))
    {
        setFixedSize(27, 27);
        setFocusPolicy(Qt::NoFocus);
    }
    // Asked at each paint; unset counts as off. Since the button stores no state, whoever changes
    // the answer must also call update(), as refresh() does.
    std::function<bool()> active;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette& p = ViewEnvironment::palette(this);
        const bool on = active && active();
        painter.setPen(Qt::NoPen);
        painter.setBrush(on ? p.seal : ViewEnvironment::faded(p.ink, 0.08));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        const QColor ink = on ? p.ground : ViewEnvironment::faded(p.ink, 0.85);
        const QPointF centre = QRectF(rect()).center();
        if (m_glyph && *m_glyph) {
            const QSizeF fitted = (*m_glyph)->size().scaled(QSizeF(13, 13), Qt::KeepAspectRatio);
            QRectF target(QPointF(), fitted);
            target.moveCenter(centre);
            (*m_glyph)->paint(painter, target, ink);
        } else if (m_chevron.isEmpty()) {
            SymbolCache::paint(painter, m_symbol, GlyphButton::symbolBox(centre, 11), ink);
        } else {
            // Symbol, a 3 pt gap and the 7 pt chevron are centred as one group. A symbol 12 wide
            // makes a group of 22, which starts 11 left of the centre, with its chevron 15 further
            // right.
            const QRectF symbol = GlyphButton::symbolBox({0, 0}, 11);
            const double w = symbol.width() + 3 + 7;
            const double x = centre.x() - w / 2;
            SymbolCache::paint(painter, m_symbol,
                               QRectF(x, centre.y() - symbol.height() / 2, symbol.width(), symbol.height()), ink);
            SymbolCache::paint(painter, m_chevron, QRectF(x + symbol.width() + 3, centre.y() - 3.5, 7, 7), ink);
        }
    }

private:
    const std::optional<SvgImage>* m_glyph;
    QString m_symbol;
    QString m_chevron;
};

} // namespace

// Children are built first and refresh() runs last, because refresh() and place() use the child
// pointers without testing them.
ColourCard::ColourCard(const TearOff::Request& request, QWidget* parent)
    : QWidget(parent), m_request(request), m_color(request.color)
{
    setAttribute(Qt::WA_Hover);
    m_handle = new WindowDragHandle(this);
    m_close = new CloseDot(this);
    // On X11 the key window may be another.
    m_compactButton = iconButton(QStringLiteral("arrow.down.right.and.arrow.up.left"), tr("Compact card"), this);
    m_expandButton = iconButton(QStringLiteral("arrow.up.left.and.arrow.down.right"), tr("Expand the card"), this);
    m_resampleButton = iconButton(QStringLiteral("eyedropper"), tr("Re-sample this card"), this);
    connect(m_compactButton, &QAbstractButton::clicked, this, &ColourCard::compact);
    connect(m_expandButton, &QAbstractButton::clicked, this, &ColourCard::expand);
    connect(m_resampleButton, &QAbstractButton::clicked, this, &ColourCard::resample);

    m_name = new NameLabel(this);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setWordWrap(true);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_code = textLabel(this, true);
    // A fixed pool of label and value pairs, reused for whichever rows are current: place() fills
    // the first ones and hides the rest, so resizing creates no widgets.
    for (int i = 0; i < 6; ++i)
        m_rowLabels.emplace_back(textLabel(this, false), textLabel(this, true));

    m_footer = new QWidget(this);
    auto* copyAs = new FooterIcon(nullptr, QStringLiteral("doc.on.doc"), QStringLiteral("chevron.down"), m_footer);
    ViewEnvironment::labelled(copyAs, tr("Copy this colour as…"));
    // The workspace is looked up at the click, not when the card is built, since the one in use
    // may have changed by then.
    connect(copyAs, &QAbstractButton::clicked, this, [this] {
        AppState* state = workspace();
        if (!state)
            return;
        QMenu menu;
        CopyAsMenu::fill(menu, m_color, *state);
        // Must live until exec() returns: the chosen entry's action runs inside that call, and its
        // notice belongs in this card's window.
        const Toasts::ShownIn here(noticeWindow());
        menu.exec(m_copyAs->mapToGlobal(QPoint(0, m_copyAs->height())));
    });
    m_copyAs = copyAs;
    m_addIcon = new AddToPaletteIcon(m_color, nullptr, m_footer);
    auto* bench = new FooterIcon(&AppGlyph::durivid(), QStringLiteral("square.stack.3d.up"), QString(), m_footer);
    bench->active = [this] { return isBenched(); };
    connect(bench, &QAbstractButton::clicked, this, &ColourCard::toggleBench);
    m_benchButton = bench;
    auto* contrast = new FooterIcon(nullptr, QStringLiteral("circle.lefthalf.filled"), QString(), m_footer);
    contrast->active = [this] { return isHeldInContrast(); };
    connect(contrast, &QAbstractButton::clicked, this, &ColourCard::toggleContrast);
    m_contrastButton = contrast;

    // These sources can change from outside the card. With the card as the receiver, the
    // connections end when it is destroyed.
    connect(&Bench::shared(), &Bench::benchColumnsChanged, this, &ColourCard::refresh);
    connect(&ContrastBoard::shared(), &ContrastBoard::heldHexesChanged, this, &ColourCard::refresh);
    connect(&Workspaces::shared(), &Workspaces::ownNamesChanged, this, &ColourCard::refresh);
    // The row texts are cached by colour, so a new code format needs the cache dropped; a plain
    // refresh() would show the old texts again.
    ColourCodeFollowing::onChange(this, [this] { invalidateRows(); });
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] { refresh(); });
    // Equal minimum and maximum widths fix the width at 326, while the height stays free from 96
    // up.
    setMinimumSize(int(width), int(minimumHeight));
    setMaximumWidth(int(width));
    refresh();
}

// Looks the workspace up by the request's id at each call, so no pointer to a closed one is kept.
// Callers test the result for null before using it.
AppState* ColourCard::workspace() const
{
    // Not the first workspace opened: its window may be anywhere, behind others.
    const BenchWorkspaces& workspaces = BenchWorkspaces::shared();
    if (m_request.workspace) {
        if (AppState* own = workspaces.existing(*m_request.workspace))
            return own;
    }
    return workspaces.current();
}

std::optional<int> ColourCard::noticeWindow() const
{
    // window() returns the card itself when it stands in no other window; then, or when that
    // window has no notice strip, there is no window of its own to name.
    const QWidget* own = window();
    if (own == this || !own->findChild<ToastStrip*>())
        return std::nullopt;
    return WindowNumber::of(own);
}

QSize ColourCard::sizeHint() const
{
    return {int(width), int(defaultFullHeight)};
}

QSize ColourCard::minimumSizeHint() const
{
    return {int(width), int(minimumHeight)};
}

QString ColourCard::hexText(const TvColor& color)
{
    // An alpha of 0.999 or more rounds to the byte 255, so the digits for it would add nothing;
    // 0.998 rounds to 254 and is written out. hexWithAlpha() gives bare digits, hence the "#"
    // added here.
    return color.a >= 0.999 ? color.hex() : QStringLiteral("#") + color.hexWithAlpha();
}

// A name the user's own list gives for the colour wins over the general colour names.
QString ColourCard::name() const
{
    if (const auto own = ContrastBoard::ownName(m_color))
        return *own;
    return ColorNames::shared().name(m_color);
}

// Changes the shown colour only. The request keeps the colour the card was opened with, so after a
// re-sample the two may differ.
void ColourCard::setColour(const TvColor& color)
{
    m_color = color;
    refresh();
}

bool ColourCard::showsFullFace() const
{
    return !(height() < fullFaceFrom);
}

// With six rows available, a height of 190 gives 14 ÷ 36, cut to 0 and raised to 1; 300 gives 124
// ÷ 36, so 3; 430 gives 7, held to 6. The empty case is tested first, so that the minimum of one
// can't ask for a row that isn't there.
long long ColourCard::rowCount(double height, long long available)
{
    if (available <= 0)
        return 0;
    if (std::isnan(height))
        return 1;
    if (std::isinf(height) && height > 0)
        return available;
    const double n = std::trunc(std::max(height - 176, 0.0) / 36);
    // Compared as doubles before the cast, because converting a double too large for long long is
    // undefined.
    long long k = n < double(available) ? (long long)n : available;
    return std::max(k, 1LL);
}

void ColourCard::invalidateRows()
{
    // allRows() compares this count with the one its cache was built at, which forces a rebuild
    // although the colour is the same.
    ++m_rowsGeneration;
    refresh();
}

// Builds the rows anew only when a colour component or the generation has changed, so the many
// resize steps of one height change reuse one list. The reference holds until the next rebuild, so
// don't keep it past a colour change.
const std::vector<ColourCard::Row>& ColourCard::allRows()
{
    const bool same = m_cachedRows && m_cachedGeneration == m_rowsGeneration &&
                      m_cachedRows->first.r == m_color.r && m_cachedRows->first.g == m_color.g &&
                      m_cachedRows->first.b == m_color.b && m_cachedRows->first.a == m_color.a;
    if (!same) {
        std::vector<Row> rows;
        // With no table hook set the list is empty, and the full face then shows no rows.
        if (const auto& table = ColourParts::shared().valuesTableRows)
            rows = table(m_color, false);
        m_cachedRows = std::pair(m_color, std::move(rows));
        m_cachedGeneration = m_rowsGeneration;
    }
    return m_cachedRows->second;
}

std::vector<ColourCard::Row> ColourCard::rows(double height)
{
    const auto& all = allRows();
    const long long k = rowCount(height, (long long)all.size());
    // rowCount() returns no more than the size passed to it, which keeps this end iterator inside
    // the list.
    return {all.begin(), all.begin() + k};
}

std::vector<ColourCard::Row> ColourCard::shownRows() const
{
    std::vector<Row> out;
    for (const auto& [label, value] : m_rowLabels) {
        // isHidden() tells whether the label itself was hidden, so the answer is right even while
        // the card's window isn't shown; isVisible() would be false then.
        if (!label->isHidden())
            out.emplace_back(label->text(), value->text());
    }
    return out;
}

// --- The Bench and Contrast --------------------------------------------------------------

bool ColourCard::isBenched() const
{
    // Compares by the column's current colour without alpha: a half-transparent red card counts as
    // benched while an opaque red column is there.
    const Bench& bench = Bench::shared();
    const QString key = ColorKeys::opaqueKey(m_color);
    for (const BenchColumn& column : bench.benchColumns()) {
        if (ColorKeys::opaqueKey(bench.currentColor(column)) == key)
            return true;
    }
    return false;
}

// Removes the first matching column if there is one. Otherwise a card torn off a palette-builder
// workspace toggles the matching swatch of that palette, and a colour with no such swatch is added
// as a staged column.
void ColourCard::toggleBench()
{
    const Toasts::ShownIn here(noticeWindow());
    Bench& bench = Bench::shared();
    const QString key = ColorKeys::opaqueKey(m_color);
    for (const BenchColumn& column : bench.benchColumns()) {
        if (ColorKeys::opaqueKey(bench.currentColor(column)) == key) {
            bench.removeBenchColumn(column.id);
            // Leaves at once, since the removal may have changed the list this loop walks.
            return;
        }
    }
    if (m_request.workspace) {
        AppState* state = BenchWorkspaces::shared().existing(*m_request.workspace);
        if (state && state->mode() == HarmonyMode::paletteBuilder) {
            const auto& palette = state->customPalette();
            std::vector<long long> candidates;
            // The band the card came from is tried first, so that among equal colours the right
            // one is toggled. For red, blue, red and band 2 the order is 2, 0, 1, 2: a red card
            // takes 2, and one re-sampled to blue passes over 2 and 0 and takes 1.
            if (m_request.band)
                candidates.push_back(*m_request.band);
            for (std::size_t i = 0; i < palette.size(); ++i)
                candidates.push_back((long long)i);
            const QString exact = ColorKeys::hexKey(m_color);
            for (const long long i : candidates) {
                // The band was recorded when the card was torn off and the palette may have shrunk
                // since, so the index is checked here before use.
                if (i >= 0 && std::size_t(i) < palette.size() && ColorKeys::hexKey(palette[std::size_t(i)]) == exact) {
                    state->toggleBenchedSwatch(i);
                    return;
                }
            }
        }
    }
    bench.addStagedToBench(m_color);
}

bool ColourCard::isHeldInContrast() const
{
    // The look-up is by lower-case digits without "#", so the key is brought to that form first.
    return ContrastBoard::shared().heldHexes().contains(m_color.hexWithAlpha().toLower());
}

void ColourCard::toggleContrast()
{
    const Toasts::ShownIn here(noticeWindow());
    if (AppState* state = workspace())
        state->toggleContrast(m_color, AppState::ToastPlace::own);
}

// --- The header's buttons ---------------------------------------------------------------

void ColourCard::setWindowHeight(double h)
{
    QWidget* own = window();
    // Without a window around it the card has nothing to resize, so the call does nothing.
    if (!own || own == this)
        return;
    QRect frame = own->geometry();
    frame.setHeight(int(std::lround(h)));
    // A card that grows past the bottom of its screen moves up, wherever it stands.
    frame = WholeOnScreen::frame(own, frame);
    // A new motion takes over from one under way rather than fight it.
    if (m_motion)
        m_motion->stop();
    // Comes after the old motion is stopped; otherwise its next step would overwrite the geometry
    // set here.
    if (ViewEnvironment::reduceMotion()) {
        own->setGeometry(frame);
        return;
    }
    // No start value is given, so Qt starts from the window's present geometry and a motion that
    // replaces another goes on from where that one stood. The animation deletes itself when it
    // stops, and the QPointer then reads null.
    m_motion = new QPropertyAnimation(own, "geometry", own);
    m_motion->setDuration(200);
    m_motion->setEasingCurve(QEasingCurve::InOutQuad);
    m_motion->setEndValue(frame);
    GrowingSurface::holdAtFirstStep(m_motion, own, frame.size());
    m_motion->start(QAbstractAnimation::DeleteWhenStopped);
}

void ColourCard::compact()
{
    QWidget* own = window();
    if (!own || own == this)
        return;
    // The height the card settles at, not the one a motion passes through
    // now: where a click lands in a motion changes nothing. A compact already
    // on its way keeps the height to come back to.
    const bool moving = m_motion && m_motion->state() == QAbstractAnimation::Running;
    // A click at 300 while the card is growing to 430 remembers 430, not 300.
    const int settled = moving ? m_motion->endValue().toRect().height() : own->height();
    // A click at 300 while the card is shrinking to 150 finds 150 as the settled height, which is
    // under 190, so the 430 remembered earlier stays.
    if (!(moving && settled < fullFaceFrom))
        m_fullHeight = settled;
    setWindowHeight(compactHeight);
}

// Returns to the height compact() remembered, or to the default 430 if the card was only ever made
// small by dragging its edge.
void ColourCard::expand()
{
    setWindowHeight(m_fullHeight);
}

void ColourCard::resample()
{
    // The pick may end after the card is closed, so the callback holds a guarded pointer. A pick
    // without a colour leaves the card as it is.
    QPointer<ColourCard> self(this);
    ScreenSampler::shared().pick([self](std::optional<TvColor> colour, Qt::KeyboardModifiers) {
        if (self && colour)
            self->setColour(*colour);
    });
}

// --- The menu ------------------------------------------------------------------------------

std::unique_ptr<QMenu> ColourCard::buildMenu()
{
    auto menu = std::make_unique<QMenu>();
    // The copy entries hold the colour the menu was opened for, while the Bench entry calls
    // toggleBench(), which reads the card's colour when chosen. The guarded pointer covers a card
    // destroyed while its menu is open.
    const TvColor colour = m_color;
    QPointer<ColourCard> self(this);
    auto copy = [self, colour] {
        if (!self)
            return;
        const Toasts::ShownIn here(self->noticeWindow());
        if (AppState* state = self->workspace())
            state->copy(colour);
    };
    QAction* top = menu->addAction(QIcon(MenuBarIcon::swatch(colour, 14)), hexText(colour), copy);
    top->setIconVisibleInMenu(true);
    menu->addSeparator();
    menu->addAction(BenchCardParts::copyFormatTitle(), copy);
    menu->addAction(tr("Copy HEX Value"), [self, colour] {
        const QString hex = hexText(colour);
        Pasteboard::copyColor(colour, hex);
        // The notice goes to the card's own window if it can show one, else to the workspace's
        // window, else to no window in particular. The copy itself is made even if the card is
        // gone.
        std::optional<int> window = self ? self->noticeWindow() : std::nullopt;
        if (AppState* state = self && !window ? self->workspace() : nullptr) {
            if (const auto own = state->ownWindow())
                window = int(*own);
        }
        Toasts::shared().show(tr("Copied %1").arg(hex), 1.4, std::nullopt, window);
    });
    if (AppState* state = workspace())
        CopyAsMenu::addSubmenu(*menu, tr("Copy As"), colour, *state);
    menu->addSeparator();
    AddToPaletteMenu::add(*menu, colour, nullptr);
    menu->addAction(isBenched() ? tr("Remove from the Bench") : tr("Add to the Bench"), [self] {
        if (self)
            self->toggleBench();
    });
    if (AppState* state = workspace())
        ContrastMenuItems::add(*menu, colour, *state, AppState::ToastPlace::own);
    return menu;
}

void ColourCard::contextMenuEvent(QContextMenuEvent* event)
{
    const auto menu = buildMenu();
    // Created before exec() and kept until it returns, as the chosen action runs within that call.
    const Toasts::ShownIn here(noticeWindow());
    menu->exec(event->globalPos());
}

// --- Layout and drawing ----------------------------------------------------------------------

void ColourCard::refresh()
{
    const QString title = name();
    // The window title follows the colour's name, but only when a separate window holds the card.
    if (QWidget* own = window(); own && own != this)
        own->setWindowTitle(title);
    m_name->setText(title);
    m_code->setText(hexText(m_color));
    m_addIcon->setColor(m_color);
    ViewEnvironment::labelled(m_benchButton, isBenched() ? tr("Remove from the Bench") : tr("Add to the Bench"));
    ViewEnvironment::labelled(m_contrastButton,
                              isHeldInContrast() ? tr("Remove from Contrast") : tr("Send to Contrast"));
    colourLabel(m_code, Typeface::mono(11.5, QFont::Normal), &Palette::inkTertiary);
    for (auto& [label, value] : m_rowLabels) {
        colourLabel(label, labelFont(), &Palette::inkTertiary);
        colourLabel(value, Typeface::mono(11.5, QFont::Normal), &Palette::ink);
    }
    place();
    m_benchButton->update();
    m_contrastButton->update();
    update();
}

QRectF ColourCard::blockRect() const
{
    const double h = height();
    // The compact block starts under the header at 11 + 22 + 8 = 41. At a height of 150 it is 95
    // tall, with 14 pt left below it.
    if (!showsFullFace()) {
        const double top = 11 + 22 + 8;
        return {14, top, 148, std::max(0.0, h - 14 - top)};
    }
    // Needs the name label's geometry to be up to date, so place() sets that first.
    // QRect::bottom() is one less than top plus height, hence the + 1. The band ends 58 pt above
    // the card's bottom, at 372 for a height of 430.
    const double bandTop = m_name->geometry().bottom() + 1 + 14;
    const double bandBottom = h - 16 - 27 - 15;
    return {0, bandTop, width * blockShare, std::max(0.0, bandBottom - bandTop)};
}

QStringList ColourCard::twoLines(const QString& text, const QFont& font, double width)
{
    QStringList lines;
    for (const Typeset& line : twoLineSets(Typeset(font, text), width))
        lines << line.text();
    return lines;
}

void ColourCard::showName(const QString& shown)
{
    m_name->setText(shown);
    // A name cut short is read whole from its help tag and by assistive technology.
    const QString whole = name();
    m_name->setToolTip(shown == whole ? QString() : whole);
    m_name->setAccessibleName(whole);
}

// Chooses the face from the present height and lays out the children to match. It runs on each
// resize, so it must not change the card's own size.
void ColourCard::place()
{
    const bool full = showsFullFace();
    // Qualified because the class's constant named width hides QWidget's method.
    const double w = QWidget::width();
    const double side = full ? 16 : 14;
    const double top = full ? 15 : 11;
    m_handle->setGeometry(0, 0, int(w), int(top + 22));
    // The handle spans the whole header, so it has to lie beneath the buttons or it would take
    // their clicks.
    m_handle->lower();
    // The dot's widget is larger than what is seen, so its margin is taken off to line the dot up
    // with the side. The 11 is half the 22 pt buttons' height and puts the centres level.
    m_close->move(int(side - CloseDot::hitMargin), int(top + 11 - m_close->height() / 2.0));
    m_compactButton->setVisible(full);
    m_resampleButton->setVisible(full);
    m_expandButton->setVisible(!full);
    if (full) {
        m_resampleButton->move(int(w - side - 22), int(top));
        // At 326 wide the re-sample button stands at 288 and this one at 255, with 11 pt between
        // them.
        m_compactButton->move(int(w - side - 22 - 11 - 22), int(top));
    } else {
        m_expandButton->move(int(w - side - 22), int(top));
    }
    m_footer->setVisible(full);

    if (!full) {
        const QRectF block = blockRect();
        // The block ends at 162, so the text starts at 176 and has 136 pt up to the 14 pt margin.
        const double x = block.right() + 14;
        const double textWidth = std::max(0.0, w - 14 - x);
        m_name->setWordWrap(false);
        const QFont nameFont = Typeface::mincho(13, QFont::Normal);
        colourLabel(m_name, nameFont, &Palette::ink);
        const Typeset shown = Typeset(nameFont, name()).elided(textWidth);
        showName(shown.text());
        // The font's own height, whatever faces the name takes.
        const int nameHeight = QFontMetrics(nameFont).height();
        static_cast<NameLabel*>(m_name)->setLines({shown}, nameHeight);
        const int codeHeight = m_code->sizeHint().height();
        const double columnHeight = nameHeight + 5 + codeHeight;
        // Name, 5 pt gap and code are centred on the block as one column.
        const double y = block.center().y() - columnHeight / 2;
        m_name->setGeometry(int(x), int(y), int(textWidth), nameHeight);
        m_code->setGeometry(int(x), int(y + nameHeight + 5), int(textWidth), codeHeight);
        m_code->show(); // the full face hides it
        for (auto& [label, value] : m_rowLabels) {
            label->hide();
            value->hide();
        }
        return;
    }

    m_name->setWordWrap(true);
    const QFont nameFont = Typeface::mincho(19, QFont::Normal);
    colourLabel(m_name, nameFont, &Palette::ink);
    const QFontMetricsF nameMetrics(nameFont);
    const double nameWidth = w - 32;
    const QList<Typeset> nameSets = twoLineSets(Typeset(nameFont, name()), nameWidth);
    QStringList nameLines;
    for (const Typeset& line : nameSets)
        nameLines << line.text();
    // The line height passed here is the one the label's height is worked out from below, so the
    // drawn lines stay inside it.
    static_cast<NameLabel*>(m_name)->setLines(nameSets, nameMetrics.lineSpacing());
    showName(nameLines.join(u'\n'));
    const double nameHeight = double(nameLines.size()) * nameMetrics.lineSpacing();
    m_name->setGeometry(16, int(top + 22 + 13), int(nameWidth), int(std::ceil(nameHeight)));
    m_code->hide();

    const QRectF block = blockRect();
    const double labelHeight = QFontMetricsF(labelFont()).height();
    const double valueHeight = QFontMetricsF(Typeface::mono(11.5, QFont::Normal)).height();
    const double entry = labelHeight + 3 + valueHeight;
    // The count the height gives assumes the regular type size and a name
    // on one line; beyond that the face lists only the rows that fit the
    // band (one at least), clear of the footer (into its padding if need be).
    auto shownRows = rows(height());
    // n rows take n entries and n − 1 gaps of 11, so a gap is added to the height before dividing.
    // With a band of 200 and entries of 28, 211 ÷ 39 gives 5: five rows take 184, six would take
    // 223.
    const auto fitting = std::size_t(std::max(1.0, std::floor((block.height() + 11) / (entry + 11))));
    if (shownRows.size() > fitting)
        shownRows.resize(fitting);
    const double column = double(shownRows.size()) * entry + std::max(0.0, double(shownRows.size()) - 1) * 11;
    double y = block.center().y() - column / 2;
    const double x = block.right() + 16;
    const double columnWidth = std::max(0.0, w - 14 - x);
    for (std::size_t i = 0; i < m_rowLabels.size(); ++i) {
        auto& [label, value] = m_rowLabels[i];
        const bool on = i < shownRows.size();
        label->setVisible(on);
        value->setVisible(on);
        if (!on)
            continue;
        label->setText(shownRows[i].first);
        value->setText(shownRows[i].second);
        label->setGeometry(int(x), int(y), int(columnWidth), int(std::ceil(labelHeight)));
        value->setGeometry(int(x), int(y + labelHeight + 3), int(columnWidth), int(std::ceil(valueHeight)));
        y += entry + 11;
    }

    // The footer starts at 16 and is 30 narrower than the card, which leaves 14 on the right. At
    // 296 wide, Contrast stands at 269 and the Bench button at 235.
    m_footer->setGeometry(16, int(height() - 16 - 27), int(w - 30), 27);
    double fx = 0;
    m_copyAs->move(int(fx), 0);
    fx += 27 + 7;
    const QSize s = m_addIcon->sizeHint();
    m_addIcon->setGeometry(int(fx), (27 - s.height()) / 2, s.width(), s.height());
    const double right = m_footer->width();
    m_contrastButton->move(int(right - 27), 0);
    m_benchButton->move(int(right - 27 - 7 - 27), 0);
}

void ColourCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Laying out at each size lets the face switch the moment the height crosses 190, also in the
    // middle of an animated change.
    place();
}

void ColourCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette& p = ViewEnvironment::palette(this);
    painter.fillRect(rect(), p.ground);
    const QRectF block = blockRect();
    QPainterPath shape;
    if (showsFullFace())
        shape.addRect(block);
    else
        shape.addRoundedRect(block, 8, 8);
    const ColourParts& parts = ColourParts::shared();
    // The checkerboard goes down before the colour so that it shows through a translucent one;
    // over it the order would hide the colour.
    if (!(m_color.a >= 0.999) && parts.checkerboard)
        parts.checkerboard(painter, shape, 6);
    // The vision simulation touches only what is painted; copying and dragging use m_color as it
    // is.
    painter.fillPath(shape, shown(Visions::simulate(ViewEnvironment::vision(this), m_color)));
    if (parts.groundEdge)
        parts.groundEdge(painter, shape, m_color, p);
}

void ColourCard::mousePressEvent(QMouseEvent* event)
{
    // Only a left press that starts on the block can become a click or a drag.
    m_pressedOnBlock = event->button() == Qt::LeftButton && blockRect().contains(event->position());
    m_pressedAt = event->position().toPoint();
    m_dragged = false;
}

void ColourCard::mouseMoveEvent(QMouseEvent* event)
{
    // Moves under 4 in horizontal plus vertical distance still count as a click: (2, 1) does, (2,
    // 2) starts a drag.
    if (!m_pressedOnBlock || m_dragged || (event->position().toPoint() - m_pressedAt).manhattanLength() < 4)
        return;
    // Set before the drag starts, so that events arriving during it neither start a second drag
    // nor count as a click.
    m_dragged = true;
    SwatchDrag::dragColour(this, m_color, std::optional<QString>());
}

void ColourCard::mouseReleaseEvent(QMouseEvent* event)
{
    // A click copies; a drag does not.
    if (m_pressedOnBlock && !m_dragged && event->button() == Qt::LeftButton &&
        blockRect().contains(event->position())) {
        const Toasts::ShownIn here(noticeWindow());
        if (AppState* state = workspace())
            state->copy(m_color);
    }
    // Cleared whichever button was released, so that later moves don't start a drag from an old
    // press.
    m_pressedOnBlock = false;
}
