/*
 * Exercises the contrast view against a board: what it shows for a given mode, number of colours
 * and choice of roles, and how clicks and drops on its widgets come back as changes to the board.
 * Most tests fill a board, build a view on it, then alter one and read the other, so they also
 * show that a living view follows its board. The last two work on a whole window made by the scene
 * instead. The part factories and the beep are shared by the whole process, so the fixture resets
 * them around each test, and a test that wants its own factory installs it before it builds the
 * view.
 */
#include "Contrast/ContrastTestSupport.h"
#include "Platform/UserDefaults.h"
#include "Services/WindowPlacement.h"
#include "Views/Contrast/ContrastHeader.h"
#include "Views/Contrast/ContrastMatrix.h"
#include "Views/Kit/Windows/ContentScroll.h"
#include "Views/Contrast/ContrastParts.h"
#include "App/ContrastScene.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Contrast/Invitation.h"
#include "Views/Contrast/PairColumns.h"
#include "Views/Contrast/RoleChip.h"
#include "Views/Contrast/SpecimenBox.h"
#include "Views/Contrast/TypeControls.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Drops/ColourDropReader.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/TextFit.h"
#include "Views/Shell/AppWindows.h"
#include "Views/Shell/ShellWindow.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace ContrastTest;
using Body = ContrastView::Body;
using Side = ContrastViewState::Side;

namespace {

class ContrastViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A factory replaced by an earlier test would otherwise build parts for this one.
        ContrastParts::resetToDefaults();
        // The callback captures the fixture, so it must not outlive it; TearDown takes it out
        // again.
        ColourDropReader::setBeep([this] { ++beeps; });
    }
    void TearDown() override
    {
        ColourDropReader::setBeep({});
        ContrastParts::resetToDefaults();
    }

    // Sends a drop of `data` to `target` at its centre.
    static void drop(QWidget* target, QMimeData& data)
    {
        // The centre is kept in floating point for the drop event, while the enter event takes
        // whole pixels.
        const QPointF at = QRectF(target->rect()).center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Enter goes first, as in a real drag, so that the target's hover state is set before the
        // drop has to clear it.
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers before it returns, so the caller's data may live on the stack.
        QApplication::sendEvent(target, &dropped);
        // Lets anything the drop has posted run before the caller checks the result.
        QCoreApplication::processEvents();
    }
    static void dropText(QWidget* target, const QString& text)
    {
        QMimeData data;
        data.setText(text);
        drop(target, data);
    }

    // Members are destroyed in reverse order, so the board goes before the workspaces.
    FakeWorkspaces workspaces;
    ContrastBoard board;
    int beeps = 0;
};

} // namespace

// Each row gets its own board and view, so nothing carries over between rows. The rows show that
// the matrix needs two colours but no roles, and that the pair needs both roles, though one entry
// may fill both.
TEST_F(ContrastViewTest, BodyByModeCountAndRoles)
{
    struct Row {
        const char* name;
        ContrastBoard::Mode mode;
        int colours;
        // With sameEntry the ground takes entry 0, the same as the text; otherwise it takes entry
        // 1, so such a row needs at least two colours.
        bool text, ground, sameEntry;
        Body body;
    };
    using M = ContrastBoard::Mode;
    const Row rows[] = {
        {"empty", M::pair, 0, false, false, false, Body::invitation},
        {"matrix with one colour", M::matrix, 1, true, false, false, Body::invitation},
        {"one entry as both roles", M::pair, 1, true, true, true, Body::pair},
        {"two, no ground", M::pair, 2, true, false, false, Body::invitation},
        {"pair", M::pair, 2, true, true, false, Body::pair},
        {"matrix with two", M::matrix, 2, false, false, false, Body::matrix},
        {"ladder with three", M::ladder, 3, true, true, false, Body::ladder},
    };
    for (const Row& row : rows) {
        ContrastBoard b;
        for (int i = 0; i < row.colours; ++i)
            b.hold(rgb(i * 40, 10, 10));
        // Colours are added with hold and the roles set by hand, so a row can leave a role empty
        // whatever the number of colours.
        if (row.text)
            b.setTextID(b.entries()[0].id);
        if (row.ground)
            b.setGroundID(b.entries()[row.sameEntry ? 0 : 1].id);
        b.setMode(row.mode);
        ContrastView view(b);
        EXPECT_EQ(view.body(), row.body) << row.name;
        // A part may be missing or merely hidden, and both count as not shown. The pair's columns
        // are expected beside the invitation too, since that is where the missing role is chosen.
        const bool pairShown = view.pair() && !view.pair()->isHidden();
        EXPECT_EQ(pairShown, row.body == Body::pair || row.body == Body::invitation) << row.name;
        EXPECT_EQ(view.specimen() && !view.specimen()->isHidden(), row.body == Body::pair) << row.name;
        EXPECT_EQ(view.invitation() && !view.invitation()->isHidden(), row.body == Body::invitation) << row.name;
        // The tabs depend on the number of colours alone: one entry in both roles shows the pair
        // but no tabs.
        EXPECT_EQ(!view.header()->tabGroup()->isHidden(), row.colours >= 2) << row.name;
    }
}

