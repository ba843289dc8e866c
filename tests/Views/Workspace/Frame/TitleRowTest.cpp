/*
 * Checks the row at the top of a workspace window: the seal that tells where picks land, the hang
 * toggle, the fold chevron, the close dot, the drag handle and the spacing between them. Rows are
 * built on real AppStates, while the window actions behind them are replaced by lambdas in
 * ShellSeams and WindowParts that count or record the calls. Some tests change the state after the
 * row is built, to see it follow; others set a part or a preference first, because the row is
 * built from it.
 */
#include "Views/Workspace/Frame/TitleRow.h"

#include <QEnterEvent>

#include "Workspace/CurrentWorkspace.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Workspace/Frame/CollapseChevron.h"
#include "Views/Workspace/Frame/HangToggle.h"
#include "Views/Kit/Swatches/SealMark.h"
#include "Views/Shell/WindowDragHandle.h"
#include "Views/Workspace/WindowFixture.h"
#include "Workspace/Workspaces.h"

#include <QApplication>
#include <QTest>

namespace {

class TitleRowTest : public WindowFixture {};

TEST_F(TitleRowTest, TheSealDimsInTheWindowThatDoesNotReceivePicks)
{
    auto& registry = Workspaces::shared();
    const QUuid a = QUuid::createUuid();
    AppState& first = registry.stateFor(a);
    TitleRow rowA(first);
    // While there is a single workspace the seal is at full strength and its help text is just the
    // name, as there is no other window to tell it from.
    EXPECT_DOUBLE_EQ(rowA.sealOpacity(), 1.0);
    EXPECT_EQ(rowA.seal()->toolTip(), QStringLiteral("Tavelo"));

    const QUuid b = QUuid::createUuid();
    AppState& second = registry.stateFor(b);
    TitleRow rowB(second);
    // Set once both rows exist, so each has to follow the change of current workspace by itself.
    CurrentWorkspace::shared().setId(b);
    EXPECT_DOUBLE_EQ(rowA.sealOpacity(), 0.32);
    EXPECT_DOUBLE_EQ(rowB.sealOpacity(), 1.0);
    EXPECT_EQ(rowA.seal()->toolTip(),
              QStringLiteral("Colours picked with the loupe land in the window last used"));
    EXPECT_EQ(rowB.seal()->toolTip(), QStringLiteral("Colours picked with the loupe land in this window"));

    // The last key window closes: the front-most one receives.
    registry.close(b);
    EXPECT_DOUBLE_EQ(rowA.sealOpacity(), 1.0);
    EXPECT_EQ(rowA.seal()->toolTip(), QStringLiteral("Tavelo"));
    // The registry and the current id are shared by the whole process, so both are emptied for the
    // tests that follow.
    registry.close(a);
    CurrentWorkspace::shared().setId(std::nullopt);
}

TEST_F(TitleRowTest, TheHangToggleNamesThePreferredSideAndCtrlTakesTheOther)
{
    // The last two fields are the side handed to toggleHang. A plain click hands over none and
    // leaves the choice to the receiver; Ctrl names the side opposite the preferred one. A
    // preference that is neither left nor right, such as "middle", behaves as right.
    struct Case {
        const char* name;
        QString side;
        QString glyph;
        QString text;
        std::optional<HangSide> plain;
        std::optional<HangSide> withCtrl;
    };
    const Case cases[] = {
        {"left", QStringLiteral("left"), QStringLiteral("\u21E4"),
         QStringLiteral("Hang to the left edge · Ctrl for the other side"), std::nullopt, HangSide::right},
        {"right", QStringLiteral("right"), QStringLiteral("\u21E5"),
         QStringLiteral("Hang to the right edge · Ctrl for the other side"), std::nullopt, HangSide::left},
        {"unknown", QStringLiteral("middle"), QStringLiteral("\u21E5"),
         QStringLiteral("Hang to the right edge · Ctrl for the other side"), std::nullopt, HangSide::left},
    };
    AppState& state = make();
    std::vector<std::optional<HangSide>> asked;
    ShellSeams::shared().toggleHang = [&](QWidget*, AppState&, std::optional<HangSide> side) {
        asked.push_back(side);
    };
    for (const Case& c : cases) {
        Preferences::shared().setHangSide(c.side);
        TitleRow row(state);
        EXPECT_EQ(row.hangToggle()->glyphText(), c.glyph) << c.name;
        EXPECT_EQ(row.hangToggle()->toolTip(), c.text) << c.name;
        asked.clear();
        row.hangToggle()->click();
        // Calls toggle() with the modifier directly, so no Ctrl key has to be simulated.
        row.hangToggle()->toggle(Qt::ControlModifier);
        ASSERT_EQ(asked.size(), 2u) << c.name;
        EXPECT_EQ(asked[0], c.plain) << c.name;
        EXPECT_EQ(asked[1], c.withCtrl) << c.name;
    }
}

TEST_F(TitleRowTest, AHungWindowShowsTheReleaseSymbolAndLeavesItsEdgeWhenDragged)
{
    AppState& state = make();
    TitleRow row(state);
    int disengaged = 0;
    ShellSeams::shared().disengageForDrag = [&](QWidget*, AppState&, const QPoint&) { ++disengaged; };
    // Calls the handle's callback as the start of a drag would, without any mouse events.
    row.dragHandle()->onDragWillStart(QPoint(5, 5), &row);
    EXPECT_EQ(disengaged, 0) << "an unhung window is only moved";

    state.setIsHung(true);
    EXPECT_EQ(row.hangToggle()->symbol(), QStringLiteral("arrow.up.left.and.arrow.down.right"));
    EXPECT_EQ(row.hangToggle()->toolTip(), QStringLiteral("Release from the edge"));
    row.dragHandle()->onDragWillStart(QPoint(5, 5), &row);
    EXPECT_EQ(disengaged, 1);
}

TEST_F(TitleRowTest, TheChevronFoldsThroughTheFoldWhenThereIsOne)
{
    AppState& state = make();
    // Kept outside the block so that the disabled row's ink can be compared with the enabled one's
    // after that row is gone.
    QColor disabledInk;
    {
        // Without the fold the chevron looks disabled: dimmed, no hover, no
        // help text that promises a fold.
        TitleRow row(state);
        EXPECT_FALSE(row.chevron()->isEnabled());
        EXPECT_TRUE(row.chevron()->toolTip().isEmpty());
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        // A hand-made enter event stands for the pointer coming in; an enabled chevron could begin
        // its hover from it, a disabled one must stay at 0.
        QCoreApplication::sendEvent(row.chevron(), &enter);
        EXPECT_EQ(row.chevron()->look().hover, 0);
        disabledInk = row.chevron()->currentInk();
    }
    int folds = 0;
    // Set before the second row is built, which then finds a fold and enables its chevron.
    WindowParts::shared().toggleCollapsed = [&](AppState&) { ++folds; };
    TitleRow row(state);
    EXPECT_EQ(row.chevron()->toolTip(), QStringLiteral("Collapse to the sampling strip"));
    EXPECT_LT(disabledInk.alphaF(), row.chevron()->currentInk().alphaF());
    row.chevron()->click();
    EXPECT_EQ(folds, 1);
}

TEST_F(TitleRowTest, TheCloseDotClosesItsOwnWindowNotTheActiveOne)
{
    AppState& state = make();
    QWidget window;
    auto* row = new TitleRow(state, &window);
    window.resize(464, 40);
    window.show();
    QWidget other;
    other.resize(200, 100);
    other.show();
    // The other window is made active so that a close aimed at the active window would hide the
    // wrong one.
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // A 9 point dot with 6 added on both sides: 9 + 2 × 6 = 21.
    EXPECT_EQ(row->closeDot()->size(), QSize(21, 21)) << "the dot's frame grown by 6 on every side";
    EXPECT_EQ(row->closeDot()->toolTip(), QStringLiteral("Close"));
    row->closeDot()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(other.isVisible());
}

TEST_F(TitleRowTest, ItemsSit12ApartInsideTheRowsInsets)
{
    AppState& state = make();
    WindowParts::shared().modeMenu = [](AppState&, QWidget* parent) {
        auto* menu = new QWidget(parent);
        menu->setFixedSize(90, 14);
        return menu;
    };
    TitleRow row(state);
    row.resize(464, row.sizeHint().height());
    row.show();
    settle();
    EXPECT_EQ(row.height(), 18 + 16) << "the tallest item, 18 below the top";
    // The dot's frame starts 6 before the visible dot, so the frame is at 14 and the dot itself at
    // the inset of 20.
    EXPECT_EQ(row.closeDot()->x() + 6, 20);
    EXPECT_EQ(row.chevron()->x(), 20 + 9 + 12);
    // The chevron is at 20 + 9 + 12 = 41 and is 16 wide, which puts the toggle at 41 + 16 + 12 =
    // 69.
    EXPECT_EQ(row.hangToggle()->x(), row.chevron()->x() + 16 + 12);
    // QRect::right() is the last pixel inside, hence the + 1. The menu ends at 464 - 20 = 444 and
    // starts at 354, so the seal ends at 342.
    EXPECT_EQ(row.modeMenu()->geometry().right() + 1, row.width() - 20);
    EXPECT_EQ(row.seal()->geometry().right() + 1, row.modeMenu()->x() - 12);
    EXPECT_EQ(row.dragHandle()->geometry(), row.rect());
}

} // namespace
