/*
 * Checks which key presses SwatchKeys::handle takes and what a taken key leaves behind, first
 * through a table of single presses and then through longer sequences. A test builds a workspace,
 * sets the selection, walk cursor, hover or open editors on its AppState, hands keys to
 * SwatchKeys, and reads the result back from the state, the collected notices or Preferences. The
 * last test goes one level up, to the shared dispatcher that chooses between the keys of two
 * windows. The preferences and the dispatcher's pointer lookup outlive a test, so both are brought
 * back to where they began.
 */
#include "Views/Workspace/Palette/SwatchKeys.h"

#include "Views/Workspace/WindowFixture.h"

namespace {

using Key = SwatchKeys::Key;
using Context = SwatchKeys::Context;

constexpr Context own{true, false, true};
// Differs from own in the last flag alone, which is enough for Return and Escape to be refused.
constexpr Context ownControlFocused{true, false, false};
// With the middle flag set even plain letters and arrows are refused, so they stay with the text
// being typed.
constexpr Context ownText{true, true, false};
// The first flag is off: arrows and Ctrl+C are refused here, yet a plain letter can still act on a
// hovered swatch.
constexpr Context elsewhere{false, false, true};

class SwatchKeysTest : public WindowFixture {
protected:
    // Six swatches, or generated bands of a triadic harmony.
    AppState& workspace(bool builderMode)
    {
        AppState& state = builder(6);
        // Nothing is selected at the start, so a test that needs a selection sets its own.
        state.setSelectedSwatch(std::nullopt);
        if (!builderMode) {
            state.setFirst(TvColor(0.8, 0.2, 0.1, 1));
            state.setMode(HarmonyMode::triadic);
        }
        return state;
    }
};

// One press: the state before it, then what is expected after it. The fields are filled by
// position, and neighbours such as selected and cursor share a type, so a swapped pair would still
// compile.
struct Row {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    Context context;
    bool tiles = false;
    std::optional<qint64> selected;
    std::optional<qint64> cursor;
    std::set<qint64> editing;
    bool consumed = false;
    std::optional<qint64> selectedAfter; // checked when consumed
    std::optional<qint64> cursorAfter;
    // Matches the six swatches of builder(6), so a row that leaves it out expects nothing to be
    // removed.
    qint64 countAfter = 6;
    // The start of the expected message; when empty, notices are not looked at.
    QString notice;
};

// Lets a refused key's row end at consumed, since the four values after it have defaults.
Row r(const char* name, int key, Qt::KeyboardModifiers modifiers, Context context, bool tiles,
      std::optional<qint64> selected, std::optional<qint64> cursor, std::set<qint64> editing, bool consumed,
      std::optional<qint64> selectedAfter = std::nullopt, std::optional<qint64> cursorAfter = std::nullopt,
      qint64 countAfter = 6, QString notice = {})
{
    return Row{name,     key,      modifiers,     context,     tiles,      selected, cursor,
               editing,  consumed, selectedAfter, cursorAfter, countAfter, notice};
}

TEST_F(SwatchKeysTest, ThePaletteKeysTable)
{
    const auto none = std::nullopt;
    const Qt::KeyboardModifiers plain{};
    // Six swatches are numbered 0 to 5. An arrow steps from the selection, or from the walk cursor
    // when nothing is selected, and stops at the last: Down from 2 gives 3, from 5 stays at 5.
    // With neither set, Down lands on 0 and Up on 5. A cursor past the end is pulled in for an
    // arrow, so 40 gives 5, while Space refuses 12. Escape with an editor open keeps selection 2;
    // without one it clears the selection but leaves 2 in the cursor, from which Space brings it
    // back.
    const std::vector<Row> rows{
        r("down from nothing", Qt::Key_Down, plain, own, false, none, none, {}, true, 0, 0),
        r("up from nothing", Qt::Key_Up, plain, own, false, none, none, {}, true, 5, 5),
        r("down from 2", Qt::Key_Down, plain, own, false, 2, none, {}, true, 3, 3),
        r("down from the last", Qt::Key_Down, plain, own, false, 5, none, {}, true, 5, 5),
        r("down from the walk", Qt::Key_Down, plain, own, false, none, 3, {}, true, 4, 4),
        r("down from a stale walk", Qt::Key_Down, plain, own, false, none, 40, {}, true, 5, 5),
        r("home", Qt::Key_Home, plain, own, false, 3, none, {}, true, 0, 0),
        r("end", Qt::Key_End, plain, own, false, 1, none, {}, true, 5, 5),
        r("keypad down", Qt::Key_Down, Qt::KeypadModifier, own, false, 2, none, {}, true, 3, 3),
        r("left in columns", Qt::Key_Left, plain, own, false, 2, none, {}, false),
        r("left in tiles", Qt::Key_Left, plain, own, true, 2, none, {}, true, 1, 1),
        r("shift down", Qt::Key_Down, Qt::ShiftModifier, own, false, 2, none, {}, false),
        r("down with an editor open", Qt::Key_Down, plain, own, false, 2, none, {2}, false),
        r("down while typing", Qt::Key_Down, plain, ownText, false, 2, none, {}, false),
        r("down in another window", Qt::Key_Down, plain, elsewhere, false, 2, none, {}, false),
        r("backspace removes", Qt::Key_Backspace, plain, own, false, 2, none, {}, true, {}, none, 5, "Removed #"),
        r("delete removes", Qt::Key_Delete, plain, own, false, 2, none, {}, true, {}, none, 5, "Removed #"),
        r("alt backspace", Qt::Key_Backspace, Qt::AltModifier, own, false, 2, none, {}, false),
        r("backspace with nothing", Qt::Key_Backspace, plain, own, false, none, none, {}, false),
        r("backspace with a stale selection", Qt::Key_Backspace, plain, own, false, 9, none, {}, false),
        r("return on a focused control", Qt::Key_Return, plain, ownControlFocused, false, 1, none, {}, false),
        r("escape clears", Qt::Key_Escape, plain, own, false, 2, none, {}, true, none, 2),
        r("space brings back", Qt::Key_Space, plain, own, false, none, 2, {}, true, 2, 2),
        r("space with a stale walk", Qt::Key_Space, plain, own, false, none, 12, {}, false),
        r("escape with nothing", Qt::Key_Escape, plain, own, false, none, 2, {}, false),
        r("escape with a focused control", Qt::Key_Escape, plain, ownControlFocused, false, 2, none, {}, false),
        r("escape closes editors", Qt::Key_Escape, plain, own, false, 2, none, {2}, true, 2, none),
        r("space with an editor", Qt::Key_Space, plain, own, false, 2, none, {2}, false),
        r("b with nothing", Qt::Key_B, plain, own, false, none, none, {}, false),
        r("shifted c", Qt::Key_C, Qt::ShiftModifier, own, false, 1, none, {}, false),
        r("ctrl c elsewhere", Qt::Key_C, Qt::ControlModifier, elsewhere, false, 1, none, {}, false),
        r("c while typing", Qt::Key_C, plain, ownText, false, 1, none, {}, false),
        r("s without an editor", Qt::Key_S, plain, own, false, 1, none, {}, false),
        r("t without a card hook", Qt::Key_T, plain, own, false, 1, none, {}, true, 1, none),
    };
    for (const Row& row : rows) {
        // Built again for each row, because a removal would otherwise leave the next row five
        // swatches.
        AppState& state = workspace(true);
        state.setPaletteDisplay(row.tiles ? AppState::PaletteDisplay::tiles : AppState::PaletteDisplay::columns);
        state.setSelectedSwatch(row.selected);
        // Written after the selection, so the row's cursor stands even if selecting moves it.
        state.setWalkCursor(row.cursor);
        state.setEditingBands(row.editing);
        // Emptied before the press, so the last notice read below comes from this row's key.
        notices.clear();
        SwatchKeys keys(state);
        const bool consumed = keys.handle(Key{row.key, row.modifiers}, row.context);
        EXPECT_EQ(consumed, row.consumed) << row.name;
        // A wrong answer is already reported above. A refused row has no after-values to compare:
        // "left in columns" starts with 2 selected, but its selectedAfter is the default, none.
        if (!consumed || !row.consumed)
            continue;
        EXPECT_EQ(qint64(state.customPalette().size()), row.countAfter) << row.name;
        // Rows that remove a swatch expect 5 and are judged by count and notice, not by selection
        // or cursor.
        if (row.countAfter == 6) {
            EXPECT_EQ(state.selectedSwatch(), row.selectedAfter) << row.name;
            EXPECT_EQ(state.walkCursor(), row.cursorAfter) << row.name;
        }
        if (!row.notice.isEmpty()) {
            // Stops the table here, since back() on an empty list is undefined.
            ASSERT_FALSE(notices.empty()) << row.name;
            EXPECT_TRUE(notices.back().message.startsWith(row.notice)) << row.name;
            EXPECT_EQ(notices.back().actionTitle, QStringLiteral("Undo")) << row.name;
        }
    }
}

TEST_F(SwatchKeysTest, ReturnNamesTheSelectionInColumns)
{
    AppState& state = workspace(true);
    state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    state.setSelectedSwatch(1);
    SwatchKeys keys(state);
    // Starting in tiles shows that Return switches the display itself before the naming begins.
    EXPECT_TRUE(keys.handle({Qt::Key_Return, {}}, own));
    EXPECT_EQ(state.paletteDisplay(), AppState::PaletteDisplay::columns);
    EXPECT_EQ(state.renamingSwatch(), 1);
}

TEST_F(SwatchKeysTest, LettersActOnTheCurrentSwatchElseTheHoveredOne)
{
    AppState& state = workspace(true);
    SwatchKeys keys(state);
    state.setSelectedSwatch(0);
    // Copies are counted as a difference, so the tick's starting value does not matter.
    const qint64 copies = state.copyTick();
    EXPECT_TRUE(keys.handle({Qt::Key_C, Qt::ControlModifier}, own));
    EXPECT_EQ(state.copyTick(), copies + 1);

    state.setSelectedSwatch(std::nullopt);
    state.setHoveredSwatch(2);
    // With nothing selected the hovered swatch 2 is used, and the key also selects it, so the
    // second press finds it as the selection.
    EXPECT_TRUE(keys.handle({Qt::Key_A, {}}, own));
    EXPECT_EQ(state.selectedSwatch(), 2);
    EXPECT_EQ(state.editingBands(), (std::set<qint64>{2}));
    EXPECT_TRUE(keys.handle({Qt::Key_A, {}}, own)); // again: the editor closes
    EXPECT_TRUE(state.editingBands().empty());

    notices.clear();
    state.setSelectedSwatch(std::nullopt);
    EXPECT_TRUE(keys.handle({Qt::Key_C, {}}, elsewhere)); // the pointer rests on swatch 2
    EXPECT_FALSE(notices.empty());
    state.setHoveredSwatch(std::nullopt);
    // The same key in the same context as above: only the hover made it count.
    EXPECT_FALSE(keys.handle({Qt::Key_C, {}}, elsewhere));
}

TEST_F(SwatchKeysTest, EditorLettersCycleTheSpaceAndThePicker)
{
    AppState& state = workspace(true);
    state.setSelectedSwatch(1);
    state.setEditingBands({1});
    SwatchKeys keys(state);
    auto& preferences = Preferences::shared();
    const EditorSpace space = preferences.editorSpace();
    const EditorPicker picker = preferences.editorPicker();
    // Four presses come back to the starting space, which needs a cycle whose length divides four;
    // a fifth space would change this count.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(keys.handle({Qt::Key_S, {}}, own));
    EXPECT_EQ(preferences.editorSpace(), space);
    EXPECT_TRUE(keys.handle({Qt::Key_W, {}}, own));
    EXPECT_NE(preferences.editorPicker(), picker);
    // The second press returns to the first picker and also leaves the shared preference as it
    // was.
    EXPECT_TRUE(keys.handle({Qt::Key_W, {}}, own));
    EXPECT_EQ(preferences.editorPicker(), picker);
    EXPECT_FALSE(keys.handle({Qt::Key_S, {}}, elsewhere));
}

TEST_F(SwatchKeysTest, GeneratedBandsWalkOpenAndOnlySeedsAdjust)
{
    AppState& state = workspace(false);
    SwatchKeys keys(state);
    const qint64 count = qint64(state.currentBands()->swatches.size());
    // More than two bands keeps the first and last apart, so End is seen to replace the open band
    // rather than add to it.
    ASSERT_GT(count, 2);
    EXPECT_TRUE(keys.handle({Qt::Key_Down, {}}, own));
    EXPECT_EQ(state.expandedBands(), (std::set<qint64>{0}));
    EXPECT_TRUE(keys.handle({Qt::Key_End, {}}, own));
    EXPECT_EQ(state.expandedBands(), (std::set<qint64>{count - 1}));
    EXPECT_FALSE(keys.handle({Qt::Key_Backspace, {}}, own));
    EXPECT_FALSE(keys.handle({Qt::Key_Right, {}}, own));

    // Finds the first band that is neither a seed nor has an edit target; -1 means none was found
    // and is caught before it is used as an index.
    qint64 plainBand = -1;
    const auto seeds = state.seedIndices();
    for (qint64 i = 0; i < count && plainBand < 0; ++i)
        if (!seeds.count(i) && !state.editTarget(i))
            plainBand = i;
    ASSERT_GE(plainBand, 0);
    state.setExpandedBands({plainBand});
    notices.clear();
    // The key is taken though nothing can be adjusted, because it answers with a notice.
    EXPECT_TRUE(keys.handle({Qt::Key_A, {}}, own));
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back().message, QStringLiteral("Only a seed can be adjusted · this band follows from the seeds"));

