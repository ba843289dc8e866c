/*
 * Checks the strip a collapsed workspace folds down to: its size and tile layout, the help texts,
 * the chevron, the accessible slots, the flash after a copy and the hovered swatch. The fixture
 * installs a manual scheduler, so the flash runs out when a test advances the time, not by the
 * clock. strip() builds a strip on an AppState and keeps it alive until TearDown or until the test
 * clears the list. Tests act through calls such as clickSlot, clickChevron and hoverSlot, then
 * read the outcome from the strip and from the state it was built on.
 */
#include "Views/Workspace/Frame/CollapsedStrip.h"

#include "Model/HarmonyMode.h"
#include "Platform/ManualScheduler.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Workspace/WindowFixture.h"

#include <QAccessible>

#include <memory>

namespace {

using Orientation = WorkspaceSeam::CompactOrientation;

class CollapsedStripTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        Scheduler::setShared(&scheduler);
        savedOrientation = Preferences::shared().compactOrientation();
    }
    // The strips go first, while the scheduler and the preference they were built with are still
    // in place. The shared scheduler pointer is then cleared, because the ManualScheduler it
    // points to is a member and dies with this fixture.
    void TearDown() override
    {
        strips.clear();
        Preferences::shared().setCompactOrientation(savedOrientation);
        Scheduler::setShared(nullptr);
        WindowFixture::TearDown();
    }

    // Returns a strip at its preferred size. The list holds unique_ptrs, so a reference stays
    // valid when later calls make the vector grow, as in tests that hold a horizontal and a
    // vertical strip together. Without an orientation the strip follows that of the state.
    CollapsedStrip& strip(AppState& state, std::optional<Orientation> orientation = std::nullopt)
    {
        strips.push_back(std::make_unique<CollapsedStrip>(state, orientation));
        CollapsedStrip& s = *strips.back();
        s.resize(s.sizeHint());
        return s;
    }

    // A workspace folded to its strip (the fold finished).
    AppState& folded(int swatches)
    {
        AppState& state = builder(swatches);
        state.toggleCollapsed();
        // Despite its name this also ends a fold, and the chevron test below uses it to end a
        // turn.
        state.finishUnfold();
        return state;
    }

    // Declared before the strips, and so destroyed after them.
    ManualScheduler scheduler;
    QString savedOrientation;
    std::vector<std::unique_ptr<CollapsedStrip>> strips;
};

TEST_F(CollapsedStripTest, TheStripsSizeSlotsAndPillFollowTheNumberOfSwatches)
{
    struct Case {
        int swatches;
        QSize size;
        qint64 slotCount;
        QString pill;
        double pillPoints;
    };
    // A line holds 7 tiles, and each further line adds 28 to the height: 44, 72, 100. The strip
    // stops at 3 lines, or 21 slots. From 22 swatches on, the last slot becomes the pill, which
    // leaves 20 tiles: 22 - 20 gives "+2" and 120 - 20 gives "+100", the longer text in smaller
    // type.
    const Case cases[] = {
        {0, {295, 44}, 0, {}, 0},           {7, {295, 44}, 7, {}, 0},
        {8, {295, 72}, 8, {}, 0},           {21, {295, 100}, 21, {}, 0},
        {22, {295, 100}, 21, "+2", 8},      {120, {295, 100}, 21, "+100", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swatches);
        AppState& state = builder(c.swatches);
        CollapsedStrip& horizontal = strip(state, Orientation::horizontal);
        EXPECT_EQ(horizontal.sizeHint(), c.size);
        EXPECT_EQ(strip(state, Orientation::vertical).sizeHint(), c.size.transposed());
        EXPECT_EQ(horizontal.slotCount(), c.slotCount);
        // The state decides how many swatches are hidden; the strip just turns that number into
        // the pill's text and type size.
        const auto shown = state.compactShown();
        if (!c.pill.isEmpty()) {
            EXPECT_EQ(CollapsedStrip::pillText(shown.hidden), c.pill);
            EXPECT_EQ(CollapsedStrip::pillPointSize(shown.hidden), c.pillPoints);
        }
    }
}

