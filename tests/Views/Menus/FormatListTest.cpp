/*
 * Checks the list of code formats shown in menus, and the two fields that open a menu, one for the
 * copy format and one for the blend space. The list is filled from the favourites and the current
 * format, then read back as lines of text and compared with lines built by the helpers here.
 * Choosing a row writes to the shared preferences or to the workspace, and the field's label is
 * expected to follow. The fixture saves the preferences it touches and restores them, and it
 * clears the handler that opens the settings window.
 */
#include "Views/Menus/FormatList.h"
#include "Views/Menus/FormatMenu.h"

#include "Views/Menus/MenuText.h"
#include "Views/Workspace/WindowFixture.h"

#include <QMenu>
#include <QTest>

namespace {

class FormatListTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        auto& p = Preferences::shared();
        savedFormat = p.format();
        savedFavourites = p.formatFavourites();
        savedTab = p.settingsTab();
        // With no handler the tests start in the state where no settings window can be opened. A
        // test that wants one sets its own.
        p.openSettingsWindow = nullptr;
    }
    void TearDown() override
    {
        auto& p = Preferences::shared();
        p.setFormat(savedFormat);
        p.setFormatFavourites(savedFavourites);
        p.setSettingsTab(savedTab);
        // A test's handler may refer to a local variable of that test, so it must not stay in the
        // shared preferences once the test is over.
        p.openSettingsWindow = nullptr;
        WindowFixture::TearDown();
    }

    // The menu lives only as long as this call. Its text is all that is handed back, so no action
    // can be kept by mistake.
    static QStringList listed(std::optional<ColorFormat> current)
    {
        QMenu menu;
        FormatList::Options options;
        options.current = current;
        FormatList::fill(menu, options);
        return menuLines(&menu);
    }

    ColorFormat savedFormat{};
    QSet<ColorFormat> savedFavourites;
    SettingsTab savedTab{};
};

// Builds the lines expected for formats listed directly. With `checkFirst` the first title gets
// the mark menuLines gives a checked row, so the list must not be empty then.
QStringList titles(std::initializer_list<ColorFormat> formats, bool checkFirst = false)
{
    QStringList out;
    for (ColorFormat f : formats)
        out << ColorFormats::title(f);
    if (checkFirst)
        out[0].prepend(QStringLiteral("[x] "));
    return out;
}

// The lines expected for a platform with nothing listed directly: one submenu for each of its
// families.
QStringList familySubmenus(ColorFormats::Platform platform)
{
    QStringList out;
    for (const auto& family : ColorFormats::families(platform))
        out << QStringLiteral("> ") + family.title;
    return out;
}

} // namespace

TEST_F(FormatListTest, SectionsFollowFavouritesAndTheCurrentFormat)
{
    using P = ColorFormats::Platform;
    using F = ColorFormat;
    struct Case {
        const char* name;
        QSet<ColorFormat> favourites;
        std::optional<ColorFormat> current;
        QStringList expected;
    };
    const QStringList tail{QStringLiteral("---"), QStringLiteral("Edit Favourites\u2026")};
    // The rows come in as a copy, so putting the heading in front leaves the caller's list alone.
    const auto section = [](const char* heading, QStringList rows) {
        rows.prepend(QStringLiteral("# ") + QString::fromLatin1(heading));
        return rows;
    };
    // A platform with at least one favourite, or with the current format, lists those formats
    // directly and ends in a submenu with all of them; one with neither shows its families
    // instead. With the defaults, six of the eight web formats are listed, so "Show all 8…"
    // follows. In the last case the current format is no favourite, yet it gets a checked row, and
    // that alone turns APPLE from families to rows.
    const std::vector<Case> cases{
        {"default favourites",
         ColorFormats::defaultFavourites(),
         F::cssHex,
         section("WEB", titles({F::cssHex, F::cssRGB, F::cssRGBA, F::cssHSL, F::cssHSLA, F::cssOKLCH}, true) +
                            QStringList{QStringLiteral("> Show all 8\u2026")}) +
             section("APPLE", titles({F::swiftUIColor, F::swiftUIRGB, F::swiftNSSRGB}) +
                                  QStringList{QStringLiteral("> Show all 22\u2026")}) +
             section("OTHER", familySubmenus(P::other)) + tail},
        {"no favourites, no current",
         {},
         std::nullopt,
         section("WEB", familySubmenus(P::web)) + section("APPLE", familySubmenus(P::apple)) +
             section("OTHER", familySubmenus(P::other)) + tail},
        {"current not a favourite",
         {},
         F::swiftUIColorHSB,
         section("WEB", familySubmenus(P::web)) +
             section("APPLE", titles({F::swiftUIColorHSB}, true) + QStringList{QStringLiteral("> Show all 22\u2026")}) +
             section("OTHER", familySubmenus(P::other)) + tail},
    };
    for (const auto& c : cases) {
        // The favourites are set before the menu is filled, and each case fills a new menu.
        Preferences::shared().setFormatFavourites(c.favourites);
        EXPECT_EQ(listed(c.current), c.expected) << c.name;
    }
}

