/*
 * Drives the sizer that fits a window to a wanted height, and the settings view that feeds it. A
 * pane's height goes into the view's cache for its tab, from there to the sizer as the wanted
 * height, and on to the window. The sizer's tests call setHeight and then apply by hand, while the
 * view's tests change the tab and wait for the window to follow. The tab lives in the shared
 * Preferences, so a test that depends on it sets it before building its view.
 */
#include "Settings/Preferences.h"
#include "Views/Settings/SettingsSizer.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Controls/PrefControls.h"
#include "Views/Kit/Controls/PrefKit.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Settings/SettingsView.h"

#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A window whose sizer runs against a fixed screen area.
struct SizerRig {
    QWidget window;
    SettingsSizer* sizer;
    // An empty value stands for a window with no screen.
    std::optional<QRect> area = QRect(0, 0, 1600, 1000);

    SizerRig()
    {
        window.setGeometry(100, 100, 452, 300);
        sizer = new SettingsSizer(&window);
        // The lambda holds this and reads area at each call, so a test may change area after
        // construction, but the rig must stay where it was built.
        sizer->screenArea = [this](const QWidget*) { return area; };
    }
};

// The panes of the tests: fixed heights per tab.
SettingsView::PaneFactory fixedPanes(QMap<SettingsTab, int>& heights)
{
    // The map is held by reference: declare it before the window, so that it outlives the view
    // that calls the factory.
    return [&heights](SettingsTab tab, QWidget* parent) {
        auto* pane = new QWidget(parent);
        // A tab missing from the map gets a pane 200 high.
        pane->setFixedHeight(heights.value(tab, 200));
        return pane;
    };
}

} // namespace

TEST(SettingsSizer, FirstHeightAtOnceKeepingTheTopLeft)
{
    SizerRig rig;
    rig.window.show();
    rig.sizer->apply(false);
    EXPECT_FALSE(rig.sizer->applied()); // no height: nothing
    // Heights of 0 and 1 count as no height yet, so the 400 below is still the first one.
    for (double tiny : {0.0, 1.0}) {
        rig.sizer->setHeight(tiny);
        rig.sizer->apply(true);
        EXPECT_FALSE(rig.sizer->applied());
    }
    rig.sizer->setHeight(400);
    // Animation is asked for, but a first height is set at once: 300 becomes 400 with the top-left
    // still at (100, 100).
    rig.sizer->apply(true);
    EXPECT_FALSE(rig.sizer->isAnimating());
    EXPECT_EQ(rig.window.geometry(), QRect(100, 100, 452, 400));
    EXPECT_EQ(rig.window.maximumSize(), QSize(452, 400));
}

TEST(SettingsSizer, LaterHeightsAnimateAndSmallChangesAreIgnored)
{
    SizerRig rig;
    rig.window.show();
    rig.sizer->setHeight(400);
    rig.sizer->apply(true);
    // A change of 0.4 is too small to act on, so the applied height stays 400.
    rig.sizer->setHeight(400.4);
    rig.sizer->apply(true);
    EXPECT_EQ(*rig.sizer->applied(), 400);
    rig.sizer->setHeight(500);
    rig.sizer->apply(true);
    EXPECT_TRUE(rig.sizer->isAnimating());
    rig.sizer->repin(); // left alone while animating
    // The geometry is settled only once the animation has ended, so nothing is compared before
    // that.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.sizer->isAnimating(), 2000);
    EXPECT_EQ(rig.window.geometry(), QRect(100, 100, 452, 500));
    EXPECT_EQ(rig.window.maximumSize(), QSize(452, 500));
}

TEST(SettingsSizer, KeepsTheFrameOnItsScreen)
{
    SizerRig rig;
    rig.window.setGeometry(100, 800, 452, 100);
    rig.window.show();
    rig.sizer->setHeight(400);
    rig.sizer->apply(false);
    // At y 800 a height of 400 would end at 1200, 200 below the screen's 1000, so the top moves up
    // to 600.
    EXPECT_EQ(rig.window.geometry(), QRect(100, 600, 452, 400));

    // No screen at all: as computed.
    SizerRig bare;
    bare.area.reset();
    bare.window.setGeometry(100, 800, 452, 100);
    bare.window.show();
    bare.sizer->setHeight(400);
    bare.sizer->apply(false);
    EXPECT_EQ(bare.window.geometry(), QRect(100, 800, 452, 400));
}

TEST(SettingsSizer, RepinPullsAnOversizedFrameBackOutsideALiveResize)
{
    SizerRig rig;
    bool live = false;
    // Held by reference, so flipping live between two repin calls changes the answer.
    rig.sizer->isLiveResizing = [&](const QWidget*) { return live; };
    rig.window.show();
    rig.sizer->setHeight(300);
    rig.sizer->apply(false);
    // The maximum must be lifted first, or Qt would clamp the 600 by 500 frame to it and leave
    // nothing to pull back.
    rig.window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    rig.window.setGeometry(100, 100, 600, 500);
    live = true;
    rig.sizer->repin();
    EXPECT_EQ(rig.window.maximumSize(), QSize(452, 300)); // the maximum comes back at once...
    rig.window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    rig.window.setGeometry(100, 100, 600, 500);
    live = false;
    rig.sizer->repin(); // ...the frame only outside a live resize
    EXPECT_EQ(rig.window.geometry(), QRect(100, 100, 452, 300));
    // A smaller frame stays small.
    rig.window.setGeometry(100, 100, 452, 200);
    rig.sizer->repin();
    EXPECT_EQ(rig.window.height(), 200);
}

