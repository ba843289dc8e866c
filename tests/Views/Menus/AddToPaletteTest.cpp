/*
 * Checks the places where a colour can be added to a palette: the list of destinations, the menus
 * and the icon button built from it, the closure menu's items, and the library palettes that
 * already hold a colour. A test sets up workspaces, asks for choices, runs an action and reads the
 * palettes back. Workspaces made on demand are kept in `registered`, and a recorder stands in for
 * opening a window. The services and seams are shared by the whole process, so they are set before
 * each test and cleared after it.
 */
#include "Views/Menus/AddToPaletteMenu.h"

#include "Services/PaletteCache.h"
#include "Views/Kit/Controls/ClosureMenu.h"
#include "Views/Kit/Seams/ColourMenuSeams.h"
#include "Views/Menus/MenuText.h"
#include "Views/Workspace/WindowFixture.h"
#include "Workspace/AddToPaletteOptions.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

class AddToPaletteTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ColourMenuSeams::resetToDefaults();
        // The vector owns each workspace and the caller gets a bare pointer, good until
        // `registered` is cleared. There is no lookup first: asking twice for one id makes two
        // states.
        WorkspaceServices::shared().stateFor = [this](const QUuid& id) {
            registered.push_back(std::make_unique<AppState>(id, false));
            return registered.back().get();
        };
        // Copies the palette at the moment of the call, so a test can tell whether the colours
        // went in before the window opened. An id with no workspace is recorded with an empty
        // palette.
        openWindow = [this](const QUuid& id) {
            AppState* state = WorkspaceServices::shared().existing(id);
            opened.push_back({id, state ? state->customPalette() : std::vector<TvColor>()});
        };
    }
    void TearDown() override
    {
        ColourMenuSeams::resetToDefaults();
        // The cache belongs to the process, so palettes read by one test would otherwise still be
        // there for the next.
        PaletteCache::shared().clear();
        WindowFixture::TearDown();
    }

    // The mode is changed last, once swatches and name are in place, so a workspace in another
    // mode still has a custom palette of its own behind it.
    AppState& named(const QString& name, int swatches, HarmonyMode mode = HarmonyMode::paletteBuilder)
    {
        AppState& state = builder(swatches);
        state.setCurrentPaletteName(name);
        if (mode != HarmonyMode::paletteBuilder)
            state.setMode(mode);
        return state;
    }

    static QStringList labels(const std::vector<AddToPaletteChoice>& choices)
    {
        QStringList out;
        for (const auto& c : choices)
            out << c.label;
        return out;
    }

    struct Opened {
        QUuid id;
        std::vector<TvColor> palette; // as the window found it
    };
    std::vector<Opened> opened;
    AddToPaletteOptions::OpenWindow openWindow;
};

const TvColor teal(0, 0.5, 0.5);

} // namespace