TEST_F(FormatListTest, APlatformListedWhollyHasNoShowAll)
{
    const auto web = ColorFormats::formats(ColorFormats::Platform::web);
    // Both iterators must come from one container, which is why the formats are held in a variable
    // first.
    Preferences::shared().setFormatFavourites(QSet<ColorFormat>(web.begin(), web.end()));
    const QStringList lines = listed(std::nullopt);
    EXPECT_FALSE(lines.contains(QStringLiteral("> Show all 8\u2026")));
    EXPECT_EQ(lines[1], ColorFormats::title(web.front()));
}

TEST_F(FormatListTest, ShortLabelsInsideSubmenusFullTitlesInline)
{
    // With no favourites, the current format is the only reason for APPLE to have a direct row and
    // a "Show all" submenu.
    Preferences::shared().setFormatFavourites({});
    QMenu menu;
    FormatList::Options options;
    options.current = ColorFormat::swiftUIColorHSB;
    FormatList::fill(menu, options);
    // Listed directly: the full title, checked.
    EXPECT_TRUE(menuAction(&menu, ColorFormats::title(ColorFormat::swiftUIColorHSB))->isChecked());
    // Inside "Show all": short labels, the current one checked there too.
    QMenu* all = submenu(&menu, QStringLiteral("Show all 22\u2026"));
    ASSERT_NE(all, nullptr);
    // The lookup stays within this one menu, so a hit shows that the short label is used here and
    // not the full title from the level above.
    QAction* hsb = menuAction(all, QStringLiteral("Color HSB"));
    ASSERT_NE(hsb, nullptr);
    EXPECT_TRUE(hsb->isChecked());
    EXPECT_NE(menuAction(all, QStringLiteral("NSColor Device CMYK")), nullptr);
    EXPECT_EQ(FormatList::defaultLabel(ColorFormat::swiftNSDeviceCMYK, false),
              QStringLiteral("NSColor Device CMYK (Swift)"));
    EXPECT_EQ(FormatList::defaultLabel(ColorFormat::swiftUIColor, true), QStringLiteral("Color"));
}

TEST_F(FormatListTest, ChoosingSetsTheFormatAndTheCheckedRowWritesNothing)
{
    AppState& state = make();
    Preferences::shared().setFormat(ColorFormat::cssHex);
    Preferences::shared().setFormatFavourites(ColorFormats::defaultFavourites());
    FormatMenu field(state);
    // Made after the format was set above, so it counts only what the menu's rows change.
    QSignalSpy changed(&Preferences::shared(), &Preferences::formatChanged);
    auto menu = field.buildMenu();
    menuAction(menu.get(), ColorFormats::title(ColorFormat::cssHex))->trigger(); // already checked
    // Triggering the row that is already checked must not send the signal, or listeners would redo
    // work for a format that has not changed.
    EXPECT_EQ(changed.count(), 0);
    menuAction(menu.get(), ColorFormats::title(ColorFormat::cssRGB))->trigger();
    EXPECT_EQ(Preferences::shared().format(), ColorFormat::cssRGB);
    // The field follows the settings.
    EXPECT_EQ(field.shownLabel(), ColorFormats::title(ColorFormat::cssRGB));
    // A change made directly in the preferences, without the menu, has to reach the field as well.
    Preferences::shared().setFormat(ColorFormat::swiftUIColorHSB);
    EXPECT_EQ(field.shownLabel(), ColorFormats::title(ColorFormat::swiftUIColorHSB));
    EXPECT_EQ(field.toolTip(), QStringLiteral("The format used when copying a colour"));
}

TEST_F(FormatListTest, EditFavouritesSetsTheCodePaneWithOrWithoutAWindow)
{
    // Starts from another pane, so finding the code pane afterwards proves that the row set it.
    Preferences::shared().setSettingsTab(SettingsTab::general);
    QMenu menu;
    FormatList::fill(menu, {});
    menuAction(&menu, QStringLiteral("Edit Favourites\u2026"))->trigger();
    EXPECT_EQ(Preferences::shared().settingsTab(), SettingsTab::code);

    int opened = 0;
    // The menu was filled before this handler was set, so the row has to look for it when
    // triggered, not when built.
    Preferences::shared().openSettingsWindow = [&] { ++opened; };
    Preferences::shared().setSettingsTab(SettingsTab::general);
    menuAction(&menu, QStringLiteral("Edit Favourites\u2026"))->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Preferences::shared().settingsTab(), SettingsTab::code);
}

TEST_F(FormatListTest, SpaceMenuChoosesTheWorkspacesBlendSpace)
{
    AppState& state = make();
    state.setMode(HarmonyMode::ramp);
    SpaceMenu field(state);
    // The field shows a shorter name than the rows do, which add "(classic)" or "(perceptual)".
    EXPECT_EQ(field.shownLabel(), QStringLiteral("sRGB"));
    auto menu = field.buildMenu();
    EXPECT_EQ(menuLines(menu.get()),
              (QStringList{QStringLiteral("[x] sRGB (classic)"), QStringLiteral("OKLab (perceptual)")}));
    menuAction(menu.get(), QStringLiteral("OKLab (perceptual)"))->trigger();
    EXPECT_EQ(state.blendSpace(), BlendSpace::okLab);
    // The label changes with the workspace; the field is not built again.
    EXPECT_EQ(field.shownLabel(), QStringLiteral("OKLab"));
}