TEST_F(CollapsedStripTest, ItemsSitAlongTheStripAndSlotsRunByLineInEitherDirection)
{
    AppState& state = builder(10);
    CollapsedStrip& across = strip(state, Orientation::horizontal);
    across.show();
    // The parts are 9 apart and 9 from the ends: 9 + 16 + 9 = 34, 34 + 26 + 9 = 69, 69 + 194 + 9 =
    // 272, and 272 + 14 + 9 = 295, the full length. Ten swatches make two rows and a height of 72,
    // so a part 26 tall is centred at (72 - 26) / 2 = 23.
    EXPECT_EQ(across.handle()->geometry(), QRect(9, 23, 16, 26));
    EXPECT_EQ(across.dropper()->geometry(), QRect(34, 23, 26, 26));
    // Seven tiles of 26 with six gaps of 2 make 194; two rows with one gap make 54.
    EXPECT_EQ(across.track()->geometry(), QRect(69, 9, 194, 54));
    EXPECT_EQ(across.chevron()->geometry(), QRect(272, 23, 14, 26));
    EXPECT_EQ(across.slotRect(7), QRectF(0, 28, 26, 26)) << "slot 7 starts the second row";
    // Slot positions are relative to the track. Tiles repeat every 28, so (30, 30) lies in column
    // 1 of row 1, which is slot 7 + 1 = 8.
    EXPECT_EQ(across.slotAt(QPointF(30, 30)), 8);
    EXPECT_EQ(across.slotAt(QPointF(27, 1)), std::nullopt) << "the gap between tiles";
    EXPECT_EQ(across.chevron()->symbol(), QStringLiteral("chevron.up"));

    CollapsedStrip& down = strip(state, Orientation::vertical);
    down.show();
    // The same numbers with x and y exchanged.
    EXPECT_EQ(down.track()->geometry(), QRect(9, 69, 54, 194));
    EXPECT_EQ(down.slotRect(7), QRectF(28, 0, 26, 26)) << "slot 7 tops the second column";
    EXPECT_EQ(down.chevron()->symbol(), QStringLiteral("chevron.left"));
}

TEST_F(CollapsedStripTest, TileHelpGivesAlphaOnlyForTranslucentColours)
{
    EXPECT_EQ(CollapsedStrip::tileHelp(TvColor(1, 0, 0, 0.5)), QStringLiteral("#FF000080"));
    EXPECT_EQ(CollapsedStrip::tileHelp(TvColor(1, 0, 0, 0.9995)), QStringLiteral("#FF0000"));
}

TEST_F(CollapsedStripTest, TheDroppersHelpNamesWhereThePickGoes)
{
    AppState& palette = builder(3);
    EXPECT_EQ(strip(palette).dropperHelp(), QStringLiteral("Pick a colour to add to the palette"));
    AppState& harmony = make();
    harmony.setMode(HarmonyMode::triadic);
    EXPECT_EQ(strip(harmony).dropperHelp(), QStringLiteral("Pick the first seed"));
    harmony.setFirst(red);
    EXPECT_EQ(strip(harmony).dropperHelp(), QStringLiteral("Quick pick a colour to the clipboard"));
}

TEST_F(CollapsedStripTest, TheChevronUnfoldsAndWithAltTurnsTheStrip)
{
    AppState& state = folded(5);
    Preferences::shared().setCompactOrientation(QStringLiteral("horizontal"));
    state.setOwnOrientation(Orientation::horizontal);
    CollapsedStrip& s = strip(state);

    s.clickChevron(Qt::AltModifier);
    EXPECT_EQ(state.compactOrientation(), Orientation::vertical);
    EXPECT_TRUE(state.isCollapsed()) << "a turn keeps the window folded";
    ASSERT_TRUE(state.foldTransition());
    EXPECT_EQ(state.foldTransition()->kind, AppState::FoldTransition::Kind::turning);
    EXPECT_EQ(s.chevron()->symbol(), QStringLiteral("chevron.left"));
    // Ends the turn, so that the next click starts from a strip at rest.
    state.finishUnfold();

    // Ctrl turns it too: window managers take Alt-clicks for themselves.
    s.clickChevron(Qt::ControlModifier);
    EXPECT_EQ(state.compactOrientation(), Orientation::horizontal);
    EXPECT_TRUE(state.isCollapsed());
    state.finishUnfold();

    s.clickChevron(Qt::NoModifier);
    EXPECT_TRUE(state.unfolding());

    // Both clicks named whole, no key combination made of the hyphen.
    const QString help = QString::fromUtf8("Expand  —  Alt-click or Ctrl-click to run the strip the other way");
    EXPECT_EQ(s.chevron()->toolTip(), help);
    EXPECT_EQ(s.chevron()->accessibleName(), help);
}

