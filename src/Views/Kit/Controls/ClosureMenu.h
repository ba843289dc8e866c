#pragma once

#include "Model/TvColor.h"

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;

// A pop-up menu described as a list of items whose actions are closures,
// built at the moment it opens. The choosable items are numbered (their tag)
// in document order across the whole tree, submenus included; choosing an item
// runs the closure of its number. The closures stay until the next pop-up of
// the same object. One instance lives as long as the view that owns it.
// Main thread only.
class ClosureMenu : public QObject {
    Q_OBJECT
public:
    struct Item {
        enum class Kind { row, plain, submenu, striped, group, heading, separator, custom };
        Kind kind = Kind::separator;
        QString title;
        TvColor swatch;               // row, submenu
        QList<TvColor> stripes;       // striped, group
        bool isCurrent = false;       // row: shown with a check mark
        std::function<void()> action; // row, plain, striped
        std::vector<Item> items;      // submenu, group
        QIcon icon;                   // plain: shown before the title when set
        QKeySequence shortcut;        // plain: the key shown beside the title
        std::function<void(QMenu&)> fill; // custom: adds its own actions (a component's menu)

        // A choosable item with a colour chip before its title.
        static Item row(const QString& title, const TvColor& swatch, bool isCurrent,
                        std::function<void()> action);
        static Item plain(const QString& title, std::function<void()> action);
        // A colour chip and a title opening a submenu of `items`.
        static Item submenu(const QString& title, const TvColor& swatch, std::vector<Item> items);
        // A choosable item with a colour strip before its title.
        static Item striped(const QString& title, const QList<TvColor>& stripes,
                            std::function<void()> action);
        // A colour strip and a title opening a submenu of `items`.
        static Item group(const QString& title, const QList<TvColor>& stripes, std::vector<Item> items);
        static Item heading(const QString& title);
        static Item separator();
        // Entries a component adds to the menu itself; `title` names them for readers.
        static Item custom(const QString& title, std::function<void(QMenu&)> fill);
    };

    explicit ClosureMenu(QObject* parent = nullptr);

    // Forgets the last menu's closures, builds a menu of `items` and pops it up
    // at the pointer; returns when the menu has closed.
    void popUp(const std::vector<Item>& items);
    // Builds the menu of `items`, adding their closures after the ones kept.
    // Every item is enabled. popUp's own step; callers that place a menu
    // themselves use it too.
    [[nodiscard]] std::unique_ptr<QMenu> build(const std::vector<Item>& items);
    // Adds `items` to a menu made elsewhere, their closures after the ones kept.
    void addTo(QMenu& menu, const std::vector<Item>& items) { fill(&menu, items); }
    // Runs the closure numbered `tag`; a number out of range does nothing.
    void pick(int tag);
    // The number of closures kept.
    [[nodiscard]] int actionCount() const { return int(m_actions.size()); }

    // The add-to-palette choices for a colour (no home; duplicates refused),
    // `first` run before the addition: striped items for destinations with
    // colours, plain ones otherwise; empty without choices.
    [[nodiscard]] static std::vector<Item> addToPalette(const TvColor& color,
                                                        std::function<void(const QUuid&)> openWindow,
                                                        std::function<void()> first = {});
    // The library palettes already holding the colour (same eight-digit key,
    // alpha included): a separator, "Already in the Library" and the first 12
    // as items opening the palette in a new window. Empty without a match,
    // or while nothing can open a library palette in a new window.
    [[nodiscard]] static std::vector<Item> inLibrary(const TvColor& color);
    // A section heading: a title that cannot be chosen.
    static QAction* addHeading(QMenu& menu, const QString& title);
    // Sets `menu`'s headings again from the menu's font, once that changed.
    static void followMenuFont(QMenu& menu);

    // The 14 × 14 pt colour chip of a row: the colour made opaque (components
    // clamped, not-a-number as 0) in a rounded square outlined in system grey
    // at 45 %. `dpr` 0 takes the application's.
    [[nodiscard]] static QPixmap chip(const TvColor& color, qreal dpr = 0);

private:
    void fill(QMenu* menu, const std::vector<Item>& items);
    std::vector<std::function<void()>> m_actions;
};
