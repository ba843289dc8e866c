/*
 * Covers the menu that picks a colour for a role on the contrast board, the chip that shows the
 * picked colour, and the form in which bench colours are offered. The menu tests pass in sources,
 * compare the kinds of rows and run their actions, which may first add a colour to the board and
 * then report an id through a callback. The chip tests build a whole view and change the board,
 * the preview or the home palette to see the chip follow. They touch process-wide state, such as
 * the provider and the current workspace, and reset it at the end.
 */
#include "Contrast/ContrastTestSupport.h"
#include "Views/Contrast/ContrastParts.h"
#include "Views/Contrast/ContrastRoleMenu.h"
#include "Views/Contrast/ContrastSources.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Contrast/PairColumns.h"
#include "Views/Contrast/RoleChip.h"
#include "Workspace/AppState.h"
#include "Workspace/CurrentWorkspace.h"
#include "Workspace/Workspaces.h"

#include <gtest/gtest.h>

using namespace ContrastTest;
using Kind = ClosureMenu::Item::Kind;
using ContrastSources::Source;

namespace {

// Neighbouring greys counted up from the start value, so two lists share colours just where their
// ranges meet: greys(3) gives 100 to 102, and greys(2, 101) repeats 101 and 102.
QList<TvColor> greys(int n, int from = 100)
{
    QList<TvColor> out;
    for (int i = 0; i < n; ++i)
        out.append(rgb(from + i, from + i, from + i));
    return out;
}

// Looks at the top level alone: a group counts as one kind, and its rows have to be examined
// through its own items.
std::vector<Kind> kinds(const std::vector<ClosureMenu::Item>& items)
{
    std::vector<Kind> out;
    for (const auto& item : items)
        out.push_back(item.kind);
    return out;
}

class RoleMenuTest : public ::testing::Test {
protected:
    // Builds the menu with a callback that stores the picked id in the fixture, so a test can run
    // a row's action and then read the result. Without a current entry, no held row is named as
    // the one in use.
    std::vector<ClosureMenu::Item> choices(const QList<Source>& sources,
                                           std::optional<ContrastBoard::Entry> current = std::nullopt)
    {
        return ContrastRoleMenu::choices(board, current, [this](const QUuid& id) { chosen = id; }, sources);
    }

    // Declared before the board, so it is built first and destroyed last.
    FakeWorkspaces workspaces;
    ContrastBoard board;
    std::optional<QUuid> chosen;
};

} // namespace

TEST_F(RoleMenuTest, CodesShowAlphaOnlyWhenTranslucent)
{
    // The limit lies between these two alphas: 0.999 still counts as opaque and gives # with six
    // digits, while 0.998 adds two digits for the alpha.
    EXPECT_EQ(ContrastRoleMenu::code(TvColor(0.5, 0.5, 0.5, 0.999)).size(), 7);
    EXPECT_EQ(ContrastRoleMenu::code(TvColor(0.5, 0.5, 0.5, 0.998)).size(), 9);
    // An alpha of 128 out of 255 is 80 in hexadecimal, hence the last two digits.
    EXPECT_EQ(ContrastRoleMenu::code(rgb(31, 111, 235, 128 / 255.0)), QStringLiteral("#1F6FEB80"));
}

