/*
 * Checks the Bench's keyboard handling at two levels. Most tests hand a key event straight to
 * BenchKeys::handle and read the outcome from the Bench, the preferences, the contrast board or
 * the tear-off hook. The last one goes through the shared KeyDispatcher instead, to fix the order
 * in which window handlers, pointer routes and text fields get a key.
 */
#include "BenchViewFixture.h"

#include "Views/Bench/BenchKeys.h"
#include "Views/Kit/Windows/KeyDispatcher.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

class BenchKeysTest : public BenchViewFixture {
protected:
    // Returns what the handler returns: true when the key was used, false when it passes on to
    // others. `sameWindow` false stands for a key pressed while another window has the keyboard,
    // where only the column under the pointer can be meant.
    bool press(int key, Qt::KeyboardModifiers mods = {}, bool sameWindow = true, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, mods, text);
        return BenchKeys::handle(*bench, event, sameWindow);
    }
};

TEST_F(BenchKeysTest, ArrowsHomeAndEndWalkTheActiveItem)
{
    const auto ids = stagedColumns({rgb(1, 0, 0), rgb(2, 0, 0), rgb(3, 0, 0)});
    bench->setBenchActive(std::nullopt);
    EXPECT_TRUE(press(Qt::Key_Left));
    EXPECT_EQ(bench->benchActive(), BenchSelection::column(ids[2])) << "left from nothing: the last";
    bench->setBenchActive(std::nullopt);
    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_EQ(bench->benchActive(), BenchSelection::column(ids[0]));
    EXPECT_TRUE(press(Qt::Key_Left));
    EXPECT_EQ(bench->benchActive(), BenchSelection::column(ids[0])) << "held at the end";
    // Qt sets KeypadModifier on arrow keys on macOS, so this one modifier must not make a
    // navigation key pass on, unlike Shift below.
    EXPECT_TRUE(press(Qt::Key_End, Qt::KeypadModifier));
    EXPECT_EQ(bench->benchActive(), BenchSelection::column(ids[2]));
    EXPECT_TRUE(press(Qt::Key_Home));
    EXPECT_EQ(bench->benchActive(), BenchSelection::column(ids[0]));
    EXPECT_FALSE(press(Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_FALSE(press(Qt::Key_Right, {}, false)) << "another window's arrows pass on";
}

TEST_F(BenchKeysTest, AnEmptyBenchPassesEveryKeyOn)
{
    // With no column there is nothing to walk, remove, mix or send, so even S, which changes a
    // preference, is left to others.
    for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_Delete, Qt::Key_Backspace,
                    Qt::Key_B, Qt::Key_M, Qt::Key_S, Qt::Key_C, Qt::Key_T})
        EXPECT_FALSE(press(key)) << key;
}

TEST_F(BenchKeysTest, LettersGoByKeySoCapsLockChangesNothingWhileModifiersPassOn)
{
    make();
    const auto ids = stagedColumns({rgb(255, 0, 0), rgb(0, 0, 255)});
    bench->setBenchActive(BenchSelection::column(ids[0]));
    // Caps Lock: the text is upper case, the key the same.
    EXPECT_TRUE(press(Qt::Key_M, {}, true, QStringLiteral("M")));
    ASSERT_EQ(bench->benchWells().size(), 1u);
    EXPECT_TRUE(bench->benchActive()->isWell());
    // M made the new well the active item, so S now meets a well instead of the column set above.
    EXPECT_FALSE(press(Qt::Key_S)) << "a well has no value space";
    EXPECT_FALSE(press(Qt::Key_B, Qt::ShiftModifier, true, QStringLiteral("B")));
    EXPECT_TRUE(press(Qt::Key_B, {}, true, QStringLiteral("B")));
    EXPECT_EQ(bench->benchColumns().size(), 3u) << "the mix kept as a colour";
    // Shortcuts such as Ctrl+C must stay free for their usual meaning.
    for (auto mods : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier})
        EXPECT_FALSE(press(Qt::Key_C, mods)) << int(mods);
}

TEST_F(BenchKeysTest, DeleteRemovesTheActiveWellOrColumn)
{
    const auto ids = stagedColumns({rgb(255, 0, 0), rgb(0, 0, 255)});
    bench->toggleWell(ids[0], ids[1]);
    // toggleWell leaves the new well active, so Backspace takes the well and both of its parents
    // stay.
    EXPECT_TRUE(press(Qt::Key_Backspace));
    EXPECT_TRUE(bench->benchWells().empty());
    EXPECT_EQ(bench->benchColumns().size(), 2u);
    bench->toggleWell(ids[0], ids[1]);
    // The well has just become active again, so the column has to be chosen by hand. Removing a
    // parent also removes the well that mixes it.
    bench->setBenchActive(BenchSelection::column(ids[0]));
    EXPECT_TRUE(press(Qt::Key_Delete));
    EXPECT_EQ(bench->benchColumns().size(), 1u);
    EXPECT_TRUE(bench->benchWells().empty());
}

