/*
 * Builds menu items that add a colour, or a whole list, to a palette, and draws a button that does
 * the same. AddToPaletteOptions supplies the destinations, each with an action; these become rows
 * whose click runs that action and then the caller's follow-up. One destination becomes a direct
 * action, and other counts become a list. The button asks for its destinations again whenever it
 * is painted, hovered or clicked, so its chevron, help text and click follow what is available at
 * that moment.
 */
#include "Views/Menus/AddToPaletteMenu.h"

#include "Views/Kit/Controls/ClosureMenu.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Swatches/PaletteIcon.h"
#include "Views/Kit/Images/SvgImage.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Workspace/AppState.h"

#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace {

// Labels can hold an &, which Qt would take as the mark of a shortcut letter; doubling it shows it
// as written.
QString literal(QString title)
{
    return title.replace(u'&', QStringLiteral("&&"));
}

// An empty function means that the caller has no wish of its own. Filling it in here lets callers
// and the button leave it unset.
AddToPaletteOptions::OpenWindow orDefault(AddToPaletteOptions::OpenWindow openWindow)
{
    return openWindow ? std::move(openWindow) : AddToPaletteOptions::defaultOpenWindow();
}

// Joins two steps into one call in a fixed order; either may be empty and is then skipped. Both
// are owned by the result, because it usually runs long after the function that built it has
// returned.
std::function<void()> then(std::function<void()> first, std::function<void()> second)
{
    return [first = std::move(first), second = std::move(second)] {
        if (first)
            first();
        if (second)
            second();
    };
}

// Loaded once; a missing or unreadable file leaves the face without it.
const std::optional<SvgImage>& glyph()
{
    static const std::optional<SvgImage> image = []() -> std::optional<SvgImage> {
        // The first path that opens decides: what its data gives is returned even if that is no
        // image, and the second path is tried only when the first cannot be opened.
        for (const char* path : {":/Icons/icon-add-to-palette.svg", ":/icon-add-to-palette.svg"}) {
            QFile file(QString::fromLatin1(path));
            if (file.open(QIODevice::ReadOnly))
                return SvgImage::fromData(file.readAll(), true);
        }
        return std::nullopt;
    }();
    return image;
}

void addChoices(QMenu& menu, const std::vector<AddToPaletteChoice>& choices,
                const std::function<void()>& afterChoosing)
{
    for (const auto& choice : choices)
        AddToPaletteRow::add(menu, choice, afterChoosing);
}

void addOneOrMany(QMenu& menu, const QString& title, const std::vector<AddToPaletteChoice>& choices,
                  const std::function<void()>& afterChoosing)
{
    // A single choice shows the general title in place of its own label. No choices at all take
    // the other way and leave a submenu with no entries. The action is copied into the connection,
    // as the list of choices is gone by the time of the click.
    if (choices.size() == 1) {
        QAction* item = menu.addAction(title);
        QObject::connect(item, &QAction::triggered, item, then(choices.front().action, afterChoosing));
        return;
    }
    addChoices(*menu.addMenu(title), choices, afterChoosing);
}

} // namespace

QAction* AddToPaletteRow::add(QMenu& menu, const AddToPaletteChoice& choice, std::function<void()> afterChoosing)
{
    QAction* row = menu.addAction(literal(choice.label));
    if (choice.stripes && !choice.stripes->isEmpty())
        row->setIcon(QIcon(PaletteIcon::strip(*choice.stripes)));
    // With the row itself as the context, the connection and the functions it holds end when the
    // menu deletes the row.
    QObject::connect(row, &QAction::triggered, row, then(choice.action, std::move(afterChoosing)));
    return row;
}

void AddToPaletteMenu::add(QMenu& menu, const TvColor& color, AppState* home, std::function<void()> afterChoosing,
                           AddToPaletteOptions::OpenWindow openWindow)
{
    addOneOrMany(menu, QObject::tr("Add to Palette"),
                 AddToPaletteOptions::choices(color, home, orDefault(std::move(openWindow))), afterChoosing);
}

void AddAllToPaletteMenu::add(QMenu& menu, const std::vector<TvColor>& colors, AppState* home,
                              AddToPaletteOptions::OpenWindow openWindow)
{
    const auto choices = AddToPaletteOptions::choices(home, orDefault(std::move(openWindow)),
                                                      [colors](AppState& state) { state.addAllToPalette(colors, {}); });
    addOneOrMany(menu, QObject::tr("Add All to Palette"), choices, {});
}

// The home is held weakly and may become null later, so m_hasHome records whether one was given at
// all; choices needs to tell the two cases apart. The help text comes last because it is worked
// out from those fields.
AddToPaletteIcon::AddToPaletteIcon(const TvColor& color, AppState* home, QWidget* parent)
    : QAbstractButton(parent), m_color(color), m_home(home), m_hasHome(home != nullptr)
{
    setFixedSize(side, side);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, &AddToPaletteIcon::activate);
    refreshHelp();
}

// The face does not show the colour, so nothing is repainted; the destinations are built from the
// new value when they are next asked for.
void AddToPaletteIcon::setColor(const TvColor& color)
{
    m_color = color;
}