// The specimen fills the page's width from its top: its focus ring comes in
// to the box's edge there rather than being cut, and stays clear of the words.
TEST_F(ContrastViewTest, TheSpecimensFocusRingIsWholeAndClearOfTheWords)
{
    board.hold(rgb(20, 20, 30));
    board.hold(rgb(240, 236, 220));
    board.setTextID(board.entries()[0].id);
    board.setGroundID(board.entries()[1].id);
    board.setMode(ContrastBoard::Mode::pair);
    // The narrowest width leaves the least room at the sides, so the ring is tried there as well
    // as at a roomy one.
    for (const int width : {ContrastView::minimumWidth, 900}) {
        SCOPED_TRACE(width);
        ContrastView view(board);
        view.resize(width, 900);
        view.show();
        QCoreApplication::processEvents();
        SpecimenBox* box = view.specimen();
        ASSERT_NE(box, nullptr);
        QWidget* ring = box->focusRing();
        ASSERT_NE(ring, nullptr);
        // A widget reports focus only while its window is active, so the window is activated
        // first.
        view.activateWindow();
        box->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(box->hasFocus());
        ASSERT_TRUE(ring->isVisible());
        // The part of the ring that can be seen must equal its whole rectangle, which fails if a
        // parent clips any side.
        EXPECT_EQ(TextFit::seenRect(ring), ring->rect()) << "the ring is cut";
        // Around the box: outside it where there is room, on its edge where not.
        const QRect boxInRing(box->mapTo(ring->parentWidget(), QPoint(0, 0)) - ring->pos(), box->size());
        // Only the bottom is pushed out by the outset. On the other three sides the ring need only
        // reach the box's own edge.
        EXPECT_TRUE(ring->rect().contains(boxInRing.adjusted(0, 0, 0, SpecimenBox::ringOutset)));
        EXPECT_EQ(ring->rect().bottom(), boxInRing.bottom() + SpecimenBox::ringOutset) << "room below the box";
        // The stroke (at most 2 pt) stays clear of the words' area.
        const QRect words = boxInRing.adjusted(int(SpecimenBox::sideInset), int(SpecimenBox::verticalInset),
                                               -int(SpecimenBox::sideInset), -int(SpecimenBox::verticalInset));
        // Three in from each side is one more than the widest stroke, so the words keep a gap even
        // from a 2 pt ring.
        EXPECT_TRUE(ring->rect().adjusted(3, 3, -3, -3).contains(words));
        box->clearFocus();
        QCoreApplication::processEvents();
        EXPECT_FALSE(ring->isVisible());
    }
}