TEST_F(BenchKeysTest, SCyclesTheValueSpaceBackAfterFourPresses)
{
    stagedColumns({rgb(1, 2, 3)});
    // Compared with the space found at the start, so the test does not depend on which one is the
    // default.
    const EditorSpace start = Preferences::shared().editorSpace();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(press(Qt::Key_S));
    EXPECT_EQ(Preferences::shared().editorSpace(), start);
}

TEST_F(BenchKeysTest, CAndTActOnTheColumnUnderThePointerFromAnyWindow)
{
    make();
    const auto ids = stagedColumns({rgb(255, 0, 0), rgb(0, 0, 255)});
    std::vector<TearOff::Request> torn;
    // The hook is shared by the whole process and this lambda holds a reference to the local
    // `torn`, so it has to be cleared before the test returns.
    TearOff::open() = [&](const TearOff::Request& r) { torn.push_back(r); };

    // Another window, nothing under the pointer: passed on.
    EXPECT_FALSE(press(Qt::Key_C, {}, false));
    EXPECT_FALSE(press(Qt::Key_T, {}, false));
    bench->setHoveredColumn(ids[0]);
    EXPECT_TRUE(press(Qt::Key_T, {}, false));
    ASSERT_EQ(torn.size(), 1u);
    EXPECT_EQ(torn[0].color, bench->currentColor(columnAt(0))) << "the hovered one, not the active one";
    EXPECT_FALSE(torn[0].band);
    EXPECT_FALSE(torn[0].frame);
    EXPECT_TRUE(torn[0].workspace);

    // C toggles the hovered colour on the contrast board: one entry after the first press, none
    // after the second.
    EXPECT_TRUE(press(Qt::Key_C, {}, false));
    EXPECT_EQ(ContrastBoard::shared().entries().size(), 1);
    EXPECT_TRUE(press(Qt::Key_C, {}, false));
    EXPECT_EQ(ContrastBoard::shared().entries().size(), 0) << "twice takes it off again";

    TearOff::open() = nullptr;
    EXPECT_TRUE(press(Qt::Key_T)) << "swallowed even with no card hook";
}

TEST_F(BenchKeysTest, TheKeyWindowsOwnHandlerGoesBeforeThePointerRoutes)
{
    QWidget workspaceWindow;
    QWidget benchWindow;
    QObject owner;
    std::vector<QString> order;
    auto& dispatcher = KeyDispatcher::shared();
    const int route = dispatcher.addPointerRoute(&owner, [&](QKeyEvent& e, QWidget*) {
        order.push_back(QStringLiteral("route"));
        return e.key() == Qt::Key_C;
    });
    // Registered after the route and still called first: the order comes from the kind of handler,
    // not from when it was added. As it returns true, the route is not asked at all.
    const int own = dispatcher.addWindowHandler(&workspaceWindow, &owner, [&](QKeyEvent& e, QWidget*) {
        order.push_back(QStringLiteral("own"));
        return e.key() == Qt::Key_C;
    });
    QKeyEvent c(QEvent::KeyPress, Qt::Key_C, {}, QStringLiteral("c"));
    EXPECT_TRUE(dispatcher.dispatch(c, &workspaceWindow));
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("own")}));
    order.clear();
    // benchWindow has no handler of its own, so the same event falls through to the route.
    EXPECT_TRUE(dispatcher.dispatch(c, &benchWindow));
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("route")}));

    // A text field being edited takes every key.
    QLineEdit field;
    field.show();
    field.setFocus();
    QApplication::setActiveWindow(&field);
    // Some platforms do not give a test window the focus; the check runs only where the field
    // really has it.
    if (field.hasFocus()) {
        order.clear();
        EXPECT_FALSE(dispatcher.dispatch(c, &workspaceWindow));
        EXPECT_TRUE(order.empty());
    }
    // The dispatcher outlives this test, and both callbacks refer to the local `order`; left
    // registered, they would write to a dead vector on a later key.
    dispatcher.remove(route);
    dispatcher.remove(own);
}

} // namespace
