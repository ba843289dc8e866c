/*
 * Checks the mode picker's titles, its label, the menu it builds and the glyph images behind the
 * entries. The menu tests take an AppState from the fixture's builder, put a ModeMenu on it and
 * read the built menu back as plain strings through entries(). The glyph lookup keeps its roots,
 * its recorded absences and its coloured copies in static state, so a test that depends on them
 * resets them first and TearDown puts them back.
 */
#include "Views/Workspace/Frame/ModeMenu.h"

#include "Views/Workspace/Frame/ModeIcon.h"
#include "Views/Workspace/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

class ModeMenuTest : public WindowFixture {
protected:
    void TearDown() override
    {
        // The roots go back before the reset, so that the next lookup starts afresh from the
        // resources and not from what a test's temporary folder held or lacked.
        ModeIcon::setRootsForTests(QStringList{QStringLiteral(":/Icons/"), QStringLiteral(":/")});
        ModeIcon::resetForTests();
        WindowFixture::TearDown();
    }

    // The menu's entries: section headings in brackets, checkable items with "[x] "/"[ ] ".
    static std::vector<QString> entries(QMenu& menu)
    {
        std::vector<QString> out;
        for (QAction* action : menu.actions()) {
            // A section heading is a separator action that carries text, so separators are told
            // apart before the check state is looked at.
            if (action->isSeparator())
                out.push_back(QLatin1Char('(') + action->text() + QLatin1Char(')'));
            else if (action->isCheckable())
                out.push_back((action->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                              action->text());
            else
                out.push_back(action->text());
        }
        return out;
    }
};

TEST_F(ModeMenuTest, TitlesNameTheModeAndItsAnchors)
{
    const QString dot = QStringLiteral("  \u00B7  ");
    const QString range = QStringLiteral("3\u201315");
    // Three kinds of title: a range of anchors, a fixed count, and the palette with no count at
    // all. The ramp's name comes from HarmonyModes::title, so its wording is not fixed here.
    const std::vector<std::pair<HarmonyMode, QString>> cases{
        {HarmonyMode::ramp, HarmonyModes::title(HarmonyMode::ramp) + dot + range},
        {HarmonyMode::complementary, "Complementary" + dot + "2"},
        {HarmonyMode::splitComplementary, "Split Complementary" + dot + "3"},
        {HarmonyMode::analogous, "Analogous" + dot + range},
        {HarmonyMode::triadic, "Triadic" + dot + "3"},
        {HarmonyMode::tetradic, "Tetradic" + dot + "4"},
        {HarmonyMode::square, "Square" + dot + "4"},
        {HarmonyMode::monochromatic, "Monochromatic" + dot + range},
        {HarmonyMode::paletteBuilder, "Palette"},
    };
    for (const auto& [mode, expected] : cases)
        EXPECT_EQ(ModeMenu::title(mode), expected);
}

TEST_F(ModeMenuTest, TheLabelAndTheMenuFollowTheCurrentMode)
{
    AppState& state = builder(2);
    ModeMenu picker(state);
    EXPECT_EQ(picker.labelText(), QStringLiteral("PALETTE \u2304"));
    EXPECT_EQ(picker.toolTip(), QStringLiteral("What the bands are built from"));
    auto menu = picker.buildMenu();
    const auto e = entries(*menu);
    // Two headings, the palette and eight harmonies: 2 + 1 + 8 = 11.
    ASSERT_EQ(e.size(), 11u);
    EXPECT_EQ(e[0], QStringLiteral("(Palette)"));
    EXPECT_EQ(e[1], QStringLiteral("Palette"));
    EXPECT_EQ(e[2], QStringLiteral("(Harmonies)"));
    EXPECT_EQ(e[3], ModeMenu::title(HarmonyMode::ramp));
    EXPECT_EQ(e[10], ModeMenu::title(HarmonyMode::monochromatic));
    EXPECT_FALSE(menu->actions()[1]->icon().isNull());

    state.setFirst(TvColor(0.2, 0.4, 0.6, 1));
    // Headings count in actions(), so the harmonies start at 3 with the ramp, and Triadic, the
    // fifth of them, is at 7.
    menu->actions()[7]->trigger(); // Triadic
    EXPECT_EQ(state.mode(), HarmonyMode::triadic);
    EXPECT_EQ(picker.labelText(), QStringLiteral("TRIADIC \u2304"));
}

TEST_F(ModeMenuTest, ChoosingTheCurrentModeChangesNothing)
{
    AppState& state = builder(2);
    ModeMenu picker(state);
    QSignalSpy changed(&state, &AppState::modeChanged);
    // Taken after the state and the picker are built, so only changes made by choose() count.
    const int reshapes = contentChanges;
    picker.choose(HarmonyMode::paletteBuilder);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(contentChanges, reshapes);
}

TEST_F(ModeMenuTest, AMissingGlyphMakesACheckItemAndIsNotSoughtAgain)
{
    QTemporaryDir dir;
    ModeIcon::setRootsForTests({dir.path() + QLatin1Char('/')});
    ModeIcon::resetForTests();
    // Copied before the first menu is built, because that lookup is what records which glyphs are
    // absent.
    QFile::copy(QStringLiteral(":/Icons/mode-triadic.svg"), dir.filePath(QStringLiteral("mode-triadic.svg")));

    AppState& state = builder(2);
    ModeMenu picker(state);
    auto menu = picker.buildMenu();
    auto e = entries(*menu);
    EXPECT_EQ(e[1], QStringLiteral("[x] Palette"));
    EXPECT_EQ(e[4], QStringLiteral("[ ] ") + ModeMenu::title(HarmonyMode::complementary));
    EXPECT_EQ(e[7], ModeMenu::title(HarmonyMode::triadic)); // its glyph is there

    // The square glyph turns up later: the recorded absence stands.
    QFile::copy(QStringLiteral(":/Icons/mode-square.svg"), dir.filePath(QStringLiteral("mode-square.svg")));
    // No reset comes between the two menus; with one, the square glyph would be found and the
    // entry would lose its check mark.
    menu = picker.buildMenu();
    e = entries(*menu);
    EXPECT_EQ(e[9], QStringLiteral("[ ] ") + ModeMenu::title(HarmonyMode::square));
}

TEST_F(ModeMenuTest, EachSealColourMakesOneColouredCopy)
{
    ModeIcon::resetForTests();
    const QColor seal(200, 60, 40);
    const QColor other(40, 60, 200);
    ASSERT_TRUE(ModeIcon::image(HarmonyMode::square, true, seal));
    ASSERT_TRUE(ModeIcon::image(HarmonyMode::square, true, seal));
    // Two requests in the same colour make one copy; the reset above is why the count starts from
    // nothing.
    EXPECT_EQ(ModeIcon::sealCopiesMade(), 1);
    ASSERT_TRUE(ModeIcon::image(HarmonyMode::square, true, other));
    ASSERT_TRUE(ModeIcon::image(HarmonyMode::square, true, seal));
    // Returning to the first colour after another makes no third copy, so keeping only the latest
    // colour would fail here.
    EXPECT_EQ(ModeIcon::sealCopiesMade(), 2);
    ASSERT_TRUE(ModeIcon::image(HarmonyMode::square, false, seal));
    // Without the seal flag no coloured copy is made, even though a colour is passed.
    EXPECT_EQ(ModeIcon::sealCopiesMade(), 2);
}

} // namespace