    const qint64 seed = *seeds.begin();
    // With no band open, the hover decides which band the letter reaches.
    state.setExpandedBands({});
    state.setHoveredSwatch(seed);
    EXPECT_TRUE(keys.handle({Qt::Key_A, {}}, own));
    EXPECT_EQ(state.expandedBands(), (std::set<qint64>{seed}));
    EXPECT_TRUE(state.editingBands().count(seed));
}

TEST_F(SwatchKeysTest, APointerLetterGoesToTheWorkspaceUnderThePointerOnlyWhenItHoversASwatch)
{
    AppState& a = workspace(true);
    AppState& b = workspace(true);
    QWidget windowA;
    QWidget windowB;
    QWidget card;
    auto* keysA = new SwatchKeys(a, &windowA);
    auto* keysB = new SwatchKeys(b, &windowB);
    auto& dispatcher = SwatchKeyDispatcher::shared();
    const auto saved = dispatcher.underPointer;
    SwatchKeys* pointer = keysB;
    // Captures the local by reference, so assigning pointer later changes what the dispatcher
    // finds under the pointer.
    dispatcher.underPointer = [&] { return pointer; };
    EXPECT_EQ(dispatcher.keysOf(&windowA), keysA);

    b.setHoveredSwatch(2);
    notices.clear();
    // No SwatchKeys was made for the card, so the plain letter goes to B, whose swatch 2 is
    // hovered.
    EXPECT_TRUE(dispatcher.offer(&card, {Qt::Key_C, {}}, true));
    EXPECT_FALSE(notices.empty());
    // With Ctrl held, the same letter is not passed to the workspace under the pointer.
    EXPECT_FALSE(dispatcher.offer(&card, {Qt::Key_C, Qt::ControlModifier}, true));
    // Window A passes "c" on (nothing current, nothing hovered): B takes it.
    EXPECT_TRUE(dispatcher.offer(&windowA, {Qt::Key_C, {}}, false));

    // A hover left behind by a row that went away names nothing in B's list.
    b.setHoveredSwatch(9);
    EXPECT_FALSE(dispatcher.offer(&card, {Qt::Key_B, {}}, true));
    pointer = nullptr;
    // The hover is valid again, so the refusal below comes from the null pointer alone.
    b.setHoveredSwatch(2);
    EXPECT_FALSE(dispatcher.offer(&card, {Qt::Key_B, {}}, true));
    // The replacement refers to a local of this test and must not stay in the shared dispatcher
    // after it ends.
    dispatcher.underPointer = saved;
}

} // namespace
