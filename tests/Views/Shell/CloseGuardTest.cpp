/*
 * Checks that closing a workspace's window with unsaved swatches is held back until the user has
 * answered. The close is refused first, and the question comes later from the event loop; the
 * fixture records it in questions and replies with answer. So answer is set before events run, and
 * a test that expects no question runs them before looking.
 */
#include "ShellViewsFixture.h"

#include "Views/Shell/CloseGuard.h"

#include <QPointer>

namespace {

// Installs the guard before each test, which relies on a repeated install adding no second one.
class Guard : public ShellViewsFixture {
protected:
    void SetUp() override
    {
        ShellViewsFixture::SetUp();
        CloseGuard::install();
    }
};

const TvColor teal{0, 0.5, 0.5, 1};

} // namespace

TEST_F(Guard, IsInstalledOnce)
{
    EXPECT_TRUE(CloseGuard::installed());
    CloseGuard::install();
    EXPECT_EQ(qApp->findChildren<CloseGuard*>().size(), 1);
}

TEST_F(Guard, UnsavedSwatchesAskAfterTheCloseAndCancelKeepsTheWindow)
{
    auto [state, window] = workspaceWindow();
    state->setCustomPalette({teal});
    state->setPaletteIsDirty(true);
    QPointer<ShellWindow> guarded(window);

    answer = false;
    EXPECT_FALSE(window->close()) << "the close waits for the answer";
    EXPECT_TRUE(questions.empty()) << "never asked from inside the close itself";
    ASSERT_TRUE(waitFor([&] { return !questions.empty(); }));
    EXPECT_EQ(questions, std::vector<QString>{QStringLiteral("closing the window")});
    // Runs pending deletions, so a window wrongly scheduled to go would be gone before the checks
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(guarded);
    EXPECT_TRUE(guarded->isVisible());
    EXPECT_NE(Workspaces::shared().existing(state->id()), nullptr);

    answer = true;
    window->close();
    // The list still holds the first question, so the second close brings it to two.
    ASSERT_TRUE(waitFor([&] { return questions.size() == 2; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guarded) << "discarding closes it";
}

TEST_F(Guard, NothingToLoseClosesAtOnce)
{
    // A question needs swatches that are both present and unsaved; each case lacks one of the two.
    const struct {
        const char* name;
        std::vector<TvColor> palette;
        bool dirty;
    } cases[] = {
        {"unsaved but empty", {}, true},
        {"saved", {teal}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [state, window] = workspaceWindow();
        state->setCustomPalette(c.palette);
        state->setPaletteIsDirty(c.dirty);
        EXPECT_TRUE(window->close());
        EXPECT_FALSE(window->isVisible());
    }
    auto* other = new ShellWindow;
    other->show();
    EXPECT_TRUE(other->close()) << "windows of no workspace close at once";
    QCoreApplication::processEvents();
    EXPECT_TRUE(questions.empty());
}

TEST_F(Guard, AWindowGoneBeforeTheQuestionAsksNothing)
{
    auto [state, window] = workspaceWindow();
    state->setCustomPalette({teal});
    state->setPaletteIsDirty(true);
    EXPECT_FALSE(window->close());
    delete window;
    // Leaves time for the pending question to come due after its window has been deleted.
    QTest::qWait(30);
    EXPECT_TRUE(questions.empty());
}

TEST_F(Guard, OnTheWayOutWindowsCloseWithoutAskingAgain)
{
    auto [state, window] = workspaceWindow();
    state->setCustomPalette({teal});
    state->setPaletteIsDirty(true);
    CloseGuard::standDown();
    const bool closed = window->close();
    // Standing down holds for the whole program, so it is lifted before the result is checked.
    CloseGuard::standDown(false);
    EXPECT_TRUE(closed);
    QCoreApplication::processEvents();
    EXPECT_TRUE(questions.empty());
}