TEST(SettingsView, OpensOnTheSavedTabAndSizesToItsPane)
{
    struct Case {
        const char* stored; // none: nothing stored
        SettingsTab shown;
    };
    for (const Case& c : {Case{"code", SettingsTab::code}, Case{"general", SettingsTab::general}}) {
        // The tab is stored before the view exists, since the view picks its first tab from it.
        Preferences::shared().setSettingsTab(*fromCaseName<SettingsTab>(QString::fromLatin1(c.stored)));
        QMap<SettingsTab, int> heights{{SettingsTab::general, 300}, {SettingsTab::code, 500}};
        QWidget window;
        auto* view = new SettingsView({}, &window);
        view->setPaneFactory(fixedPanes(heights));
        window.move(50, 60);
        window.show();
        EXPECT_EQ(view->shownTab(), c.shown);
        EXPECT_TRUE(view->tabButton(c.shown)->isSelected());
        // For general this is 300 + 22 + 20 = 342 and a window of 431; for code it is 542 and 631.
        const int pane = heights.value(c.shown) + 22 + 20;
        QTRY_COMPARE(window.height(), pane + 89);
        EXPECT_EQ(window.width(), 452);
        EXPECT_EQ(window.pos(), QPoint(50, 60));
        EXPECT_FALSE(view->sizer()->isAnimating());
    }
}

TEST(SettingsView, TabSwitchUsesTheCacheOrTheTallestKnown)
{
    Preferences::shared().setSettingsTab(SettingsTab::general);
    QMap<SettingsTab, int> heights{{SettingsTab::general, 500}, {SettingsTab::library, 200}, {SettingsTab::code, 300}};
    QWidget window;
    auto* view = new SettingsView({}, &window);
    view->setPaneFactory(fixedPanes(heights));
    window.show();
    // The general pane must be in the cache before the switch, as 500 + 42 = 542, or there would
    // be no tallest known height to use.
    QTRY_COMPARE(view->heights().value(SettingsTab::general), 542.0);

    // Unseen: the tallest known first, then its own height, animated.
    QTest::mouseClick(view->tabButton(SettingsTab::library), Qt::LeftButton);
    EXPECT_EQ(Preferences::shared().settingsTab(), SettingsTab::library);
    EXPECT_EQ(view->shownTab(), SettingsTab::library);
    // Right after the click this is 631, from general's 542, and not yet the 331 that library's
    // own 242 will give.
    EXPECT_EQ(*view->wantedHeight(), 542.0 + 89);
    QTRY_COMPARE(view->heights().value(SettingsTab::library), 242.0);
    EXPECT_TRUE(view->sizer()->isAnimating());
    QTRY_COMPARE(window.height(), 242 + 89);

    // Seen before: straight from the cache.
    Preferences::shared().setSettingsTab(SettingsTab::general);
    // No events run between the tab change and this check, so the 631 can't have come from a new
    // pane's report.
    EXPECT_EQ(*view->wantedHeight(), 542.0 + 89);
    // The applied height is already the target while the window is still on its way there, hence
    // the wait below.
    EXPECT_EQ(*view->sizer()->applied(), 542.0 + 89);
    QTRY_COMPARE(window.height(), 542 + 89);
}

// Found in one run of every test: a pane replaced just before the window
// closed outlived the view and reported its height into it afterwards.
TEST(SettingsView, APaneReplacedJustBeforeTheWindowClosesGoesWithIt)
{
    auto& p = Preferences::shared();
    p.setSettingsTab(SettingsTab::general);
    auto* window = new QWidget;
    auto* view = new SettingsView({}, window);
    window->show();
    QTRY_VERIFY(view->heights().contains(SettingsTab::general));
    QPointer<QWidget> replaced = view->pane();
    p.setSettingsTab(SettingsTab::code); // as a tab's click does
    ASSERT_NE(view->pane(), replaced.data());
    // The old pane is out of use but still alive, which is the state the window has to be deleted
    // in.
    ASSERT_TRUE(replaced);
    delete window;
    // No events ran since the delete, so the pane must go with the window itself and not through a
    // later deferred delete.
    EXPECT_FALSE(replaced);
    QTest::qWait(20); // nothing left to report into the gone view
    // Puts the shared tab back for the tests that follow.
    p.setSettingsTab(SettingsTab::general);
}

TEST(SettingsView, CloseDotClosesItsOwnWindow)
{
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> guard(window);
    auto* view = new SettingsView({}, window);
    window->show();
    QWidget other;
    other.show();
    // With another window active, a dot that closed the active window instead of its own would be
    // caught.
    other.activateWindow();
    QTest::mouseClick(view->closeDot(), Qt::LeftButton);
    QTRY_VERIFY(!guard);
    EXPECT_TRUE(other.isVisible());
}

TEST(SettingsView, AControlThatRebuildsItsOwnPaneIsSafe)
{
    // The type size rebuilds the pane from inside the segment's own click.
    auto& p = Preferences::shared();
    p.setSettingsTab(SettingsTab::general);
    // Starting from regular makes the click on segment 1 a real change, which is what triggers the
    // rebuild.
    p.setTypeSize(TypeSize::regular);
    QWidget window;
    auto* view = new SettingsView({}, &window);
    window.resize(452, 900);
    window.show();
    PrefSegmented* sizes = nullptr;
    for (auto* row : view->pane()->findChildren<PrefRow*>())
        if (row->titleLine()->text() == u"Type size")
            sizes = qobject_cast<PrefSegmented*>(row->control());
    ASSERT_TRUE(sizes);
    // The rebuild may delete the control, so sizes must not be used after this click.
    QTest::mouseClick(sizes, Qt::LeftButton, {}, sizes->segmentRect(1).center());
    EXPECT_EQ(p.typeSize(), TypeSize::larger);
    // Gives deletions put off during the click time to run.
    QTest::qWait(10);
    EXPECT_TRUE(view->pane());
}
