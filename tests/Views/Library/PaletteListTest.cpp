// The palettes menu: sections by folder, submenus from 13 entries, titles with
// counts and check marks, and loading from an item.
#include "Views/Workspace/WindowFixture.h"

#include "Services/PaletteCache.h"
#include "Services/PaletteExport.h"
#include "Views/Library/PaletteList.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

namespace {

// The palette cache is shared by the whole process, so it is emptied before and after each test:
// colours read by one test must not give counts or icons in another. The files lie in a temporary
// folder that goes away with the test object.
class PaletteListTest : public WindowFixture {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        WindowFixture::SetUp();
        PaletteCache::shared().clear();
    }

    void TearDown() override
    {
        PaletteCache::shared().clear();
        WindowFixture::TearDown();
    }

    // A GIMP palette of `count` colours in `folder`, listed from `location`.
    PaletteStore::Entry file(const QString& folder, const QString& name, int count, const QUuid& location)
    {
        // QFile creates the file but not its folder. Repeating this for a folder that exists does
        // no harm.
        QDir().mkpath(dir.path() + u'/' + folder);
        const QString path = dir.path() + u'/' + folder + u'/' + name + QStringLiteral(".gpl");
        const auto colours = distinctColours(count);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The file is closed when the function returns, so its content is complete before the
        // caller has the entry.
        out.write(*PaletteExport::data(ExportFormat::gpl, QList<TvColor>(colours.begin(), colours.end()), {}, name,
                                       {}));
        return {name, location, path, std::nullopt};
    }

    static PaletteLocation location(const QString& nickname)
    {
        PaletteLocation l;
        l.nickname = nickname;
        // No palette is looked for at this path: the tests list their entries themselves and tie
        // them to the location by its id.
        l.path = QStringLiteral("/nowhere");
        return l;
    }

    // "text" for an item, "[text]" for a disabled one, "> title" for a submenu.
    static QStringList shown(QMenu& menu)
    {
        QStringList out;
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                continue;
            // A submenu is given by its title alone; its own items have to be asked for with a
            // second call.
            if (action->menu())
                out << QStringLiteral("> ") + action->text();
            else
                out << (action->isEnabled() ? action->text() : u'[' + action->text() + u']');
        }
        return out;
    }
};

} // namespace

// Twelve entries still make a section and thirteen a submenu, so the two folders lie on either
// side of the limit. A third folder stays without entries, and one system list stands before them.
TEST_F(PaletteListTest, FoldersBecomeSectionsThenSubmenusFromThirteen)
{
    const PaletteLocation twelve = location(QStringLiteral("Swatches"));
    const PaletteLocation thirteen = location(QStringLiteral("big & bold"));
    const PaletteLocation empty = location(QStringLiteral("Empty"));
    QList<PaletteStore::Entry> entries{{QStringLiteral("Crayons"), std::nullopt, std::nullopt, std::nullopt}};
    for (int i = 0; i < 12; ++i)
        entries << file(QStringLiteral("a"), QStringLiteral("A%1").arg(i), 2, twelve.id);
    for (int i = 0; i < 13; ++i)
        entries << file(QStringLiteral("b"), QStringLiteral("B%1").arg(i), 3, thirteen.id);
    Preferences::shared().setPaletteLocations({twelve, empty, thirteen});
    Preferences::shared().setAvailablePalettes(entries);
    AppState& state = builder(1);

    QMenu menu;
    PaletteList::fill(menu, state);
    const QStringList items = shown(menu);
    // The heading and the one list of the system, the heading of Swatches with its 12 palettes,
    // and one submenu: 16 items.
    ASSERT_EQ(items.size(), 1 + 1 + 1 + 12 + 1);
    EXPECT_EQ(items[0], QStringLiteral("[SYSTEM]"));
    EXPECT_EQ(items[1], QStringLiteral("Crayons"));
    EXPECT_EQ(items[2], QStringLiteral("[Swatches]"));
    // The number after a palette is its count of colours.
    EXPECT_EQ(items[3], QStringLiteral("A0  ·  2"));
    EXPECT_FALSE(items.contains(QStringLiteral("[Empty]"))) << "a folder without palettes shows nothing";
    // The ampersand is doubled because a single one would mark a shortcut letter in a menu. Here
    // the number counts the folder's palettes, not colours.
    EXPECT_EQ(items.back(), QStringLiteral("> big && bold  ·  13"));
    QMenu* sub = menu.actions().back()->menu();
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->isEmpty()) << "a submenu's items are made when it opens";
    // The signal is sent by hand, which fills the submenu without opening it on screen.
    emit sub->aboutToShow();
    EXPECT_EQ(shown(*sub).size(), 13);
    EXPECT_EQ(shown(*sub).front(), QStringLiteral("B0  ·  3"));
    const auto titled = [&](const QString& text) -> QAction* {
        for (QAction* action : menu.actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    };
    // The lookup gives null for a missing title, so both are checked before their icons are read.
    ASSERT_TRUE(titled(QStringLiteral("A0  ·  2")) && titled(QStringLiteral("Crayons")));
    EXPECT_FALSE(titled(QStringLiteral("A0  ·  2"))->icon().isNull()) << "a readable palette has its icon";
    EXPECT_TRUE(titled(QStringLiteral("Crayons"))->icon().isNull()) << "an unreadable one has none";
}

