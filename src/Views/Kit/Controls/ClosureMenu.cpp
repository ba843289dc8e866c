/*
 * Turns a list of Item values into a QMenu and runs an item's closure when it is chosen. fill
 * walks the list, and submenus recursively, storing each choosable item's closure in m_actions;
 * the position there is the tag that the triggered signal brings back to pick. popUp empties that
 * list before building, so tags count from 0 for each menu it shows. The remaining functions make
 * ready item lists for a colour, and the headings and colour chips the menus use.
 */
#include "Views/Kit/Controls/ClosureMenu.h"

#include "Model/ColorKeys.h"
#include "Settings/Preferences.h"
#include "Services/PaletteCache.h"
#include "Views/Kit/Seams/ColourMenuSeams.h"
#include "Views/Kit/Swatches/PaletteIcon.h"
#include "Workspace/AddToPaletteOptions.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr char tagProperty[] = "closureTag";
constexpr char returnProperty[] = "closureReturn";

// Return on a menu where no item is highlighted chooses its first item, as it
// does on the desktop's other menus; Qt would only highlight it.
class ReturnChooses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the keypad carries the keypad modifier, which must not count as a held key;
        // with Shift, Ctrl or another modifier the press is left alone.
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || held.toInt() != 0)
            return false;
        auto* menu = qobject_cast<QMenu*>(watched);
        // With an item already highlighted, the menu's own handling is enough.
        if (!menu || menu->activeAction())
            return false;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isEnabled() || !action->isVisible())
                continue;
            // Highlighted, the item is the one the menu's own Return chooses.
            menu->setActiveAction(action);
            break;
        }
        // The press is passed on in every case, and the menu then acts on the item highlighted
        // above.
        return false;
    }
};

void chooseOnReturn(QMenu* menu)
{
    // The mark keeps a menu that is filled more than once from collecting a second filter. The
    // filter is the menu's child and goes with it.
    if (menu->property(returnProperty).toBool())
        return;
    menu->setProperty(returnProperty, true);
    menu->installEventFilter(new ReturnChooses(menu));
}

// NaN and infinities become 0; std::clamp alone would let a NaN through.
double unit(double v)
{
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

} // namespace

using Item = ClosureMenu::Item;

Item Item::row(const QString& title, const TvColor& swatch, bool isCurrent, std::function<void()> action)
{
    Item item;
    item.kind = Kind::row;
    item.title = title;
    item.swatch = swatch;
    item.isCurrent = isCurrent;
    item.action = std::move(action);
    return item;
}

Item Item::plain(const QString& title, std::function<void()> action)
{
    Item item;
    item.kind = Kind::plain;
    item.title = title;
    item.action = std::move(action);
    return item;
}

Item Item::submenu(const QString& title, const TvColor& swatch, std::vector<Item> items)
{
    Item item;
    item.kind = Kind::submenu;
    item.title = title;
    item.swatch = swatch;
    item.items = std::move(items);
    return item;
}

Item Item::striped(const QString& title, const QList<TvColor>& stripes, std::function<void()> action)
{
    Item item;
    item.kind = Kind::striped;
    item.title = title;
    item.stripes = stripes;
    item.action = std::move(action);
    return item;
}

Item Item::group(const QString& title, const QList<TvColor>& stripes, std::vector<Item> items)
{
    Item item;
    item.kind = Kind::group;
    item.title = title;
    item.stripes = stripes;
    item.items = std::move(items);
    return item;
}

Item Item::heading(const QString& title)
{
    Item item;
    item.kind = Kind::heading;
    item.title = title;
    return item;
}

Item Item::separator()
{
    // Relies on a default-constructed Item having the separator kind.
    return Item{};
}

Item Item::custom(const QString& title, std::function<void(QMenu&)> fill)
{
    Item item;
    item.kind = Kind::custom;
    item.title = title;
    item.fill = std::move(fill);
    return item;
}

ClosureMenu::ClosureMenu(QObject* parent) : QObject(parent) {}

void ClosureMenu::popUp(const std::vector<Item>& items)
{
    // Must come before build, which appends to the list and whose tags are positions in it.
    m_actions.clear();
    const std::unique_ptr<QMenu> menu = build(items);
    // exec returns once the menu has closed, so the menu can be owned by this scope.
    menu->exec(QCursor::pos());
}