TEST_F(ContrastViewTest, TheGridArrivesWithTheSecondColourWithoutAModeChange)
{
    QWidget* made = nullptr;
    ContrastParts::shared().matrix = [&](ContrastView&, QWidget* parent) { return made = new QWidget(parent); };
    board.setMode(ContrastBoard::Mode::matrix);
    board.send(rgb(0, 0, 0));
    ContrastView view(board);
    EXPECT_EQ(view.body(), Body::invitation);
    // With one colour the factory has not run yet: the grid is built when it is first needed, not
    // with the view.
    EXPECT_EQ(made, nullptr);
    board.send(rgb(255, 255, 255));
    EXPECT_EQ(view.body(), Body::matrix);
    EXPECT_EQ(view.grid(), made);
    EXPECT_EQ(board.mode(), ContrastBoard::Mode::matrix);
    EXPECT_FALSE(view.typeControls()->isHidden());
}

// A window shorter than its matrix scrolls it up and down only: the matrix
// takes the room beside the vertical bar, not the window's width.
TEST_F(ContrastViewTest, AMatrixTallerThanItsWindowScrollsOnlyUpAndDown)
{
    // Installs the real matrix, whose height grows with the board, since a plain widget would give
    // nothing to scroll.
    ContrastParts::shared().matrix = [](ContrastView& view, QWidget* parent) -> QWidget* {
        return new ContrastMatrix(view.board(), view.state(), parent);
    };
    board.setMode(ContrastBoard::Mode::matrix);
    for (int i = 0; i < 12; ++i)
        board.hold(rgb(i * 20, 255 - i * 20, 40 + i * 15));
    ContrastView view(board);
    ASSERT_EQ(view.body(), Body::matrix);
    view.show();
    for (const int width : {ContrastView::minimumWidth, 760, ContrastView::maximumWidth}) {
        SCOPED_TRACE(width);
        view.resize(width, 420);
        // One pass may not be enough: showing the vertical bar narrows the viewport, which can
        // call for another layout.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        ContentScroll* scroll = view.scroll();
        ASSERT_TRUE(scroll->verticalScrollBar()->isVisible()) << "the matrix is taller than the window";
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        EXPECT_LE(view.grid()->width(), scroll->viewport()->width());
        // The live width is the viewport's, not the window's; were the bar's width left in, the
        // matrix would be laid out too wide and need a horizontal bar.
        EXPECT_EQ(view.state().liveWidth(), scroll->viewport()->width());
    }
}

TEST_F(ContrastViewTest, InvitationWording)
{
    ContrastView view(board);
    // Reads the wording afresh at each call, so every check sees the invitation as the board
    // stands then.
    const auto shown = [&] { return view.invitation()->shown(); };
    EXPECT_EQ(shown().headline, QStringLiteral("Send two colours here to see how one reads on the other."));
    EXPECT_FALSE(shown().second.isEmpty());
    const auto a = board.hold(rgb(0, 0, 0));
    board.hold(rgb(9, 9, 9));
    EXPECT_TRUE(shown().headline.startsWith(QStringLiteral("Choose a text colour below"))); // text asked first
    EXPECT_TRUE(shown().second.isEmpty());
    // With only the ground chosen, the text is still what is missing, so the headline stays the
    // same.
    board.setGroundID(a.id);
    EXPECT_TRUE(shown().headline.startsWith(QStringLiteral("Choose a text colour below")));
    board.setGroundID(std::nullopt);
    board.setTextID(a.id);
    EXPECT_TRUE(shown().headline.startsWith(QStringLiteral("Choose a ground below")));
    EXPECT_GE(view.invitation()->heightForWidth(620), 220);
}