TEST_F(PaletteListTest, SystemListsAloneHaveNoHeaderAndAnEmptyLibrarySaysSo)
{
    AppState& state = builder(1);
    Preferences::shared().setPaletteLocations({});
    // The preferences are shared, so both lists are emptied instead of relying on what they held.
    Preferences::shared().setAvailablePalettes({});
    QMenu none;
    PaletteList::fill(none, state);
    EXPECT_EQ(shown(none), QStringList{QStringLiteral("[No palettes found]")});

    // With no folder section to set it apart from, the system list stands without the SYSTEM
    // heading.
    Preferences::shared().setAvailablePalettes({{QStringLiteral("Apple"), std::nullopt, std::nullopt, std::nullopt}});
    QMenu lists;
    PaletteList::fill(lists, state);
    EXPECT_EQ(shown(lists), QStringList{QStringLiteral("Apple")});
}

// Two files share the name Sea, so the name alone can't tell which one is loaded: the mark must
// also compare the file.
TEST_F(PaletteListTest, TheCheckMarkFollowsNameAndFile)
{
    const PaletteLocation one = location(QStringLiteral("One"));
    const PaletteLocation two = location(QStringLiteral("Two"));
    const PaletteStore::Entry first = file(QStringLiteral("one"), QStringLiteral("Sea"), 2, one.id);
    const PaletteStore::Entry second = file(QStringLiteral("two"), QStringLiteral("Sea"), 2, two.id);
    const PaletteStore::Entry list{QStringLiteral("Tide"), std::nullopt, std::nullopt, std::nullopt};
    Preferences::shared().setPaletteLocations({one, two});
    Preferences::shared().setAvailablePalettes({list, first, second});

    AppState& state = make();
    state.loadPalette(second);
    EXPECT_EQ(PaletteList::title(first, state), QStringLiteral("Sea  ·  2"));
    EXPECT_EQ(PaletteList::title(second, state), QStringLiteral("Sea  ·  2  ✓"));
    // Neither count nor mark: this list has no colours to read, and another palette is loaded.
    EXPECT_EQ(PaletteList::title(list, state), QStringLiteral("Tide"));
    // Both parts of the state are changed, because the list has no file: with the URL of the
    // second Sea left in place, the state would still point to one.
    state.setCurrentPaletteURL(std::nullopt);
    state.setCurrentPaletteName(QStringLiteral("Tide"));
    EXPECT_EQ(PaletteList::title(list, state), QStringLiteral("Tide  ✓")) << "no file on either side";
}

TEST_F(PaletteListTest, ChoosingAnItemLoadsItAndAnAttachedMenuIsBuiltOnShow)
{
    const PaletteLocation one = location(QStringLiteral("One"));
    const PaletteStore::Entry reef = file(QStringLiteral("one"), QStringLiteral("Reef"), 4, one.id);
    Preferences::shared().setPaletteLocations({one});
    Preferences::shared().setAvailablePalettes({reef});
    AppState& state = make();

    QMenu menu;
    PaletteList::attach(menu, state);
    EXPECT_TRUE(menu.actions().isEmpty()) << "built only when it opens";
    emit menu.aboutToShow();
    // Opening the menu a second time must replace its items, not add to them; the exact list below
    // would show a doubled one.
    emit menu.aboutToShow();
    EXPECT_EQ(shown(menu), (QStringList{QStringLiteral("[One]"), QStringLiteral("Reef  ·  4")}));
    // The last action is the palette; the first is the disabled heading, which trigger() would not
    // set off.
    menu.actions().back()->trigger();
    EXPECT_EQ(state.currentPaletteName(), QStringLiteral("Reef"));
    EXPECT_EQ(state.customPalette().size(), 4u);
}