void AddToPaletteIcon::setHome(AppState* home)
{
    m_home = home;
    m_hasHome = home != nullptr;
    refreshHelp();
    update();
}

// Keeps the function, not its result, so the replacements are asked for afresh each time. The face
// is refreshed because a list of them can bring in the chevron.
void AddToPaletteIcon::setReplacements(Replacements replacements)
{
    m_replacements = std::move(replacements);
    refreshHelp();
    update();
}

void AddToPaletteIcon::setAfterChoosing(std::function<void()> afterChoosing)
{
    m_afterChoosing = std::move(afterChoosing);
}

void AddToPaletteIcon::setOpenWindow(AddToPaletteOptions::OpenWindow openWindow)
{
    m_openWindow = std::move(openWindow);
}

std::vector<AddToPaletteChoice> AddToPaletteIcon::choices() const
{
    // A home that has gone offers nothing rather than a home-less list.
    if (m_hasHome && !m_home)
        return {};
    return AddToPaletteOptions::choices(m_color, m_home.data(), orDefault(m_openWindow));
}

// Any replacements force a list, even beside a single destination, since a plain click could not
// tell replacing from adding. Otherwise every count but exactly one counts as a list, zero
// included.
bool AddToPaletteIcon::opensMenu() const
{
    if (m_replacements && !m_replacements().empty())
        return true;
    return choices().size() != 1;
}

std::unique_ptr<QMenu> AddToPaletteIcon::buildMenu() const
{
    auto menu = std::make_unique<QMenu>();
    const auto destinations = choices();
    const auto replacements = m_replacements ? m_replacements() : std::vector<AddToPaletteChoice>();
    // Headings serve to tell two groups apart, so a lone list of destinations goes without them.
    if (replacements.empty()) {
        addChoices(*menu, destinations, m_afterChoosing);
        return menu;
    }
    ClosureMenu::addHeading(*menu, tr("Replace in"));
    addChoices(*menu, replacements, m_afterChoosing);
    menu->addSeparator();
    ClosureMenu::addHeading(*menu, tr("Add to"));
    addChoices(*menu, destinations, m_afterChoosing);
    return menu;
}

void AddToPaletteIcon::activate()
{
    if (!opensMenu()) {
        // The list is built again after opensMenu has built its own, so its size is checked once
        // more before front() is used.
        const auto list = choices();
        if (list.size() == 1)
            then(list.front().action, m_afterChoosing)();
        return;
    }
    const std::unique_ptr<QMenu> menu = buildMenu();
    // exec returns when the menu closes, so the pointer above keeps it alive for long enough. It
    // opens 2 below the button, at y = 29 for a height of 27.
    menu->exec(mapToGlobal(QPoint(0, height() + 2)));
}

void AddToPaletteIcon::refreshHelp()
{
    ViewEnvironment::labelled(this, opensMenu() ? tr("Add to Palette\u2026") : tr("Add to Palette"));
}

void AddToPaletteIcon::enterEvent(QEnterEvent* event)
{
    // Destinations open and close while the button sits still.
    refreshHelp();
    update();
    QAbstractButton::enterEvent(event);
}

void AddToPaletteIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette& theme = ViewEnvironment::palette(this);
    const QRectF square(0, 0, 27, 27);
    QPainterPath back;
    back.addRoundedRect(square, 8, 8);
    painter.fillPath(back, ViewEnvironment::faded(theme.ink, 0.08));

    const QColor ink = ViewEnvironment::faded(theme.ink, 0.85);
    const bool chevron = opensMenu();
    const bool hasGlyph = glyph().has_value();
    constexpr double glyphSide = 13, spacing = 3;
    const QRectF chevronBox = GlyphButton::symbolBox({}, 7);
    // The whole group is measured first so that it can be centred. A glyph alone is 13 wide and
    // starts at 13.5 - 6.5 = 7; the gap counts only when both parts are there.
    double width = (hasGlyph ? glyphSide : 0) + (chevron ? chevronBox.width() : 0);
    if (hasGlyph && chevron)
        width += spacing;
    double x = square.center().x() - width / 2;
    if (hasGlyph) {
        const QSizeF natural = glyph()->size();
        // An image without a size would mean dividing by zero, so it fills the 13 by 13 box
        // instead. Others keep their shape: 26 by 13 is scaled by 0.5 to 13 by 6.5.
        const double scale = natural.isEmpty()
                                 ? 1.0
                                 : std::min(glyphSide / natural.width(), glyphSide / natural.height());
        const QSizeF fitted = natural.isEmpty() ? QSizeF(glyphSide, glyphSide) : natural * scale;
        const QRectF box(x + (glyphSide - fitted.width()) / 2, square.center().y() - fitted.height() / 2,
                         fitted.width(), fitted.height());
        glyph()->paint(painter, box, ink);
        // Moves on by the full box, not the fitted width, to agree with the width measured above.
        x += glyphSide + spacing;
    }
    if (chevron) {
        const QPointF centre(x + chevronBox.width() / 2, square.center().y());
        SymbolCache::paint(painter, QStringLiteral("chevron.down"), GlyphButton::symbolBox(centre, 7), ink);
    }
}