TEST_F(ContrastViewTest, TabsAndVisionMenu)
{
    board.hold(rgb(0, 0, 0));
    board.hold(rgb(255, 255, 255));
    board.setMode(ContrastBoard::Mode::matrix);
    ContrastView view(board);
    GlyphButton* matrix = view.header()->tab(ContrastBoard::Mode::matrix);
    EXPECT_TRUE(matrix->isOn());
    EXPECT_FALSE(view.header()->tab(ContrastBoard::Mode::pair)->isOn());
    // The click goes through the header to the board, which holds the mode.
    QTest::mouseClick(view.header()->tab(ContrastBoard::Mode::ladder), Qt::LeftButton);
    EXPECT_EQ(board.mode(), ContrastBoard::Mode::ladder);

    auto items = ContrastHeader::visionItems(board);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].title, QStringLiteral("\u2713 ") + Visions::title(Vision::typical)); // no detail
    // Unticked titles start with an em space where the ticked one has its mark, so one of the two
    // always leads the title.
    for (std::size_t i = 1; i < items.size(); ++i)
        EXPECT_TRUE(items[i].title.startsWith(QChar(0x2003))) << i;
    items[1].action();
    EXPECT_EQ(board.vision(), Vision::protanopia);
    // The list is built again because the titles in the earlier one were fixed when it was made.
    EXPECT_TRUE(ContrastHeader::visionItems(board)[1].title.startsWith(QStringLiteral("\u2713 ")));
}