TEST_F(RoleMenuTest, ShapesBySources)
{
    using K = Kind;
    // Nothing at all.
    auto items = choices({});
    ASSERT_EQ(kinds(items), (std::vector<K>{K::heading}));
    EXPECT_EQ(items[0].title, QStringLiteral("No palette open \u00B7 open one, or send a colour here"));

    // Nothing held, one palette of five: no separator before the heading.
    items = choices({{QStringLiteral("Sea"), greys(5)}});
    EXPECT_EQ(kinds(items), (std::vector<K>{K::heading, K::row, K::row, K::row, K::row, K::row}));
    EXPECT_EQ(items[0].title, QStringLiteral("From Sea"));

    // Three held; a palette of which two are held: only the fresh ones.
    for (const TvColor& c : greys(3))
        board.hold(c);
    // The board holds 100 to 102 and the palette offers 101, 102, 200 and 201, so two rows are
    // left under the heading.
    items = choices({{QStringLiteral("Sea"), greys(2, 101) + greys(2, 200)}});
    EXPECT_EQ(kinds(items), (std::vector<K>{K::row, K::row, K::row, K::separator, K::heading, K::row, K::row}));

    // All held: the held rows alone.
    items = choices({{QStringLiteral("Sea"), greys(3)}});
    EXPECT_EQ(kinds(items), (std::vector<K>{K::row, K::row, K::row}));

    // Two sources: groups with counts, every colour listed.
    items = choices({{QStringLiteral("Sea"), greys(3)}, {QStringLiteral("The Bench"), greys(40)}});
    // With two sources the held colours are not filtered out: Sea's three are on the board
    // already, yet its group still counts and lists them.
    ASSERT_EQ(kinds(items), (std::vector<K>{K::row, K::row, K::row, K::separator, K::heading, K::group, K::group}));
    EXPECT_EQ(items[4].title, QStringLiteral("From"));
    EXPECT_EQ(items[5].title, QStringLiteral("Sea  \u00B7  3"));
    EXPECT_EQ(items[5].items.size(), 3u);
    // Of the 40 colours 32 get a row, and one last row names the other 40 - 32 = 8, which makes 33
    // items.
    ASSERT_EQ(items[6].items.size(), 33u); // 32 rows and the rest in words
    EXPECT_EQ(items[6].items[32].title, QStringLiteral("and 8 more, sent from the palette itself"));
}

TEST_F(RoleMenuTest, RowsMarkAndChoose)
{
    const auto a = board.hold(rgb(10, 10, 10));
    const auto b = board.hold(rgb(20, 20, 20));
    // Under this vision a simulated red would turn grey, so the swatch check below can tell
    // whether palette rows keep their own colour.
    board.setVision(Vision::achromatopsia);
    auto items = choices({{QStringLiteral("Sea"), {rgb(255, 0, 0), rgb(20, 20, 20, 0.5)}}}, b);
    // Two held rows, a separator, a heading and two palette rows; the palette therefore starts at
    // index 4. Its second colour has the channels of a held one but another alpha, and so still
    // counts as fresh.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_FALSE(items[0].isCurrent);
    EXPECT_TRUE(items[1].isCurrent);
    EXPECT_TRUE(items[0].title.endsWith(QStringLiteral("   #0A0A0A")));
    EXPECT_EQ(items[4].swatch, rgb(255, 0, 0)); // palette rows unsimulated
    EXPECT_TRUE(items[5].title.endsWith(QStringLiteral("#14141480")));
    items[0].action();
    EXPECT_EQ(chosen, a.id);
    items[4].action(); // a palette colour is held, then chosen
    EXPECT_EQ(board.entries().size(), 3);
    EXPECT_EQ(chosen, board.entries().last().id);
    items[4].action(); // again: the same entry
    EXPECT_EQ(board.entries().size(), 3);
}

TEST_F(RoleMenuTest, APaletteColourOnAFullBoardMakesRoom)
{
    // Fills the board with greys from 100 upwards; the first two then take the roles, which
    // protects them when room is needed.
    for (const TvColor& c : greys(ContrastBoard::capacity))
        board.hold(c);
    board.setTextID(board.entries()[0].id);
    board.setGroundID(board.entries()[1].id);
    auto items = choices({{QStringLiteral("Sea"), {rgb(255, 0, 0)}}});
    items.back().action();
    EXPECT_EQ(board.entries().size(), ContrastBoard::capacity);
    // Index 2 held 102, the first entry without a role. With that one dropped, 103 moves up into
    // its place and the new colour is appended at the end.
    EXPECT_EQ(board.entries()[2].color, rgb(103, 103, 103)); // the third went, roles kept
    EXPECT_EQ(board.entries().last().color, rgb(255, 0, 0));
    EXPECT_EQ(chosen, board.entries().last().id);
}

TEST(ContrastSources, BenchColoursAreOfferedOpaque)
{
    // An alpha clearly below 1 is raised to 1, but one as near as 0.9995 passes through unchanged.
    // NaN fails every ordered comparison, so the last case makes sure that it too ends up as 1.
    EXPECT_EQ(ContrastSources::benchOffer(TvColor(0.1, 0.2, 0.3, 0.5)).a, 1);
    EXPECT_EQ(ContrastSources::benchOffer(TvColor(0.1, 0.2, 0.3, 0.9995)).a, 0.9995);
    EXPECT_EQ(ContrastSources::benchOffer(TvColor(0.1, 0.2, 0.3, std::nan(""))).a, 1);
}