// Does not empty m_actions: tags continue from those of earlier menus, which therefore keep their
// closures until the next popUp.
std::unique_ptr<QMenu> ClosureMenu::build(const std::vector<Item>& items)
{
    auto menu = std::make_unique<QMenu>();
    fill(menu.get(), items);
    return menu;
}

void ClosureMenu::fill(QMenu* menu, const std::vector<Item>& items)
{
    // Menu titles are the system's texts or user names: never mnemonics.
    chooseOnReturn(menu);
    // Qt reads a single ampersand as a mnemonic mark and a doubled one as the character, so "Red &
    // Blue" is passed as "Red && Blue".
    const auto literal = [](QString title) { return title.replace(u'&', QStringLiteral("&&")); };
    const auto choosable = [&](QAction* action, const Item& item) {
        // The size before the push is the index the closure will get. An item without a closure is
        // pushed too, so tags and positions stay aligned; pick skips the empty one.
        const int tag = int(m_actions.size());
        action->setProperty(tagProperty, tag);
        connect(action, &QAction::triggered, this, [this, tag] { pick(tag); });
        m_actions.push_back(item.action);
    };
    for (const Item& item : items) {
        switch (item.kind) {
        case Item::Kind::row: {
            QAction* action = menu->addAction(QIcon(chip(item.swatch)), literal(item.title));
            // Only the current row is made checkable; the others carry no check mark state.
            action->setCheckable(item.isCurrent);
            action->setChecked(item.isCurrent);
            choosable(action, item);
            break;
        }
        case Item::Kind::plain: {
            QAction* action = item.icon.isNull() ? menu->addAction(literal(item.title))
                                                 : menu->addAction(item.icon, literal(item.title));
            if (!item.shortcut.isEmpty()) {
                // Shown only: the window's own keys do the work.
                action->setShortcut(item.shortcut);
                // Limits the shortcut to the menu itself, so it does not compete with the same key
                // in the window.
                action->setShortcutContext(Qt::WidgetShortcut);
            }
            choosable(action, item);
            break;
        }
        case Item::Kind::striped:
            choosable(menu->addAction(QIcon(PaletteIcon::strip(item.stripes)), literal(item.title)), item);
            break;
        case Item::Kind::submenu:
        case Item::Kind::group: {
            const QIcon icon(item.kind == Item::Kind::submenu ? chip(item.swatch)
                                                              : PaletteIcon::strip(item.stripes));
            QMenu* sub = menu->addMenu(icon, literal(item.title));
            // The submenu adds to the same m_actions, so tags are unique across all levels. It
            // also gets its own Return filter.
            fill(sub, item.items);
            break;
        }
        case Item::Kind::heading:
            addHeading(*menu, item.title);
            break;
        case Item::Kind::custom:
            if (item.fill)
                item.fill(*menu);
            break;
        case Item::Kind::separator:
            menu->addSeparator();
            break;
        }
    }
}

namespace {

const char* const headingProperty = "tavelo.heading";

// Smaller than the menu's own font, whatever the type size made it.
void setHeadingFont(QAction* action, const QMenu& menu)
{
    // A menu not yet shown may not have taken its class's font.
    QFont font = menu.testAttribute(Qt::WA_SetFont) ? menu.font() : QApplication::font(&menu);
    font.setWeight(QFont::DemiBold);
    // A font is sized in points or in pixels, and the unused measure is -1. 10 points become 8.5;
    // 13 pixels become 11.05, rounded to 11, and never less than 1.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * 0.85))));
    action->setFont(font);
}

} // namespace

QAction* ClosureMenu::addHeading(QMenu& menu, const QString& title)
{
    QAction* action = menu.addAction(QString(title).replace(u'&', QStringLiteral("&&")));
    // A disabled action cannot be chosen, and the Return filter passes over it when looking for
    // the first item.
    action->setEnabled(false);
    // followMenuFont finds the headings by this mark.
    action->setProperty(headingProperty, true);
    setHeadingFont(action, menu);
    return action;
}