TEST_F(AddToPaletteTest, DestinationListsByHomeAndOpenWindows)
{
    // With no home workspace and no palette window the list still has one entry, so callers here
    // can count on a destination.
    const auto none = AddToPaletteOptions::choices(teal, nullptr, openWindow);
    EXPECT_EQ(labels(none), QStringList{QStringLiteral("New Palette")});
    EXPECT_EQ(none[0].id, QStringLiteral("new"));
    EXPECT_FALSE(none[0].stripes);

    AppState& a = named(QStringLiteral("Alpha"), 2);
    AppState& bands = named(QStringLiteral("Bands"), 1, HarmonyMode::triadic);
    AppState& b = named(QStringLiteral("Beta"), 0);
    // Without a home the new palette leads. Bands is left out because it shows a triadic harmony,
    // although it has a swatch.
    EXPECT_EQ(labels(AddToPaletteOptions::choices(teal, nullptr, openWindow)),
              (QStringList{QStringLiteral("New Palette"), QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    // With a palette as home the order turns round: the home comes first, marked as this window,
    // and the new palette goes last.
    EXPECT_EQ(labels(AddToPaletteOptions::choices(teal, &a, openWindow)),
              (QStringList{QStringLiteral("Alpha  \u00B7  this window"), QStringLiteral("Beta"),
                           QStringLiteral("New Palette")}));
    // A home in another mode still leads, under a different label and with its own id. It gets no
    // stripes even though its custom palette has one swatch; Alpha's stripes match its two.
    const auto fromBands = AddToPaletteOptions::choices(teal, &bands, openWindow);
    EXPECT_EQ(labels(fromBands), (QStringList{QStringLiteral("New palette here"), QStringLiteral("Alpha"),
                                              QStringLiteral("Beta"), QStringLiteral("New Palette")}));
    EXPECT_FALSE(fromBands[0].stripes);
    EXPECT_EQ(fromBands[0].id, bands.id().toString(QUuid::WithoutBraces));
    EXPECT_EQ(fromBands[1].stripes->size(), 2);

    // Home showing bands: the colour goes into its own palette, its mode stays.
    fromBands[0].action();
    EXPECT_EQ(bands.mode(), HarmonyMode::triadic);
    EXPECT_EQ(bands.customPalette().back(), teal);

    // A palette-less destination gets text only in its row.
    QMenu menu;
    // Index 2 is Beta, made with no swatches: New Palette is 0 and Alpha is 1.
    AddToPaletteRow::add(menu, AddToPaletteOptions::choices(teal, nullptr, openWindow)[2]);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Beta"));
    EXPECT_TRUE(menu.actions()[0]->icon().isNull());
    (void)b;
}

TEST_F(AddToPaletteTest, ANewPaletteIsFilledBeforeItsWindowOpens)
{
    QMenu menu;
    int after = 0;
    AddToPaletteMenu::add(menu, teal, nullptr, [&] { ++after; }, openWindow);
    EXPECT_EQ(menuLines(&menu), QStringList{QStringLiteral("Add to Palette")}); // one destination: a plain item
    menu.actions()[0]->trigger();
    ASSERT_EQ(opened.size(), 1u);
    // The recorder copied the palette as the window opened, so finding teal here proves the colour
    // was added first.
    EXPECT_EQ(opened[0].palette, std::vector<TvColor>{teal});
    EXPECT_EQ(after, 1);

    // Now a palette window is open: a submenu, new palette first.
    QMenu again;
    // The first add left a workspace behind that is now a destination itself. Two choices make a
    // submenu where one made a plain item. The callback is left empty this time, which the menu
    // has to accept.
    AddToPaletteMenu::add(again, teal, nullptr, {}, openWindow);
    QMenu* sub = submenu(&again, QStringLiteral("Add to Palette"));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(menuLines(sub).size(), 2);
    EXPECT_EQ(menuLines(sub).front(), QStringLiteral("New Palette"));
    // The palette's strip shows on its row.
    EXPECT_FALSE(sub->actions()[1]->icon().isNull());
}

TEST_F(AddToPaletteTest, AddAllPassesEveryColourWithoutNames)
{
    AppState& home = named(QStringLiteral("Home"), 0);
    // Teal is in the list twice on purpose: the palette ends up with two colours, so the repeat is
    // dropped and the order of first appearance is kept.
    const std::vector<TvColor> colours{teal, TvColor(1, 0, 0), teal};
    QMenu menu;
    AddAllToPaletteMenu::add(menu, colours, &home, openWindow);
    QMenu* sub = submenu(&menu, QStringLiteral("Add All to Palette"));
    ASSERT_NE(sub, nullptr);
    // The first row is the home workspace, since a home in palette mode leads the list.
    sub->actions()[0]->trigger();
    EXPECT_EQ(home.customPalette(), (std::vector<TvColor>{teal, TvColor(1, 0, 0)}));
    EXPECT_FALSE(home.ownName(0));
}

TEST_F(AddToPaletteTest, AChoiceOfAClosedWindowDoesNothing)
{
    named(QStringLiteral("Gone"), 0);
    const auto choices = AddToPaletteOptions::choices(teal, nullptr, openWindow);
    // The choices outlive the workspaces, so a pointer kept inside an action would dangle by the
    // time it runs. Index 1 is Gone, after New Palette, and getting past the call is the whole
    // check.
    registered.clear();
    choices[1].action(); // must not touch the deleted workspace
    SUCCEED();
}

TEST_F(AddToPaletteTest, IconButtonAddsAtOnceOrOpensItsSections)
{
    AppState& home = named(QStringLiteral("Home"), 0);
    AddToPaletteIcon icon(teal, &home);
    icon.setOpenWindow(openWindow);
    EXPECT_TRUE(icon.opensMenu()); // home and a new palette
    EXPECT_EQ(icon.toolTip(), QStringLiteral("Add to Palette\u2026"));

    AddToPaletteIcon alone(teal, nullptr);
    alone.setOpenWindow(openWindow);
    // `home` is destroyed here as well, so from now on only `alone`, made without a home, is asked
    // anything.
    registered.clear(); // no palette window: only "New Palette"
    EXPECT_FALSE(alone.opensMenu());
    int replaced = 0;
    alone.setReplacements([&] {
        return std::vector<AddToPaletteChoice>{{QStringLiteral("x"), QStringLiteral("Old swatch"), std::nullopt,
                                                [&] { ++replaced; }}};
    });
    // The same button answered no a moment ago: the replacements count as soon as they are set,
    // even with a single destination to add to.
    EXPECT_TRUE(alone.opensMenu());
    const auto menu = alone.buildMenu();
    EXPECT_EQ(menuLines(menu.get()), (QStringList{QStringLiteral("# Replace in"), QStringLiteral("Old swatch"),
                                                  QStringLiteral("---"), QStringLiteral("# Add to"),
                                                  QStringLiteral("New Palette")}));
    menuAction(menu.get(), QStringLiteral("Old swatch"))->trigger();
    EXPECT_EQ(replaced, 1);

    // Without replacements and one destination, a click adds straight away.
    alone.setReplacements({});
    int after = 0;
    alone.setAfterChoosing([&] { ++after; });
    alone.click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].palette, std::vector<TvColor>{teal});
    EXPECT_EQ(after, 1);
}

TEST_F(AddToPaletteTest, ClosureItemsAreStripedOnlyWithColours)
{
    named(QStringLiteral("Empty"), 0);
    named(QStringLiteral("Full"), 3);
    int first = 0;
    // The callback counts choices: picking one item must run it exactly once.
    const auto items = ClosureMenu::addToPalette(teal, openWindow, [&] { ++first; });
    ASSERT_EQ(items.size(), 3u);
    // Item 0 is the new palette and item 1 is Empty, neither with colours to show. Only Full, with
    // three swatches, gets stripes.
    EXPECT_EQ(items[0].kind, ClosureMenu::Item::Kind::plain);
    EXPECT_EQ(items[1].kind, ClosureMenu::Item::Kind::plain);
    EXPECT_EQ(items[2].kind, ClosureMenu::Item::Kind::striped);
    items[2].action();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(registered[1]->customPalette().back(), teal);
}

TEST_F(AddToPaletteTest, InLibraryListsTwelveHoldersByTheirEightDigits)
{
    QTemporaryDir dir;
    QList<PaletteStore::Entry> listing;
    // All twenty files hold 0 128 128. In the even ones it comes second, after another colour, so
    // a search that looked at first entries alone would miss half of them.
    for (int i = 0; i < 20; ++i) {
        // File names are padded to two digits, p00.gpl to p19.gpl, while the entry names are not:
        // p0 to p19.
        const QString path = dir.filePath(QStringLiteral("p%1.gpl").arg(i, 2, 10, QChar(u'0')));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(i % 2 ? "GIMP Palette\n0 128 128 Teal\n" : "GIMP Palette\n10 20 30 Other\n0 128 128 Teal\n");
        file.close();
        listing.append({QStringLiteral("p%1").arg(i), QUuid::createUuid(), path, std::nullopt});
    }
    Preferences::shared().setAvailablePalettes(listing);
    // Matches the file's bytes exactly. The shared `teal` would not do, as 0.5 is 127.5 of 255 and
    // falls between two bytes.
    const TvColor found(0, 128.0 / 255.0, 128.0 / 255.0);

    // Nothing can open a library palette yet: no items at all.
    EXPECT_TRUE(ClosureMenu::inLibrary(found).empty());

    QStringList openedEntries;
    ColourMenuSeams::shared().openInNewWindow = [&](const PaletteStore::Entry& e) { openedEntries << e.name; };
    const auto items = ClosureMenu::inLibrary(found);
    // A separator, a heading and twelve palettes make 14, so the other eight holders are cut off.
    // The palettes take indexes 2 to 13, which puts p11 last.
    ASSERT_EQ(items.size(), 14u);
    EXPECT_EQ(items[0].kind, ClosureMenu::Item::Kind::separator);
    EXPECT_EQ(items[1].title, QStringLiteral("Already in the Library"));
    EXPECT_EQ(items[2].title, QStringLiteral("p0"));
    EXPECT_EQ(items[13].title, QStringLiteral("p11"));
    items[13].action();
    EXPECT_EQ(openedEntries, QStringList{QStringLiteral("p11")});

    // The same red, green and blue at half alpha is another colour here. With no holder the
    // separator and heading go too, so the list is empty.
    EXPECT_TRUE(ClosureMenu::inLibrary(TvColor(0, 128.0 / 255.0, 128.0 / 255.0, 0.5)).empty());
    EXPECT_TRUE(ClosureMenu::inLibrary(TvColor(1, 1, 1)).empty());
}