TEST(RoleChip, ShowsTheEntryNamesAndPreviews)
{
    FakeWorkspaces workspaces;
    ContrastParts::resetToDefaults();
    QList<TvColor> home;
    // The first function gives the menu's sources, the second the home palette. The second reads
    // the local list by reference, so the list must outlive the provider, and a change to it tells
    // nobody.
    ContrastSources::setProvider({[] { return QList<Source>{}; }, [&home] { return home; }});
    ContrastBoard board;
    ContrastView view(board);
    RoleChip* chip = view.pair()->textChip();
    EXPECT_EQ(chip->nameLine(), QStringLiteral("Choose…"));
    EXPECT_EQ(chip->codeLine(), QString());
    EXPECT_FALSE(chip->swatch());
    EXPECT_EQ(chip->accessibleLabel(), QStringLiteral("TEXT: not chosen"));
    // Before a colour is chosen the control may be absent or merely hidden; both pass.
    EXPECT_FALSE(chip->addToPalette() && !chip->addToPalette()->isHidden());

    // The first colour sent to an empty board takes the text role, which is why the text chip
    // shows it.
    const auto e = *board.send(rgb(26, 26, 46));
    EXPECT_EQ(chip->accessibleLabel(), QStringLiteral("TEXT: ") + ContrastBoard::displayName(e) + " #1A1A2E");
    ASSERT_TRUE(chip->addToPalette());
    EXPECT_FALSE(chip->addToPalette()->isHidden());
    view.state().setPreview(ContrastViewState::Side::text, rgb(1, 2, 3));
    EXPECT_EQ(chip->codeLine(), QStringLiteral("#010203"));
    EXPECT_EQ(chip->nameLine(), ContrastBoard::displayName(e)); // the name stays the entry's

    // Assigning the list redraws nothing by itself; clearing the preview in the next step makes
    // the chip compare again.
    home = {rgb(26, 26, 46)};
    view.state().setPreview(ContrastViewState::Side::text, std::nullopt);
    EXPECT_TRUE(chip->addToPalette()->isHidden()); // in the home palette
    home = {rgb(26, 26, 46, 0.5)};
    board.setVision(Vision::protanopia); // any redraw
    EXPECT_FALSE(chip->addToPalette()->isHidden()); // another alpha is another colour
    ContrastSources::setProvider({});
    ContrastParts::resetToDefaults();
}

TEST(RoleChip, TheAddControlGoesOnceTheColourJoinsTheHomePalette)
{
    FakeWorkspaces workspaces;
    ContrastParts::resetToDefaults();
    // With an empty provider the home palette comes from the current workspace, so this test sets
    // up real shared workspaces instead of a list of its own.
    ContrastSources::setProvider({});
    const QUuid id = QUuid::createUuid();
    AppState& home = Workspaces::shared().stateFor(id);
    home.setCustomPalette({});
    CurrentWorkspace::shared().setId(id);
    ContrastBoard board;
    ContrastView view(board);
    board.send(rgb(26, 26, 46));
    RoleChip* chip = view.pair()->textChip();
    ASSERT_TRUE(chip->addToPalette());
    EXPECT_FALSE(chip->addToPalette()->isHidden());

    home.addToPalette(rgb(26, 26, 46)); // nothing on the board changes
    EXPECT_TRUE(chip->addToPalette()->isHidden());
    home.setCustomPalette({});
    EXPECT_FALSE(chip->addToPalette()->isHidden());

    // Another workspace becomes the home one: its palette counts.
    const QUuid otherID = QUuid::createUuid();
    AppState& other = Workspaces::shared().stateFor(otherID);
    other.setCustomPalette({rgb(26, 26, 46)});
    // Neither the board nor a palette changes at this point, so the chip has to react to the
    // switch of the current workspace itself.
    CurrentWorkspace::shared().setId(otherID);
    EXPECT_TRUE(chip->addToPalette()->isHidden());

    // The current id is cleared before the workspaces close, so that it doesn't go on naming a
    // closed one.
    CurrentWorkspace::shared().setId(std::nullopt);
    Workspaces::shared().close(id);
    Workspaces::shared().close(otherID);
    ContrastParts::resetToDefaults();
}