// To be called when the menu's font has changed. Sizes are taken from the menu's font, not from
// the heading's present one, so repeated calls do not shrink it further. Headings inside submenus
// are not reached.
void ClosureMenu::followMenuFont(QMenu& menu)
{
    for (QAction* action : menu.actions())
        if (action->property(headingProperty).toBool())
            setHeadingFont(action, menu);
}

std::vector<Item> ClosureMenu::addToPalette(const TvColor& color, std::function<void(const QUuid&)> openWindow,
                                            std::function<void()> first)
{
    std::vector<Item> out;
    for (auto& choice : AddToPaletteOptions::choices(color, nullptr, std::move(openWindow))) {
        // The closure owns copies of both functions, since it runs long after this loop. `first`
        // comes before the choice itself, and either may be empty.
        auto action = [first, run = choice.action] {
            if (first)
                first();
            if (run)
                run();
        };
        // A choice with no stripes, or an empty list of them, becomes a plain item rather than one
        // with a blank icon.
        if (choice.stripes && !choice.stripes->isEmpty())
            out.push_back(Item::striped(choice.label, *choice.stripes, std::move(action)));
        else
            out.push_back(Item::plain(choice.label, std::move(action)));
    }
    return out;
}

std::vector<Item> ClosureMenu::inLibrary(const TvColor& color)
{
    const auto& open = ColourMenuSeams::shared().openInNewWindow;
    // Without a way to open a palette the entries could do nothing, so none are offered.
    if (!open)
        return {};
    constexpr int shown = 12;
    // Colours are compared by packed key, so two that share a key count as the same colour.
    const quint32 key = ColorKeys::packedKey(color);
    std::vector<Item> entries;
    for (const auto& entry : Preferences::shared().availablePalettes()) {
        const QList<TvColor> colors = PaletteCache::shared().colors(entry);
        const bool holds = std::any_of(colors.begin(), colors.end(),
                                       [key](const TvColor& c) { return ColorKeys::packedKey(c) == key; });
        if (!holds)
            continue;
        // Both are captured by value: `open` is a reference to the shared seam, which may be
        // replaced while the menu exists.
        entries.push_back(Item::plain(entry.name, [open, entry] { open(entry); }));
        // Stopping here also spares looking up the colours of the remaining palettes once twelve
        // have matched.
        if (int(entries.size()) == shown)
            break;
    }
    // Returning early keeps a separator and heading from standing over nothing.
    if (entries.empty())
        return {};
    std::vector<Item> out{Item::separator(), Item::heading(tr("Already in the Library"))};
    std::move(entries.begin(), entries.end(), std::back_inserter(out));
    return out;
}

void ClosureMenu::pick(int tag)
{
    // Guards the index, as the list may have been emptied since the tag was given out.
    if (tag < 0 || tag >= int(m_actions.size()))
        return;
    // A copy: the closure may pop up another menu, which clears the list.
    const auto action = m_actions[std::size_t(tag)];
    if (action)
        action();
}

QPixmap ClosureMenu::chip(const TvColor& color, qreal dpr)
{
    // A ratio of zero or less asks for the application's own, or 1 when there is no application
    // object.
    if (dpr <= 0)
        dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    constexpr double side = 14;
    // Rounded up so that a fractional ratio does not cut the edge: at 1.25, 14 points need 17.5
    // pixels and get 18.
    QPixmap pixmap(int(std::ceil(side * dpr)), int(std::ceil(side * dpr)));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Inset by half the outline's width: the 1-point stroke around this 13-point square then fills
    // the 14-point chip exactly.
    path.addRoundedRect(QRectF(0.5, 0.5, 13, 13), 3, 3);
    // The colour's own alpha is not shown.
    p.fillPath(path,
               QColor::fromRgbF(float(unit(color.r)), float(unit(color.g)), float(unit(color.b)), 1.0f));
    QColor stroke = QColor::fromRgb(142, 142, 147);
    stroke.setAlphaF(0.45f);
    p.setPen(QPen(stroke, 1));
    p.drawPath(path);
    // Painting has to be finished before the pixmap is handed out.
    p.end();
    return pixmap;
}