TEST_F(ContrastViewTest, WindowDropSendsTheFirstColourOrBeeps)
{
    ContrastView view(board);
    // Three codes are dropped, but only the first is taken, and as the first colour on an empty
    // board it also becomes the text.
    dropText(&view, QStringLiteral("#112233\n#445566\n#778899"));
    ASSERT_EQ(board.entries().size(), 1);
    EXPECT_EQ(board.entries()[0].color.hex(), QStringLiteral("#112233"));
    EXPECT_EQ(board.textID(), board.entries()[0].id);

    dropText(&view, QStringLiteral("no colour"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(board.entries().size(), 1);

    // A full board: a held code is reused without a sound, a new one beeps.
    for (int i = 1; i < ContrastBoard::capacity; ++i)
        board.hold(rgb(i, 0, 0));
    // The loop has added capacity - 1 colours to the one already held, so the board is exactly
    // full here.
    dropText(&view, QStringLiteral("#112233"));
    EXPECT_EQ(beeps, 1);
    dropText(&view, QStringLiteral("#FEFEFE"));
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(board.entries().size(), ContrastBoard::capacity);
}

TEST_F(ContrastViewTest, DropBorderOnlyForForeignDragsOverTheWindowItself)
{
    ContrastView view(board);
    auto& state = view.state();
    EXPECT_FALSE(view.dropBorderShown());
    // The state is set directly, without drag events, so that each condition for the border is
    // tested by itself.
    state.setDropOver(true);
    EXPECT_TRUE(view.dropBorderShown());
    EXPECT_FALSE(view.dropBorder()->isHidden());
    state.setDropOverSide(Side::text, true);
    EXPECT_FALSE(view.dropBorderShown());
    state.setDropOverSide(Side::text, false);
    // The drop flag is still on, so it is the dragged entry alone that hides the border. The id
    // belongs to no entry, which shows that its presence is enough.
    board.setDraggingEntry(QUuid::createUuid());
    EXPECT_FALSE(view.dropBorderShown());
}

TEST_F(ContrastViewTest, ColumnDropsHoldAndChooseOneSide)
{
    // send returns an optional, dereferenced here because an empty board has room. The first
    // colour sent takes the text role and the second the ground.
    const auto x = *board.send(rgb(10, 20, 30));
    const auto y = *board.send(rgb(200, 210, 220));
    ContrastView view(board);
    RoleChip* text = view.pair()->textChip();
    RoleChip* ground = view.pair()->groundChip();

    dropText(text, y.color.hex()); // the ground's colour: one entry, both roles
    EXPECT_EQ(board.entries().size(), 2);
    EXPECT_EQ(board.textID(), y.id);
    EXPECT_EQ(board.groundID(), y.id);

    dropText(ground, QStringLiteral("#1F6FEB80")); // alpha makes it another colour
    EXPECT_EQ(board.entries().size(), 3);
    // hexWithAlpha gives eight digits without the leading #, unlike the code that was dropped.
    EXPECT_EQ(board.ground()->color.hexWithAlpha(), QStringLiteral("1F6FEB80"));
    EXPECT_EQ(board.textID(), y.id);
    // The drop must also clear the hover flag, or the column would stay marked after the drag has
    // ended.
    EXPECT_FALSE(view.state().dropOverSide(Side::ground));
    Q_UNUSED(x);
}

TEST_F(ContrastViewTest, SwapAndRoleWatchers)
{
    const auto x = *board.send(rgb(10, 20, 30));
    const auto y = *board.send(rgb(200, 210, 220));
    ContrastView view(board);
    auto& state = view.state();
    state.setPreview(Side::text, rgb(1, 2, 3));
    state.setOrigin(Side::text, ContrastViewState::Origin{x.id, rgb(9, 9, 9)});
    // The origin names the entry the text role holds, so its colour is reported as the one the
    // slide began from.
    EXPECT_EQ(view.slidFrom(Side::text), rgb(9, 9, 9));
    EXPECT_EQ(view.shownColour(Side::text), rgb(1, 2, 3));

    QTest::mouseClick(view.pair()->swapButton(), Qt::LeftButton);
    EXPECT_EQ(board.textID(), y.id);
    EXPECT_EQ(board.groundID(), x.id);
    // After the swap the text role holds y while the slide began on x, so both the preview and the
    // origin are dropped.
    EXPECT_FALSE(state.preview(Side::text));
    EXPECT_FALSE(state.origin(Side::text));
    EXPECT_FALSE(view.slidFrom(Side::text));

    // The side moving to the slide's own entry keeps its origin.
    state.setOrigin(Side::ground, ContrastViewState::Origin{y.id, rgb(9, 9, 9)});
    board.setGroundID(y.id);
    EXPECT_TRUE(state.origin(Side::ground));

    // Both roles hold y at this point, so swapping twice changes nothing.
    PairColumns::swap(board);
    PairColumns::swap(board);
    EXPECT_EQ(board.textID(), y.id);
    board.setGroundID(std::nullopt);
    // An empty role is swapped like a filled one: the text becomes empty and the ground takes y.
    PairColumns::swap(board);
    EXPECT_EQ(board.textID(), std::nullopt);
    EXPECT_EQ(board.groundID(), y.id);
}

TEST_F(ContrastViewTest, FrontCapabilitiesAndWidths)
{
    ContrastView view(board);
    const FrontCapabilities c = view.frontCapabilities();
    EXPECT_TRUE(c.hasVision);
    EXPECT_EQ(c.clears, FrontCapabilities::Clears::contrast);
    EXPECT_FALSE(c.isLibrary);
    // The width is known before the window is first shown.
    EXPECT_EQ(view.state().liveWidth(), 620);
    view.show();
    view.resize(800, view.sizeHint().height());
    EXPECT_EQ(view.state().liveWidth(), 800);
    view.resize(2000, 400);
    // The 2000 asked for is cut to 950, and the live width follows the size the view really has.
    EXPECT_EQ(view.width(), 950);
    EXPECT_EQ(view.state().liveWidth(), 950);
}

TEST_F(ContrastViewTest, TheCloseDotClosesItsOwnWindowWhileAnotherIsActive)
{
    // The window deletes itself when closed; the QPointer then turns null, which is how the test
    // sees it.
    QPointer<ShellWindow> window = ContrastScene::make();
    window->show();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    auto* view = static_cast<ContrastView*>(window->content());
    QTest::mouseClick(view->header()->closeDot(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // processEvents does not carry out deferred deletes when called outside an event loop, so they
    // are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(other.isVisible());
}

TEST_F(ContrastViewTest, TheWindowRegistersAndSavesItsFrame)
{
    QPointer<ShellWindow> window = ContrastScene::make();
    EXPECT_EQ(AppWindows::window(AppWindows::Kind::contrast), window.data());
    window->show();
    window->move(40, 50);
    // The move alone must have saved the frame, as the window has not been closed. The saved text
    // starts with x and y, here 40 and 50.
    const auto saved = UserDefaults::shared().string(WindowPlacement::frameKey(QStringLiteral("contrast")));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->startsWith(QStringLiteral("40 50 ")));
    delete window.data();
}
