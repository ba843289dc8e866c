// The Contrast window as the application makes it: its size follows its
// content, its bottom edge stands through type-size changes, and the screen
// bounds it with the content scrolling beyond.
#include "Contrast/ContrastTestSupport.h"
#include "Platform/ManualScheduler.h"
#include "Platform/UserDefaults.h"
#include "Services/WindowPlacement.h"
#include "Views/Contrast/ContrastHeader.h"
#include "Views/Contrast/ContrastParts.h"
#include "App/ContrastScene.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Contrast/ContrastWindowFrame.h"
#include "Views/Contrast/Invitation.h"
#include "Views/Kit/Windows/ContentScroll.h"
#include "Views/Kit/Windows/ContentSizedWindow.h"
#include "Views/Shell/ShellWindow.h"

#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace ContrastTest;

namespace {

class ContrastWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No frame saved by an earlier window: it would be held in place.
        UserDefaults::shared().remove(WindowPlacement::frameKey(ContrastWindowFrame::frameName));
        Scheduler::setShared(&scheduler);
        ContrastScene::wireParts();
        board().clear();
        board().setSize(16);
        board().setWeight(400);
        board().setFamily(std::nullopt);
        board().setVision(Vision::typical);
    }
    void TearDown() override
    {
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        board().clear();
        board().setSize(16);
        ContrastParts::resetToDefaults();
        Scheduler::setShared(nullptr);
    }

    static ContrastBoard& board() { return ContrastBoard::shared(); }

    // The pair without its two tallest panels, so that it fits the test's
    // small screen with room to grow.
    static void shortPair()
    {
        ContrastParts::shared().grades = {};
        ContrastParts::shared().reach = {};
        holdColours(2);
        board().setTextID(board().entries()[0].id);
        board().setGroundID(board().entries()[1].id);
    }

    static void holdColours(int count)
    {
        for (int i = 0; i < count; ++i)
            board().hold(rgb((i * 37) % 256, (i * 91) % 256, (255 - i * 53 % 256) % 256));
    }

    // The window as the scene makes it, shown at (x, y).
    ContrastView* open(int x, int y)
    {
        UserDefaults::shared().remove(WindowPlacement::frameKey(ContrastWindowFrame::frameName));
        window = ContrastScene::make();
        window->show();
        settle();
        window->move(x, y);
        settle();
        return static_cast<ContrastView*>(window->content());
    }

    static void settle()
    {
        for (int i = 0; i < 8; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    static QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Whatever the window's height, no section is squeezed below its hint:
    // what the window cannot hold scrolls.
    static void expectWhole(ContrastView* view, const std::string& where)
    {
        QList<QWidget*> parts = view->sections();
        parts << view->header() << view->footer();
        for (QWidget* w : std::as_const(parts)) {
            if (!w || w->isHidden())
                continue;
            const int hint = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->sizeHint().height();
            EXPECT_GE(w->height(), hint) << where << ' ' << w->metaObject()->className();
        }
    }

    // The window is as tall as its content (and menu bar), unless the screen
    // is shorter: then it is as tall as the screen and the content scrolls.
    void expectFitted(ContrastView* view, const std::string& where)
    {
        const int menu = window->menuBarHeight();
        const int frame = window->frameGeometry().height() - window->height();
        const int wanted = view->sizeHint().height() + menu;
        const bool cut = wanted + frame > area().height();
        EXPECT_EQ(window->height(), cut ? area().height() - frame : wanted) << where;
        EXPECT_EQ(view->height(), window->height() - menu) << where;
        EXPECT_EQ(view->scroll()->verticalScrollBar()->maximum() > 0, cut) << where;
        EXPECT_TRUE(area().contains(window->frameGeometry())) << where;
        expectWhole(view, where);
    }

    ManualScheduler scheduler;
    FakeWorkspaces workspaces;
    QPointer<ShellWindow> window;
};

} // namespace

TEST_F(ContrastWindowTest, TypeSizeStepsKeepTheBottomEdge)
{
    shortPair();
    ContrastView* view = open(40, 60);
    ASSERT_EQ(view->body(), ContrastView::Body::pair);
    expectFitted(view, "opened");
    ASSERT_GT(window->y(), area().top()) << "room to grow upwards";

    // Steps up past the screen's height and back down, as "+", "−" and typed sizes do.
    for (double size : {17.0, 18.0, 19.0, 24.0, 48.0, 96.0, 48.0, 16.0, 9.0, 10.0}) {
        const std::string where = "size " + std::to_string(size);
        const QRect before = window->frameGeometry();
        board().setSize(size);
        settle();
        const QRect after = window->frameGeometry();
        EXPECT_EQ(after.x(), before.x()) << where;
        const int top = before.bottom() + 1 - after.height();
        if (top >= area().top()) {
            EXPECT_EQ(after.bottom(), before.bottom()) << where;
        } else {
            EXPECT_EQ(after.top(), area().top()) << where; // placed at the top, the bottom moves down
        }
        expectFitted(view, where);
    }
}