TEST_F(CollapsedStripTest, EachSlotIsAnAccessibleButtonAndThePillUnfoldsTheWindow)
{
    AppState& state = folded(22);
    CollapsedStrip& s = strip(state);
    s.show(); // a screen reader meets the slots of a strip on the screen only
    QAccessibleInterface* track = QAccessible::queryAccessibleInterface(s.track());
    ASSERT_TRUE(track);
    ASSERT_EQ(track->childCount(), 21);
    // Relies on builder() filling the palette from the same run of colours as distinctColours().
    EXPECT_EQ(track->child(0)->text(QAccessible::Name), CollapsedStrip::tileHelp(distinctColours(1).front()));
    // Twenty tiles take children 0 to 19, so the pill is child 20.
    QAccessibleInterface* pill = track->child(20);
    EXPECT_EQ(pill->role(), QAccessible::Button);
    EXPECT_EQ(pill->text(QAccessible::Name), QStringLiteral("2 more — expand to see them all"));
    // Goes the way a screen reader would, through the accessible action. On the pill a press
    // unfolds the window, whereas on a tile a click copies the colour.
    pill->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(state.unfolding());
}

TEST_F(CollapsedStripTest, ACopyFromATileFlashesTheStripButEarlierCopiesDoNot)
{
    AppState& state = folded(3);
    state.copy(red); // made before the strip is shown
    CollapsedStrip& s = strip(state);
    EXPECT_FALSE(s.isFlashing());

    s.clickSlot(1);
    // The copy made before the strip existed was the first tick and this is the second. A new
    // strip must take the current tick as its starting point, or the old copy would set it
    // flashing.
    EXPECT_EQ(state.copyTick(), 2);
    EXPECT_TRUE(s.isFlashing());
    EXPECT_EQ(s.dropper()->symbol(), QStringLiteral("checkmark"));
    EXPECT_NEAR(s.flashOpacity(), 0.16, 1e-9);

    // At the second check 0.2 s have passed since the first copy but 0.1 s since the second, and
    // the flash is still on. At 0.13 s after the second copy it is over.
    scheduler.advance(0.1);
    s.clickSlot(2); // a second copy restarts the wait
    scheduler.advance(0.1);
    EXPECT_TRUE(s.isFlashing());
    scheduler.advance(0.03);
    EXPECT_FALSE(s.isFlashing());
    EXPECT_EQ(s.dropper()->symbol(), QStringLiteral("eyedropper"));
    EXPECT_EQ(s.flashOpacity(), 0) << "reduce motion: the fade lands at once";
}

TEST_F(CollapsedStripTest, HoveringATileNamesItsSwatchUntilTheStripGoesAway)
{
    AppState& state = folded(22);
    CollapsedStrip& s = strip(state);
    s.hoverSlot(3);
    EXPECT_EQ(state.hoveredSwatch(), 3);
    s.hoverSlot(20);
    EXPECT_EQ(state.hoveredSwatch(), std::nullopt) << "the pill is no swatch";
    s.hoverSlot(4);
    EXPECT_EQ(state.hoveredSwatch(), 4);

    // The hovered index was 4, and a palette of three swatches ends at index 2.
    state.setCustomPalette(distinctColours(3));
    EXPECT_EQ(state.hoveredSwatch(), std::nullopt) << "the tile it named is gone";

    s.hoverSlot(1);
    // Destroys the strip while it still has a hovered tile. The reference s is dangling from here
    // on, so just the state is read.
    strips.clear();
    EXPECT_EQ(state.hoveredSwatch(), std::nullopt);
}

} // namespace
