/*
 * Checks how a WorkspaceLifetime ties a window to the workspace state with the same identifier
 * while the window is shown, activated and closed. Each test first creates the state in the shared
 * Workspaces, then builds the window, then drives it with ordinary window calls. That order
 * matters for saved frames, which are used up at the first show. The attachWindow seam is replaced
 * to record each frame passed on.
 */
#include "Views/Shell/ShellViewsFixture.h"

#include "App/WorkspaceLifetime.h"

#include <QGuiApplication>
#include <QScreen>

#include <limits>

namespace {

class Lifetime : public ShellViewsFixture {
protected:
    // One entry per attachWindow call; an empty one means the window was attached without a saved
    // frame.
    std::vector<std::optional<QRectF>> attached;

    void SetUp() override
    {
        ShellViewsFixture::SetUp();
        ShellSeams::shared().attachWindow = [this](QWidget*, AppState&, std::optional<QRectF> frame) {
            attached.push_back(frame);
        };
    }

    // The size set here is what remains when no saved frame applies, so 464 by 290 later shows
    // that a frame was ignored.
    static ShellWindow* windowFor(const QUuid& id)
    {
        auto* window = new ShellWindow;
        new WorkspaceLifetime(window, id);
        window->resize(464, 290);
        return window;
    }
};

} // namespace

TEST_F(Lifetime, TheSavedFrameIsGivenBeforeTheWindowShowsAndOnlyOnce)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRectF saved(screen.left() + 40, screen.top() + 30, 500, 320);
    const QUuid id = QUuid::createUuid();
    AppState& state = Workspaces::shared().stateFor(id);
    state.setPendingFrame(saved);

    ShellWindow* window = windowFor(id);
    window->show();
    EXPECT_EQ(window->geometry(), saved.toRect());
    // Showing takes the frame out of the state, which is why a second show cannot apply it again.
    EXPECT_EQ(state.pendingFrame(), std::nullopt);
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_EQ(attached[0], saved);
    EXPECT_EQ(Workspaces::shared().stateOfWindow(window), &state);

    window->hide();
    window->move(screen.left() + 100, screen.top() + 100);
    window->show();
    // The second show keeps the place the window was moved to, and the seam is called again, this
    // time with no frame.
    EXPECT_EQ(window->geometry().topLeft(), QPoint(screen.left() + 100, screen.top() + 100));
    ASSERT_EQ(attached.size(), 2u);
    EXPECT_EQ(attached[1], std::nullopt);
}

TEST_F(Lifetime, ASavedFrameOffEveryScreenIsBroughtBackAndADamagedOneIgnored)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QUuid away = QUuid::createUuid();
    Workspaces::shared().stateFor(away).setPendingFrame(
        QRectF(screen.right() + 4000, screen.top() + 20, 400, 300));
    ShellWindow* window = windowFor(away);
    window->show();
    EXPECT_TRUE(screen.contains(window->geometry())) << window->geometry().x();
    // Only the position is corrected; the saved 400 by 300 survives the move back onto the screen.
    EXPECT_EQ(window->size(), QSize(400, 300));

    const QUuid damaged = QUuid::createUuid();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    AppState& state = Workspaces::shared().stateFor(damaged);
    state.setPendingFrame(QRectF(nan, 0, 400, 300));
    ShellWindow* other = windowFor(damaged);
    other->show();
    EXPECT_EQ(other->size(), QSize(464, 290));
    // A frame that can't be used is still taken out of the state, so it does not come back at the
    // next show.
    EXPECT_EQ(state.pendingFrame(), std::nullopt);
    EXPECT_EQ(attached.back(), std::nullopt);
}

TEST_F(Lifetime, BecomingActiveMakesTheWorkspaceCurrent)
{
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    Workspaces::shared().stateFor(first);
    Workspaces::shared().stateFor(second);
    ShellWindow* a = windowFor(first);
    ShellWindow* b = windowFor(second);
    a->show();
    b->show();
    a->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(a));
    EXPECT_EQ(CurrentWorkspace::shared().id(), first);
    b->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(b));
    EXPECT_EQ(CurrentWorkspace::shared().id(), second);

    // Has no WorkspaceLifetime, so activating it must not touch the current workspace.
    auto* settings = new ShellWindow;
    settings->resize(300, 200);
    settings->show();
    settings->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    EXPECT_EQ(CurrentWorkspace::shared().id(), second) << "other windows leave it";
}

TEST_F(Lifetime, ClosingTheWindowClosesItsWorkspace)
{
    const QUuid id = QUuid::createUuid();
    Workspaces::shared().stateFor(id);
    ShellWindow* window = windowFor(id);
    window->show();
    window->close();
    EXPECT_EQ(Workspaces::shared().existing(id), nullptr);
    // The identifier is remembered as closed, which the next test builds on.
    EXPECT_TRUE(Workspaces::shared().closed().contains(id));
    EXPECT_FALSE(Workspaces::shared().order().contains(id));
}

TEST_F(Lifetime, AClosedIdentifiersThrowawayIsPromotedByItsNewWindow)
{
    const QUuid id = QUuid::createUuid();
    Workspaces::shared().stateFor(id);
    Workspaces::shared().close(id);
    // Asking for a closed identifier still yields a state. Its address is kept to show that the
    // new window registers this same object and not a fresh one.
    AppState& throwaway = Workspaces::shared().stateFor(id);
    ShellWindow* window = windowFor(id);
    window->show();
    EXPECT_EQ(Workspaces::shared().existing(id), &throwaway);
    EXPECT_EQ(attached.size(), 1u) << "a promoted workspace gets the shaper too";
}