TEST_F(ContrastWindowTest, EveryBodyFitsAtEveryTypeSize)
{
    struct Row {
        const char* name;
        int colours;
        bool roles;
        ContrastBoard::Mode mode;
    };
    using M = ContrastBoard::Mode;
    const Row rows[] = {
        {"no colour", 0, false, M::pair},
        {"one colour", 1, false, M::pair},
        {"pair", 2, true, M::pair},
        {"two in the matrix", 2, false, M::matrix},
        {"ten in the matrix", 10, false, M::matrix},
        {"full board, matrix", 32, false, M::matrix},
        {"full board, ladder", 32, true, M::ladder},
        {"three on the ladder", 3, true, M::ladder},
    };
    for (const Row& row : rows) {
        board().clear();
        holdColours(row.colours);
        if (row.roles) {
            board().setTextID(board().entries()[0].id);
            board().setGroundID(board().entries()[1].id);
        }
        board().setMode(row.mode);
        ContrastView* view = open(area().left(), area().top());
        for (double size : {9.0, 16.0, 48.0, 96.0}) {
            board().setSize(size);
            settle();
            const std::string where = std::string(row.name) + " at " + std::to_string(size);
            expectFitted(view, where);
            if (row.colours == 0) {
                EXPECT_GE(view->invitation()->height(), 220) << where;
            }
        }
        board().setSize(16);
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ContrastWindowTest, TheMenuBarIsAddedToTheHeight)
{
    ContrastView* view = open(40, 60);
    const int content = view->height();
    auto* bar = new QMenuBar;
    bar->setNativeMenuBar(false);
    bar->addMenu(QStringLiteral("Contrast"))->addAction(QStringLiteral("Pair"));
    window->setMenuBar(bar);
    settle();
    ASSERT_GT(window->menuBarHeight(), 0);
    EXPECT_EQ(view->height(), content);
    expectFitted(view, "with a menu bar");

    // A change of content after it still counts the bar.
    holdColours(2);
    board().setTextID(board().entries()[0].id);
    board().setGroundID(board().entries()[1].id);
    settle();
    expectFitted(view, "pair with a menu bar");
}

TEST_F(ContrastWindowTest, OnlyATypeSizeChangeKeepsTheBottom)
{
    shortPair();
    open(40, 30);
    ASSERT_EQ(window->y(), 30);

    // Another change of height keeps the top edge.
    const int pairHeight = window->height();
    board().setMode(ContrastBoard::Mode::matrix);
    settle();
    ASSERT_NE(window->height(), pairHeight);
    EXPECT_EQ(window->y(), 30);

    // A hold that has run out is not used.
    ContrastWindowFrame::holdBottom(window);
    scheduler.advance(ContentSizedWindow::holdSeconds + 0.1);
    board().setMode(ContrastBoard::Mode::pair);
    settle();
    EXPECT_EQ(window->height(), pairHeight);
    EXPECT_EQ(window->y(), 30);

    // While the user drags an edge, the window is left where it is.
    window->setLiveResizing(true);
    board().setSize(17);
    settle();
    EXPECT_EQ(window->y(), 30);
    window->setLiveResizing(false);
}

// A capped window scrolled to the end of one view shows the next from its top.
TEST_F(ContrastWindowTest, AnotherViewStartsAtItsTop)
{
    holdColours(32);
    board().setTextID(board().entries()[0].id);
    board().setGroundID(board().entries()[1].id);
    board().setMode(ContrastBoard::Mode::matrix);
    board().setSize(48);
    ContrastView* view = open(area().left(), area().top());
    QScrollBar* bar = view->scroll()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the matrix is cut by the screen";
    for (const auto mode : {ContrastBoard::Mode::pair, ContrastBoard::Mode::ladder}) {
        board().setMode(ContrastBoard::Mode::matrix);
        settle();
        bar->setValue(bar->maximum());
        settle();
        ASSERT_GT(bar->value(), 0);
        board().setMode(mode);
        settle();
        EXPECT_EQ(bar->value(), 0) << int(mode);
    }
    board().setSize(16);
}
