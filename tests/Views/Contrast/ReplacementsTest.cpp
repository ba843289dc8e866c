/*
 * Checks the choices for putting a new colour in place of an old one in palettes that hold it.
 * Each test sets up palettes and a board, asks for the choices, then runs the action of the one
 * returned. The action works on both sides, so the palette's places and the board's entries are
 * looked at afterwards.
 */
#include "Contrast/ContrastTestSupport.h"
#include "Views/Contrast/ContrastReplacements.h"
#include "Views/Contrast/ContrastViewState.h"
#include "Workspace/AppState.h"

#include <gtest/gtest.h>

using namespace ContrastTest;

TEST(ContrastReplacements, OnePerHoldingPaletteAndTheBoardFollows)
{
    const TvColor old = rgb(100, 100, 100);
    const TvColor moved = rgb(60, 60, 60);
    AppState holds(QUuid::createUuid(), false);
    holds.setCustomPalette({old, rgb(1, 2, 3), old});
    AppState otherAlpha(QUuid::createUuid(), false);
    otherAlpha.setCustomPalette({rgb(100, 100, 100, 0.5)}); // the same rgb, another code
    AppState none(QUuid::createUuid(), false);
    none.setCustomPalette({rgb(9, 9, 9)});

    ContrastBoard board;
    ContrastViewState state;
    // No palette here holds the exact old colour, and the same channels at alpha 0.5 don't count
    // as a match, so the list stays empty.
    EXPECT_TRUE(ContrastReplacements::choices(board, state, old, moved, {&none, &otherAlpha}).empty());

    // After a kept slide: the board holds the old colour (A) and the new one (B, the text).
    const auto a = board.hold(old);
    const auto b = board.hold(moved);
    board.setTextID(b.id);
    // The origin is set here so that its removal by the action can be seen below.
    state.setOrigin(ContrastViewState::Side::text, ContrastViewState::Origin{b.id, old});
    auto list = ContrastReplacements::choices(board, state, old, moved, {&none, &holds, &otherAlpha});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, QStringLiteral("replace-") + holds.id().toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(list[0].label, holds.listName());
    ASSERT_TRUE(list[0].stripes);
    // One stripe for each place in the palette, so the repeated old colour counts twice.
    EXPECT_EQ(list[0].stripes->size(), 3);

    list[0].action();
    EXPECT_EQ(holds.customPalette()[0], moved); // both places, one step
    EXPECT_EQ(holds.customPalette()[2], moved);
    ASSERT_EQ(board.entries().size(), 1); // A went: B already holds the new code
    EXPECT_EQ(board.entries()[0].id, b.id);
    EXPECT_EQ(board.textID(), b.id);
    EXPECT_FALSE(state.origin(ContrastViewState::Side::text));
    Q_UNUSED(a);
}

TEST(ContrastReplacements, TheBoardNoLongerHoldingTheOldColourIsLeftAlone)
{
    const TvColor old = rgb(100, 100, 100);
    AppState holds(QUuid::createUuid(), false);
    holds.setCustomPalette({old});
    ContrastBoard board;
    ContrastViewState state;
    // The board holds an unrelated colour alone, so the action must change the palette without
    // adding or recolouring an entry.
    board.hold(rgb(5, 5, 5));
    auto list = ContrastReplacements::choices(board, state, old, rgb(1, 1, 1), {&holds});
    ASSERT_EQ(list.size(), 1u);
    list[0].action();
    EXPECT_EQ(holds.customPalette()[0], rgb(1, 1, 1));
    ASSERT_EQ(board.entries().size(), 1);
    EXPECT_EQ(board.entries()[0].color, rgb(5, 5, 5));
}
